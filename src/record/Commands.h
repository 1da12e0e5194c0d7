#pragma once
// The commands above the tab pages, which act on the record as a whole: reload, save, new record,
// delete and the sweep of cancelled orders; and SaveChanges, which every command, tab change and
// grid that must not leave unsaved work behind calls first.
#include "record/WriteQueue.h"
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace app {
class TAxGarvex;
}

namespace record {

class TChangeTracker;
class TDateChecks;
class TLayout;
class TTabSwitch;

class TRecordCommands : public QObject {
public:
    TRecordCommands(app::TAxGarvex& form, TChangeTracker& changes, TLayout& layout, TTabSwitch& tabSwitch,
                    TDateChecks& dates);

    // What the grids add to a save and to a new record; an unset member is skipped (its grid
    // then sets no statements).
    // RowAddedOrRemoved: an action was inserted or deleted, which the record's reload shows.
    enum class ActionStep { None, Sent, RowAddedOrRemoved, Stopped };
    struct GridSteps {
        // Rebuilds a cost row's statement after it was sent.
        std::function<void(int line)> TestFrevoUpdate;
        // With a new action row: false when one of its mandatory cells is empty (it is then selected).
        std::function<bool()> CheckNewAction;
        // Sends the first pending action row; Stopped when a mandatory cell is missing.
        std::function<ActionStep()> ActionSaveStep;
        // A new customer starts with empty action and vehicle grids.
        std::function<void()> EmptyCustomerGrids;
    };
    GridSteps Grids;
    // Where writes wait while the server cannot be reached.
    TWriteQueue Queue;
    // Told when the record on screen has been reloaded whole.
    std::function<void()> Reloaded;

    // True when the caller may go on: nothing to send, or the last request succeeded. A missing
    // mandatory field answers whether the record is new, with the focus in that field; a value
    // that cannot be stored, or lies outside its limits, answers false and nothing is sent.
    bool SaveChanges();

    // Whether something typed waits to be saved: a page's statement or a grid row's.
    bool HasPendingChanges() const;
    // Asked before the record on screen is reloaded by the user: with changes pending, true only
    // when the user agrees to drop them.
    bool ConfirmReload();
    // Asked before the record on screen is left for good (the window closing, another record
    // asked for from outside): with changes pending, the user saves them (and stays when that
    // fails), drops them, or stays. True when the caller may go on.
    bool ConfirmLeave(const QString& question, const QString& caption);
    bool CloseQuery();

    void JvXPBtnActualizeClick();
    void JvXPBtnSaveClick();
    void JvXPBtnNewVOClick();
    void JvXPBtnSupprClick();
    void JvXPBtnSweepClick();

    // The record's idVO (tVO section) or idClient (TVC section); empty when missing or while the
    // record is new, which with `warn` says so in a message box. Both leave XmlRecord on that
    // section.
    QString GetIdVO(bool warn);
    QString GetIdClient(bool warn);

private:
    // Sends a statement to AxInsert or AxUpdate; true when the warning line stays empty.
    // A `keepable` write (one whose answer nothing waits for) is kept in the queue when the
    // server cannot be reached, and counts as done; m_queued then says so.
    bool execute(bool insert, const QString& statement, const char* file, bool keepable = false);
    QWidget* control(int sheet, const char* name) const;
    void focus(QWidget* control);
    // A field's caption in messages: its descriptor's, else the control's name.
    QString captionOf(QWidget* control) const;
    // The save stops at this field: why goes to the warning line, the focus into the field.
    void refuse(QWidget* control, const QString& message);
    // True (with the focus in it and "Champ obligatoire" + context) when the control shows no text.
    bool missing(QWidget* control, const QString& context = {});
    // False (refused as above) when a changed field of the active page holds a date, whole number,
    // amount, telephone number or e-mail address that cannot be stored as typed.
    bool checkTypedValues();
    bool checkVehicle();
    // The save's result when a customer field is missing, none when the checks pass.
    std::optional<bool> checkCustomer();
    int vehicleRows() const;
    // Each true when its request was sent, whatever its outcome. The costs go row by row, up to
    // the first one refused: that one and the rest stay pending.
    bool sendCostRows();
    bool sendPage();
    void sendFixedCosts();
    void startNewRecord();
    void presetSite();
    // Sends the statements in order, stopping at the first that fails; true when all succeeded.
    bool deleteAll(const QStringList& statements);
    // `may`; when false, the lock's reason goes to the warning line.
    bool allowed(bool may);

    app::TAxGarvex& F;
    TChangeTracker& m_changes;
    TLayout& m_layout;
    TTabSwitch& m_tabSwitch;
    TDateChecks& m_dates;
    bool m_hourglass = false; // the save shows the hourglass from its first request on
    // A grid row was inserted or deleted: the record is reloaded by the next save that fails
    // nothing, so that every row shows its number and the new-row line starts again.
    bool m_reloadOwed = false;
    bool m_queued = false; // the last write went to the queue, not yet to the server
};

} // namespace record
