// The costs grid and the margins on the real window, against the web server: what the controls
// show, the statements the server receives and the rows of its database.
#include "economics/Economics.h"
#include "platform/Widgets.h"
#include "record/EditJournal.h"
#include "record/LineGrid.h"
#include "record/SavingFixture.h"
#include "webserver/Accounts.h"
#include "webserver/PdfPage.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>
#include <httplib.h>

using platform::MsgAnswer;

// SavingTest's demo database is given the margin fields, a costs page fFRV with its totals and
// eight grid columns, and an economics part built on the record window. Each test first calls
// ShowWithEconomics.
class EconomicsTest : public SavingTest {
protected:
    // Built on references to the window, its form and the pick lists, so it is destroyed before
    // them, both here and in ShowWithEconomics.
    std::unique_ptr<economics::TEconomics> eco;

    void SetUp() override {
        SavingTest::SetUp();
        // Vehicle 12 gets a sale price of 10000, a trade-in of 8000, a warranty of 200 and
        // delivery on 15/03/2009. Its four costs (150 Fixe, 250 interne, 60 EXTERNE, 40 untyped)
        // total 500, and the 60 dated 01/04 falls after the delivery month. Only cost 2 carries an
        // accounting number and an invoice.
        Sql(R"(
INSERT INTO ListRubrics VALUES ('ModeTVA', 1, '..', 'TVA sur marge'), ('ModeTVA', 2, '..', 'TVA récupérable (HT)'),
  ('TypeFrevo', 1, '..', 'interne'), ('TypeFrevo', 2, '..', 'externe'), ('TypeFrevo', 3, '..', 'fixe'),
  ('LibFrevo', 1, '..', 'Carrosserie'), ('Fournisseur', 1, '..', 'GARAGE DU NORD'),
  ('TypeFinancementDelai', 1, '..', '30'), ('TypeFinancementDelai', 2, '..', 'CREDIT : 45');
UPDATE tVehicles SET PrixVente = 10000, PrixReprise = 8000, TPVO = 0, PrixGarantie = 200, ModeTVA = 1,
  DateLivraison = '2009-03-15' WHERE idTVO = 12;
INSERT INTO [tVO - Frevo] (idFrevo, idVO, DateFrevo, LibelleFrevo, NComptable, NomFournisseur, NFacture, TypeFrevo,
  MontantHT) VALUES
  (1, 12, '2009-03-02', 'Carrosserie', '', 'GARAGE DU NORD', '', 'Fixe', 150),
  (2, 12, '2009-03-31', 'Pneus', '411', 'PNEUS SA', 'F12', 'interne', 250),
  (3, 12, '2009-04-01', 'Peinture', '', '', '', 'EXTERNE', 60),
  (4, 12, '2009-03-10', 'Divers', '', '', '', '', 40);
)");
        for (auto [field, caption, tControl, tInfo, tag] :
             {std::tuple{"ModeTVA", "Mode TVA :", 112, 4, "SVO"},
              {"PrixReprise", "Reprise :", 109, 5, "SVO"},
              {"TPVO", "TPVO :", 109, 5, "SVO"},
              {"PrixGarantie", "Garantie :", 109, 5, "SVO"},
              {"TVA", "TVA :", 109, 5, "READONLY"},
              {"MBrute", "Marge brute :", 109, 5, "READONLY"},
              {"TotFrevo", "Total Frevo :", 109, 5, "READONLY"},
              {"MNette", "Marge nette :", 109, 5, "READONLY"},
              {"DateLivraison", "Livraison :", 109, 1, "SVO"},
              {"DateValidationGarantie", "Validation :", 109, 1, "COMPTA"}})
            AddField("fVO1", field, caption, 0, 0, 1500, tControl, tInfo, tag);
        Page("_TVO", 5, "fFRV", "c", "tVO - Frevo");
        AddField("fFRV", "idTVO", "", 0, 0, 0, 109, 4, "READONLY");
        for (const char* total : {"FrevoFixeFDM", "FrevoFixe", "FrevoIntFDM", "FrevoInterne", "FrevoExtFDM",
                                  "FrevoExterne", "FrevoPrevFDM", "FrevoPrevision", "FrevoTotFDM", "Frevo"})
            AddField("fFRV", total, "", 0, 0, 1500, 109, 5, "READONLY");
        // Grid column 0 holds each row's icon, so these land at 1 to 8: number 1, date 2, label 3,
        // accounting number 4, type 7, amount 8, as the tests index them.
        const struct {
            const char *field, *caption, *tag;
            int width, tInfo;
        } columns[] = {{"idFrevo", "N°", "SVO", 600, 4},
                       {"DateFrevo", "Date", "SVO", 1740, 1},
                       {"LibelleFrevo", "Libellé", "SVO", 2250, 2},
                       {"NComptable", "N° Comptable", "COMPTA", 1200, 2},
                       {"NomFournisseur", "Fournisseur", "SVO", 2910, 2},
                       {"NFacture", "N° Facture", "SVO", 1200, 2},
                       {"TypeFrevo", "Type", "SVO", 1200, 2},
                       {"MontantHT", "Montant HT", "SVO", 1350, 5}};
        for (const auto& c : columns) {
            Desc d;
            d.descInfo = "gFrev";
            d.txtInfo = c.caption;
            d.vInfo = c.field;
            d.tag = c.tag;
            d.width = std::to_string(c.width);
            d.tInfo = std::to_string(c.tInfo);
            d.tControl = "109";
            Add(d);
        }
    }
    void TearDown() override {
        eco.reset();
        SavingTest::TearDown();
    }

