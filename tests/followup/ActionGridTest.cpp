// The customer's follow-up actions as cards on the customer tab, from the server's answer: which
// descriptors make the columns, what each card shows and which icon, how many cards.
#include "FollowUpFixture.h"
#include "app/IniStore.h"
#include "record/LineGrid.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

using platform::MsgAnswer;

// Drives the customer's action cards through real mouse and key events on the shown window. Each
// test seeds actions for customer 30 in the fixture database, opens that customer, reads what the
// grid model displays or what the window state holds, and checks which statements reach the
// server.
class ActionGridTest : public FollowUpTest {
protected:
    // The base setup runs first, so the tables these inserts need already exist. The inserted
    // staff member has id 8 and site SUD, which the site test relies on. Each list rubric is
    // numbered from 1, so a stored position of 0, or one past its list's end, matches no item.
    void SetUp() override {
        FollowUpTest::SetUp();
        Sql(R"(
INSERT INTO Staff VALUES (8, 'MERISCA', 'Durand', 'SUD');
INSERT INTO ListRubrics VALUES ('TypeAction', 1, '..', 'Appel'), ('TypeAction', 2, '..', 'Visite'),
  ('SujetAction', 1, '..', 'Essai'), ('SujetAction', 2, '..', 'Reprise'), ('SujetAction', 3, '..', 'Livraison'),
  ('PrioriteRelance', 1, '..', 'Basse'), ('PrioriteRelance', 2, '..', 'Haute');
)");
        // Twelve descriptors: the grid takes the first ten, in their order.
        const char* fields[] = {"idAction",     "DateAction",        "idCom",       "TypeAction",
                                "SujetAction",  "CommentaireAction", "DateRelance", "idComRelance",
                                "SujetRelance", "PrioriteRelance",   "Extra11",     "Extra12"};
        // Runs parallel to fields: entry k is the type of the descriptor numbered k + 1.
        const int types[] = {4, 1, 4, 4, 4, 2, 1, 4, 4, 4, 2, 2};
        for (int k = 0; k < 12; ++k) {
            Desc d;
            // Every descriptor shares the group gAct and the tag KUNDOR. The read-only test
            // deletes the KUNDOR user group, so the tag matters there. idNum is 1-based.
            d.descInfo = "gAct";
            d.idNum = std::to_string(k + 1);
            d.vInfo = fields[k];
            d.tag = "KUNDOR";
            d.tInfo = std::to_string(types[k]);
            d.tControl = "109";
            // Only DateAction (k == 1) gets the default "now". The new-action test shows that a
            // card never saved still shows it empty.
            if (k == 1) d.defval = "now";
            Add(d);
        }
    }
    // An action of customer 30 with its values in the columns' order after the identifier.
    void Action(int id, const std::string& values) const {
        // values is spliced in raw, so it must hold nine SQL literals or expressions, in the
        // column order after idClient, with strings already quoted. The test with 120 actions
        // passes date() calls this way.
        Sql("INSERT INTO tActions (idAction, idClient, DateAction, idCom, TypeAction, SujetAction, "
            "CommentaireAction,"
            " DateRelance, idComRelance, SujetRelance, PrioriteRelance) VALUES (" +
            std::to_string(id) + ", 30, " + values + ");");
    }
    // Each helper below goes through this one grid, so it must be read again after each reload
    // rather than kept.
    record::TLineGrid* Grid() { return followUp->Actions.ngAction; }
    // Clicks the cell in its card, types the text into its editor, and Tab.
    void EditCard(int row, int column, const QString& text) {
        // In card mode each column of a row has its own rectangle inside the card, so clicking its
        // centre targets that one cell.
        const QRect cell = Grid()->visualRect(Grid()->model()->index(row, column));
        // An invalid rectangle means the cell is not laid out. Like the later ASSERTs here, a
        // failure returns only from this helper, and the calling test goes on.
        ASSERT_TRUE(cell.isValid());
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, cell.center());
        // The click opens the cell's editor and gives it focus, so the editor is taken as the
        // window's focus widget.
        QWidget* editor = w->focusWidget();
        ASSERT_NE(editor, nullptr);
        // An editor parented to the viewport is the grid's own editor, not a form field that kept
        // focus. The column is streamed so a failure names it.
        ASSERT_EQ(editor->parentWidget(), Grid()->viewport()) << column;
        platform::SetControlText(editor, text);
        // Tab commits the text. The Tab test shows it also moves the editor to the next editable
        // cell of the same card.
        QTest::keyClick(editor, Qt::Key_Tab);
    }
    // The card icon's rectangle is relative to the card, so it is shifted by the top-left of
    // column 0's rectangle before the click.
    void ClickIcon(int row) {
        const QRect card = Grid()->visualRect(Grid()->model()->index(row, 0));
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {},
                          record::TLineGrid::CardIcon().translated(card.topLeft()).center());
    }
    // The editing helpers read the focus widget, which only follows clicks once the window is
    // active, so this waits for activation.
    void ShowActions() {
        OpenCustomer("30");
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    // columns is any SQL expression, and the single value comes back as a string.
    std::string Stored(const std::string& columns, int idAction) const {
        return Value("SELECT " + columns + " FROM tActions WHERE idAction=" + std::to_string(idAction));
    }
    int Rows() { return Grid()->model()->rowCount(); }
    QString Shown(int row, int column) {
        return Grid()->model()->index(row, column).data(Qt::DisplayRole).toString();
    }
};

