#pragma once
// When a new vehicle's money is due: the treasury date of its purchase and the settlement date of
// its sale. Dates are day counts, 0 = none.
#include "platform/DelphiDate.h"

#include <QStringList>

namespace economics {

using platform::TDateTime;

struct TreasuryDates {
    TDateTime Livraison = 0, Disponibilite = 0, DeclareLivre = 0, Echeance = 0, Achat = 0;
    // The delivery date, or the availability date while there is none.
    TDateTime Delivery() const { return Livraison != 0 ? Livraison : Disponibilite; }
};

// A vehicle bought and not yet declared delivered is due five days after its delivery, at the
// latest on the purchase due date; declared delivered, five days after the earlier of the two.
TDateTime TreasuryDate(const TreasuryDates& d);

// The settlement delay of a financing type from the list "TypeFinancementDelai" (its texts in
// upper case, in order): a plain number first is the default (30 when not a number), then entries
// "TYPE : days" (10 when the days are not a number). No list, or no type: 0.
int DelaiFinancement(const QStringList* delayList, const QString& financingType);
// The days from `base`, at least 30, to the last day of a month.
int DelaiDestination(TDateTime base);
// The delivery date plus the financing delay, or for a "GROUPE" destination the end of the month
// thirty days on; 0 without delivery date.
TDateTime SettlementDate(TDateTime delivery, const QStringList* delayList, const QString& financingType,
                         const QString& destination);

} // namespace economics
