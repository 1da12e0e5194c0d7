#pragma once
// The key filters of the form: registration numbers keep digits and upper-case letters, names,
// addresses and version texts are typed in upper case. Telephone numbers keep every key: a
// dropped key would change the number unseen; they are checked when their field is left.
#include <QObject>

namespace app {
class TAxGarvex;
}

namespace record {

class TChangeTracker;

class TKeyFilters : public QObject {
public:
    TKeyFilters(app::TAxGarvex& form, TChangeTracker& changes);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TChangeTracker& m_changes;
};

} // namespace record
