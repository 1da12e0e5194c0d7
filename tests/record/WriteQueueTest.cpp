// Saving while the server cannot be reached: the writes wait in the journal with their keys, the
// record shows them saved, a band counts them, and the heartbeat sends them in order when the
// server is back; a refusal then stops them at that write, closing with writes waiting asks, and
// another record cannot be read meanwhile.
#include "SavingFixture.h"
#include "record/EditJournal.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>

namespace {

using platform::MsgAnswer;

class WriteQueueTest : public SavingTest {
protected:
    int port = 0;

    void SetUp() override {
        SavingTest::SetUp();
        keepJournal = true;
        port = web.port();
    }
    std::optional<record::EditJournal> Left() const { return record::ReadJournal(record::JournalFileName()); }
    QLabel* Band() const { return w->findChild<QLabel*>("LbOffline"); }
    // The band as the user sees it: its text, or nothing while it is hidden.
    QString BandText() const { return Band() && Band()->isVisibleTo(w.get()) ? Band()->text() : QString(); }
    // A few seconds of heartbeats: enough for the queue to try once more.
    void Heartbeats() {
        for (int tick = 0; tick < 16; ++tick)
            w->Timer1Timer();
    }
    void SaveOffline(const char* field, const QString& text) {
        Type(1, field, text);
        EXPECT_TRUE(Commands().SaveChanges());
        EXPECT_EQ(w->WarningLine(), "");
        EXPECT_FALSE(w->JvXPBtnSave->isEnabled());
    }
    std::string Stored() { return Value("SELECT PrixVente || ' ' || Observations FROM tVehicles WHERE idTVO=12"); }
};

TEST_F(WriteQueueTest, SavesWhileTheServerIsDownAreSentInOrderOnceWhenItReturnsEvenAfterARestart) {
    ShowVehicle("12");
    Received("AxUpdate");
    web.stop();
    SaveOffline("PrixVente", "777");
    EXPECT_EQ(BandText(), "Serveur injoignable : 1 enregistrement(s) en attente, envoi automatique au retour");
    SaveOffline("Observations", "à revoir");
    SaveOffline("PrixVente", "888");
    EXPECT_TRUE(BandText().startsWith("Serveur injoignable : 3 enregistrement(s)"));
    EXPECT_EQ(Stored(), "1000 Bon état");
    Heartbeats(); // still down: nothing lost, nothing said on the warning line
    EXPECT_EQ(w->WarningLine(), "");

    const auto left = Left();
    ASSERT_TRUE(left);
    ASSERT_EQ(left->Queue.size(), 3u);
    EXPECT_TRUE(left->Fields.empty());
    EXPECT_NE(left->Queue[0].Key, left->Queue[1].Key);
    EXPECT_EQ(left->Queue[0].Key.size(), 32);

    // Killed and started again while the server is still down: the queue comes back.
    lists.reset();
    w.reset();
    ShowVehicle("12");
    EXPECT_TRUE(BandText().startsWith("Serveur injoignable : 3 enregistrement(s)"));

    StartServer(port);
    Heartbeats();
    EXPECT_EQ(BandText(), "");
    EXPECT_EQ(Stored(), "888 à revoir");
    const QStringList sent = Received("AxUpdate");
    ASSERT_EQ(sent.size(), 3);
    EXPECT_TRUE(sent[0].contains("777"));
    EXPECT_TRUE(sent[1].contains("à revoir"));
    EXPECT_TRUE(sent[2].contains("888"));
    EXPECT_FALSE(QFile::exists(record::JournalFileName()));

    // Back to normal: the next save goes straight out.
    Type(1, "PrixVente", "999");
    EXPECT_TRUE(Commands().SaveChanges());
    EXPECT_EQ(Stored(), "999 à revoir");
}

TEST_F(WriteQueueTest, AWriteRefusedAtTheReturnStopsTheQueueAndKeepsWhatFollows) {
    ShowVehicle("12");
    web.stop();
    SaveOffline("PrixVente", "777");
    SaveOffline("Observations", "à revoir");
    Sql("CREATE TRIGGER refuse BEFORE UPDATE ON tVehicles WHEN NEW.PrixVente = 777 BEGIN SELECT RAISE(ABORT, "
        "'prix hors limites'); END;");
    StartServer(port);

    dialogs.answers = {MsgAnswer::No}; // kept: the queue stops there
    Heartbeats();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].text.contains("prix hors limites")) << dialogs.shown[0].text.toStdString();
    EXPECT_TRUE(dialogs.shown[0].text.contains("véhicule 12"));
    EXPECT_EQ(dialogs.shown[0].defaultAnswer, MsgAnswer::No);
    EXPECT_TRUE(w->WarningLine().contains("prix hors limites"));
    EXPECT_TRUE(BandText().startsWith("Envoi arrêté"));
    EXPECT_TRUE(BandText().contains("2 en attente"));
    EXPECT_EQ(Stored(), "1000 Bon état");
    Heartbeats(); // stopped: not sent again, not asked again
    EXPECT_EQ(dialogs.shown.size(), 1u);
    ASSERT_TRUE(Left());
    EXPECT_EQ(Left()->Queue.size(), 2u);

    // The user's next save tries it again; dropped, what followed goes out, then the new save.
    Received("AxUpdate");
    dialogs.answers = {MsgAnswer::Yes};
    Type(1, "Observations", "réparé");
    EXPECT_TRUE(Commands().SaveChanges());
    EXPECT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(w->WarningLine(), "");
    EXPECT_EQ(BandText(), "");
    EXPECT_EQ(Stored(), "1000 réparé");
    const QStringList sent = Received("AxUpdate");
    ASSERT_EQ(sent.size(), 3); // the refusal again, then what followed it, then the new save
    EXPECT_TRUE(sent[1].contains("à revoir"));
    EXPECT_TRUE(sent[2].contains("réparé"));
}

