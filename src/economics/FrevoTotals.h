#pragma once
// The refurbishment costs summed by type, over all rows and over the rows dated before the end of
// the delivery month.
#include "platform/DelphiDate.h"

#include <QString>
#include <vector>

namespace economics {

struct CostRow {
    QString Type;   // "FIXE", "INTERNE", "EXTERNE" in any case; anything else is a forecast
    QString Amount; // "." decimal; not a number counts as 0
    QString Date;   // "dd/mm/yyyy"; not a date counts as today
};

struct TypeTotals {
    double Fixe = 0, Interne = 0, Externe = 0, Prevision = 0, Total = 0;
};

struct FrevoTotals {
    TypeTotals All;
    TypeTotals EndOfMonth; // rows dated before the first day of the month after the delivery
};

// The first day of the month after `delivery` (today when it is 0).
platform::TDateTime MonthEnd(platform::TDateTime delivery);

FrevoTotals SumCosts(const std::vector<CostRow>& rows, platform::TDateTime delivery);

// "0.00", or empty for exactly 0.
QString TotalText(double total);
// An amount of a cost row as the grid shows it: "12 500.50" (a blank between thousands), empty for
// 0; a text that is no number as it is.
QString AmountText(const QString& value);

} // namespace economics
