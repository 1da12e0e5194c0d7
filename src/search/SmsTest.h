#pragma once
// The developer's SMS test of the customer tab: JvXPBtnSMS sends a text naming the customer on
// screen to the configured test number through the SMS web script, and the warning line tells the
// outcome. The script's host and the number are the INI keys "SmsHost" and "SmsRecipient".
#include <QObject>

namespace app {
class TAxGarvex;
}

namespace search {

class TSmsTest : public QObject {
    Q_OBJECT
public:
    explicit TSmsTest(app::TAxGarvex& form);

    void JvXPBtnSMSClick();

private:
    app::TAxGarvex& F;
    QWidget* aSite;
};

} // namespace search
