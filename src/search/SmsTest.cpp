/*
 * Wires the customer sheet's SMS button to a one-shot test send. A click reads the script host and
 * the recipient from the INI file and stops with a warning if either is missing. Otherwise it
 * posts the site and customer text as a multipart form and puts the script's outcome on the
 * warning line.
 */
#include "SmsTest.h"

#include "app/AxGarvex.h"
#include "app/IniStore.h"
#include "platform/Controls.h"
#include "platform/FormBuilder.h"
#include "search/SmsMessage.h"
#include "server/Requests.h"

#include <QLineEdit>
#include <QPushButton>

namespace search {

TSmsTest::TSmsTest(app::TAxGarvex& form)
    : QObject(&form), F(form), aSite(platform::Require<QWidget>(form.Sheets[6], "aSite")) {
    connect(platform::Require<QPushButton>(form.Sheets[6], "JvXPBtnSMS"), &QPushButton::clicked, this,
            &TSmsTest::JvXPBtnSMSClick);
}

void TSmsTest::JvXPBtnSMSClick() {
    QString host = app::GetTagRegistry(QStringLiteral("SmsHost"));
    const QString recipient = app::GetTagRegistry(QStringLiteral("SmsRecipient"));
    if (host.isEmpty() || recipient.isEmpty()) {
        F.SetWarningLine(
            QStringLiteral("Test SMS impossible : SmsHost ou SmsRecipient manque dans le fichier "
                           "de paramètres ") +
            F.State.IniFileName);
        return;
    }
    while (host.endsWith(u'/'))
        host.chop(1);
    const QString text = SmsText(platform::ControlText(aSite), F.xcIdentity->text());
    server::MultipartForm form;
    form.AddField(QStringLiteral("destinataire"), recipient);
    form.AddRawField(QStringLiteral("texte"), SmsEncoded(text));
    const auto answer = F.Http().PostForm(host + QStringLiteral("/tools/smssend/smssend.php5"), form);
    // The count is of characters, not encoded bytes, so a text sent empty for its length is still
    // reported as too long.
    F.SetWarningLine(SmsWarning(answer, text.size()));
}

} // namespace search
