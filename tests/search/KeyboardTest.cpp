// The window's keyboard on the demo dealership, the window composed as the program composes it:
// each key presses its button (and nothing while the button is disabled or hidden), the search
// panel's keys, what a save says, and a used vehicle entered, saved and found again by keys only.
#include "app/Shortcuts.h"
#include "platform/Controls.h"
#include "platform/DelphiDate.h"
#include "platform/FormBuilder.h"
#include "platform/ScriptedDialogs.h"
#include "search/SearchGrid.h"
#include "search/SearchPanel.h"
#include "server/Requests.h"
#include "support/DemoWindow.h"
#include "support/FixtureServer.h"
#include "support/QtPrinters.h"
#include "support/TypeKeys.h"
#include "webserver/DemoLoader.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using app::TAxGarvex;

class KeyboardTest : public ::testing::Test, public FixtureServer {
protected:
    platform::ScriptedDialogs dialogs;
    std::unique_ptr<DemoWindow> demo;
    std::unique_ptr<search::TSearchPanel> panel; // goes before the window, as in the program

    void SetUp() override {
        Prepare();
        // Today, so that the demo's date limits take what is typed; the minute is the one a save names.
        platform::SetClock([] { return QDateTime(QDate::currentDate(), QTime(10, 42, 5)); });
        webserver::demo::createDemo({dbPath, dir.filePath("photos").toStdString(), 120, 120, false});
        StartServer();
    }
    void TearDown() override {
        panel.reset();
        if (demo) demo->window.Http().DropConnection();
        demo.reset();
        Finish();
    }

    // The demo's used vehicle 1001 for a salesman of every site, the window active.
    void Open() {
        panel.reset();
        demo.reset();
        const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(web.port());
        WriteIniFile({{"HttpRoot", base},
                      {"BaseHRef", base},
                      {"idTVO", "1001"},
                      {"idTypeVO", "1"},
                      {"idUser", "1000005"},
                      {"UserConcession", "MER"},
                      {"UserSite", "#"},
                      {"URLImages", base + "voimages/"}},
                     {});
        demo = std::make_unique<DemoWindow>(dialogs);
        record::TRecordForm& form = demo->form;
        panel = std::make_unique<search::TSearchPanel>(W());
        panel->Reload = [&form] { form.Commands.JvXPBtnActualizeClick(); };
        panel->SaveChanges = [&form] { return form.Commands.SaveChanges(); };
        panel->ConfirmLeave = [&form](const QString& question, const QString& caption) {
            return form.Commands.ConfirmLeave(question, caption);
        };
        W().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&W()));
        ASSERT_EQ(W().WarningLine(), "");
    }
    TAxGarvex& W() { return demo->window; }
    QWidget* Field(const char* name) { return platform::Require<QWidget>(W().Sheets[0], name); }

    // A key as the user presses it, wherever the cursor is.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &W(), key, modifiers);
    }
    void RunCountdown() {
        for (int i = 0; i < 12 && W().State.SearchCountdown > 0; ++i)
            W().Timer1Timer();
    }
    QString Status() const { return demo->window.LbStatus->text(); }
};

