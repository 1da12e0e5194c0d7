#pragma once
// The customer tab's identity: the header line and the window caption that name the customer.
#include <functional>

class QWidget;

namespace app {
class TAxGarvex;
}

namespace followup {

class TIdentity {
public:
    explicit TIdentity(app::TAxGarvex& form);

    // What the record form does for a change: a list choice or a typed text recorded.
    std::function<void(QWidget*sender)> CBoxChange, EditChange;

    // Attaches the change handlers of the form of address, the name and the first name.
    void AttachHandlers();
    void ShowIdentity();
    void aCliCiviliteChange(QWidget* sender);

private:
    app::TAxGarvex& F;
    QWidget *aCliCivilite, *aCliNom, *aCliPrenom;
};

} // namespace followup
