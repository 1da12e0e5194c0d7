// The journal of pending edits on the real window: written as a value is typed, kept by a save
// that fails, removed by one that succeeds; a window started over a left-over journal reopens its
// record and, if the user agrees, stands the typed values as pending changes again.
#include "SavingFixture.h"
#include "record/EditJournal.h"
#include "support/SmallTmpfs.h"

#include <QFile>
#include <QPushButton>
#include <QTest>

namespace {

class JournalTest : public SavingTest {
protected:
    void SetUp() override {
        SavingTest::SetUp();
        keepJournal = true;
    }
    QString Journal() const { return record::JournalFileName(); }
    std::optional<record::EditJournal> Left() const { return record::ReadJournal(Journal()); }
    // The process ends without closing its window, as in a crash: nothing is cleared.
    void Crash() {
        lists.reset();
        w.reset();
    }
};

TEST_F(JournalTest, ATypedValueIsJournaledUntilASaveStoresIt) {
    ShowVehicle("12");
    EXPECT_FALSE(QFile::exists(Journal()));
    Type(1, "PrixVente", "1250.50");
    auto left = Left();
    ASSERT_TRUE(left);
    EXPECT_EQ(left->idTVO, "12");
    ASSERT_EQ(left->Fields.size(), 1u);
    EXPECT_EQ(left->Fields[0].Page, 1);
    EXPECT_EQ(left->Fields[0].FieldName, "PrixVente");
    EXPECT_EQ(left->Fields[0].Loaded, "1000.00");
    EXPECT_EQ(left->Fields[0].Typed, "1250.50");

    Sql("CREATE TRIGGER refuse BEFORE UPDATE ON tVehicles BEGIN SELECT RAISE(ABORT, 'fiche bloquée'); END;");
    EXPECT_FALSE(Commands().SaveChanges()); // a refused save keeps the journal
    ASSERT_TRUE(Left());
    EXPECT_EQ(Left()->Fields[0].Typed, "1250.50");

    Sql("DROP TRIGGER refuse;");
    EXPECT_TRUE(Commands().SaveChanges());
    EXPECT_FALSE(QFile::exists(Journal()));
}

TEST_F(JournalTest, AStartOverALeftOverJournalReopensItsRecordAndOffersTheTypedValues) {
    const struct {
        platform::MsgAnswer answer;
        const char* shown;
        bool pending;
    } cases[] = {{platform::MsgAnswer::Yes, "777", true}, {platform::MsgAnswer::No, "1000.00", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        ShowVehicle("12");
        Type(1, "PrixVente", "777");
        Type(1, "Observations", "à revoir");
        Crash();

        dialogs.shown.clear();
        dialogs.answers = {c.answer};
        ShowVehicle("21"); // the parameters name another record: the journal's comes first
        EXPECT_EQ(w->State.idTVO, "12");
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].caption, "Modifications non enregistrées");
        EXPECT_EQ(dialogs.shown[0].text,
                  "Garvex s'est arrêté avant d'enregistrer 2 modification(s) de cette fiche :\r\n"
                  "- Prix : 777\r\n- Observations : à revoir\r\n"
                  "Reprendre les valeurs saisies ? (Non : elles sont abandonnées)");
        EXPECT_EQ(dialogs.shown[0].defaultAnswer, platform::MsgAnswer::Yes); // Enter keeps the work
        EXPECT_EQ(platform::ControlText(DescOf(1, "PrixVente").ValueControl), c.shown);
        EXPECT_EQ(w->JvXPBtnSave->isEnabled(), c.pending);
        EXPECT_EQ(QFile::exists(Journal()), c.pending);
        EXPECT_EQ(Value("SELECT PrixVente FROM tVehicles WHERE idTVO=12"), "1000");
        if (!c.pending) continue;
        EXPECT_EQ(w->State.Pages[1].PendingSql,
                  "Update tVehicles set PrixVente=777,Observations='à revoir' where (idTVO=12)");
        EXPECT_TRUE(Commands().SaveChanges());
        EXPECT_EQ(Value("SELECT PrixVente FROM tVehicles WHERE idTVO=12"), "777");
        EXPECT_FALSE(QFile::exists(Journal()));
        Sql("UPDATE tVehicles SET PrixVente = 1000, Observations = 'Bon état' WHERE idTVO = 12;");
        Received("AxUpdate");
    }
}