TEST_F(KeyboardTest, EachKeyPressesItsButtonOnlyWhileItIsShownAndEnabled) {
    const struct {
        const char* keys;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QPushButton* TAxGarvex::*button;
    } cases[] = {
        {"Ctrl+S", Qt::Key_S, Qt::ControlModifier, &TAxGarvex::JvXPBtnSave},
        {"F5", Qt::Key_F5, Qt::NoModifier, &TAxGarvex::JvXPBtnActualize},
        {"Ctrl+N", Qt::Key_N, Qt::ControlModifier, &TAxGarvex::JvXPBtnNewVO},
        {"Ctrl+P", Qt::Key_P, Qt::ControlModifier, &TAxGarvex::JvXPBtnPrint},
        {"Alt+A", Qt::Key_A, Qt::AltModifier, &TAxGarvex::JvXPBtnActualize},
        {"Alt+E", Qt::Key_E, Qt::AltModifier, &TAxGarvex::JvXPBtnSave},
        {"Alt+S", Qt::Key_S, Qt::AltModifier, &TAxGarvex::JvXPBtnSuppr},
        {"Alt+P", Qt::Key_P, Qt::AltModifier, &TAxGarvex::JvXPBtnSweep},
        {"Alt+I", Qt::Key_I, Qt::AltModifier, &TAxGarvex::JvXPBtnPrint},
        {"Alt+R", Qt::Key_R, Qt::AltModifier, &TAxGarvex::JvXPBtnSearch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        Open();
        QPushButton* button = W().*c.button;
        EXPECT_TRUE(button->toolTip().contains(QString::fromLatin1(c.keys))) << button->toolTip().toStdString();
        QSignalSpy clicks(button, &QPushButton::clicked);
        // From a field of the record, as while typing.
        Field("cNVO")->setFocus(Qt::MouseFocusReason);

        button->setVisible(true);
        button->setEnabled(false);
        Press(c.key, c.modifiers);
        button->setEnabled(true);
        button->setVisible(false);
        Press(c.key, c.modifiers);
        QTest::qWait(250); // an Alt letter presses its button a moment later, as a click shows
        EXPECT_EQ(clicks.count(), 0);

        // The click's own handler runs: its question is asked and answered No.
        button->setVisible(true);
        dialogs.answers = {platform::MsgAnswer::No};
        Field("cNVO")->setFocus(Qt::MouseFocusReason);
        Press(c.key, c.modifiers);
        EXPECT_TRUE(QTest::qWaitFor([&] { return clicks.count() == 1; }));
        QTest::qWait(250);
        EXPECT_EQ(clicks.count(), 1);
    }
    // What the clicks above did is their buttons' work: the delete was asked and refused.
    EXPECT_EQ(dialogs.unexpected, 0);
}

TEST_F(KeyboardTest, ControlFOpensTheSearchPanelForTypingNeverThePresetSearch) {
    Open();
    Field("cNVO")->setFocus(Qt::MouseFocusReason);
    dialogs.ctrl = true; // the key's Ctrl is down, as a Ctrl+click's is
    Press(Qt::Key_F, Qt::ControlModifier);
    dialogs.ctrl = false;
    ASSERT_TRUE(W().Panel1->isVisible());
    EXPECT_FALSE(panel->PresetSearch);
    EXPECT_EQ(QApplication::focusWidget(), panel->ncbSearch);

    QTest::keyClicks(panel->ncbSearch, "10");
    // Again while it is open: it stays open, the text selected for the next search.
    Field("cNVO")->setFocus(Qt::MouseFocusReason);
    Press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(W().Panel1->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), panel->ncbSearch);
    EXPECT_EQ(panel->ncbSearch->selectedText(), "10");

    Press(Qt::Key_Escape);
    EXPECT_FALSE(W().Panel1->isVisible());

    // A hidden search button keeps its panel shut.
    W().JvXPBtnSearch->hide();
    Press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(W().Panel1->isVisible());
}

