#pragma once
// The check of a typed date, whole number or amount when the user leaves its field: a text that
// cannot be stored as meant is refused there, with a message box naming the field, and the value
// the field had when the user entered it comes back. Nothing refused ever reaches a statement.
#include "record/RecordModel.h"

#include <QObject>

namespace app {
class TAxGarvex;
}

namespace record {

class TEntryCheck : public QObject {
public:
    explicit TEntryCheck(app::TAxGarvex& form);

    // Watches a bound edit; watching it again changes nothing.
    void Watch(QWidget* edit);

    // The message of a refused text: what is wrong with it, and how to type it.
    static QString RefusalMessage(const TsDesc& desc, const QString& text, const QString& problem,
                                  const QString& advice);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TsDesc* descriptorOf(QWidget* edit);
    void leave(QWidget* edit, TsDesc& desc);

    app::TAxGarvex& F;
    bool m_refusing = false; // the message box of a refusal takes the focus: no second check
};

} // namespace record