TEST_F(WriteQueueTest, AnotherRecordAskedWhileTheServerIsDownLeavesTheRecordOnScreen) {
    ShowVehicle("12");
    web.stop();
    WriteIni({{"idTVO", "21"}, {"idClient", ""}, {"idTypeVO", "2"}});
    w->OnMsgActualize();
    EXPECT_TRUE(w->WarningLine().startsWith("Serveur injoignable : la fiche demandée ne peut être lue"));
    EXPECT_EQ(w->State.idTVO, "12");
    EXPECT_EQ(platform::ControlText(DescOf(1, "PrixVente").ValueControl), "1000.00");

    SaveOffline("PrixVente", "777"); // still the record on screen that is written
    StartServer(port);
    Heartbeats();
    EXPECT_EQ(Value("SELECT PrixVente FROM tVehicles WHERE idTVO=12"), "777");
    EXPECT_EQ(Value("SELECT PrixVente FROM tVehicles WHERE idTVO=21"), "NULL");
}

TEST_F(WriteQueueTest, ClosingWithWritesWaitingAsksWhetherToKeepThem) {
    const struct {
        MsgAnswer answer;
        std::size_t kept;
    } cases[] = {{MsgAnswer::Yes, 1}, {MsgAnswer::No, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.answer));
        QFile::remove(record::JournalFileName());
        ShowVehicle("12");
        w->show();
        web.stop();
        SaveOffline("PrixVente", "777");
        dialogs.shown.clear();
        dialogs.answers = {c.answer};
        EXPECT_TRUE(w->close());
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_TRUE(dialogs.shown[0].text.startsWith("1 enregistrement(s) n'ont pas encore pu être envoyés"));
        EXPECT_EQ(dialogs.shown[0].defaultAnswer, MsgAnswer::Yes);
        const auto left = Left();
        EXPECT_EQ(left ? left->Queue.size() : 0u, c.kept);
        StartServer(port);
    }
}

} // namespace