    // The program's composition: record form, pick lists, economics; then the first load.
    void ShowWithEconomics(const Keys& record = {{"idTVO", "12"}, {"idClient", ""}}) {
        // The economics part and the lists go first, because both refer to the window about to be
        // replaced.
        eco.reset();
        lists.reset();
        w = Create(record);
        lists = std::make_unique<lists::PickLists>(*w);
        record::ConnectPickLists(Form(*w), *lists);
        eco = std::make_unique<economics::TEconomics>(*w, Form(*w), *lists);
        w->Timer1Timer();
    }
    record::TLineGrid* Grid() { return eco->Frevo.ngFrevo; }
    QString Shown(int sheet, const char* name) { return platform::ControlText(Field(sheet, name)); }
    // Reads the display text, such as "12 500.00"; the edit role of the same cell gives
    // "12500.00".
    QString Cell(int row, int column) { return Grid()->model()->index(row, column).data().toString(); }
    void Edit(int row, int column, const QString& text) {
        Grid()->model()->setData(Grid()->model()->index(row, column), text, Qt::EditRole);
    }
    // Column 0 is the row's icon: on a stored row a click deletes the cost, and on the new-row
    // line it inserts one.
    void ClickState(int row) {
        const QRect r = Grid()->visualRect(Grid()->model()->index(row, 0));
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, r.center());
    }
    // State lines are one ahead of grid rows: grid row r is Lines()[r + 1].
    std::vector<record::TsLine>& Lines() { return w->State.FrevoRows; }
};

TEST_F(EconomicsTest, CostsLoadWithTheirTotalsAndFeedTheMargins) {
    ShowWithEconomics();
    // Margins before the costs tab was shown: the record's own total of the costs.
    EXPECT_EQ(Shown(0, "ccTVA"), "327.76");
    EXPECT_EQ(Shown(0, "cMBrute"), "1672.24");
    EXPECT_EQ(Shown(0, "cTotFrevo"), "500.00");
    EXPECT_EQ(Shown(0, "cMNette"), "972.24");

    // Rows sort by date: 02/03 (150), 10/03 (40), 31/03 (250), 01/04 (60), then the new-row line.
    w->Tabs->setCurrentIndex(4);
    ASSERT_EQ(Grid()->model()->rowCount(), 5); // four costs and the new-row line
    EXPECT_EQ(Cell(0, 2), "02/03/2009");
    EXPECT_EQ(Cell(1, 8), "40.00"); // by date
    EXPECT_EQ(Cell(2, 8), "250.00");
    EXPECT_EQ(Cell(4, 8), ""); // the new-row line has no amount yet
    EXPECT_EQ(Grid()->model()->headerData(4, Qt::Horizontal).toString(), "N° Comptable");
    EXPECT_EQ(Cell(4, 2), platform::DateToStr(platform::Date()));
    EXPECT_EQ(Cell(4, 7), "interne");
    // Delivered on 15/03: costs up to 31/03 are the month's, the one of 01/04 is not.
    EXPECT_EQ(Shown(4, "cFrevoFixe"), "150.00");
    EXPECT_EQ(Shown(4, "cFrevoInterne"), "250.00");
    EXPECT_EQ(Shown(4, "cFrevoExterne"), "60.00");
    EXPECT_EQ(Shown(4, "cFrevoPrevision"), "40.00");
    EXPECT_EQ(Shown(4, "cFrevo"), "500.00");
    // The external 60 is the only cost after March, so its end-of-month total is zero and shows
    // blank, and the end-of-month total is 500 - 60 = 440.
    EXPECT_EQ(Shown(4, "cFrevoExtFDM"), "");
    EXPECT_EQ(Shown(4, "cFrevoTotFDM"), "440.00");
    EXPECT_FALSE(w->JvXPBtnSave->isEnabled());

    // VAT recoverable: no VAT, the margin before tax.
    auto* mode = Field<QComboBox>(0, "cModeTVA");
    ASSERT_EQ(mode->count(), 2);
    // Index 1 is the second ModeTVA rubric, "TVA récupérable (HT)".
    mode->setCurrentIndex(1);
    EXPECT_EQ(Shown(0, "ccTVA"), "0.00");
    EXPECT_EQ(Shown(0, "cMBrute"), "1672.24");
    EXPECT_EQ(Shown(0, "cMNette"), "972.24");
}

TEST_F(EconomicsTest, TheServerGivesTheVatRate) {
    // The rate is read at load, so the window is built again after each change.
    Sql("UPDATE OptDates SET Opt_TauxTVA = '20';");
    ShowWithEconomics();
    EXPECT_EQ(Shown(0, "ccTVA"), "333.33");
    EXPECT_EQ(Shown(0, "cMBrute"), "1666.67");
    EXPECT_EQ(Shown(0, "cMNette"), "966.67");
    // Not a rate: the margins keep the client's own.
    Sql("UPDATE OptDates SET Opt_TauxTVA = 'vingt';");
    ShowWithEconomics();
    EXPECT_EQ(Shown(0, "ccTVA"), "327.76");
}

TEST_F(EconomicsTest, AnEditedAmountIsSavedAndTheMarginFollows) {
    ShowWithEconomics();
    w->Tabs->setCurrentIndex(4);
    // A thousands blank is accepted: the line keeps 12500.00 and the cell shows it with the blank.
    Edit(0, 8, "12 500");
    EXPECT_EQ(Lines()[1].Col(8).CurValue, "12500.00");
    EXPECT_EQ(Cell(0, 8), "12 500.00");
    EXPECT_EQ(Grid()->model()->index(0, 8).data(Qt::EditRole).toString(), "12500.00");
    Edit(0, 8, "120,5");
    EXPECT_EQ(Lines()[1].Col(8).CurValue, "120.50");
    EXPECT_EQ(Lines()[1].PendingSql, "Update [tVO - Frevo] set MontantHT=120.50 where (idFrevo=1)");
    EXPECT_TRUE(w->JvXPBtnSave->isEnabled());
    // Costs go from 500 to 500 - 150 + 120.5 = 470.50, and net becomes 1672.24 - 470.50 - 200 =
    // 1001.74.
    EXPECT_EQ(Shown(4, "cFrevo"), "470.50");
    EXPECT_EQ(Shown(0, "cMNette"), "1001.74");

    // A second edit on the same row joins the first in one Update statement, which the save sends
    // once.
    Edit(0, 3, "Carrosserie avant");
    const QString both =
        "Update [tVO - Frevo] set LibelleFrevo='Carrosserie avant',MontantHT=120.50 where (idFrevo=1)";
    EXPECT_EQ(Lines()[1].PendingSql, both);
    QTest::mouseClick(w->JvXPBtnSave, Qt::LeftButton);
    EXPECT_EQ(Received("AxUpdate"), QStringList{both});
    EXPECT_TRUE(Lines()[1].PendingSql.isEmpty());
    EXPECT_EQ(Value("SELECT MontantHT || ' ' || LibelleFrevo FROM [tVO - Frevo] WHERE idFrevo=1"),
              "120.5 Carrosserie avant");
    EXPECT_FALSE(w->JvXPBtnSave->isEnabled());

    // Not a number: refused with the reason, nothing changed.
    dialogs.shown.clear();
    // Grid row 2 is Lines()[3], the cost of 250, which keeps its value and gets no statement.
    Edit(2, 8, "12x5");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].text.contains("n'est pas un montant"));
    EXPECT_EQ(Lines()[3].Col(8).CurValue, "250.00");
    EXPECT_TRUE(Lines()[3].PendingSql.isEmpty());
}

