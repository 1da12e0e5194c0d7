// The test text message: its bytes and what the warning line makes of the script's answer.
#include "search/SmsMessage.h"

#include <gtest/gtest.h>

using namespace search;

TEST(SmsMessage, TheTextGoesOutInUtf8UpToItsLimit) {
    EXPECT_EQ(SmsText("LILLE", "M. ÉLOI Zoé"),
              QString("de Merisca LILLE,\r\n\r\npour un test d'envoi à M. ÉLOI Zoé"));
    const struct {
        const char* name;
        QString text;
        QByteArray sent;
    } cases[] = {
        {"plain letters", "abc", "abc"},
        {"Latin-1 letters, two bytes each", "é à Ÿ", "\xC3\xA9 \xC3\xA0 \xC5\xB8"},
        {"the euro sign of the code page", "5 €", "5 \xE2\x82\xAC"},
        {"1023 characters", QString(1023, u'a'), QByteArray(1023, 'a')},
        {"1024 characters", QString(1024, u'a'), QByteArray()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SmsEncoded(c.text), c.sent) << c.name;
}

TEST(SmsMessage, OnlyTheSuccessMarkerClearsTheWarningLine) {
    const struct {
        const char* name;
        std::optional<QString> answer;
        qsizetype length;
        QString warning;
    } cases[] = {
        {"the marker alone", QString("telephonySmsSend successfull"), 40, ""},
        {"the marker inside a page", QString("<html>\r\nOK : telephonySmsSend successfull (n° 42)</html>"),
         40, ""},
        {"another answer, whole", QString("Quota dépassé\r\nréessayer demain"), 40,
         "Quota dépassé\r\nréessayer demain"},
        {"an empty answer", QString(""), 40, "Le service SMS n'a rien répondu : envoi non confirmé"},
        {"no answer", std::nullopt, 40, " - Erreur de transfert sur le serveur "},
        {"a text sent empty, whatever the answer", QString("telephonySmsSend successfull"), 1024,
         "Message trop long (1024 caractères, 1023 au plus) : le SMS est parti sans texte"},
        {"a text sent empty and refused", QString("Erreur : message vide"), 2000,
         "Message trop long (2000 caractères, 1023 au plus) : le SMS est parti sans texte - Erreur : message "
         "vide"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SmsWarning(c.answer, c.length), c.warning) << c.name;
}
