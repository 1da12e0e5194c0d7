// Dates and amounts typed with real keys into the window: what the field shows, what the server
// receives and what the database holds; a value that cannot be stored as typed is refused where it
// is typed and never sent.
#include "TypingFixture.h"

#include <QPushButton>

class EntryCheckTest : public TypingTest {
protected:
    void SetUp() override {
        TypingTest::SetUp();
        AddField("fVO1", "KMS", "Kilométrage :", 0, 0, 1500, 109, 4);
        Sql("UPDATE tVehicles SET KMS = 47000 WHERE idTVO = 12;");
    }
};

TEST_F(EntryCheckTest, TypedAmountsAreSavedAsTypedOrRefusedWhereTyped) {
    const struct {
        const char* field;
        QString typed;
        const char* sent;    // nullptr: refused on leaving the field
        const char* stored;  // what the database holds after the save
        const char* problem; // part of the message when refused
    } cases[] = {
        {"PrixVente", "12 500", "PrixVente=12500", "12500", nullptr},
        {"PrixVente", "12,50", "PrixVente=12.50", "12.5", nullptr},
        {"PrixVente", "-3", "PrixVente=-3", "-3", nullptr},
        {"PrixVente", "12 500,50 €", "PrixVente=12500.50", "12500.5", nullptr},
        {"KMS", "95 000", "KMS=95000", "95000", nullptr},
        {"PrixVente", "1.250,00", "PrixVente=1250.00", "1250", nullptr},
        {"PrixVente", "1.250", nullptr, "1000", "est ambigu"},
        {"PrixVente", "12x5", nullptr, "1000", "n'est pas un montant"},
        {"PrixVente", "12x5a0,5€", nullptr, "1000", "n'est pas un montant"},
        {"PrixVente", "1e3", nullptr, "1000", "n'est pas un montant"},
        {"KMS", "95.000", nullptr, "47000", "n'est pas un nombre entier"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        ShowActive("12");
        const QString before = Shown(c.field);
        dialogs.shown.clear();
        TypeKeys(c.field, c.typed);
        Leave();
        if (c.sent) {
            EXPECT_TRUE(dialogs.shown.empty());
            EXPECT_EQ(Shown(c.field), c.typed); // shown as typed
            QTest::mouseClick(w->JvXPBtnSave, Qt::LeftButton);
            const QStringList sent = Received("AxUpdate");
            ASSERT_EQ(sent.size(), 1);
            EXPECT_TRUE(sent[0].contains(c.sent)) << sent[0].toStdString();
        } else {
            ASSERT_EQ(dialogs.shown.size(), 1u);
            EXPECT_EQ(dialogs.shown[0].caption, "Contrôle de la valeur saisie");
            EXPECT_TRUE(dialogs.shown[0].text.contains(c.problem)) << dialogs.shown[0].text.toStdString();
            EXPECT_TRUE(dialogs.shown[0].text.contains("« " + c.typed + " »"));
            EXPECT_TRUE(dialogs.shown[0].text.contains(c.field == std::string("KMS") ? "\"Kilométrage\""
                                                                                     : "\"Prix\""));
            EXPECT_EQ(Shown(c.field), before);
            EXPECT_EQ(w->focusWidget(), Edit(c.field));
            EXPECT_FALSE(w->JvXPBtnSave->isEnabled());
            EXPECT_TRUE(Commands().SaveChanges());
            EXPECT_TRUE(Received("AxUpdate").isEmpty());
        }
        EXPECT_EQ(Value("SELECT " + std::string(c.field) + " FROM tVehicles WHERE idTVO=12"), c.stored);
        Sql("UPDATE tVehicles SET PrixVente = 1000, KMS = 47000 WHERE idTVO = 12;");
    }
}

TEST_F(EntryCheckTest, AnImpossibleOrHalfTypedDateIsRefusedAndTheStoredDateKept) {
    const struct {
        QString keys;
        const char* problem;
    } cases[] = {{"31022026", "n'existe pas"}, {"0106", "incomplète"}, {"0106202", "incomplète"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys.toStdString());
        ShowActive("12");
        ASSERT_EQ(Shown("DateEntree"), "01/03/2009");
        dialogs.shown.clear();
        TypeKeys("DateEntree", c.keys);
        Leave();
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].caption, "Contrôle de la date saisie");
        EXPECT_TRUE(dialogs.shown[0].text.contains(c.problem)) << dialogs.shown[0].text.toStdString();
        EXPECT_TRUE(dialogs.shown[0].text.contains("\"Entrée\""));
        EXPECT_EQ(Shown("DateEntree"), "01/03/2009");
        EXPECT_EQ(w->focusWidget(), Edit("DateEntree"));
        EXPECT_FALSE(w->JvXPBtnSave->isEnabled());
    }

    // Saved without leaving the field (a key or a button that takes no focus): refused all the same,
    // with the field named in the warning line, the other changes kept pending.
    ShowActive("12");
    Type(1, "Observations", "à revoir");
    TypeKeys("DateEntree", "31022026");
    EXPECT_FALSE(Commands().SaveChanges());
    EXPECT_EQ(w->WarningLine(), "Valeur refusée, Entrée : « 31/02/2026 » n'existe pas dans le calendrier");
    EXPECT_EQ(w->focusWidget(), Edit("DateEntree"));
    EXPECT_TRUE(Received("AxUpdate").isEmpty());
    EXPECT_TRUE(w->JvXPBtnSave->isEnabled());
    EXPECT_EQ(Value("SELECT DateEntree FROM tVehicles WHERE idTVO=12"), "2009-03-01");

    // A two-digit year is read within fifty years of today and shown in full.
    TypeKeys("DateEntree", "020309");
    Leave();
    EXPECT_EQ(Shown("DateEntree"), "02/03/2009");
    EXPECT_TRUE(Commands().SaveChanges());
    EXPECT_EQ(Received("AxUpdate"),
              QStringList{"Update tVehicles set DateEntree=#03/02/2009#,Observations='à "
                          "revoir' where (idTVO=12)"});
    EXPECT_EQ(Value("SELECT DateEntree FROM tVehicles WHERE idTVO=12"), "2009-03-02");
}

