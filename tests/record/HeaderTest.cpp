// The header above the tabs, the window's caption and icon, and the tab switch.
#include "record/Header.h"

#include "RecordWindowFixture.h"
#include "platform/Controls.h"
#include "platform/DelphiDate.h"
#include "platform/FormBuilder.h"
#include "server/SqlLiterals.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using platform::Require;

class HeaderTest : public RecordWindowTest {
protected:
    // Adds the kind's page 0, whose group is the given group with "0" appended ("fVO1" gives
    // "fVO10"), then the given page, then each field at the same position and size with only its
    // tInfo varying; each test calls it before Open().
    void VehiclePages(const std::string& kind, int page, const std::string& group, const std::string& prefix,
                      const std::vector<std::pair<std::string, int>>& fields) const {
        AddPage(kind, 0, group + "0", "");
        AddPage(kind, page, group, prefix);
        for (const auto& [field, tInfo] : fields)
            AddField(group, field, field + " :", 1650, 645, 1500, 109, tInfo);
    }
};

// The third header field counts days from DateEntree to DateOrdre, or from DateEntree to the
// server's now while DateOrdre is NULL; a NULL DateEntree shows "0 jours" whatever the order date.
TEST_F(HeaderTest, UsedVehicleDaysInStock) {
    VehiclePages("_TVO", 1, "fVO1", "c",
                 {{"NVO", 4}, {"DateEntree", 1}, {"DateOrdre", 1}, {"CV", 4}, {"KMS", 4}});
    auto w = Open();
    // The second case's expected text is computed from this value, so a zero here would make that
    // case meaningless.
    const platform::TDateTime now = w->State.ServerNow;
    ASSERT_NE(now, 0);
    const struct {
        const char *entry, *order;
        QString shown;
    } cases[] = {
        {"'2009-03-01'", "'2009-03-15'", "14 jours"},
        {"'2009-03-01'", "NULL",
         QString::number(platform::DaysBetween(platform::EncodeDate(2009, 3, 1), now)) + " jours"},
        {"NULL", "NULL", "0 jours"},
        {"NULL", "'2009-03-15'", "0 jours"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry + std::string(" ") + c.order);
        // Each case rewrites record 12's dates in the database and only then refreshes the view,
        // so the header is read back from the new row.
        Sql(std::string("UPDATE tVehicles SET DateEntree=") + c.entry + ", DateOrdre=" + c.order +
            " WHERE idTVO=12;");
        w->UpdateView(false);
        EXPECT_EQ(w->xcInfoField3->text(), c.shown);
    }
    // Checked after the loop, so these fields must survive every refresh above: CV 5 and KMS 42000
    // are joined into one line.
    EXPECT_EQ(w->xcInfoNVO->text(), "4711");
    EXPECT_EQ(w->xcInfoField2->text(), "5 cv - 42000 kms");
    EXPECT_TRUE(w->windowTitle().startsWith("Garvex - VO N°4711 - ")) << w->windowTitle().toStdString();
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "Saisie des Fiches Garvex");
    EXPECT_EQ(w->xcInfoField1->font().pointSize(), 12);
    EXPECT_FALSE(w->windowIcon().isNull());
}

// For a new vehicle the count runs from DateOrdre to DateFacture, or to MEC while DateFacture is
// NULL. It is empty when the invoice falls on the order day (first case, even with a later MEC) or
// when both are NULL; 02-01 to 02-21 gives 20, and 02-01 to MEC 02-11 gives 10.
TEST_F(HeaderTest, NewVehicleDaysFromOrderToInvoiceOrRegistration) {
    VehiclePages("_TVN", 3, "fVN3", "cVN", {{"NVO", 4}, {"DateOrdre", 1}, {"DateFacture", 1}, {"MEC", 1}});
    // TypeVO 2, opened with idTypeVO 2, is what makes the record kind "_TVN" checked below.
    Sql("INSERT INTO tVehicles (idTVO, idVO, TypeVO, Concession, Site, NVO) VALUES (40, 40, 2, 'MERISCA', "
        "'NORD', 900);");
    auto w = Open({{"idTVO", "40"}, {"idTypeVO", "2"}});
    const struct {
        const char *order, *invoice, *registration;
        QString shown;
    } cases[] = {
        {"'2009-02-01'", "'2009-02-01'", "'2009-03-01'", ""},
        {"'2009-02-01'", "'2009-02-21'", "'2009-03-01'", "20 jours"},
        {"'2009-02-01'", "NULL", "'2009-02-11'", "10 jours"},
        {"'2009-02-01'", "NULL", "NULL", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.order) + c.invoice + c.registration);
        Sql(std::string("UPDATE tVehicles SET DateOrdre=") + c.order + ", DateFacture=" + c.invoice +
            ", MEC=" + c.registration + " WHERE idTVO=40;");
        w->UpdateView(false);
        EXPECT_EQ(w->State.RecordKind, "_TVN");
        EXPECT_EQ(w->xcInfoField3->text(), c.shown);
    }
    EXPECT_EQ(w->xcInfoNVO->text(), "900");
}

