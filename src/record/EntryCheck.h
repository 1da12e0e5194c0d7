#pragma once
// The check of a typed date, whole number, amount, telephone number or e-mail address when the
// user leaves its field: a text that cannot be stored as meant is refused there, with a message
// box naming the field; a date or a number comes back as it was when the user entered the field,
// a telephone number or an address stays as typed, for correction. Nothing refused ever reaches
// a statement.
#include "record/RecordModel.h"

#include <QObject>
#include <functional>

namespace app {
class TAxGarvex;
}

namespace record {

// The descriptor a control is bound to, by its Tag; none when the Tag names no descriptor of that
// control.
TsDesc* BoundDescriptor(TsPages& pages, const QWidget* control);

class TEntryCheck : public QObject {
public:
    explicit TEntryCheck(app::TAxGarvex& form);

    // Watches an edit, bound or not; watching it again changes nothing. The customer's contact
    // fields are watched from the start.
    void Watch(QWidget* edit);
    // Runs when the user leaves a watched edit whose text was not refused: the field's own exit
    // check (a date's limits). One exit never shows two boxes.
    std::function<void(QWidget* edit)> OnExit;
    // Puts the focus back into a field once the focus change under way has ended; the field the
    // user went to is not checked on its way out meanwhile, so two held fields never pull the
    // focus back and forth.
    void ReturnFocus(QWidget* edit);

    // The message of a refused text: what is wrong with it, and how to type it.
    static QString RefusalMessage(const TsDesc& desc, const QString& text, const QString& problem,
                                  const QString& advice);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool refused(QWidget* edit, TsDesc& desc);

    app::TAxGarvex& F;
    bool m_checking = false;  // a message box of a check takes the focus: no second check
    bool m_returning = false; // the focus is on its way back to a refused field
};

} // namespace record
