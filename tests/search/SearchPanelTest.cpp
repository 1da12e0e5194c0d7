// The search panel on the real window against the web server: the queries as the server receives
// them, the answer in the grid, the remembered settings, and opening and walking through results.
#include "SearchWindowFixture.h"
#include "app/IniStore.h"
#include "platform/Controls.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>

using search::TSearchPanel;

namespace {

using KindLabel = QLabel* TSearchPanel::*;

// One row of a table-driven query test: the trace name, the kind's label as a member pointer, the
// typed text, whether the comparison is exact, and the WHERE clause the server should receive. The
// site and type defaults, an empty site and type index 0, add no clause of their own. Only
// VehicleCriteria applies the site and type fields; CustomerCriteria leaves them at their
// defaults.
struct QueryCase {
    const char* name;
    KindLabel kind;
    const char* text;
    bool exact;
    const char* where;
    const char* site = "";
    int type = 0;
};

} // namespace

// Fixture for the panel tests. SetUp loads the shared records before each test, so the indexes
// expected below (5 and 6 for customers, 12 to 14 for vehicles) are present whatever order the
// tests run in.
class SearchPanelTest : public SearchWindowTest {
protected:
    void SetUp() override {
        SearchWindowTest::SetUp();
        AddRecords();
    }
    // Opens the panel and lets its first search run.
    void OpenPanel() {
        ClickSearchButton();
        RunCountdown();
    }
    // Chooses the kind and the comparison, types the text and lets the search run.
    QString Search(KindLabel kind, const QString& text, bool exact = false) {
        // The member pointer picks the label on the live panel, so one helper serves every kind.
        Click(panel.get()->*kind);
        // Clicking LbSearch flips ExactSearch, so it is clicked only when the flag differs. The
        // call then sets the comparison the same way whatever the previous search left behind.
        if (panel->ExactSearch != exact) Click(panel->LbSearch);
        // Clearing first means the new text always arrives as a change from an empty field, even
        // when it repeats the text searched just before.
        panel->ncbSearch->clear();
        panel->ncbSearch->setText(text);
        RunCountdown();
        // Returns the SQL of the latest AxQuery as the server logged it, not what the panel
        // believes it sent.
        return LastQuery();
    }
    // Collects one column's cell text, top row first. It gives an empty list when the grid has no
    // rows, which is how the 'found nothing' cases are written.
    QStringList Column(int column) const {
        QStringList cells;
        for (int r = 0; r < panel->ngSearch->rowCount(); ++r)
            cells << panel->Cell(r, column);
        return cells;
    }
    // Reads MaxRows from the newest AxQuery request, so at least one query must have been sent
    // before this is called.
    std::string MaxRowsSent() const { return Requests("AxQuery").back().at("MaxRows"); }
};

// Type index 1 and the typed site each add their own clause. A number search compares with >=
// rather than like and sorts by NVO. Of the records, only index 12 passes all three clauses.
TEST_F(SearchPanelTest, VehicleNumberSearchWithSiteAndTypeAsTheServerReceivesIt) {
    Open();
    OpenPanel();
    panel->ncbSite->setEditText("LILLE");
    panel->ncbTypeVO->setCurrentIndex(1);
    EXPECT_EQ(
        Search(&TSearchPanel::TSLbNVO, "1234"),
        "SELECT TypeVO, idTVO as VO_ID, StatutVD, NVO as VO_NO, Immatriculation AS VO_IMMAT, [InfoMarque], "
        "[InfoModele], InfoVersion AS VO_VERSION, Acheteur AS VO_BUYER, DateOrdre AS VO_ORDRE, NVO AS "
        "VO_Result, Site as VO_SITE, Concession, idOwner FROM TVehicles Where (Concession='C1') and "
        "((TypeVO=1) and (SITE='LILLE') and (NVO>=1234)) ORDER BY NVO, DateOrdre desc");
    // The index column carries the record's key; row 0 later opens idTVO 12, which the walking
    // tests confirm.
    EXPECT_EQ(Column(search::ngsIndex), QStringList{"12"});
}