// A new record starts with what the program gives it (here the user's site): that lights
// Enregistrer, since it can be inserted as it is, but nobody typed it. The journal keeps only what
// is typed on the new record, and Non at the next start leaves nothing to offer again.
TEST_F(JournalTest, ANewRecordsPresetIsNeverJournaledOnlyWhatIsTypedOnIt) {
    ShowCustomer("30");
    QTest::mouseClick(w->JvXPBtnNewVO, Qt::LeftButton);
    ASSERT_EQ(w->State.idClient, "-2");
    EXPECT_EQ(DescOf(7, "Site").CurValue, "NORD");
    EXPECT_TRUE(w->JvXPBtnSave->isEnabled());
    EXPECT_FALSE(QFile::exists(Journal()));

    Type(7, "CliNom", "DURAND");
    auto left = Left();
    ASSERT_TRUE(left);
    EXPECT_EQ(left->idClient, "-2");
    ASSERT_EQ(left->Fields.size(), 1u);
    EXPECT_EQ(left->Fields[0].FieldName, "CliNom");
    Type(7, "CliNom", ""); // typed back as it started: nothing typed is left
    EXPECT_FALSE(QFile::exists(Journal()));

    Type(7, "CliNom", "DURAND");
    Crash();
    dialogs.answers = {platform::MsgAnswer::No};
    ShowCustomer("30");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(w->State.FlagNewEnreg);
    EXPECT_EQ(platform::ControlText(DescOf(7, "CliNom").ValueControl), "");
    EXPECT_FALSE(QFile::exists(Journal()));
}

// Another record asked from outside (garvex --actualize) while the question is up waits for its
// answer: the typed value comes back on its own record, then the reload asks about it as any
// reload does. Nested in the question, the reload laid the other record out under it, emptied the
// journal, and Oui put the value typed on 12 into 21.
TEST_F(JournalTest, ARecordAskedWhileTheQuestionIsUpWaitsForTheAnswer) {
    Sql("UPDATE tVehicles SET PrixVente = 1000 WHERE idTVO = 21;"); // loaded as 12's was
    ShowVehicle("12");
    Type(1, "PrixVente", "777");
    Crash();

    dialogs.shown.clear();
    dialogs.answers = {platform::MsgAnswer::Yes, platform::MsgAnswer::Yes};
    struct Seen {
        QString record, price;
        bool journal = false;
    };
    std::vector<Seen> seen;
    dialogs.whileShown = [&](const platform::ScriptedDialogs::Shown& box) {
        if (box.caption == "Modifications non enregistrées") w->OnMsgActualize();
        seen.push_back({w->State.idTVO, DescOf(1, "PrixVente").CurValue, QFile::exists(Journal())});
    };
    ShowVehicle("21");
    dialogs.whileShown = nullptr;
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].caption, "Actualisation");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].record, "12"); // under the question, its own record
    EXPECT_TRUE(seen[0].journal);
    EXPECT_EQ(seen[1].record, "12"); // the value back on it when the reload asks
    EXPECT_EQ(seen[1].price, "777");
    EXPECT_EQ(Value("SELECT PrixVente FROM tVehicles WHERE idTVO=12"), "777");
    EXPECT_EQ(Value("SELECT PrixVente FROM tVehicles WHERE idTVO=21"), "1000");
    EXPECT_EQ(w->State.idTVO, "21");
    EXPECT_FALSE(w->JvXPBtnSave->isEnabled());
    EXPECT_FALSE(QFile::exists(Journal()));
}

