/*
 * Computes a new vehicle's treasury date from its order dates, and its settlement date from the
 * delivery date, a financing delay list and the destination.
 */
#include "Treasury.h"

#include "platform/AsciiCase.h"
#include "platform/DelphiNumbers.h"

#include <algorithm>

namespace economics {

TDateTime TreasuryDate(const TreasuryDates& d) {
    const TDateTime delivery = d.Delivery();
    if (d.Achat == 0) return delivery != 0 ? delivery : d.Echeance;
    if (d.DeclareLivre != 0) return (delivery != 0 ? std::min(d.DeclareLivre, delivery) : d.DeclareLivre) + 5;
    // Without a purchase due date nothing bounds the five days.
    if (delivery != 0 && (d.Echeance == 0 || delivery + 5 <= d.Echeance)) return delivery + 5;
    return d.Echeance;
}

int DelaiFinancement(const QStringList* delayList, const QString& financingType) {
    if (financingType.isEmpty() || !delayList) return 0;
    const QString prefix = platform::asciiUpper(financingType) + QStringLiteral(" : ");
    int delay = 0;
    bool set = false;
    for (const QString& item : *delayList) {
        const QString text = platform::asciiUpper(item);
        // Only the first item supplies the default, even when it is itself a "TYPE : days" entry
        // that is not a number.
        if (!set) {
            delay = platform::StrToIntDef(text, 30);
            set = true;
        }
        // For the list ["45", "CREDIT : 60"], type "credit" gives 60 and any other type gives 45.
        if (text.startsWith(prefix)) return platform::StrToIntDef(QStringView(text).mid(prefix.size()), 10);
    }
    return delay;
}

int DelaiDestination(TDateTime base) {
    const auto month = [](TDateTime date) {
        int y, m, d;
        platform::DecodeDate(date, y, m, d);
        return m;
    };
    int delay = 30;
    // The delay grows past 30 until the next day starts a new month: from 10 January in a non-leap
    // year, day 30 is 9 February and the loop stops at 28 February, 49 days.
    while (month(base + delay) == month(base + delay + 1))
        ++delay;
    return delay;
}

TDateTime SettlementDate(TDateTime delivery, const QStringList* delayList, const QString& financingType,
                         const QString& destination) {
    if (delivery == 0) return 0;
    int delay = DelaiFinancement(delayList, financingType);
    if (platform::asciiUpper(destination) == u"GROUPE") delay = DelaiDestination(delivery);
    return delivery + delay;
}

} // namespace economics
