/*
 * Sums cost rows into per-type totals, both over all rows and over the rows dated before the first
 * day of the month after delivery. It also formats amounts for the grid and the total fields.
 * MonthEnd gives the cutoff that SumCosts compares each row's date against.
 */
#include "FrevoTotals.h"

#include "platform/AsciiCase.h"
#include "platform/DelphiNumbers.h"

#include <cmath>

namespace economics {

platform::TDateTime MonthEnd(platform::TDateTime delivery) {
    if (delivery == platform::kZeroDate) delivery = platform::Date();
    int year, month, day;
    platform::DecodeDate(delivery, year, month, day);
    // December rolls over to January of the next year: a delivery on 15/12 gives 01/01 of the
    // following year.
    return month == 12 ? platform::EncodeDate(year + 1, 1, 1) : platform::EncodeDate(year, month + 1, 1);
}

namespace {

double& slot(TypeTotals& totals, const QString& type) {
    if (type == u"FIXE") return totals.Fixe;
    if (type == u"INTERNE") return totals.Interne;
    if (type == u"EXTERNE") return totals.Externe;
    // Any other type, including the empty one, counts as a forecast.
    return totals.Prevision;
}

} // namespace

FrevoTotals SumCosts(const std::vector<CostRow>& rows, platform::TDateTime delivery) {
    const platform::TDateTime end = MonthEnd(delivery);
    const platform::TDateTime today = platform::Date();
    FrevoTotals t;
    for (const CostRow& row : rows) {
        const QString type = platform::asciiUpper(row.Type);
        double amount = 0;
        if (!platform::TryStrToFloat(row.Amount, amount)) amount = 0;
        const platform::TDateTime date = platform::StrToDateDef(row.Date, today);
        slot(t.All, type) += amount;
        t.All.Total += amount;
        if (date < end) {
            slot(t.EndOfMonth, type) += amount;
            t.EndOfMonth.Total += amount;
        }
    }
    return t;
}

QString TotalText(double total) {
    const QString text = platform::FormatAmount(total);
    return text == u"0.00" ? QString() : text;
}

QString AmountText(const QString& value) {
    double amount = 0;
    if (!platform::TryStrToFloat(value, amount)) return value;
    QString text = TotalText(amount);
    const qsizetype point = text.indexOf(u'.');
    const qsizetype firstDigit = text.startsWith(u'-') ? 1 : 0;
    // Blanks go in from the decimal point leftwards, each insert lying left of the earlier ones so
    // their positions hold: "-1234567.00" gives "-1 234 567.00". An empty text has no point and
    // gets no blanks.
    for (qsizetype at = point - 3; at > firstDigit; at -= 3)
        text.insert(at, u' ');
    return text;
}

} // namespace economics
