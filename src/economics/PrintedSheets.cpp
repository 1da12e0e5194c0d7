#include "PrintedSheets.h"

#include "app/AxGarvex.h"
#include "platform/FormBuilder.h"
#include "record/Commands.h"
#include "record/RecordModel.h"
#include "server/Requests.h"
#include "server/TagReader.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QThread>

namespace economics {

TPrintedSheets::TPrintedSheets(app::TAxGarvex& form, record::TRecordCommands& commands)
    : QObject(&form), F(form), m_commands(commands) {
    connect(form.JvXPBtnPrint, &QPushButton::clicked, this, [this] { JvXPBtnPrintClick(); });
    connect(platform::Require<QAbstractButton>(form.Sheets[0], "czFeuilleMarge"), &QAbstractButton::clicked,
            this, [this] { czFeuilleMargeClick(); });
}

bool TPrintedSheets::saveFirst() {
    // Only what waits is saved: a sheet of a record with nothing pending writes nothing.
    if (!m_commands.HasPendingChanges()) return true;
    if (!m_commands.SaveChanges()) return false;
    QThread::msleep(300); // the server has the saved record before the report reads it
    return true;
}

void TPrintedSheets::open(const QString& selection, const QString& report) {
    QString address = F.State.BaseHRef + QStringLiteral("ReportPDF?rptSelect=") + selection +
                      QStringLiteral("&rptName=") + report;
    // The browser holds no token: a server with accounts opens the sheet on a ticket of this desk's.
    if (F.Http().SendsToken()) {
        const QString file = F.TempDir() + QStringLiteral("/XmlTicket.xml");
        if (!F.Http().HttpExecute(F.State.BaseHRef +
                                      QStringLiteral("AxReportTicket?XMLC_OutputFormat=XML&rptSelect=") +
                                      selection + QStringLiteral("&rptName=") + report,
                                  file))
            return;
        server::TXml answer;
        answer.Document = server::LoadTextFile(file).value_or(QString());
        server::XmlSelect(answer, QStringLiteral("OutParams"));
        address += QStringLiteral("&Ticket=") + server::XmlValue(answer, "Ticket");
    }
    // Without a browser the user would wait for a sheet that never comes.
    F.Dialogs.OpenBrowser(address, [this, address](bool opened) {
        if (!opened)
            F.SetWarningLine(QStringLiteral("Aucun navigateur n'a pu être lancé pour afficher la fiche : ") +
                             address);
    });
}

void TPrintedSheets::JvXPBtnPrintClick() {
    const bool ctrl = F.Dialogs.CtrlHeld(); // as the click found it, before the save
    if (!saveFirst()) return;
    if (F.State.RecordTable == u"TVC") {
        const QString id = m_commands.GetIdClient(true);
        if (!id.isEmpty()) open(QStringLiteral("idClient=") + id, QStringLiteral("Fiche Kundor"));
        return;
    }
    const QString id = m_commands.GetIdVO(true);
    if (id.isEmpty()) return;
    QString report = F.JvXPBtnNewVO->text() + QStringLiteral(" - Fiche Commerciale");
    if (ctrl && F.State.RecordKind == record::KindVD) report += u'2';
    open(QStringLiteral("idVO=") + id, report);
}

void TPrintedSheets::czFeuilleMargeClick() {
    if (!saveFirst()) return;
    const QString id = m_commands.GetIdVO(true);
    if (!id.isEmpty()) open(QStringLiteral("idVO=") + id, QStringLiteral("VO - Feuille de Marge"));
}

} // namespace economics