// Customer queries read TClients and give every row the constant TypeVO -1 instead of a stored
// vehicle type.
TEST_F(SearchPanelTest, CustomerNameSearchAsTheServerReceivesIt) {
    OpenCustomer();
    OpenPanel();
    EXPECT_EQ(Search(&TSearchPanel::TSLbClient, "DUPONT"),
              "SELECT -1 AS TypeVO, idClient AS VO_ID, idClient AS VO_NO, CliMobile, [CliCP], [CliVille], "
              "[CliAdresse1], [CliAdresse2], [CliNom], [CliPrenom], CliTelDom, Site AS VO_SITE, Concession, "
              "idOwner FROM TClients Where (Concession='C1') and ((CliNom like '%DUPONT%')) ORDER BY CliNom, "
              "CliPreNom, idClient desc");
    EXPECT_EQ(Column(search::ngsIndex), QStringList{"5"});
}

TEST_F(SearchPanelTest, VehicleCriteria) {
    const QueryCase cases[] = {
        {"a number with a letter", &TSearchPanel::TSLbNVO, "12A", false, "(Concession='C1') and ((false))"},
        // "%BE" would reach the server as one byte if "%" did not travel as "%25".
        {"registration", &TSearchPanel::TSLbImmat, "BEC", false,
         "(Concession='C1') and ((Immatriculation like '%BEC%'))"},
        {"buyer without text", &TSearchPanel::TSLbClient, "", false,
         "(Concession='C1') and ((Acheteur like '%%'))"},
        {"new vehicles", &TSearchPanel::TSLbImmat, "AB", false,
         "(Concession='C1') and ((TypeVO=2) and (isnull(StatutVD)) and (Immatriculation like '%AB%'))", "",
         2},
        {"demonstration vehicles, exact", &TSearchPanel::TSLbImmat, "AB-125-CD", true,
         "(Concession='C1') and ((TypeVO=2) and (not isnull(StatutVD)) and (Immatriculation = 'AB-125-CD'))",
         "", 3},
        {"a typed site with a quote", &TSearchPanel::TSLbImmat, "AB", false,
         "(Concession='C1') and ((SITE='L''ISLE') and (Immatriculation like '%AB%'))", "L'ISLE"},
        {"an ampersand stays in the text", &TSearchPanel::TSLbClient, "A&B", false,
         "(Concession='C1') and ((Acheteur like '%A&B%'))"},
    };
    // One window serves every case, so each row must set everything the query depends on.
    Open();
    OpenPanel();
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Site and type are set again on every pass; otherwise the type of the 'new vehicles' row
        // would still filter the cases after it.
        panel->ncbSite->setEditText(c.site);
        panel->ncbTypeVO->setCurrentIndex(c.type);
        // Only the WHERE part is compared, so the select list and ORDER BY are checked once above
        // rather than in every row.
        EXPECT_EQ(WhereOf(Search(c.kind, c.text, c.exact)), c.where);
        // Each of these queries must run without a warning, including '12A', which becomes (false)
        // and finds nothing.
        EXPECT_EQ(w->WarningLine(), "");
    }
}

TEST_F(SearchPanelTest, CustomerCriteria) {
    const QueryCase cases[] = {
        {"name, exact", &TSearchPanel::TSLbClient, "DUPONT", true,
         "(Concession='C1') and ((CliNom = 'DUPONT'))"},
        {"a name with a quote", &TSearchPanel::TSLbClient, "O'NEIL", false,
         "(Concession='C1') and ((CliNom like '%O''NEIL%'))"},
        {"mobile without text", &TSearchPanel::TSLbMobile, "", false, "(Concession='C1') and ((false))"},
        {"telephone", &TSearchPanel::TSLbTelephone, "0320", false,
         "(Concession='C1') and ((CliTelDom like '%0320%'))"},
        {"registration of a customer's vehicle", &TSearchPanel::TSLbImmat, "AB", false,
         "(Concession='C1') and ((Immatriculation like '%AB%'))"},
        // The words of the comparison are the panel's; typed text is never rewritten.
        {"typed 'like' and 'where '", &TSearchPanel::TSLbClient, "Alike Somewhere x", true,
         "(Concession='C1') and ((CliNom = 'Alike Somewhere x'))"},
    };
    // The same window is used for every row, so the exact flag carries over and the Search helper
    // toggles it back as each row requires.
    OpenCustomer();
    OpenPanel();
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WhereOf(Search(c.kind, c.text, c.exact)), c.where);
        EXPECT_EQ(w->WarningLine(), "");
    }
    // The last row is a name search, so this confirms the query was still aimed at the customer
    // table after the other kinds.
    EXPECT_TRUE(LastQuery().contains(" FROM TClients "));
    // Leaving exact mode again: the helper clicks LbSearch once because the previous row was
    // exact.
    Search(&TSearchPanel::TSLbClient, "O'NEIL");
    EXPECT_EQ(Column(search::ngsIndex), QStringList{"6"});
    // The typed text is stored under svText2 exactly as typed, with a single quote. The quote is
    // doubled only inside the SQL.
    EXPECT_EQ(app::GetTagRegistry("svText2"), "O'NEIL");
    // The label in front of the text tells which comparison is on, and it switches on the next
    // search.
    EXPECT_EQ(panel->LbSearch->text(), "à rechercher :");
    Search(&TSearchPanel::TSLbClient, "O'NEIL", true);
    EXPECT_EQ(panel->LbSearch->text(), "recherche exacte :");
}