TEST_F(EconomicsTest, AddingAndDeletingRowsGoStraightToTheServer) {
    ShowWithEconomics();
    w->Tabs->setCurrentIndex(4);
    // Inserted at once with today's date, written month first between #, and type "interne".
    // :NewID stands for the number the new row gets.
    ClickState(4); // the new-row line: today, "interne"
    const QStringList inserted = Received("AxInsert");
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted[0], "Insert into [tVO - Frevo] (DateFrevo,TypeFrevo, idVO, idFrevo ) Values (#" +
                               platform::FormatDateTime(u"mm/dd/yyyy", platform::Date()) +
                               "#,'interne', 12, :NewID)");
    EXPECT_EQ(Value("SELECT count(*) FROM [tVO - Frevo] WHERE idVO=12"), "5");
    ASSERT_EQ(Grid()->model()->rowCount(), 6); // reloaded: the new cost is an ordinary row

    // No confirmation dialog; the Delete goes out and the grid reloads one row shorter.
    ClickState(0); // delete the first cost, without a question
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(Received("AxUpdate"), QStringList{"Delete * from [tVO - Frevo] where (idFrevo=1)"});
    EXPECT_EQ(Value("SELECT count(*) FROM [tVO - Frevo] WHERE idFrevo=1"), "0");
    EXPECT_EQ(Grid()->model()->rowCount(), 5);
}

// Costs typed and not saved when the program died come back onto their rows at the next start; a
// row another desk changed meanwhile stays as it now stands, and is named as not brought back.
TEST_F(EconomicsTest, UnsavedCostsComeBackAfterACrashOnlyOntoRowsAsTheyWereLoaded) {
    // Keeps the journal of unsaved edits on disk when the window goes away, so that the next start
    // finds them.
    keepJournal = true;
    ShowWithEconomics();
    w->Tabs->setCurrentIndex(4);
    Edit(0, 8, "120,5");
    Edit(1, 3, "Pneus hiver");
    // The number of grid row 1, cost 4, which another desk then renames.
    const QString otherRow = Lines()[2].Col(1).CurValue;
    eco.reset(); // the process dies: nothing is saved or cleared
    lists.reset();
    w.reset();
    Sql("UPDATE [tVO - Frevo] SET LibelleFrevo='Pneus neufs' WHERE idFrevo=" + otherRow.toStdString());

    // Yes to the offer to bring back the two unsaved edits.
    dialogs.answers = {MsgAnswer::Yes};
    ShowWithEconomics();
    ASSERT_EQ(dialogs.shown.size(), 2u); // the question, then the row that could not come back
    EXPECT_TRUE(dialogs.shown[0].text.startsWith("Garvex s'est arrêté avant d'enregistrer 2 modification(s)"))
        << dialogs.shown[0].text.toStdString();
    EXPECT_EQ(dialogs.shown[1].text, "Ces valeurs n'ont pas pu être reprises :\r\n- Frais, ligne 2");
    EXPECT_EQ(w->Tabs->currentIndex(), 4);
    EXPECT_EQ(Cell(0, 8), "120.50");
    EXPECT_EQ(Lines()[1].PendingSql, "Update [tVO - Frevo] set MontantHT=120.50 where (idFrevo=1)");
    // The other desk's label stays and that row has no statement; only the amount on row 0 is
    // saved.
    EXPECT_EQ(Cell(1, 3), "Pneus neufs");
    EXPECT_TRUE(Lines()[2].PendingSql.isEmpty());
    ASSERT_TRUE(w->JvXPBtnSave->isEnabled());
    QTest::mouseClick(w->JvXPBtnSave, Qt::LeftButton);
    EXPECT_EQ(Value("SELECT MontantHT FROM [tVO - Frevo] WHERE idFrevo=1"), "120.5");
    EXPECT_EQ(Value("SELECT LibelleFrevo FROM [tVO - Frevo] WHERE idFrevo=" + otherRow.toStdString()),
              "Pneus neufs");
}