// Card columns 1 to 10 are the first ten descriptors, and column 0 carries the icon and its
// tooltip. Action 57 has the later date and comes first.
TEST_F(ActionGridTest, ACardShowsListItemsAndStaffNamesForTheStoredPositionsAndIds) {
    // Positions 2, 3, 1 and 2 pick the second Type, the third Sujet, the first SujetRelance and
    // the second Priorite item.
    Action(57, "'2009-03-02', 7, 2, 3, 'Rappeler le soir', '2009-03-20', 8, 1, 2");
    Action(56, "'2009-03-01', 8, 0, NULL, '', NULL, 99, 4, 3"); // a position of 0, none, past the list
    OpenCustomer("30");
    ASSERT_EQ(w->Tabs->currentIndex(), 6);
    EXPECT_FALSE(Grid()->isHidden());
    ASSERT_EQ(Rows(), 2);
    const QStringList first = {
        "57",         "02/03/2009", "Martin", "Visite", "Livraison", "Rappeler le soir",
        "20/03/2009", "Durand",     "Essai",  "Haute"};
    // Shown is checked from column 1, so first[c - 1] lines up with column c.
    for (int c = 1; c <= 10; ++c)
        EXPECT_EQ(Shown(0, c), first[c - 1]) << c;
    // Action 56: TypeAction 0 shows empty, the NULL SujetAction shows the list's first item, staff
    // 99 is unknown, and positions 4 and 3 lie past their lists, so all show empty.
    const QStringList second = {"56", "01/03/2009", "Durand", "", "Essai", "", "", "", "", ""};
    for (int c = 1; c <= 10; ++c)
        EXPECT_EQ(Shown(1, c), second[c - 1]) << c;
    // What is stored stays as loaded: an empty position is no first item.
    EXPECT_EQ(w->State.ActionLines[2].Col(5).OrigValue, "");
    EXPECT_EQ(w->State.ActionLines[2].Col(5).CurValue, "");
    EXPECT_EQ(w->State.ActionLines[0].Col(10).FieldName, "PrioriteRelance");
    // Both deletable for a follow-up user, with the hint of the icon.
    for (int row : {0, 1}) {
        // State 0 goes with the delete tooltip here. In the other tests, 1 marks a new unsaved
        // card and 2 a kept commented action.
        EXPECT_EQ(w->State.ActionLines[row + 1].State, 0);
        EXPECT_EQ(Grid()->model()->index(row, 0).data(Qt::ToolTipRole).toString(),
                  "pour supprimer cette action");
    }
    EXPECT_TRUE(Grid()->isEnabled());
    EXPECT_TRUE(Grid()->CardMode());
    // Asserts card mode's row height as the grid lays it out.
    EXPECT_EQ(Grid()->rowHeight(0), 66);
}

// Action i is dated i days after 2009-01-01, so a higher id is newer. Of the 120, only the 99
// newest become cards: row 0 is 120 and row 98 is 120 − 98 = 22.
TEST_F(ActionGridTest, ACustomerWithMoreThanNinetyNineActionsShowsTheNinetyNineNewest) {
    std::string rows;
    for (int i = 1; i <= 120; ++i)
        Action(i, "date('2009-01-01', '+" + std::to_string(i) + " days'), 7, 1, 1, 'n" + std::to_string(i) +
                      "', NULL, 7, 1, 1");
    OpenCustomer("30");
    ASSERT_EQ(Rows(), 99);
    // One more than the row count because of the field-name entry at index 0.
    EXPECT_EQ(w->State.ActionLines.size(), 100u);
    EXPECT_EQ(Shown(0, 1), "120");
    EXPECT_EQ(Shown(98, 1), "22");
}

