#pragma once
// Keeps the journal of pending edits in step with the form: rewritten whenever what waits to be
// saved changes and before each save, removed once nothing waits. A journal left by a process
// that ended without removing it names the record the window opens; once that record is on
// screen, the user is asked whether to bring the typed values back.
#include "record/Commands.h"
#include "record/EditJournal.h"

#include <functional>
#include <optional>

namespace app {
class TAxGarvex;
}

namespace record {

class TTabSwitch;

class TJournalKeeper {
public:
    // Reads the journal a previous process may have left. The grids' steps rebuild a restored
    // cost row's statement.
    // The writes a previous process left waiting go back to `queue` at once, and the journal
    // keeps the queue's writes from then on.
    TJournalKeeper(app::TAxGarvex& form, const TTabSwitch& tabs, const TRecordCommands::GridSteps& grids,
                   TWriteQueue& queue);

    // Before a load: while a left-over journal has not been offered, its record is the one loaded.
    void PointAtLeftOverRecord();
    // After any change of what is pending, before a save and after a load: writes what is pending
    // now. Nothing is written while a left-over journal waits to be offered.
    void Update();
    // Once a record is loaded whole: asks about a left-over journal (once), naming its values, or
    // writes as Update. The values that could not be brought back are named after.
    void Offer();
    // The window closes with the user's leave: what was dropped is not offered again, the writes
    // still queued stay for the next start. A left-over journal never offered stays too.
    void Clear();

    // The New button's command, to bring a new record's values back into a new record.
    std::function<void()> StartNewRecord;

private:
    // Answers the lines of the values that could not be brought back.
    QStringList restore(const EditJournal& journal);
    void write();

    app::TAxGarvex& F;
    const TTabSwitch& m_tabs;
    const TRecordCommands::GridSteps& m_grids;
    TWriteQueue& m_queue;
    const QString m_file;
    std::optional<EditJournal> m_leftOver;
    bool m_failureTold = false;
};

} // namespace record