TEST_F(EconomicsTest, AnAccountingNumberLocksTheRowForOthersThanAccountants) {
    // No user is an accountant, so rows with an accounting number lock and the COMPTA-tagged
    // column is read-only.
    Sql("DELETE FROM UserGroups WHERE GName = 'COMPTA';");
    ShowWithEconomics();
    w->Tabs->setCurrentIndex(4);
    const record::TsLine& invoiced = Lines()[3]; // accounting number 411 and invoice F12
    EXPECT_TRUE(invoiced.Locked);
    EXPECT_EQ(invoiced.State, economics::TFrevoGrid::Kept);
    // The locked row's amount, and the accounting number column on any row, cannot be edited. On
    // the new-row line the date can be edited but the amount cannot.
    EXPECT_FALSE(Grid()->model()->flags(Grid()->model()->index(2, 8)).testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(Grid()->model()->flags(Grid()->model()->index(0, 4)).testFlag(Qt::ItemIsEditable));
    EXPECT_TRUE(Grid()->model()->flags(Grid()->model()->index(0, 8)).testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(Grid()->model()->flags(Grid()->model()->index(4, 8)).testFlag(Qt::ItemIsEditable));
    EXPECT_TRUE(Grid()->model()->flags(Grid()->model()->index(4, 2)).testFlag(Qt::ItemIsEditable));
    // The locked row is greyed and its icon has no delete tooltip.
    EXPECT_EQ(Grid()->model()->index(2, 3).data(Qt::BackgroundRole).value<QColor>(),
              platform::InactiveBorderColor());
    EXPECT_EQ(Grid()->model()->index(2, 0).data(Qt::ToolTipRole).toString(), "");
    EXPECT_EQ(Grid()->model()->index(0, 0).data(Qt::ToolTipRole).toString(), "pour supprimer ce Frevo");
    // A click on the locked row's icon sends no Delete.
    ClickState(2);
    EXPECT_TRUE(Received("AxUpdate").isEmpty());
    // The warranty price is the accountants' once a validation date is set; before, the sales staff's.
    EXPECT_TRUE(Field(0, "cPrixGarantie")->isEnabled());
}

TEST_F(EconomicsTest, DatesOfTheCostsStayWithinTheirPeriod) {
    ShowWithEconomics();
    w->Tabs->setCurrentIndex(4);
    // This date is before the period, which opens on 01/01/2009 and ends at LimiteDateFin. The
    // dialog names both bounds and the cell keeps its date.
    Edit(0, 2, "31/12/2008");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, "Contrôle de la date Frevo");
    EXPECT_EQ(dialogs.shown[0].text,
              "La valeur du champ \"DateFrevo\" doit être comprise entre le \"01/01/2009\" et le \"" +
                  platform::DateToStr(w->State.LimiteDateFin) + "\"");
    EXPECT_EQ(Cell(0, 2), "02/03/2009");
    EXPECT_TRUE(Lines()[1].PendingSql.isEmpty());
    Edit(0, 2, "31/02/2009"); // no such day: refused, not taken as today
    EXPECT_EQ(dialogs.shown.back().caption, "Contrôle de la date saisie");
    EXPECT_EQ(Cell(0, 2), "02/03/2009");
    // Day, month and a two-digit year expand to 01/03/2009, and the statement writes it month
    // first.
    Edit(0, 2, "1/3/09");
    EXPECT_EQ(Cell(0, 2), "01/03/2009");
    EXPECT_EQ(Lines()[1].PendingSql, "Update [tVO - Frevo] set DateFrevo=#03/01/2009# where (idFrevo=1)");
}

TEST_F(EconomicsTest, LeavingAnEditedRowSavesIt) {
    ShowWithEconomics();
    w->Tabs->setCurrentIndex(4);
    w->show();
    // The current cell must be on row 0 so that the click on row 1 counts as leaving it.
    Grid()->setCurrentIndex(Grid()->model()->index(0, 8));
    Edit(0, 8, "99");
    const QRect next = Grid()->visualRect(Grid()->model()->index(1, 3));
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, next.center());
    EXPECT_EQ(Received("AxUpdate"),
              QStringList{"Update [tVO - Frevo] set MontantHT=99.00 where (idFrevo=1)"});
    EXPECT_EQ(Grid()->currentIndex().row(), 1);
    // Refused by the server: the row keeps its change and the selection stays.
    Edit(1, 8, "41");
    // The trigger makes any later update of the costs fail in the server's database.
    Sql("CREATE TRIGGER refuse BEFORE UPDATE ON [tVO - Frevo] BEGIN SELECT RAISE(ABORT, 'ligne bloquée'); "
        "END;");
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {},
                      Grid()->visualRect(Grid()->model()->index(2, 3)).center());
    // After the refusal, the current row stays 1, its statement waits, and the database keeps the
    // 40.
    EXPECT_EQ(Grid()->currentIndex().row(), 1);
    EXPECT_TRUE(w->WarningLine().contains("ligne bloquée"));
    EXPECT_EQ(Lines()[2].PendingSql, "Update [tVO - Frevo] set MontantHT=41.00 where (idFrevo=4)");
    EXPECT_EQ(Value("SELECT MontantHT FROM [tVO - Frevo] WHERE idFrevo=4"), "40");
}