TEST_F(ActionGridTest, WithoutTheFollowUpGroupTheGridIsReadOnlyAndCommentedActionsKept) {
    // Removing the KUNDOR group, the descriptors' tag, takes the follow-up rights away from the
    // user.
    Sql("DELETE FROM UserGroups WHERE GName = 'KUNDOR';");
    Action(57, "'2009-03-02', 7, 2, 3, 'Rappeler le soir', '2009-03-20', 8, 1, 2");
    Action(56, "'2009-03-01', 7, 1, 1, '', NULL, 7, 1, 1");
    OpenCustomer("30");
    ASSERT_EQ(Rows(), 2);
    EXPECT_FALSE(Grid()->isEnabled());
    // Action 57 has a comment, so it gets State 2 and no delete tooltip. Action 56, with an empty
    // comment, stays at 0.
    EXPECT_EQ(w->State.ActionLines[1].State, 2); // a comment: kept
    EXPECT_EQ(Grid()->model()->index(0, 0).data(Qt::ToolTipRole).toString(), "");
    EXPECT_EQ(w->State.ActionLines[2].State, 0);
}

TEST_F(ActionGridTest, ANewCustomerStartsWithoutActions) {
    Action(57, "'2009-03-02', 7, 2, 3, 'Rappeler le soir', '2009-03-20', 8, 1, 2");
    OpenCustomer("30");
    ASSERT_EQ(Rows(), 1);
    // The new-customer button empties the grid along with the form.
    QTest::mouseClick(w->JvXPBtnNewVO, Qt::LeftButton);
    EXPECT_EQ(Rows(), 0);
}

TEST_F(ActionGridTest, AnEditedCommentIsSavedByItsKeyAndAnEmptiedOneHoldsTheCard) {
    Action(57, "'2009-03-02', 7, 2, 3, 'Appeler', '2009-03-20', 7, 1, 2");
    Action(56, "'2009-03-01', 7, 1, 1, 'Vu', '2009-03-10', 7, 1, 1");
    ShowActions();
    // The update is keyed by idAction and stays pending on the card's line until it is saved.
    EditCard(0, 6, "Rappel");
    EXPECT_EQ(w->State.ActionLines[1].PendingSql,
              "Update tActions set CommentaireAction='Rappel' where (idAction=57)");
    EXPECT_TRUE(w->JvXPBtnSave->isEnabled());
    // The pending statement goes out through AxUpdate and is cleared only once it has been saved.
    ASSERT_TRUE(Commands().SaveChanges());
    EXPECT_EQ(Received("AxUpdate"),
              QStringList{"Update tActions set CommentaireAction='Rappel' where (idAction=57)"});
    EXPECT_EQ(Stored("CommentaireAction", 57), "Rappel");
    EXPECT_TRUE(w->State.ActionLines[1].PendingSql.isEmpty());

    // Emptied, the comment keeps the user on the card, back in that cell.
    EditCard(0, 6, "");
    const QRect other = Grid()->visualRect(Grid()->model()->index(1, 6));
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, other.center());
    EXPECT_EQ(Grid()->currentIndex().row(), 0);
    EXPECT_EQ(w->focusWidget()->parentWidget(), Grid()->viewport());
    EXPECT_FALSE(Commands().SaveChanges());
    EXPECT_TRUE(Received("AxUpdate").isEmpty());
    EXPECT_EQ(Stored("CommentaireAction", 57), "Rappel");
}