TEST_F(SearchPanelTest, FirstNameFilterLastsOneQuery) {
    OpenCustomer();
    OpenPanel();
    // The first name is read from the record's own aCliPrenom control, not from the search field.
    auto* firstName = w->findChild<QWidget*>("aCliPrenom");
    ASSERT_NE(firstName, nullptr);
    // The quote in J'ean shows that this value is escaped the same way as the searched name.
    platform::SetControlText(firstName, "J'ean");
    panel->SearchWithFirstName = true;
    EXPECT_EQ(WhereOf(Search(&TSearchPanel::TSLbClient, "DUPONT", true)),
              "(Concession='C1') and ((CliNom = 'DUPONT') and (CliPreNom = 'J''ean'))");
    // The flag is spent by the query that used it, so the next search drops the first-name clause
    // without any other action.
    EXPECT_FALSE(panel->SearchWithFirstName);
    EXPECT_EQ(WhereOf(Search(&TSearchPanel::TSLbClient, "DUPON", true)),
              "(Concession='C1') and ((CliNom = 'DUPON'))");
}

// With nothing remembered and an empty text, a vehicle window searches by number, and an empty
// number gives (false).
TEST_F(SearchPanelTest, DefaultKindsWhenNothingIsRemembered) {
    Open();
    OpenPanel();
    EXPECT_TRUE(LastQuery().endsWith(" ORDER BY NVO, DateOrdre desc")) << LastQuery().toStdString();
    EXPECT_EQ(WhereOf(LastQuery()), "(Concession='C1') and ((false))");
    EXPECT_EQ(panel->ActiveSearchLabel, panel->TSLbNVO);
    // A customer is looked for by name: typed letters find the customer, not a telephone number.
    OpenCustomer();
    // Opening the customer window afterwards switches the default kind to name, with its button
    // checked.
    OpenPanel();
    EXPECT_EQ(panel->ActiveSearchLabel, panel->TSLbClient);
    EXPECT_TRUE(panel->TSClient->isChecked());
    panel->ncbSearch->setText("DUP");
    RunCountdown();
    EXPECT_EQ(WhereOf(LastQuery()), "(Concession='C1') and ((CliNom like '%DUP%'))");
    EXPECT_EQ(Column(search::ngsIndex), QStringList{"5"});
}

TEST_F(SearchPanelTest, TheGridHasTheCaptionsOfItsKindBeforeTheFirstSearch) {
    const QStringList vehicles = {"N°VO", "D.Ordre", "Immat.", "Véhicule", "Client"};
    const QStringList customers = {"Réf.", "Tél.Dom.", "Mobile", "Adresse", "Client"};
    // Reads the headers from ngsInfo1 to the last column. A missing header item becomes an empty
    // string, so a failure shows in the comparison instead of a null dereference.
    const auto captions = [this] {
        QStringList shown;
        for (int c = search::ngsInfo1; c < search::SearchColumns; ++c)
            shown << (panel->ngSearch->horizontalHeaderItem(c)
                          ? panel->ngSearch->horizontalHeaderItem(c)->text()
                          : QString());
        return shown;
    };
    Open();
    ClickSearchButton();
    // Opening the panel alone sends no query yet, and the headers already belong to the current
    // kind.
    EXPECT_EQ(Requests("AxQuery").size(), 0u);
    EXPECT_EQ(captions(), vehicles);
    OpenCustomer();
    ClickSearchButton();
    EXPECT_EQ(Requests("AxQuery").size(), 0u);
    EXPECT_EQ(captions(), customers);
    // The first result keeps the same captions, so headers never flash between kinds.
    RunCountdown();
    EXPECT_EQ(captions(), customers);
}

