#pragma once
// The rules of typed dates and keys that need no widget: the message of a date outside its limits,
// the production week of a date, and what the key filters make of a typed character.
#include "platform/DelphiDate.h"

#include <QChar>
#include <QString>

namespace record {

// The message of a date refused by its limits (0 = no limit on that side), after the field's
// caption: "La valeur du champ "Entrée" doit être comprise entre le "01/01/2009" et le ...".
QString DateLimitMessage(const QString& caption, platform::TDateTime lower, platform::TDateTime upper);

// The production week "2009s11" of a "dd/mm/yyyy" text: weeks begin on Sunday, the days before
// the year's first Sunday are week 00. Empty text gives empty; a text that is no date counts as
// 01/01/1900.
QString WeekCode(const QString& text);

enum class KeyFilter {
    Registration, // digits and letters, letters in upper case
    UpperCase,    // every character, a to z in upper case
};
// The character a filter lets through: the same, another, or a null QChar when it is dropped.
// Control characters (backspace, Tab, Enter, shortcuts) are never filtered.
QChar FilteredKey(KeyFilter filter, QChar typed);

} // namespace record
