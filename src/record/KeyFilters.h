#pragma once
// The key filters of the form: telephone numbers keep digits, registration numbers digits and
// upper-case letters, names, addresses and version texts are typed in upper case.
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