TEST_F(ActionGridTest, ACallBackBeforeTheActionIsRefusedWithItsDateAndTheLoadedDateAcceptedAgain) {
    Action(57, "'2009-03-02', 7, 2, 3, 'Appeler', '2009-03-20', 7, 1, 2");
    ShowActions();
    dialogs.shown.clear();
    // A DateRelance earlier than the card's DateAction raises a dialog naming that date, and the
    // cell goes back to its loaded value with nothing pending.
    EditCard(0, 7, "01/03/2009");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, "Contrôle de la date Relance");
    EXPECT_EQ(dialogs.shown[0].text,
              "La valeur du champ \"DateRelance\" doit être supérieure au \"02/03/2009\"");
    EXPECT_EQ(Shown(0, 7), "20/03/2009");
    EXPECT_TRUE(w->State.ActionLines[1].PendingSql.isEmpty());

    dialogs.shown.clear();
    // Entering the loaded date again passes without a dialog.
    EditCard(0, 7, "20/03/2009");
    EXPECT_TRUE(dialogs.shown.empty());
    // The dialog text gives 01/01/2009 as the lower bound for DateAction, so a date in 2008 is
    // refused and the cell reverts.
    EditCard(0, 2, "31/12/2008"); // before the follow-up period
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, "Contrôle de la date Action");
    EXPECT_TRUE(dialogs.shown[0].text.startsWith(
        "La valeur du champ \"DateAction\" doit être comprise entre le \"01/01/2009\" et le"));
    EXPECT_EQ(Shown(0, 2), "02/03/2009");
    // A staff name not in the list is refused without a word.
    dialogs.shown.clear();
    // The staff cell accepts only names from its list. An unknown one reverts without a dialog,
    // and nothing becomes savable.
    EditCard(0, 3, "Personne");
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(Shown(0, 3), "Martin");
    EXPECT_FALSE(w->JvXPBtnSave->isEnabled());
}

TEST_F(ActionGridTest, ANewActionIsInsertedWithTheServersNumberAndItsValuesRememberedForTheNext) {
    ShowActions();
    ASSERT_EQ(Rows(), 0);
    // The add button is looked up by object name on sheet 6, the actions tab.
    auto* add = w->Sheets[6]->findChild<QPushButton*>("JvXPBtnNewAction");
    ASSERT_NE(add, nullptr);
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_EQ(Rows(), 1);
    // A new card is State 1, and its icon tooltip offers to save it instead of deleting it.
    EXPECT_EQ(w->State.ActionLines[1].State, 1);
    EXPECT_EQ(Grid()->model()->index(0, 0).data(Qt::ToolTipRole).toString(),
              "pour enregistrer cette nouvelle action");
    EXPECT_EQ(Shown(0, 2), "");       // never saved: empty, whatever the default
    // Column 8 (idComRelance) starts as the customer's salesperson, so the cell list below skips
    // it.
    EXPECT_EQ(Shown(0, 8), "Martin"); // the customer's salesperson
    // Its mandatory cells are asked for, one by one, before anything is sent.
    EXPECT_FALSE(Commands().SaveChanges());
    EXPECT_TRUE(Received("AxInsert").isEmpty());
    const struct {
        int column;
        const char* text;
    } cells[] = {{2, "02/03/2009"},      {3, "Martin"},     {4, "Visite"}, {5, "Livraison"},
                 {6, "Premier contact"}, {7, "20/03/2009"}, {9, "Essai"},  {10, "Haute"}};
    for (const auto& c : cells)
        EditCard(0, c.column, c.text);
    // Clicking the icon of a new card saves it.
    ClickIcon(0);
    // Dates go out as #month/day/year#, so 02/03/2009 becomes #03/02/2009#. idClient is appended,
    // and idAction is left to the server as :NewID.
    EXPECT_EQ(
        Received("AxInsert"),
        QStringList{
            "Insert into tActions (DateAction,idCom,TypeAction,SujetAction,CommentaireAction,DateRelance,"
            "idComRelance,SujetRelance,PrioriteRelance, idClient, idAction ) Values "
            "(#03/02/2009#,7,2,3,'Premier contact',#03/20/2009#,7,1,2, 30, :NewID)"});
    const std::string id = Value("SELECT max(idAction) FROM tActions WHERE idClient=30");
    EXPECT_EQ(Stored("DateAction || '|' || idCom || '|' || CommentaireAction || '|' || PrioriteRelance",
                     std::stoi(id)),
              "2009-03-02|7|Premier contact|2");
    // Reloaded from the server: the saved action with its number.
    ASSERT_EQ(Rows(), 1);
    // After the save the grid reloads, and the card shows the number the server stored and drops
    // back to State 0.
    EXPECT_EQ(Shown(0, 1), QString::fromStdString(id));
    EXPECT_EQ(w->State.ActionLines[1].State, 0);
    // The saved DateAction is remembered under sAct2, but the comment (sAct6) is not. The next new
    // card takes the remembered date and priority and leaves the comment empty.
    EXPECT_EQ(app::GetTagRegistry("sAct2"), "02/03/2009");
    EXPECT_EQ(app::GetTagRegistry("sAct6"), "");
    QTest::mouseClick(w->Sheets[6]->findChild<QPushButton*>("JvXPBtnNewAction"), Qt::LeftButton);
    EXPECT_EQ(Shown(0, 2), "02/03/2009");
    EXPECT_EQ(Shown(0, 10), "Haute");
    EXPECT_EQ(Shown(0, 6), "");
}

