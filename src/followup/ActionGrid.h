#pragma once
// The customer's follow-up actions on the customer tab: the grid ngAction, one card per action
// (when, by whom, what and about what, the comment, and when, by whom, about what and how urgently
// to call again), newest first, at most 99.
#include "record/Commands.h"

#include <QObject>
#include <QString>
#include <functional>

namespace app {
class TAxGarvex;
}
namespace record {
class TLineGrid;
}
class QPushButton;

namespace followup {

class TActionGrid : public QObject {
public:
    static constexpr int Columns = 10;
    static constexpr int MaxRows = 99;
    static constexpr int CardHeight = 66;
    enum State { Deletable = 0, NewAction = 1, Kept = 2 };

    explicit TActionGrid(app::TAxGarvex& form);

    // What the grid asks of the record form; SaveChanges reloads the record once an action was
    // inserted or deleted.
    std::function<bool()> SaveChanges, GoTestVerrou;
    // Releases the pick lists' shared completion after each edit in a card (ngActionAfterEdit).
    std::function<void()> ReleaseAutoCompletion;

    void LoadInfoAction();
    // The staff columns list the staff of CurrentSite, after the customer's site changed.
    void LoadStaffLists();
    // Rebuilds the statement of line n (its deletion for -n); true when one is pending.
    bool TestActionUpdate(int n);
    // A new action at the top, with the values last saved and the customer's salesperson.
    void JvXPBtnNewActionClick();
    // Before a customer is saved: a new action needs its date, its call-back date and its comment
    // (false, with that cell opened, when one is empty).
    bool CheckNewAction();
    // Sends the first action with a statement pending; Stopped when one of its cells is missing.
    record::TRecordCommands::ActionStep ActionSaveStep();

    // The grid's events.
    void ngActionEdit(int line, int column, const QString& text);
    bool ngActionBeforeSelect(int line);
    void ngActionCellClick(int line);
    bool CellEditable(int line, int column) const;
    // A new customer has no action.
    void EmptyGrid();
    // The text a card shows for a stored value: a list's item, a staff member's name, or the value.
    QString ShownText(int line, int column) const;

    record::TLineGrid* ngAction;

private:
    void configureColumns();
    // A typed date refused by its limits (false), with its message.
    bool acceptDate(int line, int column, const QString& value);
    QString storedValue(int column, const QString& text) const;
    // The save or the move stops on a cell left empty: the warning line names it, its editor opens.
    void refuseMissing(int line, int column);

    QPushButton* JvXPBtnNewAction;
    QWidget* m_aidCom;

    app::TAxGarvex& F;
};

} // namespace followup