// The label of a kind and the check button under it do the same: the kind is chosen, and the
// text already typed is searched again that way.
TEST_F(SearchPanelTest, ChoosingAKindByItsLabelOrItsButtonSearchesTheTypedTextAgain) {
    // The enum indexes both arrays below, so its order must match labels and buttons entry for
    // entry.
    enum Kind { Number, Registration, Name, Telephone, Mobile };
    KindLabel const labels[] = {&TSearchPanel::TSLbNVO, &TSearchPanel::TSLbImmat, &TSearchPanel::TSLbClient,
                                &TSearchPanel::TSLbTelephone, &TSearchPanel::TSLbMobile};
    QPushButton* TSearchPanel::*const buttons[] = {&TSearchPanel::TSNVO, &TSearchPanel::TSImmat,
                                                   &TSearchPanel::TSClient, &TSearchPanel::TSTelephone,
                                                   &TSearchPanel::TSMobile};
    const struct {
        const char* name;
        bool customer;
        Kind kind;
        bool byButton;
        const char* where;
        QStringList found;
    } cases[] = {
        {"vehicle, registration label",
         false,
         Registration,
         false,
         "(Immatriculation like '%AB%')",
         {"12", "13", "14"}},
        {"vehicle, buyer button", false, Name, true, "(Acheteur like '%AB%')", {}},
        {"vehicle, number button", false, Number, true, "(false)", {}},
        {"customer, mobile button", true, Mobile, true, "(CliMobile like '%AB%')", {}},
        {"customer, registration button", true, Registration, true, "(Immatriculation like '%AB%')", {}},
        {"customer, telephone label", true, Telephone, false, "(CliTelDom like '%AB%')", {}},
    };
    // Every case starts from a newly opened window and panel, with 'AB' already searched, so only
    // the kind change differs between cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.customer)
            OpenCustomer();
        else
            Open();
        OpenPanel();
        panel->ncbSearch->setText("AB");
        RunCountdown();
        // Counting from here isolates the query caused by the click from the one caused by typing.
        const size_t before = Requests("AxQuery").size();
        if (c.byButton)
            Click(panel.get()->*buttons[c.kind]);
        else
            Click(panel.get()->*labels[c.kind]);
        RunCountdown();
        // Exactly one query per kind change: the click triggers one search of the typed text, not
        // a search plus a repeat.
        EXPECT_EQ(Requests("AxQuery").size(), before + 1);
        EXPECT_EQ(WhereOf(LastQuery()), "(Concession='C1') and (" + QString::fromLatin1(c.where) + ")");
        EXPECT_EQ(Column(search::ngsIndex), c.found);
        // Whichever of the two controls was clicked, the active label is the kind's label.
        EXPECT_EQ(panel->ActiveSearchLabel, panel.get()->*labels[c.kind]);
        // Exactly one button is checked, the chosen one, and only its label is blue; all other
        // labels are black.
        for (size_t k = 0; k < std::size(buttons); ++k) {
            const bool chosen = k == size_t(c.kind);
            EXPECT_EQ((panel.get()->*buttons[k])->isChecked(), chosen) << k;
            EXPECT_EQ((panel.get()->*labels[k])->palette().color(QPalette::WindowText),
                      chosen ? QColor(Qt::blue) : QColor(Qt::black))
                << k;
        }
    }
}

TEST_F(SearchPanelTest, RememberedSettingsComeBackWhenThePanelIsPrepared) {
    Open();
    OpenPanel();
    // 'VD' is the type that yields TypeVO=2 with a non-null StatutVD, as the final check shows.
    panel->ncbSite->setCurrentIndex(panel->ncbSite->findText("LENS"));
    panel->ncbTypeVO->setCurrentIndex(panel->ncbTypeVO->findText("VD"));
    Search(&TSearchPanel::TSLbImmat, "AB");
    EXPECT_EQ(Column(search::ngsIndex), QStringList{"14"});

    // Reopen stands for a later session: only what was remembered can bring these values back.
    Reopen();
    ClickSearchButton();
    EXPECT_EQ(panel->ncbSearch->text(), "AB");
    EXPECT_EQ(panel->ncbSite->currentText(), "LENS");
    EXPECT_EQ(panel->ncbTypeVO->currentText(), "VD");
    EXPECT_TRUE(panel->TSImmat->isChecked());
    EXPECT_FALSE(panel->TSNVO->isChecked());
    // Four ticks is the same delay that typing gets in DelaysBeforeTheSearch, so the restored text
    // counts as a typed change rather than a first preparation.
    EXPECT_EQ(w->State.SearchCountdown, 4); // the remembered text arrived as a change
    RunCountdown();
    EXPECT_EQ(WhereOf(LastQuery()),
              "(Concession='C1') and ((TypeVO=2) and (not isnull(StatutVD)) and (SITE='LENS') and "
              "(Immatriculation like '%AB%'))");
}