TEST_F(ActionGridTest, TabGoesRoundTheCardsCellsAndAnEditReleasesTheSharedCompletion) {
    Action(57, "'2009-03-02', 7, 2, 3, 'Appeler', '2009-03-20', 7, 1, 2");
    ShowActions();
    // Entering a list box of the form binds the shared completion to it.
    Field(6, "aCliCivilite")->setFocus();
    // Focusing a list box of the form binds the shared completion to it. Both accessors must show
    // that before the grid edit.
    ASSERT_EQ(lists->LastCompletionBox(), "aCliCivilite");
    ASSERT_NE(lists->AutoCompletion(), nullptr);

    // Returns 0 when no grid editor has focus, otherwise the column whose rectangle matches the
    // editor's geometry, or -1 when none matches.
    const auto editorColumn = [this]() -> int {
        QWidget* editor = w->focusWidget();
        if (!editor || editor->parentWidget() != Grid()->viewport()) return 0;
        for (int c = 1; c <= 10; ++c)
            if (Grid()->visualRect(Grid()->model()->index(0, c)) == editor->geometry()) return c;
        return -1;
    };
    // Committing the comment with Tab opens column 7 and releases the shared completion, clearing
    // both the box name and the completion.
    EditCard(0, 6, "Rappel");
    EXPECT_EQ(editorColumn(), 7);
    EXPECT_EQ(Grid()->CardColumn(), 7);
    EXPECT_EQ(w->State.ActionLines[1].PendingSql,
              "Update tActions set CommentaireAction='Rappel' where (idAction=57)");
    EXPECT_EQ(lists->LastCompletionBox(), "");
    EXPECT_EQ(lists->AutoCompletion(), nullptr);

    // Shift+Tab moves back one cell, from 7 to 6.
    QTest::keyClick(w->focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(editorColumn(), 6);
    // Past the last cell Tab goes back to the first one that may be edited: the number may not.
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {},
                      Grid()->visualRect(Grid()->model()->index(0, 10)).center());
    ASSERT_EQ(editorColumn(), 10);
    // From column 10, Tab wraps to column 2 of the same card, because column 1 (the number) cannot
    // be edited.
    QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(editorColumn(), 2);
    EXPECT_EQ(Grid()->currentIndex().row(), 0);
}

TEST_F(ActionGridTest, ADeletedActionIsGoneFromTheServerAndTheCards) {
    Action(57, "'2009-03-02', 7, 2, 3, 'Appeler', '2009-03-20', 7, 1, 2");
    Action(56, "'2009-03-01', 7, 1, 1, 'Vu', '2009-03-10', 7, 1, 1");
    ShowActions();
    // On a loaded card the icon deletes at once through AxUpdate, and the grid reloads without
    // that action.
    ClickIcon(0);
    EXPECT_EQ(Received("AxUpdate"), QStringList{"Delete * from tActions where (idAction=57)"});
    EXPECT_EQ(Stored("count(*)", 57), "0");
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(Shown(0, 1), "56");
}

