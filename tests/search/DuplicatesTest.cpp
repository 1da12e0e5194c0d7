// The duplicate boxes of the customer tab against the server: the count of the field changed last,
// one second after the last change, only where a box shows, and a click that opens the search on
// the value.
#include "CustomerTabFixture.h"
#include "record/EditJournal.h"
#include "search/SearchQuery.h"

#include <QLineEdit>
#include <QTableWidget>

using search::TDuplicates;
using Box = QLineEdit* TDuplicates::*;

namespace {

const Box kBoxes[] = {&TDuplicates::DblNom, &TDuplicates::DblIdent, &TDuplicates::DblMobile,
                      &TDuplicates::DblTelDom};

// Cuts the condition out of a search query: the text between " Where " and " ORDER BY ", or an
// empty string when either is missing or they are out of order.
QString whereOf(const QString& query) {
    // The 7 is the length of " Where ". A missing " Where " gives -1 + 7 = 6, which the next
    // line's from < 7 turns into an empty result.
    const qsizetype from = query.indexOf(" Where ") + 7, to = query.indexOf(" ORDER BY ");
    return from < 7 || to < from ? QString() : query.mid(from, to - from);
}

} // namespace

TEST_F(CustomerTabTest, OnANewCustomerTheFieldChangedLastIsCountedOneSecondAfterTheChange) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, QString>> typed; // in this order, within one second
        const char* query;                                  // nullptr: none is sent
        Box box;
        const char* shown;
    };
    // The expected queries show the typed value uppercased and its apostrophe doubled: "O'Neil" is
    // sent as 'O''NEIL'.
    const Case cases[] = {
        {"a last name two customers have",
         {{"CliNom", "Dupont"}},
         "select count(idClient) as cpt from tClients group by CliNom having (CliNom='DUPONT')",
         &TDuplicates::DblNom,
         "2"},
        {"a last name nobody has",
         {{"CliNom", "Martin"}},
         "select count(idClient) as cpt from tClients group by CliNom having (CliNom='MARTIN')",
         &TDuplicates::DblNom,
         ""},
        {"the first name typed after the last name",
         {{"CliNom", "Dupont"}, {"CliPrenom", "Jean"}},
         "select count(idClient) as cpt from tClients group by CliNom, CliPrenom having (CliNom='DUPONT') "
         "and "
         "(CliPreNom='JEAN')",
         &TDuplicates::DblIdent,
         "1"},
        {"a first name without a last name", {{"CliPrenom", "Jean"}}, nullptr, &TDuplicates::DblIdent, "??"},
        {"the mobile typed after the last name",
         {{"CliNom", "Dupont"}, {"CliMobile", "0612345678"}},
         "select count(idClient) as cpt from tClients group by CliMobile having (CliMobile='0612345678')",
         &TDuplicates::DblMobile,
         "1"},
        {"the home telephone",
         {{"CliTelDom", "0320123456"}},
         "select count(idClient) as cpt from tClients group by CliTelDom having (CliTelDom='0320123456')",
         &TDuplicates::DblTelDom,
         "1"},
        {"a last name with an apostrophe",
         {{"CliNom", "O'Neil"}},
         "select count(idClient) as cpt from tClients group by CliNom having (CliNom='O''NEIL')",
         &TDuplicates::DblNom,
         "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again on a fresh new customer, so no count or box text carries over
        // from the case before.
        OpenNewCustomer();
        for (Box box : kBoxes)
            ASSERT_FALSE((duplicates.get()->*box)->isHidden());
        // Drains the count queries received so far, so the checks below see only those the typing
        // causes.
        CountQueries();
        for (const auto& [field, text] : c.typed)
            Type(7, field, text);
        // Three ticks after the last keystroke nothing is sent; the fourth sends exactly one
        // count, or none for the first name typed alone.
        Tick(3);
        EXPECT_EQ(CountQueries(), QStringList());
        Tick(1);
        EXPECT_EQ(CountQueries(), c.query ? QStringList{c.query} : QStringList());
        EXPECT_EQ(w->WarningLine(), "");
        for (Box box : kBoxes)
            EXPECT_EQ((duplicates.get()->*box)->text(), box == c.box ? c.shown : "??");
    }
}

TEST_F(CustomerTabTest, OnAStoredCustomerOnlyADoubleClickedFieldIsCounted) {
    // On a stored customer the boxes start hidden, and typing alone sends no count even over a
    // full Tick() of twelve heartbeats.
    Open("30");
    for (Box box : kBoxes)
        EXPECT_TRUE((duplicates.get()->*box)->isHidden());
    CountQueries();
    Type(7, "CliMobile", "0612345678");
    Tick();
    EXPECT_EQ(CountQueries(), QStringList());

    auto* mobile = Field<QAbstractScrollArea>(6, "aCliMobile");
    // A double-click on the mobile field shows its box alone and starts the same four-tick delay
    // as typing on a new customer.
    QTest::mouseDClick(mobile->viewport(), Qt::LeftButton);
    EXPECT_FALSE(duplicates->DblMobile->isHidden());
    EXPECT_TRUE(duplicates->DblNom->isHidden());
    Tick(3);
    EXPECT_EQ(CountQueries(), QStringList());
    Tick(1);
    EXPECT_EQ(CountQueries(),
              QStringList{"select count(idClient) as cpt from tClients group by CliMobile having "
                          "(CliMobile='0612345678')"});
    EXPECT_EQ(duplicates->DblMobile->text(), "1");

    // A check the server does not answer keeps the count the box had, and says why.
    w->Http().DropConnection(); // a server gone, not one that holds the connection open
    web.stop();
    // The new number's count cannot be read, so the box keeps "1" from the earlier answer and the
    // warning line is not empty.
    Type(7, "CliMobile", "0698765432");
    Tick();
    EXPECT_NE(w->WarningLine(), "");
    EXPECT_EQ(duplicates->DblMobile->text(), "1");
}