TEST_F(SearchPanelTest, DelaysBeforeTheSearch) {
    Open();
    ClickSearchButton();
    // A first preparation with nothing remembered waits 10 ticks before the first query.
    EXPECT_EQ(w->State.SearchCountdown, 10); // first preparation, nothing remembered
    RunCountdown();
    const size_t before = Requests("AxQuery").size();
    EXPECT_EQ(before, 1u);
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"typing", [&] { panel->ncbSearch->setText("AB"); }},
        {"site", [&] { panel->ncbSite->setCurrentIndex(1); }},
        {"type", [&] { panel->ncbTypeVO->setCurrentIndex(2); }},
        {"exact toggle", [&] { Click(panel->LbSearch); }},
    };
    // Ticks each change needs before its query: typing 4, site 2, type 2, exact toggle 1.
    const int ticks[] = {4, 2, 2, 1};
    for (size_t i = 0; i < std::size(changes); ++i) {
        SCOPED_TRACE(changes[i].first);
        changes[i].second();
        // Fires one tick fewer than needed. For typing that is 3 ticks with no query, then the 4th
        // sends it.
        for (int t = 1; t < ticks[i]; ++t)
            w->Timer1Timer();
        // Each earlier change has produced exactly one query, so after change i the count is
        // before + i.
        EXPECT_EQ(Requests("AxQuery").size(), before + i); // not yet
        w->Timer1Timer();
        EXPECT_EQ(Requests("AxQuery").size(), before + i + 1);
    }
}

TEST_F(SearchPanelTest, RowCountAndEofGiveTheLabelAndThePlusButton) {
    // Adds 60 vehicles numbered 2001 to 2060 with registrations ZZ-001-AA to ZZ-060-AA, more than
    // one page of 50.
    Sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60) "
        "INSERT INTO tVehicles (idTVO, TypeVO, Concession, Site, NVO, Immatriculation) "
        "SELECT 100 + i, 1, 'C1', 'LILLE', 2000 + i, printf('ZZ-%03d-AA', i) FROM n;");
    Open();
    OpenPanel();
    Search(&TSearchPanel::TSLbImmat, "ZZ");
    // The first request asks for 50 rows; 60 match, so a full page comes back and the label and
    // plus button show that more exist.
    EXPECT_EQ(MaxRowsSent(), "50");
    EXPECT_EQ(panel->ngSearch->rowCount(), 50);
    EXPECT_EQ(panel->ncbLabel->text(), "50 premiers enregistrements");
    EXPECT_FALSE(panel->JvXPBtnSearchPlus->isHidden());

    Click(panel->JvXPBtnSearchPlus);
    // The plus button doubles the request to 100. Only 60 rows return, fewer than asked, so the
    // label gives the true count and the button hides.
    EXPECT_EQ(MaxRowsSent(), "100");
    EXPECT_EQ(panel->ngSearch->rowCount(), 60);
    EXPECT_EQ(panel->ncbLabel->text(), "60 enregistrements trouvés");
    EXPECT_TRUE(panel->JvXPBtnSearchPlus->isHidden());
    EXPECT_EQ(Column(search::ngsInfo3).first(), "ZZ-001-AA");
    EXPECT_EQ(Column(search::ngsInfo3).last(), "ZZ-060-AA");

    // NVO>=1 matches these 60 plus the 3 shared records. The label still says 'premiers', but
    // number searches never get the plus button.
    Search(&TSearchPanel::TSLbNVO, "1"); // 63 numbers from 1 on: more exist, but no "plus" for numbers
    EXPECT_EQ(MaxRowsSent(), "50");
    EXPECT_EQ(panel->ncbLabel->text(), "50 premiers enregistrements");
    EXPECT_TRUE(panel->JvXPBtnSearchPlus->isHidden());
}