TEST_F(KeyboardTest, ArrowsMoveInTheResultsAndEnterOpensTheSelectedOne) {
    Open();
    Press(Qt::Key_F, Qt::ControlModifier);
    panel->ncbSearch->clear();
    QTest::keyClicks(panel->ncbSearch, "1");
    RunCountdown();
    QTableWidget* grid = panel->ngSearch;
    ASSERT_GE(grid->rowCount(), 3);

    // Up past the top stays on the first row; the cursor stays in the text box.
    const struct {
        Qt::Key key;
        int row;
    } moves[] = {{Qt::Key_Up, 0}, {Qt::Key_Up, 0}, {Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Up, 1}};
    for (const auto& m : moves) {
        Press(m.key);
        EXPECT_EQ(grid->currentRow(), m.row);
        EXPECT_EQ(QApplication::focusWidget(), panel->ncbSearch);
    }
    const QString second = panel->Cell(1, search::ngsIndex);
    Press(Qt::Key_Return);
    EXPECT_EQ(W().State.idTVO, second);
    EXPECT_EQ(W().xcInfoNVO->text().isEmpty(), false);
    EXPECT_FALSE(W().Panel1->isVisible());
    EXPECT_TRUE(W().JvXPNext->isEnabled());
    EXPECT_TRUE(W().JvXPPrev->isEnabled());

    // In the results the grid's own arrows move, and Enter (of the keypad too) opens.
    Press(Qt::Key_F, Qt::ControlModifier);
    grid->setFocus(Qt::MouseFocusReason);
    grid->setCurrentCell(0, search::ngsInfo1);
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    Press(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(W().State.idTVO, panel->Cell(2, search::ngsIndex));
    EXPECT_FALSE(W().Panel1->isVisible());

    // Escape from the results closes the panel and opens nothing.
    Press(Qt::Key_F, Qt::ControlModifier);
    grid->setFocus(Qt::MouseFocusReason);
    Press(Qt::Key_Escape);
    EXPECT_FALSE(W().Panel1->isVisible());
    EXPECT_EQ(W().State.idTVO, panel->Cell(2, search::ngsIndex));
}

TEST_F(KeyboardTest, EnterBeforeThePauseInTypingSearchesWhatWasTyped) {
    Open();
    Press(Qt::Key_F, Qt::ControlModifier);
    RunCountdown(); // the search of the panel's first opening
    QTableWidget* grid = panel->ngSearch;
    const QString shown = W().State.idTVO;
    const QStringList numbers = Select("SELECT NVO FROM tVehicles WHERE Concession = 'MER' ORDER BY NVO DESC LIMIT 1");
    ASSERT_EQ(numbers.size(), 1);

    panel->ncbSearch->selectAll();
    QTest::keyClicks(panel->ncbSearch, numbers.first());
    ASSERT_GT(W().State.SearchCountdown, 0);
    Press(Qt::Key_Return);
    // The results are those of the text typed; nothing is opened yet.
    EXPECT_EQ(W().State.SearchCountdown, 0);
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(W().State.idTVO, shown);
    EXPECT_TRUE(W().Panel1->isVisible());
    const QStringList id =
        Select("SELECT idTVO FROM tVehicles WHERE Concession = 'MER' AND NVO = " + numbers.first().toStdString());
    Press(Qt::Key_Return);
    EXPECT_EQ(W().State.idTVO, id.value(0));
}

TEST_F(KeyboardTest, ASaveSaysWhenItWasDoneAndAFailureTakesItsPlace) {
    Open();
    QWidget* km = Field("cKMS");
    TypeKeys(km, "45120");
    ASSERT_TRUE(W().JvXPBtnSave->isEnabled());
    Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(W().WarningLine(), "");
    EXPECT_FALSE(W().PanelWarning->isVisible());
    EXPECT_EQ(Status(), "Fiche enregistrée à 10:42");
    EXPECT_TRUE(W().LbStatus->isVisible());
    EXPECT_EQ(Select("SELECT KMS FROM tVehicles WHERE idTVO = 1001"), QStringList{"45120"});

    // A save with nothing to send says nothing new; the next clean request leaves the text alone.
    platform::SetClock([] { return QDateTime(QDate::currentDate(), QTime(10, 50)); });
    W().JvXPBtnSave->setEnabled(true);
    Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Status(), "Fiche enregistrée à 10:42");

    // A problem goes to the red line alone.
    Sql("CREATE TRIGGER refuse BEFORE UPDATE ON tVehicles BEGIN SELECT RAISE(ABORT, 'fiche bloquée'); END;");
    TypeKeys(km, "45130");
    Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(W().WarningLine().contains("fiche bloquée")) << W().WarningLine().toStdString();
    EXPECT_EQ(Status(), "");
    Sql("DROP TRIGGER refuse;");

    // With the server out, the save is kept to be sent at its return, and says so.
    web.stop();
    TypeKeys(km, "45140");
    Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(W().WarningLine(), "");
    EXPECT_EQ(Status(), "Fiche gardée à 10:50, envoyée au retour du serveur");
}

