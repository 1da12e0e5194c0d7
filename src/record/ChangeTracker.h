#pragma once
// Change detection: each bound control's change records its field's current value, and its
// page's statement is rebuilt at once, so the Save button always says whether something waits.
#include "record/LineStatement.h"
#include "record/RecordModel.h"
#include "record/TypedEntry.h"

class QWidget;

namespace app {
class TAxGarvex;
}

namespace record {

class TRecordLock;
struct RecordState;

// True while any page or grid row of the record holds a statement to send.
bool AnyPending(const RecordState& state);
// Save is lit while anything waits, New the opposite; both follow the whole record, never the one
// page or row just rebuilt, so a page without changes does not hide a grid row or a new record.
void ShowPending(app::TAxGarvex& form);

// Rebuilds a grid line's statement (its deletion for a negative `n`, an insert for a new row) and
// shows it as a page's is shown: in the debug strip, and through ShowPending. While a
// grid is filled, or without the record's key (`context.ParentId` empty), nothing is built and the
// line keeps what it had. Answers what was built.
LineStatement TestLineUpdate(app::TAxGarvex& form, TsLine& line, int n, bool newRow,
                             LineStatementContext context);

// The text of a field's control; a date picker's empty mask is no text.
QString TypedText(const TsDesc& desc);
// A contact field's control carries its rule; every other control has none.
void SetContactRule(QWidget* control, ContactRule rule);
ContactRule ContactRuleOf(const QWidget* control);
// That text read as the field stores it: by its control's contact rule, or for an edit by the
// field's type (ReadTypedEntry); any other text as it is. The text loaded is taken as it is, never
// refused nor rewritten.
TypedEntry ReadField(const TsDesc& desc);
// The value the field stores for that text: as ReadField reads it, or the text itself when it is
// refused.
QString TypedValue(const TsDesc& desc);

class TChangeTracker {
public:
    TChangeTracker(app::TAxGarvex& form, TRecordLock& lock) : F(form), m_lock(lock) {}

    // Records the text of a bound control as its field's current value (unless the record is
    // locked) and rebuilds the page's statement.
    void EditChange(QWidget* sender);
    // Rebuilds the page's pending statement and shows what waits (ShowPending). True when the
    // page has changes. Nothing happens while a record or grid is being filled.
    bool TestPageUpdate(int page);

private:
    app::TAxGarvex& F;
    TRecordLock& m_lock;
};

} // namespace record