TEST_F(EconomicsTest, TheWarrantyFieldsBelongToWhom) {
    // Enabled for accountants; sales staff get them only while no validation date is set; other
    // groups never do.
    const struct {
        const char* what;
        const char* groups;
        const char* validated;
        bool allowed;
    } cases[] = {
        {"accountant, validated", "('1000042', 'COMPTA'), ('1000042', 'USER_SVO')", "'2009-04-01'", true},
        {"sales, not validated", "('1000042', 'USER_SVO')", "NULL", true},
        {"sales, validated", "('1000042', 'USER_SVO')", "'2009-04-01'", false},
        {"neither", "('1000042', 'KUNDOR')", "NULL", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case replaces all group rows and the validation date, then builds the window again,
        // so rights come from this load.
        Sql(std::string("DELETE FROM UserGroups; INSERT INTO UserGroups VALUES ") + c.groups +
            "; UPDATE tVehicles SET DateValidationGarantie = " + c.validated + " WHERE idTVO = 12;");
        ShowWithEconomics();
        for (const char* name : {"cTypeGarantie", "cDureeGarantie", "cPrixGarantie", "cMtComIntermediaire"})
            EXPECT_EQ(Field(0, name)->isEnabled(), c.allowed) << name;
    }
}

TEST_F(EconomicsTest, AnOrdersBalanceAndDueDates) {
    ShowWithEconomics();
    const auto type = [this](const char* name, const QString& text) {
        platform::SetControlText(Field(2, name), text);
    };
    // 25000 - 15000 - 4000.50 - 1500 = 4499.50; blanks and a comma decimal are read as in the
    // grid.
    type("cVNPrixVente", "25 000");
    type("cVNVFinancement", "15000");
    type("cVNReprPrix", "4000,50");
    type("cVNMontantAcompte", "1500");
    EXPECT_EQ(Shown(2, "cVNSolde"), "4499.50");

    type("cVNDateAchat", "02/05/2009");
    EXPECT_EQ(Shown(2, "cVNDateFacture"), "02/05/2009"); // the invoice date follows the purchase
    // The treasury date follows Treasury.DueDatesOfANewVehicle: a due date of 12/05 is earlier
    // than 10/05 + 5; with 20/05 it becomes 15/05, and a declared delivery on 08/05 gives 13/05.
    type("cVNDateLivraison", "10/05/2009");
    type("cVNDateEcheance", "12/05/2009");
    EXPECT_EQ(Shown(2, "cVNDateEchTresorerie"), "12/05/2009");
    type("cVNDateEcheance", "20/05/2009");
    EXPECT_EQ(Shown(2, "cVNDateEchTresorerie"), "15/05/2009");
    type("cVNDateDeclareLivre", "08/05/2009");
    EXPECT_EQ(Shown(2, "cVNDateEchTresorerie"), "13/05/2009");

    // The settlement: the financing type's delay, a group at the end of the month thirty days on.
    auto* financing = Field<QComboBox>(2, "cVNTypeFinancement");
    auto* destination = Field<QComboBox>(2, "cVNDestination");
    financing->addItems({"COMPTANT", "CREDIT"});
    destination->addItems({"PARTICULIERS", "GROUPE"});
    // CREDIT's delay is 45, from the rubrics set up: 10/05 + 45 = 24/06. A group goes thirty days
    // to 09/06, then to that month's end, 30/06.
    financing->setCurrentIndex(1);
    destination->setCurrentIndex(0);
    EXPECT_EQ(Shown(2, "cVNDateEchReglement"), "24/06/2009");
    destination->setCurrentIndex(1);
    EXPECT_EQ(Shown(2, "cVNDateEchReglement"), "30/06/2009");
    // With neither delivery nor availability there is no start, and the picker shows its empty
    // text.
    type("cVNDateLivraison", "");
    type("cVNDateDisponibilite", "");
    EXPECT_EQ(Shown(2, "cVNDateEchReglement"), platform::TDatePicker::EmptyText);
}

TEST_F(EconomicsTest, TheAccountingPanelFoldsToItsTitle) {
    ShowWithEconomics();
    QWidget* panel = Field(2, "PanelCompta");
    const QRect unfolded = panel->geometry();
    QWidget* title = Field(2, "LbPanelCompta");
    QTest::mouseClick(title, Qt::LeftButton);
    // Folded, the panel shrinks to its 25-pixel title and keeps its bottom edge; a second click
    // restores it.
    EXPECT_EQ(panel->height(), 25);
    EXPECT_EQ(panel->geometry().bottom(), unfolded.bottom());
    QTest::mouseClick(title, Qt::LeftButton);
    EXPECT_EQ(panel->geometry(), unfolded);
}

TEST_F(EconomicsTest, ACostRemovedMeanwhileByAnotherDeskIsNotTakenAsSaved) {
    ShowWithEconomics();
    w->Tabs->setCurrentIndex(4);
    Edit(0, 8, "175");
    Sql("DELETE FROM [tVO - Frevo] WHERE idFrevo = 1;"); // another desk, meanwhile
    // The server changed no row, so the save counts as failed. The statement, the original 150.00
    // and the enabled Save button remain.
    EXPECT_FALSE(Commands().SaveChanges());
    EXPECT_TRUE(w->WarningLine().contains("Aucune ligne modifiée")) << w->WarningLine().toStdString();
    EXPECT_EQ(Lines()[1].PendingSql, "Update [tVO - Frevo] set MontantHT=175.00 where (idFrevo=1)");
    EXPECT_EQ(Lines()[1].Col(8).OrigValue, "150.00");
    EXPECT_TRUE(w->JvXPBtnSave->isEnabled());
}

TEST_F(EconomicsTest, PrintedSheetsOpenTheirReportInTheBrowser) {
    Sql("UPDATE tVehicles SET StatutVD = 'DEMO' WHERE idTVO = 21;");
    const QString report = Base() + "ReportPDF?rptSelect=";
    ShowWithEconomics();
    QTest::mouseClick(w->JvXPBtnPrint, Qt::LeftButton);
    QTest::mouseClick(Field<QPushButton>(0, "czFeuilleMarge"), Qt::LeftButton);
    // With Ctrl held, a used vehicle still gets the same sheet.
    dialogs.ctrl = true; // changes nothing on a used vehicle
    QTest::mouseClick(w->JvXPBtnPrint, Qt::LeftButton);
    EXPECT_EQ(dialogs.opened, (QStringList{report + "idVO=12&rptName=VO - Fiche Commerciale",
                                           report + "idVO=12&rptName=VO - Feuille de Marge",
                                           report + "idVO=12&rptName=VO - Fiche Commerciale"}));

    dialogs.opened.clear();
    // idTypeVO 3 loads vehicle 21 as a VD record, whose sheet has a second version chosen with
    // Ctrl.
    ShowWithEconomics({{"idTVO", "21"}, {"idClient", ""}, {"idTypeVO", "3"}});
    ASSERT_EQ(w->State.RecordKind, record::KindVD);
    QTest::mouseClick(w->JvXPBtnPrint, Qt::LeftButton); // Ctrl held: the second version
    dialogs.ctrl = false;
    QTest::mouseClick(w->JvXPBtnPrint, Qt::LeftButton);
    EXPECT_EQ(dialogs.opened, (QStringList{report + "idVO=21&rptName=VD - Fiche Commerciale2",
                                           report + "idVO=21&rptName=VD - Fiche Commerciale"}));
}

TEST_F(EconomicsTest, WithAccountsOnASheetOpensOnceOnATicketOfTheDesk) {
    web.stop();
    requireToken = true;
    // Restarted on the same port so that the client's address still reaches it, this time
    // requiring a token.
    StartServer(web.port());
    std::string token;
    {
        webserver::Database db(dbPath, {});
        // The token belongs to the first user, and the window is built with it.
        token = webserver::accounts::issueToken(db, Value("SELECT idUser FROM Users LIMIT 1"));
    }
    ShowWithEconomics({{"idTVO", "12"}, {"idClient", ""}, {"ServerToken", QString::fromStdString(token)}});
    ASSERT_EQ(w->WarningLine(), "");
    QTest::mouseClick(w->JvXPBtnPrint, Qt::LeftButton);
    ASSERT_EQ(dialogs.opened.size(), 1);
    const QString address = dialogs.opened.first();
    const QString plain = Base() + "ReportPDF?rptSelect=idVO=12&rptName=VO - Fiche Commerciale";
    // The sheet's address carries a ticket instead of the token.
    ASSERT_TRUE(address.startsWith(plain + "&Ticket=")) << address.toStdString();
    EXPECT_FALSE(address.contains(QString::fromStdString(token)));

    // The browser, without the token: the ticket opens the sheet once.
    httplib::Client browser("127.0.0.1", web.port());
    const std::string target =
        QUrl(address).toString(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::FullyEncoded).toStdString();
    // The browser, without the token: the ticket's first use gives the PDF. Reusing it, or asking
    // without a ticket, gets 401.
    const auto first = browser.Get(target);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200);
    EXPECT_EQ(first->get_header_value("Content-Type"), "application/pdf");
    const auto again = browser.Get(target);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 401);
    EXPECT_NE(again->body.find("Ce lien de fiche a déjà servi"), std::string::npos);
    const auto bare = browser.Get(
        QUrl(plain).toString(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::FullyEncoded).toStdString());
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->status, 401);
}

