// Faults on the wire between the window and the real web server (through a proxy of the tests):
// an insert and a delete each end with a French warning, the cursor back, every pending edit still
// pending and shown, a save whose answer is lost is queued, and the SQLite file holds the whole
// change or none of it.
#include "SavingFixture.h"
#include "support/FaultProxy.h"

#include <QPushButton>

namespace {

using Fault = FaultProxy::Fault;

class WireFaultTest : public SavingTest {
protected:
    std::unique_ptr<FaultProxy> proxy;

    void SetUp() override {
        SavingTest::SetUp();
        proxy = std::make_unique<FaultProxy>(web.port());
    }
    void TearDown() override {
        SavingTest::TearDown();
        proxy.reset();
    }
    Keys ThroughProxy() const {
        return {{"BaseHRef", QStringLiteral("http://127.0.0.1:%1/garvex/").arg(proxy->port())}};
    }
    void TypeNewVehicle();
    // After a failed request: the warning, the cursor, the page's statement and what is shown.
    void ExpectKept(const char* warning, const QString& pending, int page, const char* field,
                    const QString& shown) {
        EXPECT_TRUE(w->WarningLine().contains(QString::fromUtf8(warning))) << w->WarningLine().toStdString();
        EXPECT_EQ(dialogs.CurrentCursor(), platform::Cursor::Default);
        EXPECT_EQ(w->State.Pages[page].PendingSql, pending);
        EXPECT_TRUE(w->JvXPBtnSave->isEnabled());
        EXPECT_EQ(platform::ControlText(DescOf(page, field).ValueControl), shown);
    }
    // The new vehicle `number` is in the database once, and the window shows that row, saved.
    void ExpectSavedOnce(const char* number) {
        const QStringList rows =
            Select(std::string("SELECT idTVO || ' ' || Site || ' ' || InfoMarque || ' ' || PrixVente FROM tVehicles "
                               "WHERE NVO = ") + number);
        ASSERT_EQ(rows.size(), 1) << rows.join('|').toStdString();
        EXPECT_EQ(rows.front(), w->State.idTVO + " SUD ORLANE 9800");
        EXPECT_FALSE(w->State.FlagNewEnreg);
        EXPECT_EQ(w->State.Pages[1].PendingSql, "");
        EXPECT_EQ(platform::ControlText(DescOf(1, "NVO").ValueControl), number);
    }
};

// A save whose answer stays lost is kept in the queue with its key, shown saved, and applied
// once when the wire is sound again; one the server itself answered with an error stays pending.
TEST_F(WireFaultTest, ASaveMeetingAFaultIsQueuedOrKeptPendingAndStoresAllOrNothing) {
    for (const WireFault& c : kWireFaults) {
        SCOPED_TRACE(c.name);
        Sql("UPDATE tVehicles SET PrixVente = 1000, Observations = 'Bon état' WHERE idTVO = 12;");
        ShowVehicle("12", ThroughProxy());
        Type(1, "PrixVente", "777");
        Type(1, "Observations", "à revoir");
        const QString pending = w->State.Pages[1].PendingSql;
        proxy->Set(c.fault, "AxUpdate");
        const bool saved = Commands().SaveChanges();
        proxy->Set(Fault::None, {});
        const std::string stored =
            Value("SELECT PrixVente || ' ' || Observations FROM tVehicles WHERE idTVO=12");
        const auto expectStoredOnce = [&] {
            EXPECT_EQ(Value("SELECT PrixVente || ' ' || Observations FROM tVehicles WHERE idTVO=12"),
                      "777 à revoir");
            EXPECT_EQ(Form(*w).Commands.Queue.Count(), 0);
        };
        if (*c.warning == 0) {
            EXPECT_TRUE(saved);
            EXPECT_EQ(stored, "777 à revoir");
            EXPECT_EQ(w->State.Pages[1].PendingSql, "");
            continue;
        }
        EXPECT_TRUE(stored == "1000 Bon état" || stored == "777 à revoir") << stored;
        if (c.fault == Fault::Http500) { // the server's own answer: refused, kept pending
            EXPECT_FALSE(saved);
            ExpectKept(c.warning, pending, 1, "PrixVente", "777");
            EXPECT_TRUE(Commands().SaveChanges()); // sent again once the wire is sound
            expectStoredOnce();
            continue;
        }
        EXPECT_TRUE(saved);
        EXPECT_EQ(w->WarningLine(), "");
        EXPECT_EQ(w->State.Pages[1].PendingSql, "");
        EXPECT_FALSE(w->JvXPBtnSave->isEnabled());
        ASSERT_EQ(Form(*w).Commands.Queue.Count(), 1);
        for (int tick = 0; tick < 16; ++tick)
            w->Timer1Timer();
        expectStoredOnce();
    }
}

// A new demonstration vehicle typed through the proxy, on the record of vehicle 12.
void WireFaultTest::TypeNewVehicle() {
    ShowVehicle("12", ThroughProxy());
    QTest::mouseClick(w->JvXPBtnNewVO, Qt::LeftButton);
    Type(1, "NVO", "4712");
    Type(1, "Site", "SUD");
    Type(1, "InfoMarque", "ORLANE");
    Type(1, "PrixVente", "9800");
}

// The insert may have reached the server whatever the desk was told: saved again, it goes with
// the key it had, and the record is there once.
TEST_F(WireFaultTest, AnInsertMeetingAFaultKeepsTheNewRecordAndInsertsItOnceWhenSavedAgain) {
    for (const WireFault& c : kWireFaults) {
        SCOPED_TRACE(c.name);
        Sql("DELETE FROM tVehicles WHERE NVO = 4712;");
        TypeNewVehicle();
        const QString pending = w->State.Pages[1].PendingSql;
        proxy->Set(c.fault, "AxInsert");
        Commands().SaveChanges();
        proxy->Set(Fault::None, {});
        const QStringList stored =
            Select("SELECT Site || ' ' || InfoMarque || ' ' || PrixVente FROM tVehicles "
                   "WHERE NVO = 4712");
        if (*c.warning == 0) {
            EXPECT_EQ(stored, QStringList{"SUD ORLANE 9800"});
            EXPECT_FALSE(w->State.FlagNewEnreg);
            continue;
        }
        ExpectKept(c.warning, pending, 1, "InfoMarque", "ORLANE");
        EXPECT_TRUE(w->State.FlagNewEnreg);
        EXPECT_TRUE(stored.isEmpty() || stored == QStringList{"SUD ORLANE 9800"})
            << stored.join('|').toStdString();
        EXPECT_TRUE(Commands().SaveChanges());
        ExpectSavedOnce("4712");
    }
}

// An answer lost once: the desk sends the write again with its key, by itself, and the record is
// saved once without the user doing anything.
TEST_F(WireFaultTest, AnInsertWhoseAnswerIsLostOnceIsSavedOnce) {
    for (const Fault fault : {Fault::CutAnswer, Fault::Close, Fault::Garbage, Fault::Stall}) {
        SCOPED_TRACE(int(fault));
        Sql("DELETE FROM tVehicles WHERE NVO = 4712;");
        TypeNewVehicle();
        proxy->Set(fault, "AxInsert", 1);
        EXPECT_TRUE(Commands().SaveChanges());
        proxy->Set(Fault::None, {});
        EXPECT_EQ(w->WarningLine(), "");
        ExpectSavedOnce("4712");
    }
}

TEST_F(WireFaultTest, ADeleteMeetingAFaultKeepsTheCustomerOnScreenAndDeletesAllOrNothing) {
    for (const WireFault& c : kWireFaults) {
        SCOPED_TRACE(c.name);
        Sql("INSERT OR IGNORE INTO tClients (idClient, Concession, Site, idCom, CliNom, CliPrenom) VALUES "
            "(30, "
            "'MERISCA', 'NORD', 7, 'DUPONT', 'Marie');"
            "INSERT OR IGNORE INTO TVehiclesKundor (idTVO, idClient, Concession, InfoMarque, InfoModele) "
            "VALUES "
            "(40, 30, 'MERISCA', 'ALBA', 'A1');");
        Show({{"idTVO", ""}, {"idClient", "30"}, ThroughProxy()[0]});
        w->Tabs->setCurrentIndex(6);
        Type(7, "CliPrenom", "Marion");
        const QString pending = w->State.Pages[7].PendingSql;
        dialogs.answers = {platform::MsgAnswer::Yes};
        proxy->Set(c.fault, "AxUpdate");
        Commands().JvXPBtnSupprClick();
        proxy->Set(Fault::None, {});
        const std::string left =
            Value("SELECT (SELECT count(*) FROM tClients WHERE idClient=30) || ' ' || (SELECT count(*) FROM "
                  "TVehiclesKundor WHERE idClient=30)");
        if (*c.warning == 0) {
            EXPECT_EQ(left, "0 0");
            continue;
        }
        ExpectKept(c.warning, pending, 7, "CliPrenom", "Marion");
        EXPECT_TRUE(left == "1 1" || left == "0 0") << left;
    }
}

// The server is out when the window starts, so neither the structure nor the record can be read;
// once it is back, Actualiser lays the record out as a start would, and it can be saved.
TEST_F(WireFaultTest, ReloadAfterAnOutageAtStartShowsTheRecord) {
    const int port = web.port();
    web.stop();
    ShowVehicle("12");
    EXPECT_FALSE(w->WarningLine().isEmpty());
    EXPECT_TRUE(w->PanelSplash->isVisibleTo(w.get()));

    StartServer(port);
    w->JvXPBtnActualize->click();
    EXPECT_EQ(w->WarningLine(), "");
    EXPECT_FALSE(w->PanelSplash->isVisibleTo(w.get()));
    EXPECT_TRUE(w->Tabs->isTabVisible(0));
    EXPECT_EQ(w->Tabs->currentIndex(), 0);
    EXPECT_EQ(platform::ControlText(DescOf(1, "PrixVente").ValueControl), "1000.00");
    EXPECT_EQ(platform::ControlText(DescOf(1, "Observations").ValueControl), "Bon état");
    Type(1, "PrixVente", "777");
    EXPECT_TRUE(Commands().SaveChanges());
    EXPECT_EQ(Value("SELECT PrixVente FROM tVehicles WHERE idTVO=12"), "777");
}

} // namespace
