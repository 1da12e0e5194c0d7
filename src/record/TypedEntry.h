#pragma once
// What a user typed into a date, whole-number or amount field, read the way the record stores it,
// or refused with the reason. A typed value is never changed in magnitude: it is read as meant or
// refused.
#include "record/RecordModel.h"

namespace record {

struct TypedEntry {
    bool Accepted = false;
    QString Value;   // as stored: "dd/mm/yyyy", "-12500", "12500.5"; empty for no value
    QString Problem; // why it was refused, after the typed text: "n'est pas un montant"
    QString Advice;  // how to type it: "tapez des chiffres, ..."
};

// By `tInfo`: 1 date ("31/02/2026", a half-typed "01/__/____" refused; a two-digit year within fifty
// years of today), 4 whole number, 5 amount ("12 500", "12,50", "1250.50", "12 500 €"; letters,
// two separators, or a point before exactly three digits refused); any other kind is taken as it is.
TypedEntry ReadTypedEntry(int tInfo, const QString& text);

// The date a date field would store ("1_/6_/26__" is the 1st of June 2026); 0 for no date, a
// half-typed one or a text that is no date.
double TypedDate(const QString& text);

// The contact fields of a customer, checked as a whole when they are left and before a save.
enum class ContactRule { None, Telephone, Mobile, Email };

// A French telephone number: ten digits beginning with 0 and another digit (a mobile: 06 or 07),
// with blanks, dots or hyphens anywhere, "+33" or "0033" standing for the first 0; stored as its
// ten digits. An e-mail address: name@domain.tld without blanks, stored without the blanks around
// it. An empty text is accepted (no number, no address).
TypedEntry ReadContact(ContactRule rule, const QString& text);

// The caption a message names a field by: its caption without ":", or its field name.
QString FieldCaption(const TsDesc& desc);

} // namespace record