TEST_F(EconomicsTest, APrintedSheetWaitsForItsSaveAndSaysWhenNoBrowserCame) {
    ShowWithEconomics();
    // A typed price makes printing save first, and the trigger makes that save fail.
    Type(1, "PrixVente", "9000");
    Sql("CREATE TRIGGER refuse BEFORE UPDATE ON tVehicles BEGIN SELECT RAISE(ABORT, 'fiche bloquée'); END;");
    QTest::mouseClick(w->JvXPBtnPrint, Qt::LeftButton);
    EXPECT_TRUE(dialogs.opened.isEmpty()); // the sheet would show the stored price, not the typed one
    EXPECT_TRUE(w->WarningLine().contains("fiche bloquée"));

    Sql("DROP TRIGGER refuse;");
    // Now the save goes through and only the browser fails, so the warning gives the address to
    // open by hand.
    dialogs.browserFound = false;
    QTest::mouseClick(w->JvXPBtnPrint, Qt::LeftButton);
    EXPECT_EQ(Value("SELECT PrixVente FROM tVehicles WHERE idTVO=12"), "9000");
    EXPECT_EQ(w->WarningLine(), "Aucun navigateur n'a pu être lancé pour afficher la fiche : " + Base() +
                                    "ReportPDF?rptSelect=idVO=12&rptName=VO - Fiche Commerciale");

    // A customer: its own sheet.
    dialogs.browserFound = true;
    dialogs.opened.clear();
    ShowWithEconomics({{"idTVO", ""}, {"idClient", "30"}});
    QTest::mouseClick(w->JvXPBtnPrint, Qt::LeftButton);
    EXPECT_EQ(dialogs.opened, QStringList{Base() + "ReportPDF?rptSelect=idClient=30&rptName=Fiche Kundor"});
}

TEST_F(EconomicsTest, TheMarginSheetPrintsTheFiguresTheWindowShows) {
    const struct {
        const char* rate;
        int mode;
    } cases[] = {{"NULL", 1}, {"'20'", 1}, {"'20'", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " mode " << c.mode);
        // A NULL rate keeps the client's default. The rate '20' with modes 1 and 2 covers both
        // ways of taking the VAT, and TPVO 33.3 adds to the gross.
        Sql(std::string("UPDATE OptDates SET Opt_TauxTVA = ") + c.rate +
            "; UPDATE tVehicles SET ModeTVA = " + std::to_string(c.mode) + ", TPVO = 33.3 WHERE idTVO = 12;");
        ShowWithEconomics();
        httplib::Client http("127.0.0.1", web.port());
        // The sheet is fetched straight from the server. Each of its four figures must follow its
        // label as the window shows it, formatted by FrenchAmount.
        const auto res =
            http.Get("/ReportPDF?rptSelect=idVO=" + Value("SELECT idVO FROM tVehicles WHERE idTVO=12") +
                     "&rptName=VO%20-%20Feuille%20de%20Marge");
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200);
        QTemporaryDir dir;
        QFile pdf(dir.filePath("marge.pdf"));
        ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
        pdf.write(QByteArray::fromStdString(res->body));
        pdf.close();
        QProcess text;
        // With -layout, each label keeps its value on the same line, which the " +" in the pattern
        // expects.
        text.start("pdftotext", {"-layout", pdf.fileName(), "-"});
        ASSERT_TRUE(text.waitForFinished(10000));
        const QString sheet = QString::fromUtf8(text.readAllStandardOutput());
        for (const auto& [label, control] : {std::pair{"TVA sur marge", "ccTVA"},
                                             {"Marge brute", "cMBrute"},
                                             {"Total Frevo", "cTotFrevo"},
                                             {"Marge nette", "cMNette"}}) {
            const QString shown = Shown(0, control);
            // pdftotext reads the no-break blank before the euro as a blank.
            const QString printed = QString::fromStdString(webserver::FrenchAmount(shown.toStdString()))
                                        .replace(QChar(0xA0), u' ');
            EXPECT_TRUE(QRegularExpression(QRegularExpression::escape(label) + " +" +
                                           QRegularExpression::escape(printed))
                            .match(sheet)
                            .hasMatch())
                << label << " shows " << shown.toStdString() << "\n"
                << sheet.toStdString();
        }
    }
}

TEST_F(EconomicsTest, ANewVehicleHasNoCostsAndPrintsNothingOfThePreviousOne) {
    ShowWithEconomics();
    QTest::mouseClick(w->JvXPBtnNewVO, Qt::LeftButton);
    w->Tabs->setCurrentIndex(4);
    // No rows at all, not even the new-row line, and the totals are blank.
    EXPECT_EQ(Grid()->model()->rowCount(), 0);
    EXPECT_EQ(Shown(4, "cFrevo"), "");
    dialogs.shown.clear();
    QTest::mouseClick(w->JvXPBtnPrint, Qt::LeftButton);
    EXPECT_TRUE(dialogs.opened.isEmpty());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "L'identifiant du véhicule demandé n'a pas pu être restitué... ");
}