TEST_F(ActionGridTest, AnEditTheServerRefusesStaysPendingALockedRecordKeepsItsCardsAndEnterDoesNothing) {
    Action(57, "'2009-03-02', 7, 2, 3, 'Appeler', '2009-03-20', 7, 1, 2");
    ShowActions();
    // The row vanishes from the database after loading, so the update the card sends matches
    // nothing.
    Sql("DELETE FROM tActions WHERE idAction = 57;"); // removed meanwhile at another desk
    EditCard(0, 6, "Rappel");
    // The failed save raises a warning and keeps the update pending. The original comment and the
    // remembered sAct6 stay unchanged.
    EXPECT_FALSE(Commands().SaveChanges());
    EXPECT_FALSE(w->WarningLine().isEmpty());
    EXPECT_EQ(w->State.ActionLines[1].PendingSql,
              "Update tActions set CommentaireAction='Rappel' where (idAction=57)");
    EXPECT_EQ(w->State.ActionLines[1].Col(6).OrigValue, "Appeler");
    EXPECT_EQ(app::GetTagRegistry("sAct6"), "");

    // In a locked record a card keeps what it has, and the warning line says why.
    w->State.RecordEditable = false;
    EditCard(0, 2, "03/03/2009");
    EXPECT_EQ(w->WarningLine(), "Enregistrement verrouillé");
    EXPECT_EQ(w->State.ActionLines[1].Col(2).CurValue, "02/03/2009");
    EXPECT_EQ(w->State.ActionLines[1].PendingSql,
              "Update tActions set CommentaireAction='Rappel' where (idAction=57)");

    Grid()->setFocus();
    Grid()->setCurrentIndex(Grid()->model()->index(0, 0));
    // Return on the icon column opens no editor, so focus stays on the grid.
    QTest::keyClick(Grid(), Qt::Key_Return);
    EXPECT_EQ(w->focusWidget(), Grid());
}

// However a new action is saved, its card then holds the number the server gave it: a correction
// saved the same way reaches the stored row, and the red icon deletes it.
TEST_F(ActionGridTest, ANewActionSavedAnyWayKeepsItsNumberForItsCorrectionAndItsDeletion) {
    // Each pass starts over: it deletes every action, then reseeds action 56 and reopens the
    // customer.
    enum class Way { SaveButton, OtherCard, OtherTab };
    for (const Way way : {Way::SaveButton, Way::OtherCard, Way::OtherTab}) {
        SCOPED_TRACE(int(way));
        Sql("DELETE FROM tActions;");
        Action(56, "'2009-03-01', 7, 1, 1, 'Vu', '2009-03-10', 7, 1, 1");
        ShowActions();
        // Looks a card up by its displayed number, since a reload may change the card order.
        const auto rowOf = [this](const QString& id) {
            for (int row = 0; row < Rows(); ++row)
                if (Shown(row, 1) == id) return row;
            return -1;
        };
        const auto save = [&] {
            if (way == Way::SaveButton) {
                QTest::mouseClick(w->JvXPBtnSave, Qt::LeftButton);
            } else if (way == Way::OtherCard) {
                const QRect other = Grid()->visualRect(Grid()->model()->index(rowOf("56"), 6));
                QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, other.center());
            } else {
                QTabBar* bar = w->Tabs->tabBar();
                // Leaving for tab 7 and coming back to tab 6 is the third way of saving.
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(7).center());
                ASSERT_EQ(w->Tabs->currentIndex(), 7);
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(6).center());
                ASSERT_EQ(w->Tabs->currentIndex(), 6);
            }
        };
        QTest::mouseClick(w->Sheets[6]->findChild<QPushButton*>("JvXPBtnNewAction"), Qt::LeftButton);
        const struct {
            int column;
            const char* text;
        } cells[] = {{2, "02/03/2009"},      {3, "Martin"},     {4, "Visite"}, {5, "Livraison"},
                     {6, "Premier contact"}, {7, "20/03/2009"}, {9, "Essai"},  {10, "Haute"}};
        for (const auto& c : cells)
            EditCard(0, c.column, c.text);
        save();
        EXPECT_EQ(Received("AxInsert").size(), 1u);
        // Two actions for the customer: the seeded one and the inserted one, whose number is the
        // highest.
        ASSERT_EQ(Value("SELECT count(*) FROM tActions WHERE idClient=30"), "2");
        const QString id =
            QString::fromStdString(Value("SELECT max(idAction) FROM tActions WHERE idClient=30"));
        const int row = rowOf(id);
        ASSERT_GE(row, 0) << "no card holds the action's number";
        EXPECT_EQ(w->State.ActionLines[row + 1].State, 0);
        // A saved card holds the server's number and State 0, and leaves nothing for the save
        // button.
        EXPECT_FALSE(w->JvXPBtnSave->isEnabled());

        // The correction must reach the stored row under that number, and the icon must then
        // delete it, leaving one card.
        EditCard(row, 6, "Rappel");
        save();
        EXPECT_EQ(Stored("CommentaireAction", id.toInt()), "Rappel");
        EXPECT_TRUE(w->WarningLine().isEmpty()) << w->WarningLine().toStdString();

        ClickIcon(rowOf(id));
        EXPECT_EQ(Stored("count(*)", id.toInt()), "0");
        EXPECT_EQ(Rows(), 1);
    }
}