// A French telephone number and an e-mail address, typed with real keys into the customer's
// contact fields: every key reaches the field; on leaving it the number is stored as its ten
// digits, or the field is named in a refusal and keeps the typed text for correction.
TEST_F(EntryCheckTest, ContactFieldsTakeFrenchNumbersAndEmailAddressesOrSayWhatIsWrong) {
    AddField("fCL7", "CliMobile", "Mobile :", 0, 0, 1500, 109, 2, "KUNDOR");
    AddField("fCL7", "CliTelDom", "Téléphone :", 0, 0, 1500, 109, 2, "KUNDOR");
    AddField("fCL7", "CliEmail", "E-mail :", 0, 0, 1500, 109, 2, "KUNDOR");
    const struct {
        const char* field;
        QString typed;
        const char* stored;  // nullptr: refused on leaving the field
        const char* problem; // part of the message when refused
    } cases[] = {
        {"CliMobile", "06 12 34 56 78", "0612345678", nullptr},
        {"CliMobile", "06.12.34.56.78", "0612345678", nullptr},
        {"CliMobile", "+33 6 12 34 56 78", "0612345678", nullptr},
        {"CliTelDom", "01 23 45 67 89", "0123456789", nullptr},
        {"CliEmail", " marie.dupont@exemple.fr ", "marie.dupont@exemple.fr", nullptr},
        {"CliMobile", "06 12 34 56 7a", nullptr, "n'est pas un numéro de téléphone"},
        {"CliMobile", "612345678", nullptr, "n'a pas dix chiffres"},
        {"CliMobile", "01 23 45 67 89", nullptr, "n'est pas un numéro de mobile"},
        {"CliTelDom", "06 12 34", nullptr, "n'a pas dix chiffres"},
        {"CliEmail", "pas-un-email", nullptr, "n'est pas une adresse e-mail"},
        {"CliEmail", "marie dupont@exemple.fr", nullptr, "n'est pas une adresse e-mail"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        ShowCustomer("30");
        Activate();
        QWidget* field = DescOf(7, c.field).ValueControl;
        ASSERT_NE(field, nullptr);
        dialogs.shown.clear();
        TypeKeys(field, c.typed);
        EXPECT_EQ(platform::ControlText(field), c.typed); // no key is dropped
        DescOf(7, "CliNom").ValueControl->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const std::string select = "SELECT " + std::string(c.field) + " FROM tClients WHERE idClient=30";
        if (c.stored) {
            EXPECT_TRUE(dialogs.shown.empty());
            EXPECT_EQ(platform::ControlText(field), c.stored);
            QTest::mouseClick(w->JvXPBtnSave, Qt::LeftButton);
            EXPECT_EQ(Received("AxUpdate").size(), 1);
            EXPECT_EQ(Value(select), c.stored);
        } else {
            ASSERT_EQ(dialogs.shown.size(), 1u);
            EXPECT_EQ(dialogs.shown[0].caption, "Contrôle de la valeur saisie");
            const QString& text = dialogs.shown[0].text;
            EXPECT_TRUE(text.contains(c.problem)) << text.toStdString();
            EXPECT_TRUE(text.contains("« " + c.typed + " »")) << text.toStdString();
            EXPECT_TRUE(text.contains(QString("\"") + DescOf(7, c.field).txtInfo.chopped(2) + "\""))
                << text.toStdString();
            EXPECT_EQ(platform::ControlText(field), c.typed); // kept for correction
            EXPECT_EQ(w->focusWidget(), field);
            // Saved at once without leaving the field: refused all the same.
            EXPECT_FALSE(Commands().SaveChanges());
            EXPECT_TRUE(w->WarningLine().contains(c.problem)) << w->WarningLine().toStdString();
            EXPECT_TRUE(Received("AxUpdate").isEmpty());
            EXPECT_EQ(Value(select), "NULL");
        }
        Sql("UPDATE tClients SET CliMobile = NULL, CliTelDom = NULL, CliEmail = NULL WHERE idClient = 30;");
    }
}