TEST_F(EconomicsTest, ARefusedPriceLeavesTheMarginsOfThePriceThatComesBack) {
    ShowWithEconomics();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    const QStringList before = {Shown(0, "ccTVA"), Shown(0, "cMBrute"), Shown(0, "cMNette")};
    QWidget* price = Field(0, "cPrixVente");
    price->setFocus(Qt::MouseFocusReason);
    qobject_cast<QLineEdit*>(price)->selectAll();
    // Typed as keys, so the refusal comes when the focus leaves the field.
    QTest::keyClicks(price, "12x5");
    Field(0, "cPrixReprise")->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    // The refused text gives way to the loaded price, and the margins and Save button stay as
    // loaded.
    EXPECT_EQ(Shown(0, "cPrixVente"), "10000.00");
    EXPECT_EQ((QStringList{Shown(0, "ccTVA"), Shown(0, "cMBrute"), Shown(0, "cMNette")}), before);
    EXPECT_FALSE(w->JvXPBtnSave->isEnabled());
}

// A cost typed on the new-row line and saved by Enregistrer, by leaving the row or by changing
// tab is stored once and comes back as an ordinary row with its number, under a fresh new-row
// line: its correction reaches the stored cost, and its icon deletes it.
TEST_F(EconomicsTest, ANewCostSavedAnyWayIsStoredOnceAndKeepsItsNumber) {
    enum class Way { SaveButton, OtherRow, OtherTab };
    for (const Way way : {Way::SaveButton, Way::OtherRow, Way::OtherTab}) {
        SCOPED_TRACE(int(way));
        // Costs above the four demo ones are removed, so each pass starts from the same five grid
        // rows.
        Sql("DELETE FROM [tVO - Frevo] WHERE idFrevo > 4;");
        ShowWithEconomics();
        w->Tabs->setCurrentIndex(4);
        w->show();
        const auto save = [&] {
            if (way == Way::SaveButton) {
                QTest::mouseClick(w->JvXPBtnSave, Qt::LeftButton);
            } else if (way == Way::OtherRow) {
                // Whichever row is not current, so the click leaves the edited row.
                const int other = Grid()->currentIndex().row() == 0 ? 1 : 0;
                QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {},
                                  Grid()->visualRect(Grid()->model()->index(other, 3)).center());
            } else {
                QTabBar* bar = w->Tabs->tabBar();
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
                ASSERT_EQ(w->Tabs->currentIndex(), 0);
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(4).center());
                ASSERT_EQ(w->Tabs->currentIndex(), 4);
            }
        };
        const auto rowOf = [this](const QString& id) {
            for (int row = 0; row < Grid()->model()->rowCount(); ++row)
                if (Cell(row, 1) == id) return row;
            return -1;
        };
        // The new-row line is made current, so that leaving it by another row counts.
        Grid()->setCurrentIndex(Grid()->model()->index(4, 2));
        Edit(4, 2, "05/03/2009");
        save();
        // Five costs: the new one was stored exactly once.
        ASSERT_EQ(Value("SELECT count(*) FROM [tVO - Frevo] WHERE idVO=12"), "5");
        const QString id = QString::fromStdString(Value("SELECT max(idFrevo) FROM [tVO - Frevo]"));
        const int row = rowOf(id);
        ASSERT_GE(row, 0) << "no row holds the cost's number";
        // Lines are one ahead of grid rows. The new cost's row can be deleted and a fresh new-row
        // line closes the grid.
        EXPECT_EQ(Lines()[row + 1].State, economics::TFrevoGrid::Deletable);
        ASSERT_EQ(Grid()->model()->rowCount(), 6);
        EXPECT_EQ(Lines().back().State, economics::TFrevoGrid::NewRow);
        EXPECT_FALSE(w->JvXPBtnSave->isEnabled());

        Grid()->setCurrentIndex(Grid()->model()->index(row, 8));
        Edit(row, 8, "75");
        save();
        EXPECT_EQ(Value("SELECT MontantHT FROM [tVO - Frevo] WHERE idFrevo=" + id.toStdString()), "75");
        // The correction updates the stored cost rather than inserting another.
        EXPECT_EQ(Value("SELECT count(*) FROM [tVO - Frevo] WHERE idVO=12"), "5");

        ClickState(rowOf(id));
        EXPECT_EQ(Value("SELECT count(*) FROM [tVO - Frevo] WHERE idVO=12"), "4");
    }
}

// Vehicle 12 of site SUD (fee 150) sold to a private buyer and not yet charged: each command on it,
// locked or not, writes nothing while nothing was typed.
TEST_F(EconomicsTest, NoCommandWritesToALockedVehicleNorWithoutAChange) {
    // Row 1 was the only fixed cost; once made internal, the vehicle has none. Each pass then
    // removes any 'fixe' row, so the count at its end shows whether a fee was written.
    Sql("UPDATE [tVO - Frevo] SET TypeFrevo='interne' WHERE idFrevo=1;"
        "UPDATE tVehicles SET Site='SUD', Destination='PARTICULIERS' WHERE idTVO=12;");
    const struct {
        const char* what;
        std::string sql;
        bool editable;
    } records[] = {
        {"another site's", "UPDATE Users SET UserSite='NORD';", false},
        {"delivered before the lock date",
         "UPDATE Users SET UserSite='#'; UPDATE OptDates SET Opt_LimiteDateVerrouVNVO='2009-04-01';", false},
        {"editable, nothing typed", "UPDATE Users SET UserSite='#';", true},
    };
    const struct {
        const char* what;
        std::function<void()> run;
    } commands[] = {
        {"Enregistrer", [this] { QTest::mouseClick(w->JvXPBtnSave, Qt::LeftButton); }},
        {"Imprimer", [this] { QTest::mouseClick(w->JvXPBtnPrint, Qt::LeftButton); }},
        {"Feuille de Marge",
         [this] { QTest::mouseClick(Field<QPushButton>(0, "czFeuilleMarge"), Qt::LeftButton); }},
        {"the costs tab and back",
         [this] {
             w->Tabs->setCurrentIndex(4);
             w->Tabs->setCurrentIndex(0);
         }},
        {"New", [this] { QTest::mouseClick(w->JvXPBtnNewVO, Qt::LeftButton); }},
    };
    for (const auto& r : records) {
        for (const auto& c : commands) {
            SCOPED_TRACE(std::string(r.what) + ", " + c.what);
            // The lock date goes back to 2008-01-01 before the case's own statements, so only the
            // second case moves it.
            Sql("DELETE FROM [tVO - Frevo] WHERE TypeFrevo='fixe';"
                "UPDATE OptDates SET Opt_LimiteDateVerrouVNVO='2008-01-01';" +
                r.sql);
            ShowWithEconomics();
            ASSERT_EQ(w->State.RecordEditable, r.editable);
            // Read once here, so that the checks after the command see only what the command sent.
            Received("AxInsert");
            Received("AxUpdate");
            c.run();
            EXPECT_TRUE(Received("AxInsert").isEmpty());
            EXPECT_TRUE(Received("AxUpdate").isEmpty());
            EXPECT_EQ(Value("SELECT count(*) FROM [tVO - Frevo] WHERE idVO=12 AND TypeFrevo='fixe'"), "0");
        }
    }
}

