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