// A new action holds what its card shows; a save that stops on a cell left empty says which, with
// that cell's editor open on it.
TEST_F(ActionGridTest, ANewActionHoldsTheListItemsItShowsAndAStopNamesTheEmptyCell) {
    ShowActions();
    QTest::mouseClick(w->Sheets[6]->findChild<QPushButton*>("JvXPBtnNewAction"), Qt::LeftButton);
    const struct {
        int column;
        const char* shown;
    } lists[] = {{4, "Appel"}, {5, "Essai"}, {9, "Essai"}, {10, "Basse"}};
    for (const auto& l : lists) {
        // A new card shows each list's first item and holds position "1" for it. A loaded NULL, by
        // contrast, holds "".
        EXPECT_EQ(Shown(0, l.column), l.shown) << l.column;
        EXPECT_EQ(w->State.ActionLines[1].Col(l.column).CurValue, "1") << l.column;
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {},
                          Grid()->visualRect(Grid()->model()->index(0, l.column)).center());
        QWidget* editor = w->focusWidget();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(platform::ControlText(editor), l.shown) << l.column; // its editor opens on it
        // Escape closes the editor without committing anything.
        QTest::keyClick(editor, Qt::Key_Escape);
    }
    // Nobody saved before: the action's own staff cell is empty.
    EditCard(0, 2, "02/03/2009");
    EditCard(0, 6, "Premier contact");
    EditCard(0, 7, "20/03/2009");
    ClickIcon(0);
    EXPECT_TRUE(Received("AxInsert").isEmpty());
    // The warning names the field, and the editor opens on column 3 of the card so it can be
    // filled in at once.
    EXPECT_EQ(w->WarningLine(), "Champ obligatoire : idCom");
    QWidget* editor = w->focusWidget();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->geometry(), Grid()->visualRect(Grid()->model()->index(0, 3)));
    platform::SetControlText(editor, "Martin");
    QTest::keyClick(editor, Qt::Key_Tab);
    // Once filled in, the icon sends the insert with the list positions at 1.
    ClickIcon(0);
    EXPECT_EQ(
        Received("AxInsert"),
        QStringList{
            "Insert into tActions (DateAction,idCom,TypeAction,SujetAction,CommentaireAction,DateRelance,"
            "idComRelance,SujetRelance,PrioriteRelance, idClient, idAction ) Values "
            "(#03/02/2009#,7,1,1,'Premier contact',#03/20/2009#,7,1,1, 30, :NewID)"});
}

// Every editor opens on what its cell shows, and a click lands in the cell drawn where it is: the
// comment lies over the action's number.
TEST_F(ActionGridTest, ACellsEditorOpensOnItsValueAndAClickOpensTheCellDrawnOnTop) {
    Action(57, "'2009-03-02', 7, 2, 3, 'Appeler', '2009-03-20', 8, 1, 2");
    ShowActions();
    for (int column = 2; column <= 10; ++column) {
        const QRect cell = Grid()->visualRect(Grid()->model()->index(0, column));
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QWidget* editor = w->focusWidget();
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(editor->parentWidget(), Grid()->viewport()) << column;
        // Each of columns 2 to 10 opens an editor whose text is what the cell displays.
        EXPECT_EQ(platform::ControlText(editor), Shown(0, column)) << column;
        QTest::keyClick(editor, Qt::Key_Escape);
    }
    const QRect card = Grid()->visualRect(Grid()->model()->index(0, 0));
    // The test expects a click at this offset from the card's corner to open column 6, the comment
    // cell.
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, card.topLeft() + QPoint(212, 8));
    QWidget* editor = w->focusWidget();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->geometry(), Grid()->visualRect(Grid()->model()->index(0, 6)));
    EXPECT_EQ(platform::ControlText(editor), "Appeler");
}