TEST_F(SearchPanelTest, VehicleRowsShowReferencesImagesAndTheSearchedColumnInBlue) {
    Open();
    OpenPanel();
    Search(&TSearchPanel::TSLbImmat, "AB");
    // Each row is index, image, reference, date, registration, vehicle and client. The image and
    // reference differ by vehicle kind, and a missing date or buyer shows as an empty cell.
    const std::vector<QStringList> expected = {
        {"12", "4", "VO-Le-1234", "02/05/2009", "AB-123-CD", "Orlane Orla", "DUPONT JEAN"},
        {"13", "4", "VN-Le-1240", "03/06/2009", "AB-124-CD", "Orlane Sirra", ""},
        {"14", "3", "VD-Ls-1250", "", "AB-125-CD", "Velda V3", "MARTIN PAUL"},
    };
    QTableWidget* grid = panel->ngSearch;
    ASSERT_EQ(grid->rowCount(), 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < search::SearchColumns; ++c)
            EXPECT_EQ(panel->Cell(r, c), expected[static_cast<size_t>(r)][c]) << r << "," << c;
    QStringList captions;
    for (int c = search::ngsInfo1; c < search::SearchColumns; ++c)
        captions << grid->horizontalHeaderItem(c)->text();
    EXPECT_EQ(captions, QStringList({"N°VO", "D.Ordre", "Immat.", "Véhicule", "Client"}));
    // A registration search marks ngsInfo3 as the searched column. That column alone is blue and
    // carries the sort indicator.
    EXPECT_EQ(panel->SearchResultColumn, search::ngsInfo3);
    EXPECT_EQ(grid->item(0, search::ngsInfo3)->foreground().color(), QColor(Qt::blue));
    EXPECT_NE(grid->item(0, search::ngsInfo5)->foreground().color(), QColor(Qt::blue));
    EXPECT_EQ(grid->horizontalHeader()->sortIndicatorSection(), search::ngsInfo3);
}

TEST_F(SearchPanelTest, CustomerRowsOfAnAllSitesUser) {
    // UserSite '#' is the case where each row's own site is shown, giving the site prefixes in
    // ngsInfo1.
    Sql("UPDATE Users SET UserSite = '#'"); // the user's sites come with the record
    OpenCustomer();
    OpenPanel();
    Search(&TSearchPanel::TSLbMobile, "06");
    EXPECT_EQ(Column(search::ngsIndex), QStringList({"5", "6"}));
    EXPECT_EQ(Column(search::ngsImage), QStringList({"4", "4"}));
    EXPECT_EQ(Column(search::ngsInfo1), QStringList({"Le-5", "Ls-6"}));
    EXPECT_EQ(Column(search::ngsInfo2), QStringList({"0320123456", ""}));
    // The address joins postcode, town and street. With no street, the ' - ' separator is left
    // out.
    EXPECT_EQ(Column(search::ngsInfo4), QStringList({"59000 LILLE - 3 rue Nationale", "62300 LENS"}));
    EXPECT_EQ(Column(search::ngsInfo5), QStringList({"DUPONT Jean", "O'NEIL Sean"}));
    EXPECT_EQ(panel->ngSearch->horizontalHeaderItem(search::ngsInfo2)->text(), "Tél.Dom.");
}

TEST_F(SearchPanelTest, ReopeningForTheSameKindDoesNotSearchAgain) {
    Open();
    OpenPanel();
    ASSERT_EQ(Requests("AxQuery").size(), 1u);
    EXPECT_FALSE(w->Panel1->isHidden());
    // The panel opens just under the search button, 19 pixels below its top.
    EXPECT_EQ(w->Panel1->y(), w->JvXPBtnSearch->y() + 19);
    // An extra site item serves as a marker: if the lists were filled again it would disappear or
    // move.
    panel->ncbSite->addItem("kept");
    ClickSearchButton();
    EXPECT_TRUE(w->Panel1->isHidden());
    ClickSearchButton();
    EXPECT_FALSE(w->Panel1->isHidden());
    // A countdown of 0 after reopening means no search is scheduled.
    EXPECT_EQ(w->State.SearchCountdown, 0);
    EXPECT_EQ(panel->ncbSite->findText("kept"), 2); // the lists were not filled again
    // Twelve ticks are more than the longest delay of 10, so any pending search would have been
    // sent.
    for (int i = 0; i < 12; ++i)
        w->Timer1Timer();
    EXPECT_EQ(Requests("AxQuery").size(), 1u);
}

