#pragma once
// The printed sheets of a record: the commercial sheet of a vehicle, the margin sheet of a used
// vehicle and the customer sheet, PDF reports the web server makes and the user's browser shows.
#include <QObject>
#include <QString>

namespace app {
class TAxGarvex;
}
namespace record {
class TRecordCommands;
}

namespace economics {

class TPrintedSheets : public QObject {
public:
    TPrintedSheets(app::TAxGarvex& form, record::TRecordCommands& commands);

    void JvXPBtnPrintClick();
    void czFeuilleMargeClick();

private:
    // Pending changes are saved first: false when that fails (nothing is then opened).
    bool saveFirst();
    // The report's address, as it is, to the user's browser.
    void open(const QString& selection, const QString& report);

    app::TAxGarvex& F;
    record::TRecordCommands& m_commands;
};

} // namespace economics