// The fee follows the record's own save: a refused save sends no fee and leaves the typed values
// and their warning on screen; the save that goes through brings the fee.
TEST_F(EconomicsTest, TheFileFeeGoesInOnlyAfterTheRecordWasSaved) {
    Sql("UPDATE [tVO - Frevo] SET TypeFrevo='interne' WHERE idFrevo=1;"
        "CREATE TRIGGER refuse BEFORE UPDATE ON tVehicles BEGIN SELECT RAISE(ABORT, 'fiche bloquée'); END;");
    ShowWithEconomics();
    // The site and destination that call for the fee are typed, not stored; the trigger refuses
    // their save.
    Type(1, "Site", "SUD");
    Type(1, "Destination", "PARTICULIERS");
    Received("AxInsert");
    QTest::mouseClick(w->JvXPBtnSave, Qt::LeftButton);
    EXPECT_TRUE(Received("AxInsert").isEmpty());
    EXPECT_EQ(Value("SELECT count(*) FROM [tVO - Frevo] WHERE idVO=12 AND TypeFrevo='fixe'"), "0");
    EXPECT_TRUE(w->WarningLine().contains("fiche bloquée")) << w->WarningLine().toStdString();
    // The refused values stay both in the control and in the field's current value.
    EXPECT_EQ(platform::ControlText(DescOf(1, "Destination").ValueControl), "PARTICULIERS");
    EXPECT_EQ(DescOf(1, "Site").CurValue, "SUD");
    EXPECT_TRUE(w->JvXPBtnSave->isEnabled());

    Sql("DROP TRIGGER refuse;");
    QTest::mouseClick(w->JvXPBtnSave, Qt::LeftButton);
    EXPECT_EQ(w->WarningLine(), "");
    EXPECT_EQ(Value("SELECT Site || ' ' || Destination FROM tVehicles WHERE idTVO=12"), "SUD PARTICULIERS");
    // Once the record is stored, one insert brings the fee of 150.
    EXPECT_EQ(Received("AxInsert").size(), 1);
    EXPECT_EQ(Value("SELECT MontantHT FROM [tVO - Frevo] WHERE idVO=12 AND TypeFrevo='fixe'"), "150");
}

// A cost typed and dropped with Non on the way to another record is gone at once: nothing waits,
// the journal is empty, and the way back asks nothing.
TEST_F(EconomicsTest, ACostDroppedWithNonWaitsNowhere) {
    ShowWithEconomics();
    w->Tabs->setCurrentIndex(4);
    Edit(0, 8, "120,5");
    ASSERT_FALSE(Lines()[1].PendingSql.isEmpty());
    // Points the window at vehicle 21 and asks it to load; the No answer drops the edit instead of
    // keeping it.
    WriteIni({{"idTVO", "21"}, {"idClient", ""}, {"idTypeVO", "3"}});
    dialogs.answers = {MsgAnswer::No};
    w->OnMsgActualize();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(w->State.idTVO, "21");
    EXPECT_FALSE(Form(*w).Commands.HasPendingChanges());
    EXPECT_FALSE(w->JvXPBtnSave->isEnabled());
    // No journal file is left for a later start to offer back.
    EXPECT_FALSE(record::ReadJournal(record::JournalFileName()).has_value());

    dialogs.shown.clear();
    WriteIni({{"idTVO", "12"}, {"idClient", ""}, {"idTypeVO", "1"}});
    w->OnMsgActualize();
    EXPECT_TRUE(dialogs.shown.empty());
    QTest::mouseClick(w->JvXPBtnSave, Qt::LeftButton);
    EXPECT_TRUE(Received("AxUpdate").isEmpty());
    EXPECT_EQ(Value("SELECT MontantHT FROM [tVO - Frevo] WHERE idFrevo=1"), "150");
}

// A cost typed on the "+" line, then an amount changed on a stored row: one Enregistrer sends
// each to its own script, the new cost inserted with its number and the other row updated.
TEST_F(EconomicsTest, ANewCostStaysAnInsertAfterAnotherRowWasEdited) {
    ShowWithEconomics();
    w->Tabs->setCurrentIndex(4);
    // A date on the new-row line, then an amount on stored row 0, both pending before one save.
    Edit(4, 2, "05/03/2009");
    Edit(0, 8, "75");
    QTest::mouseClick(w->JvXPBtnSave, Qt::LeftButton);
    EXPECT_EQ(w->WarningLine(), "");
    EXPECT_FALSE(w->JvXPBtnSave->isEnabled());
    const QStringList inserted = Received("AxInsert");
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_TRUE(inserted[0].startsWith("Insert into [tVO - Frevo] (DateFrevo,")) << inserted[0].toStdString();
    EXPECT_EQ(Received("AxUpdate"),
              QStringList{"Update [tVO - Frevo] set MontantHT=75.00 where (idFrevo=1)"});
    EXPECT_EQ(Value("SELECT count(*) FROM [tVO - Frevo] WHERE idVO=12 AND DateFrevo LIKE '2009-03-05%'"),
              "1");
    EXPECT_EQ(Value("SELECT MontantHT FROM [tVO - Frevo] WHERE idFrevo=1"), "75");
}
