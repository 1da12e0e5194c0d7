// The production week, the three forms of a date-limit message and what each key filter keeps.
#include "record/InputRules.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace record;
using platform::EncodeDate;

TEST(InputRules, WeekCodeCountsWeeksFromSunday) {
    const struct {
        const char* date;
        const char* week;
    } cases[] = {
        {"01/01/2009", "2009s00"},
        {"03/01/2009", "2009s00"},
        {"04/01/2009", "2009s01"},
        {"15/03/2009", "2009s11"},
        {"31/12/2009", "2009s52"},
        {"08/01/2012", "2012s01"},
        // A year that begins on a Sunday opens with week 00 all the same.
        {"01/01/2012", "2012s00"},
        {"31/12/2012", "2012s52"},
        {"", ""},
        {"n'importe", "1900s00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WeekCode(QString::fromUtf8(c.date)), c.week) << c.date;
}

TEST(InputRules, DateLimitMessageHasOneFormPerSideOfTheLimits) {
    const double deb = EncodeDate(2009, 1, 1), fin = EncodeDate(2009, 6, 30);
    EXPECT_EQ(
        DateLimitMessage("Entrée", deb, fin),
        "La valeur du champ \"Entrée\" doit être comprise entre le \"01/01/2009\" et le \"30/06/2009\"");
    EXPECT_EQ(DateLimitMessage("MEC", 0, fin),
              "La valeur du champ \"MEC\" doit être inférieure au \"30/06/2009\"");
    EXPECT_EQ(DateLimitMessage("Disponible le", deb, 0),
              "La valeur du champ \"Disponible le\" doit être supérieure au \"01/01/2009\"");
}

TEST(InputRules, KeyFiltersKeepDropOrRaiseEachCharacter) {
    const struct {
        KeyFilter filter;
        QString typed;
        QString kept; // one character per typed one, "0" standing for dropped
    } cases[] = {
        {KeyFilter::Registration, "ab-12 cDé", "AB0120CD0"},
        {KeyFilter::UpperCase, "abc zé-1", "ABC Zé-1"},
    };
    for (const auto& c : cases) {
        QString kept;
        for (QChar typed : c.typed) {
            const QChar k = FilteredKey(c.filter, typed);
            kept += k.isNull() ? QChar(u'0') : k;
        }
        EXPECT_EQ(kept, c.kept) << c.typed.toStdString();
    }
    // Backspace, Tab and Enter pass every filter: the user can still correct and leave the field.
    for (KeyFilter f : {KeyFilter::Registration, KeyFilter::UpperCase})
        for (QChar control : {QChar(8), QChar(9), QChar(13)})
            EXPECT_EQ(FilteredKey(f, control), control);
}
