#pragma once
// The limits of the dates typed into the record form, checked when the user leaves the field; the
// change handlers of the order's dates and status, which stamp the order's update date and show
// the production week.
#include "platform/DelphiDate.h"
#include "record/RecordModel.h"

#include <QObject>
#include <functional>

class QLabel;

namespace app {
class TAxGarvex;
}

namespace record {

class TChangeTracker;
class TEntryCheck;
class THeader;

class TDateChecks : public QObject {
public:
    TDateChecks(app::TAxGarvex& form, TChangeTracker& changes, TEntryCheck& entryCheck, THeader& header);

    // What other rooms do for the handlers: a list choice recorded, the order's treasury dates.
    std::function<void(QWidget* sender)> CBoxChange;
    std::function<void()> UpdateDateEcheanceTresorerie;

    // Checks the date of a control against its limits (0 = none); true when it was refused, with
    // its message shown. An empty date is no date and is within any limits.
    bool TestDateChange(QWidget* control, platform::TDateTime lower, platform::TDateTime upper);
    // Checks the changed dates of a sheet against their limits before anything is sent, as leaving
    // each field would: true when one is refused (its message shown, its loaded value back, the
    // cursor in it). A save asked while the cursor is still in the field has no exit check before it.
    bool RefusedBeforeSave(int sheet);
    // Records an order field's change; a change away from the loaded value dates the order.
    void cVNControlChange(QWidget* sender);

    struct DateField;

private:
    struct Limits {
        platform::TDateTime lower = 0, upper = 0;
    };
    void attachHandlers();
    void exit(QWidget* control);
    Limits limitsOf(const DateField& field) const;
    QWidget* named(int sheet, const char* name) const;

    app::TAxGarvex& F;
    TChangeTracker& m_changes;
    TEntryCheck& m_entryCheck;
    THeader& m_header;
    QWidget *m_cVNDateUpdateCde, *m_cVNDateAchat, *m_vDateOrdre, *m_vMEC;
    QLabel* m_lbDateFabrication;
};

} // namespace record