TEST_F(KeyboardTest, ReloadingTakesTheSaveTextAway) {
    Open();
    TypeKeys(Field("cKMS"), "45120");
    Press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(Status(), "Fiche enregistrée à 10:42");
    Press(Qt::Key_F5);
    EXPECT_EQ(Status(), "");
    EXPECT_EQ(W().WarningLine(), "");
}

// A salesman takes in a used vehicle without touching the mouse but to reach a field: New, a few
// fields, Enregistrer; the costs tab, one cost, Enregistrer; then the vehicle found again by its
// number and opened with Enter shows what was typed, as the database holds it.
TEST_F(KeyboardTest, AUsedVehicleEnteredSavedAndFoundAgainByKeys) {
    Open();
    Press(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(W().State.FlagNewEnreg);
    ASSERT_EQ(W().Tabs->currentIndex(), 0);
    TypeKeys(Field("cNVO"), "98765");
    TypeKeys(Field("cSite"), "LILLE");
    TypeKeys(Field("cInfoMarque"), "VELDA");
    TypeKeys(Field("cImmatriculation"), "GX418KB");
    TypeKeys(Field("cKMS"), "48200");
    Press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(W().WarningLine(), "");
    EXPECT_EQ(Status(), "Fiche enregistrée à 10:42");
    const QString id = W().State.idTVO;
    ASSERT_EQ(Select("SELECT idTVO FROM tVehicles WHERE NVO = 98765"), QStringList{id});

    // Ctrl+Tab to the costs tab; the cost typed in the new-row line, cell after cell.
    for (int i = 0; i < 4 && W().Tabs->currentIndex() != 4; ++i)
        Press(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(W().Tabs->currentIndex(), 4);
    auto* costs = platform::Require<QTableView>(W().Sheets[4], "ngFrevo");
    costs->setFocus(Qt::MouseFocusReason);
    // Insert on the new-row line adds a cost of today, as its icon does; then its cells, Tab after Tab
    // (the accountant's number is not the salesman's to type).
    costs->setCurrentIndex(costs->model()->index(costs->model()->rowCount() - 1, 2));
    Press(Qt::Key_Insert);
    ASSERT_EQ(W().WarningLine(), "");
    ASSERT_EQ(costs->model()->rowCount(), 2);
    costs->setFocus(Qt::MouseFocusReason);
    costs->setCurrentIndex(costs->model()->index(0, 3));
    for (const QString& cell : {QStringLiteral("Pneus avant"), QString(), QStringLiteral("Garage Nord"),
                                QStringLiteral("F-311"), QStringLiteral("Pneus"), QStringLiteral("320,50")}) {
        // The first key opens the cell's editor, which takes the next ones.
        for (QChar c : cell)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        Press(Qt::Key_Tab);
    }
    Press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(W().WarningLine(), "");
    EXPECT_EQ(Select("SELECT c.LibelleFrevo || ' ' || c.NomFournisseur || ' ' || c.MontantHT FROM [tVO - Frevo] c "
                     "JOIN tVehicles v ON v.idVO = c.idVO WHERE v.idTVO = " + id.toStdString()),
              QStringList{"Pneus avant Garage Nord 320.5"});

    // A new record on screen, then the search by number: Enter searches what was typed, Enter opens
    // it, and the empty new record is dropped (Non).
    Press(Qt::Key_N, Qt::ControlModifier);
    Press(Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), "98765");
    Press(Qt::Key_Return);
    ASSERT_EQ(panel->ngSearch->rowCount(), 1);
    dialogs.shown.clear();
    dialogs.answers = {platform::MsgAnswer::No};
    Press(Qt::Key_Return);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, "Recherche");
    EXPECT_EQ(W().State.idTVO, id);
    EXPECT_FALSE(W().State.FlagNewEnreg);
    EXPECT_EQ(platform::ControlText(Field("cImmatriculation")), "GX418KB");
    EXPECT_EQ(platform::ControlText(Field("cKMS")), "48200");
    EXPECT_EQ(platform::ControlText(Field("cTotFrevo")), "320.50");
}