TEST_F(HeaderTest, CustomerEmailShrinksWithItsLength) {
    // The font size steps down with the e-mail's length: up to 13 characters gives 12, 14 to 19
    // gives 10, 20 to 25 gives 9, 26 to 31 gives 8, and 32 gives 7.
    for (const auto& [length, size] :
         {std::pair{13, 12}, {14, 10}, {19, 10}, {20, 9}, {25, 9}, {26, 8}, {31, 8}, {32, 7}})
        EXPECT_EQ(record::EmailFontSize(length), size) << length;

    AddPage("_TCL", 0, "fCL0", "");
    AddPage("_TCL", 7, "fCL7", "a");
    for (const char* field : {"CliEmail", "CliMobile", "CliTelDom"})
        AddField("fCL7", field, std::string(field) + " :", 7380, 645, 1500, 109, 2, "KUNDOR");
    Sql("INSERT INTO tClients (idClient, Concession, Site, CliEmail, CliMobile, CliTelDom) VALUES "
        "(30, 'MERISCA', 'NORD', 'Jean.Dupont@Garage.fr', '0612345678', '0240123456');");
    auto w = Open({{"idTVO", ""}, {"idClient", "30"}});
    // The address is lower-cased for display.
    EXPECT_EQ(w->xcInfoField1->text(), "jean.dupont@garage.fr");
    EXPECT_EQ(w->xcInfoField1->font().pointSize(), 8 + 1); // 21 characters
    EXPECT_EQ(w->xcInfoField2->text(), server::FormatPhone("0612345678"));
    EXPECT_EQ(w->xcInfoField3->text(), server::FormatPhone("0240123456"));
    EXPECT_EQ(w->xcInfoTitre->text(), "");
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "Saisie des Fiches Kundor");
}

// A tab's content is filled once per layout: revisits reuse it, and a refresh that lays the record
// out again makes the next visit load it afresh.
TEST_F(HeaderTest, ATabLoadsItsContentOncePerLayout) {
    AddPage("_TVN", 0, "fVN0", "");
    AddPage("_TVN", 3, "fVN3", "cVN", "VN");
    AddPage("_TVN", 4, "fEQU", "c", "Équipements");
    AddPage("_TVN", 5, "fFRV", "c", "Frevo");
    Sql("INSERT INTO tVehicles (idTVO, idVO, TypeVO, Concession, Site) VALUES (40, 40, 2, 'MERISCA', 'NORD');"
        "INSERT INTO Reservations (idTVO, DResaMax, Vendeur, Acheteur, Commentaire) VALUES "
        "(40, '2999-12-31', 'Paul', 'Durand', 'acompte versé');");
    auto w = Open({{"idTVO", "40"}, {"idTypeVO", "2"}});
    auto& tabs = Form(*w).TabSwitch;
    int frevoLoads = 0;
    // The Frevo loader is replaced by a counter, so each load on tab 4 can be counted.
    tabs.LoadInfoFrevo = [&] { ++frevoLoads; };
    auto* resa1 = Require<QLabel>(w->Sheets[2], "LbResa1");
    // The reservation labels are filled at open time on sheet 2, the tab shown first.
    EXPECT_EQ(w->Tabs->currentIndex(), 2);
    EXPECT_EQ(resa1->text(), "Réservation jusqu'au 31/12/2999 inclus.");
    EXPECT_EQ(Require<QLabel>(w->Sheets[2], "LbResa2")->text(), "Vendeur : Paul");
    EXPECT_EQ(Require<QLabel>(w->Sheets[2], "LbResa3")->text(), "Acheteur : Durand");
    EXPECT_EQ(Require<QLabel>(w->Sheets[2], "LbResa4")->text(), "acompte versé");
    EXPECT_TRUE(resa1->isVisibleTo(w->Sheets[2]));

    // This marker would be overwritten if any tab switch below refilled the reservation labels.
    resa1->setText("déjà là");
    // Tab 4 is visited twice here, yet it must load only once.
    for (int sheet : {4, 3, 4, 2})
        w->Tabs->setCurrentIndex(sheet);
    EXPECT_EQ(frevoLoads, 1);
    EXPECT_EQ(resa1->text(), "déjà là");

    Sql("DELETE FROM Reservations;");
    // With the reservation gone, the refresh hides the labels and starts a new layout, so the next
    // visit to tab 4 loads Frevo a second time.
    w->UpdateView(false);
    EXPECT_FALSE(resa1->isVisibleTo(w->Sheets[2]));
    w->Tabs->setCurrentIndex(4);
    EXPECT_EQ(frevoLoads, 2);
}