// A value the save never writes (read-only here) is no work to keep, whatever its control shows.
TEST_F(JournalTest, OnlyValuesTheSaveWritesAreJournaled) {
    ShowVehicle("12");
    Type(9, "PrixReprise", "5000");
    Type(9, "InfoCouleur", "ROUGE");
    const auto left = Left();
    ASSERT_TRUE(left);
    ASSERT_EQ(left->Fields.size(), 1u);
    EXPECT_EQ(left->Fields[0].FieldName, "InfoCouleur");
    EXPECT_EQ(left->Fields[0].Caption, "Couleur");
    EXPECT_EQ(left->Fields[0].Value, "ROUGE");
}

// The save under way when the process ended did reach the server: the value is stored as typed,
// so there is nothing to bring back and nothing to name as lost.
TEST_F(JournalTest, AValueStoredAsTypedMeanwhileIsNeitherRestoredNorNamed) {
    ShowVehicle("12");
    Type(1, "PrixVente", "777");
    Crash();
    Sql("UPDATE tVehicles SET PrixVente = 777 WHERE idTVO = 12;");
    dialogs.answers = {platform::MsgAnswer::Yes};
    ShowVehicle("12");
    EXPECT_EQ(dialogs.shown.size(), 1u) << dialogs.shown.back().text.toStdString();
    EXPECT_EQ(platform::ControlText(DescOf(1, "PrixVente").ValueControl), "777.00");
    EXPECT_FALSE(w->JvXPBtnSave->isEnabled());
    EXPECT_FALSE(QFile::exists(Journal()));
}

TEST_F(JournalTest, ALeftOverJournalWaitsForARecordThatLoads) {
    ShowVehicle("12");
    Type(1, "PrixVente", "777");
    Crash();
    const int port = web.port();
    web.stop();
    ShowVehicle("12"); // the server is down: nothing to stand the values on, nothing asked
    EXPECT_TRUE(dialogs.shown.empty());
    ASSERT_TRUE(Left());
    EXPECT_TRUE(Form(*w).Commands.CloseQuery()); // closing keeps a journal never offered
    ASSERT_TRUE(Left());

    StartServer(port);
    dialogs.answers = {platform::MsgAnswer::Yes};
    ShowVehicle("12");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(DescOf(1, "PrixVente").CurValue, "777");
}

TEST_F(JournalTest, AJournalOnAFullDiskIsToldAndTheEditStaysPending) {
    const SmallTmpfs disk(dir.filePath("appdata/Garvex"), 64);
    if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    ShowVehicle("12");
    disk.Fill();
    Type(1, "PrixVente", "1250.50");
    EXPECT_TRUE(w->WarningLine().startsWith("Le journal des modifications ne peut être écrit"))
        << w->WarningLine().toStdString();
    EXPECT_EQ(DescOf(1, "PrixVente").CurValue, "1250.50");
    EXPECT_TRUE(w->JvXPBtnSave->isEnabled());
    EXPECT_TRUE(Commands().SaveChanges()); // the save itself needs no room on that disk
    EXPECT_EQ(Value("SELECT PrixVente FROM tVehicles WHERE idTVO=12"), "1250.5");
    Crash();
}

TEST_F(JournalTest, AJournalThatCannotBeReadIsNoJournal) {
    for (const QByteArray& content :
         {QByteArray(), QByteArray("{\"idTVO\":"), QByteArray("\0\xff\x01", 3), QByteArray("[1,2]"),
          QByteArray("{\"fields\":[{\"page\":99}]}"), QByteArray("{\"fields\":[{\"page\":99}]}     ")}) {
        QFile file(Journal());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        const auto left = Left();
        // A field of a page that does not exist is read, and skipped when stood back; the blanks
        // of a longer journal written over are no fault.
        EXPECT_EQ(bool(left), content.startsWith("{\"fields\"")) << content.toStdString();
    }
    dialogs.answers = {platform::MsgAnswer::Yes};
    ShowVehicle("12");
    ASSERT_EQ(dialogs.shown.size(), 2u); // the question, then the value that could not come back
    EXPECT_TRUE(dialogs.shown[1].text.startsWith("Ces valeurs n'ont pas pu être reprises :"));
    EXPECT_FALSE(w->JvXPBtnSave->isEnabled());
    EXPECT_FALSE(QFile::exists(Journal()));
}

} // namespace
