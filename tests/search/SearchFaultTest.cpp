// A search meeting a fault on the wire (through a proxy of the tests): the warning line says it in
// French, the cursor comes back, and the results shown before stay as they were.
#include "SearchWindowFixture.h"
#include "support/FaultProxy.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

namespace {

using search::TSearchPanel;

class SearchFaultTest : public SearchWindowTest {
protected:
    void SetUp() override {
        SearchWindowTest::SetUp();
        AddRecords();
    }
};

TEST_F(SearchFaultTest, ASearchMeetingAFaultSaysWhyAndKeepsItsResults) {
    FaultProxy proxy(web.port());
    Open({{"BaseHRef", QStringLiteral("http://127.0.0.1:%1/garvex/").arg(proxy.port())}});
    ClickSearchButton();
    RunCountdown();
    Click(panel->TSLbImmat);
    for (const WireFault& c : kWireFaults) {
        SCOPED_TRACE(c.name);
        panel->ncbSearch->setText("AB");
        RunCountdown();
        ASSERT_EQ(panel->ngSearch->rowCount(), 3);
        ASSERT_EQ(w->WarningLine(), "");

        proxy.Set(c.fault, "AxQuery");
        panel->ncbSearch->setText("ABC");
        RunCountdown();
        proxy.Set(FaultProxy::Fault::None, {});
        EXPECT_EQ(dialogs.CurrentCursor(), platform::Cursor::Default);
        if (*c.warning == 0) {
            EXPECT_EQ(w->WarningLine(), "");
            continue;
        }
        EXPECT_TRUE(w->WarningLine().contains(QString::fromUtf8(c.warning)))
            << w->WarningLine().toStdString();
        EXPECT_EQ(panel->ngSearch->rowCount(), 3);
        EXPECT_EQ(panel->ncbLabel->text(), "3 enregistrements trouvés");
    }
}

} // namespace
