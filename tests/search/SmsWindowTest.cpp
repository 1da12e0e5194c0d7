// The developer's SMS test against the server's SMS script: the text as the script receives it, and
// the warning line for each outcome.
#include "CustomerTabFixture.h"
#include "search/SmsMessage.h"

#include <QComboBox>

namespace {

QString smsHost(int port) {
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

} // namespace

TEST_F(CustomerTabTest, TheDeveloperSendsTheCustomerOnScreenInUtf8) {
    Open("30",
         {{"idUser", "1000999"}, {"SmsHost", smsHost(web.port()) + '/'}, {"SmsRecipient", "+33612345678"}});
    auto* button = Field<QPushButton>(6, "JvXPBtnSMS");
    ASSERT_FALSE(button->isHidden());
    Type(7, "CliPrenom", "Hélène");
    w->SetWarningLine("avant");
    Click(button);

    EXPECT_EQ(w->WarningLine(), "");
    EXPECT_TRUE(w->PanelWarning->isHidden());
    const auto sent = Requests("smssend");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].at("destinataire"), "+33612345678");
    const std::string text =
        "de Merisca NORD,\r\n\r\npour un test d'envoi \xC3\xA0 Mme DUPONT H\xC3\xA9l\xC3\xA8ne";
    EXPECT_EQ(sent[0].at("texte"), text);
    EXPECT_EQ(Select("SELECT Destinataire || ' ' || Texte FROM SmsMessages"),
              QStringList{"+33612345678 " + QString::fromStdString(text)});
}

TEST_F(CustomerTabTest, EveryOtherOutcomeOfTheSmsTestIsToldInTheWarningLine) {
    const QString longName(1100, u'A');
    const QString longText = search::SmsText("NORD", "Mme " + longName + " Marie");
    struct Case {
        const char* name;
        Keys keys;
        QString nom;     // typed first, when not empty
        bool serverDown; // when the button is clicked
        QString warning;
        std::vector<std::string> received; // texts the script received
    };
    const Case cases[] = {
        {"a recipient the script refuses",
         {{"SmsRecipient", "0612"}},
         {},
         false,
         "Erreur : destinataire invalide (attendu : + suivi de 11 chiffres)",
         {"de Merisca NORD,\r\n\r\npour un test d'envoi \xC3\xA0 Mme DUPONT Marie"}},
        {"a text of 1024 characters or more",
         {},
         longName,
         false,
         QStringLiteral(
             "Message trop long (%1 caractères, 1023 au plus) : le SMS est parti sans texte - Erreur : "
             "message vide (un message de 1024 caractères ou plus arrive vide)")
             .arg(longText.size()),
         {""}},
        {"no SMS script at the host", {}, {}, true, " - Erreur de transfert sur le serveur ", {}},
        {"no SMS host in the parameters",
         {{"SmsHost", ""}},
         {},
         false,
         "Test SMS impossible : SmsHost ou SmsRecipient manque dans le fichier de paramètres ",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Keys keys = {
            {"idUser", "1000999"}, {"SmsHost", smsHost(web.port())}, {"SmsRecipient", "+33612345678"}};
        keys.insert(keys.end(), c.keys.begin(), c.keys.end());
        Open("30", keys);
        TakeRequests("smssend");
        if (!c.nom.isEmpty()) Type(7, "CliNom", c.nom);
        if (c.serverDown) {
            w->Http().DropConnection(); // a host gone, not one that holds the connection open
            web.stop();
        }
        Click(Field<QPushButton>(6, "JvXPBtnSMS"));
        EXPECT_TRUE(w->WarningLine().startsWith(c.warning)) << w->WarningLine().toStdString();
        EXPECT_FALSE(w->PanelWarning->isHidden());
        std::vector<std::string> received;
        for (const Params& sent : TakeRequests("smssend"))
            received.push_back(sent.at("texte"));
        EXPECT_EQ(received, c.received);
        if (c.serverDown) StartServer();
    }
    EXPECT_EQ(Select("SELECT count(*) FROM SmsMessages"), QStringList{"0"});
}
