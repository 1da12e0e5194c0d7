// The real web server program frozen (SIGSTOP) while the window saves a new record, then woken:
// the desk has said the save failed and kept the record pending, the server applies what it had
// received when it wakes, and saving again shows that record, which the database holds once.
#include "SavingFixture.h"
#include "webserver/Program.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <csignal>

namespace {

using webserver::test::Program;

class FrozenServerTest : public SavingTest {};

TEST_F(FrozenServerTest, ASaveReachingAFrozenServerIsAppliedOnceWhenItWakes) {
    Sql("DELETE FROM tVehicles WHERE NVO = 4713;");
    Program server({"--db", dbPath, "--port", "0", "--photos", dir.filePath("photos").toStdString()});
    const int port = webserver::test::portOf(server.readUntil("listening on"));
    ASSERT_NE(port, 0);
    ShowVehicle("12", {{"BaseHRef", QStringLiteral("http://127.0.0.1:%1/garvex/").arg(port)}});
    ASSERT_EQ(w->WarningLine(), "");
    QTest::mouseClick(w->JvXPBtnNewVO, Qt::LeftButton);
    Type(1, "NVO", "4713");
    Type(1, "Site", "SUD");
    Type(1, "InfoMarque", "ORLANE");
    Type(1, "PrixVente", "9800");
    const auto rows = [this] { return Select("SELECT idTVO FROM tVehicles WHERE NVO = 4713"); };

    server.signal(SIGSTOP);
    EXPECT_FALSE(Commands().SaveChanges());
    EXPECT_TRUE(w->WarningLine().contains("Le serveur ne répond plus")) << w->WarningLine().toStdString();
    EXPECT_TRUE(w->State.FlagNewEnreg);
    EXPECT_FALSE(w->State.Pages[1].PendingSql.isEmpty());
    EXPECT_EQ(rows(), QStringList{});

    server.signal(SIGCONT);
    QElapsedTimer waited;
    waited.start();
    while (rows().isEmpty() && waited.elapsed() < 30000)
        QTest::qWait(100);
    ASSERT_EQ(rows().size(), 1); // what the frozen server had received, applied as it woke

    EXPECT_TRUE(Commands().SaveChanges());
    EXPECT_EQ(w->WarningLine(), "");
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(rows().front(), w->State.idTVO);
    EXPECT_FALSE(w->State.FlagNewEnreg);
    EXPECT_EQ(platform::ControlText(DescOf(1, "NVO").ValueControl), "4713");
    EXPECT_EQ(Value("SELECT Site || ' ' || InfoMarque || ' ' || PrixVente FROM tVehicles WHERE NVO = 4713"),
              "SUD ORLANE 9800");
}

} // namespace