TEST_F(HeaderTest, LeavingATabWithUnsavedChangesAsksForTheSave) {
    AddPage("_TVO", 0, "fVO0", "");
    AddPage("_TVO", 1, "fVO1", "c", "VO");
    AddPage("_TVO", 4, "fEQU", "c", "Équipements");
    auto w = Open();
    w->show();
    auto& tabs = Form(*w).TabSwitch;
    bool saved = false;
    // The save hook answers with `saved`; false stands for a save that did not happen, and the tab
    // switch is then cancelled.
    tabs.SaveChanges = [&] { return saved; };
    QTabBar* bar = w->Tabs->tabBar();
    const QPoint equipment = bar->tabRect(3).center();
    QTest::mouseClick(bar, Qt::LeftButton, {}, equipment);
    EXPECT_EQ(w->Tabs->currentIndex(), 3); // nothing to save yet
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    // An enabled Enregistrer button is what marks unsaved changes, so from here on, leaving tab 0
    // first calls the save hook.
    w->JvXPBtnSave->setEnabled(true);
    QTest::mouseClick(bar, Qt::LeftButton, {}, equipment);
    EXPECT_EQ(w->Tabs->currentIndex(), 0);
    // Ctrl+Tab goes through the same guard as a click on the tab bar.
    QTest::keyClick(w->Tabs, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(w->Tabs->currentIndex(), 0);
    saved = true;
    QTest::mouseClick(bar, Qt::LeftButton, {}, equipment);
    EXPECT_EQ(w->Tabs->currentIndex(), 3);
}

// The sheets a record kind does not use stay hidden whatever key moves among the tabs: the keys
// go round the three tabs shown, from the page control or from a field typed into.
TEST_F(HeaderTest, KeysReachOnlyTheTabsTheRecordShows) {
    AddPage("_TVO", 0, "fVO0", "");
    AddPage("_TVO", 1, "fVO1", "c", "VO");
    AddField("fVO1", "PrixVente", "Prix :", 1650, 645, 1500, 109, 5);
    AddPage("_TVO", 4, "fEQU", "c", "Équipements");
    AddPage("_TVO", 6, "fPHO", "c", "Photos");
    auto w = Open();
    w->show();
    QWidget* field = Require<QWidget>(w->Sheets[0], "cPrixVente");
    QTabBar* bar = w->Tabs->tabBar();
    // The shown tabs are 0, 3 and 5. Ctrl+Tab and Ctrl+PageDown step over the hidden 1, 2 and 4
    // and wrap from 5 back to 0, and the back keys wrap from 0 to 5. On the bar, Left at 0 stays
    // at 0, while End and Home jump to the last and first shown tabs.
    const struct {
        int from;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QWidget* target;
        int to;
    } cases[] = {
        {0, Qt::Key_Tab, Qt::ControlModifier, w->Tabs, 3},
        {3, Qt::Key_Tab, Qt::ControlModifier, w->Tabs, 5},
        {5, Qt::Key_Tab, Qt::ControlModifier, w->Tabs, 0},
        {0, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, w->Tabs, 5},
        {0, Qt::Key_Tab, Qt::ControlModifier, field, 3},
        {0, Qt::Key_PageDown, Qt::ControlModifier, field, 3},
        {3, Qt::Key_PageUp, Qt::ControlModifier, w->Tabs, 0},
        {0, Qt::Key_PageUp, Qt::ControlModifier, w->Tabs, 5},
        {5, Qt::Key_PageDown, Qt::ControlModifier, w->Tabs, 0},
        {0, Qt::Key_Right, {}, bar, 3},
        {3, Qt::Key_Left, {}, bar, 0},
        {0, Qt::Key_Left, {}, bar, 0},
        {0, Qt::Key_End, {}, bar, 5},
        {5, Qt::Key_Home, {}, bar, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " key " + std::to_string(c.key));
        w->Tabs->setCurrentIndex(c.from);
        // Each key goes to the widget named in its case: the page control, the field being typed
        // into, or the tab bar. This checks that every route respects the hidden tabs.
        QTest::keyClick(c.target, c.key, c.modifiers);
        EXPECT_EQ(w->Tabs->currentIndex(), c.to);
        // Whatever the key, the tab it lands on must be one the record shows.
        EXPECT_TRUE(w->Tabs->isTabVisible(w->Tabs->currentIndex()));
    }
}
