#pragma once
// The value a field shows when a record is laid out.
#include "record/RecordModel.h"
#include "server/TagReader.h"

#include <optional>

class QObject;

namespace record {

// The default in a new record, else the cursor item's child named by the descriptor, made ready
// for its control: edit texts decoded, "now" dates, integers and amounts without blanks, amounts
// as "0.00". Sets OrigValue (empty for a new record) and CurValue.
void LoadFieldValue(TsDesc& desc, const server::TXml& valueCursor, bool isNew);

// A new record's field starts with the program's value (its default, or the user's site), which is
// no one's typing: its control keeps that value until the next layout. None: a stored record's.
void SetStartValue(QObject* control, const std::optional<QString>& value);
// Whether a new record's field still holds the value it started with.
bool AtStartValue(const QObject* control, const QString& value);

// "&amp;", "&lt;", "&gt;", "&cr;" decoded, in that order.
QString DecodeEditText(QString text);

} // namespace record
