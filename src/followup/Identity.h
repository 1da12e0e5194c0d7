#pragma once
// The customer tab's identity: the header line and the window caption that name the customer, and
// the contact fields that the header shows and the duplicate check watches.
#include <QString>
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
    // The header's e-mail, mobile and home telephone fields.
    std::function<void()> setInfoField1, setInfoField2, setInfoField3;
    // A typed change of a field the duplicate check watches: "Nom", "Ident", "Mobile" or "TelDom".
    std::function<void(const QString& kind)> setDblChange;

    // Attaches the change handlers of the form of address, the name, the first name, the e-mail,
    // the mobile and the home telephone.
    void AttachHandlers();
    void ShowIdentity();
    void aCliCiviliteChange(QWidget* sender);

private:
    app::TAxGarvex& F;
    QWidget *aCliCivilite, *aCliNom, *aCliPrenom, *aCliEmail, *aCliMobile, *aCliTelDom;
};

} // namespace followup