TEST_F(CustomerTabTest, AClickOnABoxSearchesItsValueInTheOpenPanel) {
    struct Case {
        const char* name;
        const char* nom;
        const char* prenom;
        Box box;
        bool ctrl;
        const char* criterion;
        QStringList ids; // of the result rows
    };
    // Without Ctrl the criterion is an exact match; with Ctrl it is a like '%…%' on the text as
    // typed. Both keep the user's case and double an apostrophe, unlike the uppercased counts.
    const Case cases[] = {
        {"last name", "Dupont", "Jean", &TDuplicates::DblNom, false, "(CliNom = 'Dupont')", {"31", "30"}},
        {"name and first name",
         "Dupont",
         "Jean",
         &TDuplicates::DblIdent,
         false,
         "(CliNom = 'Dupont') and (CliPreNom = 'Jean')",
         {"31"}},
        {"last name, Ctrl held",
         "Dupon",
         "Jean",
         &TDuplicates::DblNom,
         true,
         "(CliNom like '%Dupon%')",
         {"31", "30"}},
        {"mobile", "Dupont", "Jean", &TDuplicates::DblMobile, false, "(CliMobile = '0612345678')", {"31"}},
        {"home telephone, Ctrl held",
         "Dupont",
         "Jean",
         &TDuplicates::DblTelDom,
         true,
         "(CliTelDom like '%0320123456%')",
         {"31"}},
        {"a last name with an apostrophe",
         "O'Neil",
         "Sean",
         &TDuplicates::DblNom,
         false,
         "(CliNom = 'O''Neil')",
         {"32"}},
        {"name and first name with an apostrophe",
         "O'Neil",
         "Sean",
         &TDuplicates::DblIdent,
         false,
         "(CliNom = 'O''Neil') and (CliPreNom = 'Sean')",
         {"32"}},
    };
    // Mobile and home telephone are typed once and kept across the cases; only the name and first
    // name change per case.
    OpenNewCustomer();
    Type(7, "CliMobile", "0612345678");
    Type(7, "CliTelDom", "0320123456");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Type(7, "CliNom", c.nom);
        Type(7, "CliPrenom", c.prenom);
        // Drains the queries before the click, so only the search the click starts is counted
        // below.
        Received("AxQuery");
        Click(duplicates.get()->*c.box, c.ctrl);
        // The panel opens, or stays open for the next box.
        EXPECT_FALSE(w->Panel1->isHidden());
        // The click sets the countdown to 1, so the single tick below sends the search.
        EXPECT_EQ(w->State.SearchCountdown, 1);
        Tick(1);
        const QStringList searches = Received("AxQuery").filter(QRegularExpression("^SELECT "));
        ASSERT_EQ(searches.size(), 1);
        // The search always carries the dealership condition first, then the box's criterion.
        EXPECT_EQ(whereOf(searches[0]), "(Concession='MERISCA') and (" + QString(c.criterion) + ")");
        EXPECT_EQ(w->WarningLine(), "");
        QStringList ids;
        for (int row = 0; row < panel->ngSearch->rowCount(); ++row)
            ids << panel->Cell(row, search::ngsIndex);
        EXPECT_EQ(ids, c.ids);
    }
}

TEST_F(CustomerTabTest, TheCustomerFoundOpensInsteadOfTheNewOneOnlyWhenTheUserSaysSo) {
    const struct {
        const char* name;
        platform::MsgAnswer answer;
        QString idClient; // on screen afterwards
        QString nom;
    } cases[] = {
        {"stay on the new customer", platform::MsgAnswer::Cancel, "-2", "Dupont"},
        {"drop it for the one found", platform::MsgAnswer::No, "31", "DUPONT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases start from a new customer whose name and first name match customer 31 alone,
        // so the search gives one row.
        OpenNewCustomer();
        Type(7, "CliNom", "Dupont");
        Type(7, "CliPrenom", "Jean");
        Click(duplicates->DblIdent);
        Tick(1);
        ASSERT_EQ(panel->ngSearch->rowCount(), 1);
        dialogs.shown.clear();
        dialogs.answers = {c.answer};
        const QRect cell = panel->ngSearch->visualItemRect(panel->ngSearch->item(0, search::ngsInfo1));
        // A click on the first row's ngsInfo1 cell opens the found customer, which asks the
        // question the case answers.
        QTest::mouseClick(panel->ngSearch->viewport(), Qt::LeftButton, {}, cell.center());
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].caption, "Recherche");
        // Cancel stays on the new customer (-2, "Dupont" as typed); No opens 31, whose name shows
        // as stored, "DUPONT".
        EXPECT_EQ(w->State.idClient, c.idClient);
        EXPECT_EQ(platform::ControlText(Field(6, "aCliNom")), c.nom);
        EXPECT_EQ(Received("AxInsert"), QStringList());
        // In neither case is the new customer inserted: the table keeps its three customers, 30,
        // 31 and 32.
        EXPECT_EQ(Select("SELECT count(*) FROM tClients"), QStringList{"3"});
        // Dropped, nothing of the new customer waits anywhere; kept, all of it still does.
        const bool kept = c.answer == platform::MsgAnswer::Cancel;
        EXPECT_EQ(Form(*w).Commands.HasPendingChanges(), kept);
        EXPECT_EQ(w->JvXPBtnSave->isEnabled(), kept);
        EXPECT_EQ(record::ReadJournal(record::JournalFileName()).has_value(), kept);
    }
}