TEST_F(SearchPanelTest, OpeningARowAndWalkingToBothEnds) {
    // The window starts on record 14, which counts as the first AxInfoVO.
    Open({{"idTVO", "14"}});
    OpenPanel();
    Search(&TSearchPanel::TSLbImmat, "AB");
    ASSERT_EQ(panel->ngSearch->rowCount(), 3);
    const auto opened = [&] { return Requests("AxInfoVO").back().at("idTVO"); };

    // Opening row 0 loads record 12 and closes the panel. Prev is disabled because this is the
    // first row.
    ClickRow(0);
    EXPECT_EQ(w->State.idTVO, "12");
    EXPECT_EQ(opened(), "12");
    EXPECT_TRUE(w->Panel1->isHidden()); // the record's layout closes the panel
    EXPECT_FALSE(w->JvXPPrev->isEnabled());
    EXPECT_TRUE(w->JvXPNext->isEnabled());

    Click(w->JvXPNext);
    Click(w->JvXPNext);
    EXPECT_EQ(opened(), "14");
    EXPECT_EQ(panel->ngSearch->currentRow(), 2);
    EXPECT_FALSE(w->JvXPNext->isEnabled());
    EXPECT_TRUE(w->JvXPPrev->isEnabled());
    // Opening 14 plus rows 12, 13 and 14 makes 4 AxInfoVO requests; the disabled Next adds none.
    Click(w->JvXPNext); // disabled at the end: nothing opens
    EXPECT_EQ(Requests("AxInfoVO").size(), 4u);

    Click(w->JvXPPrev);
    Click(w->JvXPPrev);
    EXPECT_EQ(opened(), "12");
    EXPECT_FALSE(w->JvXPPrev->isEnabled());
    // The two Prev clicks open 13 and then 12, bringing the count from 4 to 6.
    EXPECT_EQ(Requests("AxInfoVO").size(), 6u);
}

TEST_F(SearchPanelTest, HoverMovesTheRowNextStartsFrom) {
    Open();
    OpenPanel();
    Search(&TSearchPanel::TSLbImmat, "AB");
    ClickRow(0);
    ClickSearchButton(); // shows the panel again over the record
    QTableWidget* grid = panel->ngSearch;
    // Moves the mouse over row 2 without clicking; the event position is in the viewport's
    // coordinates.
    QMouseEvent move(QEvent::MouseMove, grid->visualItemRect(grid->item(2, search::ngsInfo1)).center(),
                     grid->viewport()->mapToGlobal(QPoint()), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &move);
    EXPECT_EQ(grid->currentRow(), 2);
    EXPECT_FALSE(w->JvXPNext->isEnabled());
    // Prev starts from the hovered row 2, so it opens 13 rather than the row before the open
    // record 12.
    Click(w->JvXPPrev);
    EXPECT_EQ(w->State.idTVO, "13");
}

TEST_F(SearchPanelTest, CustomerRowOpensTheCustomer) {
    OpenCustomer();
    OpenPanel();
    Search(&TSearchPanel::TSLbClient, "O'NEIL");
    ClickRow(0);
    EXPECT_EQ(w->State.idClient, "6");
    EXPECT_EQ(Requests("AxInfoCL").back().at("idClient"), "6");
    // A search with one result leaves nothing to walk to, so both arrows are disabled.
    EXPECT_FALSE(w->JvXPNext->isEnabled());
    EXPECT_FALSE(w->JvXPPrev->isEnabled());
}

TEST_F(SearchPanelTest, PresetSearchTakesTheStoredClause) {
    Open({{"WhereClause", "WHERE VO.NVO=1240"}});
    OpenPanel();
    Search(&TSearchPanel::TSLbImmat, "AB");
    ClickSearchButton();     // closes
    // Opening with Ctrl, after a plain close, switches to the stored clause and empties the text
    // field.
    ClickSearchButton(true); // opens with Ctrl
    EXPECT_TRUE(panel->PresetSearch);
    EXPECT_EQ(panel->ncbSearch->text(), "");
    RunCountdown();
    // The stored 'WHERE VO.' prefix is dropped, leaving ' NVO=1240' inside the parentheses.
    EXPECT_EQ(WhereOf(LastQuery()), "(Concession='C1') and ( NVO=1240)");
    EXPECT_EQ(Column(search::ngsIndex), QStringList{"13"});
    // Any typing returns the panel to ordinary text searches.
    panel->ncbSearch->setText("A"); // typing ends the preset
    EXPECT_FALSE(panel->PresetSearch);
}