TEST_F(ActionGridTest, TheStaffListsFollowTheCustomersSite) {
    Action(57, "'2009-03-02', 7, 2, 3, 'Appeler', '2009-03-20', 7, 1, 2");
    ShowActions();
    // The customer's site is NORD, according to the warning, so staff member 8 of site SUD is
    // refused, and the cell keeps its name.
    EditCard(0, 3, "Durand"); // of the other site
    EXPECT_EQ(Shown(0, 3), "Martin");
    EXPECT_EQ(w->WarningLine(), "Personne de ce nom sur le site NORD : Durand");
    // After the form's site changes to SUD, staff member 8 is accepted in both staff columns.
    // Column 8's list then holds only that one name.
    platform::SetControlText(Field(6, "aSite"), "SUD");
    ASSERT_EQ(platform::ControlText(Field(6, "aSite")), "SUD");
    EditCard(0, 3, "Durand");
    EXPECT_EQ(w->State.ActionLines[1].Col(3).CurValue, "8");
    EditCard(0, 8, "Durand");
    EXPECT_EQ(w->State.ActionLines[1].Col(8).CurValue, "8");
    EXPECT_EQ(Grid()->Column(8).Items, QStringList{"Durand"});
}

// The action goes in but the customer's own statement is refused: the card takes the number the
// server gave the action all the same, so that its correction reaches it once the refusal is
// lifted.
TEST_F(ActionGridTest, ANewActionTakesItsNumberEvenWhenTheCustomersSaveFailsAfterIt) {
    ShowActions();
    QTest::mouseClick(w->Sheets[6]->findChild<QPushButton*>("JvXPBtnNewAction"), Qt::LeftButton);
    for (const auto& [column, text] :
         {std::pair{2, "02/03/2009"}, {3, "Martin"}, {6, "Premier contact"}, {7, "20/03/2009"}})
        EditCard(0, column, text);
    Type(7, "CliPrenom", "Marion");
    // The trigger aborts every update of tClients, so the customer's own change fails after the
    // action has gone in.
    Sql("CREATE TRIGGER refuse BEFORE UPDATE ON tClients BEGIN SELECT RAISE(ABORT, 'fiche bloquée'); END;");
    QTest::mouseClick(w->JvXPBtnSave, Qt::LeftButton);
    EXPECT_TRUE(w->WarningLine().contains("fiche bloquée")) << w->WarningLine().toStdString();
    const std::string id = Value("SELECT max(idAction) FROM tActions WHERE idClient=30");
    // Value returns "NULL" for an empty max, so this checks that the insert went through.
    ASSERT_NE(id, "NULL");
    EXPECT_EQ(Shown(0, 1), QString::fromStdString(id));

    Sql("DROP TRIGGER refuse;");
    // With the trigger gone, the correction and the pending customer change are both saved. A
    // count of 1 shows the action was not inserted again.
    EditCard(0, 6, "Rappel");
    QTest::mouseClick(w->JvXPBtnSave, Qt::LeftButton);
    EXPECT_TRUE(w->WarningLine().isEmpty()) << w->WarningLine().toStdString();
    EXPECT_EQ(Stored("CommentaireAction", std::stoi(id)), "Rappel");
    EXPECT_EQ(Value("SELECT CliPrenom FROM tClients WHERE idClient=30"), "Marion");
    EXPECT_EQ(Value("SELECT count(*) FROM tActions WHERE idClient=30"), "1");
}

// The read-only group: the red icon deletes nothing and no new card is started, each saying why.
TEST_F(ActionGridTest, AReadOnlyUserNeitherDeletesNorAddsAnAction) {
    // Adds the LECTURE group for this user id, which the test expects to make the record
    // read-only.
    Sql("INSERT INTO UserGroups VALUES ('1000042', 'LECTURE');");
    Action(57, "'2009-03-02', 7, 2, 3, 'Appeler', '2009-03-20', 7, 1, 2");
    ShowActions();
    ClickIcon(0);
    QTest::mouseClick(w->Sheets[6]->findChild<QPushButton*>("JvXPBtnNewAction"), Qt::LeftButton);
    // The icon and the add button both refuse with the read-only lock warning, and nothing is sent
    // or left pending.
    EXPECT_EQ(w->WarningLine(), "Enregistrement verrouillé, accès en lecture seule");
    EXPECT_TRUE(Received("AxUpdate").isEmpty());
    EXPECT_TRUE(Received("AxInsert").isEmpty());
    EXPECT_EQ(Stored("count(*)", 57), "1");
    EXPECT_EQ(Rows(), 1);
    EXPECT_FALSE(Commands().HasPendingChanges());
    EXPECT_FALSE(w->JvXPBtnSave->isEnabled());
}