TEST_F(SearchPanelTest, FailedQueryLeavesTheGridAsItWas) {
    // The stored clause names a column the table lacks, so the preset query fails on the server.
    Open({{"WhereClause", "NoSuchColumn=1"}});
    OpenPanel();
    Search(&TSearchPanel::TSLbImmat, "AB");
    ASSERT_EQ(panel->ngSearch->rowCount(), 3);
    ClickSearchButton();
    ClickSearchButton(true);
    RunCountdown();
    EXPECT_TRUE(LastQuery().contains("NoSuchColumn"));
    EXPECT_NE(w->WarningLine(), "");
    // The grid, count label and captions still show the registration search from before the
    // failure.
    EXPECT_EQ(Column(search::ngsIndex), QStringList({"12", "13", "14"}));
    EXPECT_EQ(panel->ncbLabel->text(), "3 enregistrements trouvés");
    EXPECT_EQ(panel->ngSearch->horizontalHeaderItem(search::ngsInfo3)->text(), "Immat.");
}

TEST_F(SearchPanelTest, ChangesOnScreenAreSavedBeforeAResultReplacesThem) {
    // Page 1 of a used vehicle: its key, the three fields a save requires, and remarks.
    Sql("INSERT INTO ListModels VALUES ('Orlane', 'Orla');"
        "INSERT INTO StructDesc (Concession, descInfo, idNum, txtInfo, vInfo, tag, defval) VALUES "
        "('..', '_TVO', '0', 'Fiche', 'fVO0', 'tVehicles', ''), ('..', '_TVO', '1', 'VO', 'fVO1', "
        "'tVehicles', 'c');"
        "INSERT INTO StructDesc (Concession, descInfo, idNum, txtInfo, vInfo, tag, width, \"left\", top, "
        "height, "
        "tInfo, tControl, enabled) VALUES "
        "('..', 'fVO1', '1', '', 'idTVO', 'SVO', '0', '0', '0', '315', '4', '109', '1'),"
        "('..', 'fVO1', '1', 'N° :', 'NVO', 'SVO', '1500', '0', '0', '315', '4', '109', '1'),"
        "('..', 'fVO1', '1', 'Site :', 'Site', 'SVO', '1500', '0', '0', '315', '2', '111', '1'),"
        "('..', 'fVO1', '1', 'Marque :', 'InfoMarque', 'SVO', '1500', '0', '0', '315', '2', '111', '1'),"
        "('..', 'fVO1', '1', 'Remarques :', 'Observations', 'SVO', '3000', '3000', '6000', '315', '2', "
        "'109', '1');");
    Open();
    OpenPanel();
    Search(&TSearchPanel::TSLbImmat, "AB");
    ASSERT_EQ(panel->ngSearch->rowCount(), 3);
    QWidget* remarks = nullptr;
    // The remarks control is found by its field name among page 1's descriptions.
    for (const record::TsDesc& d : w->State.Pages[1].Descs)
        if (d.FieldName == "Observations") remarks = d.ValueControl;
    ASSERT_NE(remarks, nullptr);

    // A save the server refuses: the record and what was typed stay on screen.
    Sql("CREATE TRIGGER refuse BEFORE UPDATE ON tVehicles BEGIN SELECT RAISE(ABORT, 'fiche bloquée'); END;");
    platform::SetControlText(remarks, "pare-brise à changer");
    const std::size_t opened = Requests("AxInfoVO").size();
    // A refused save blocks the open: record 12 stays, no AxInfoVO is sent, the typed text remains
    // and Save stays enabled.
    ClickRow(1);
    EXPECT_EQ(w->State.idTVO, "12");
    EXPECT_EQ(Requests("AxInfoVO").size(), opened);
    EXPECT_EQ(platform::ControlText(remarks), "pare-brise à changer");
    EXPECT_TRUE(w->JvXPBtnSave->isEnabled());
    // Next goes through the same save and is blocked the same way.
    Click(w->JvXPNext);
    EXPECT_EQ(w->State.idTVO, "12");

    // Saved, then the other record opens.
    Sql("DROP TRIGGER refuse;");
    // With the trigger gone, the save succeeds first and only then does row 1, record 13, open.
    ClickRow(1);
    EXPECT_EQ(Select("SELECT Observations FROM tVehicles WHERE idTVO=12"),
              QStringList{"pare-brise à changer"});
    EXPECT_EQ(w->State.idTVO, "13");
    EXPECT_EQ(Requests("AxInfoVO").back().at("idTVO"), "13");
}
