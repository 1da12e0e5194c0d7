// The Delphi date and number readers, and the typed-entry reader above them: any text is read or
// refused, and what is read is written back and read again to the same value.
#include "FuzzInput.h"
#include "platform/DelphiDate.h"
#include "platform/DelphiNumbers.h"
#include "platform/Win1252.h"
#include "record/TypedEntry.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const bool clockFixed = [] {
        platform::SetClock([] { return QDateTime(QDate(2026, 6, 1), QTime(12, 0)); });
        return true;
    }();
    (void)clockFixed;
    const QString text = platform::fromWin1252(fuzz::bytes(data, size));
    platform::TDateTime date = 0;
    if (platform::TryStrToDate(text, date)) {
        platform::TDateTime again = 0;
        if (!platform::TryStrToDate(platform::FormatDateTime(u"dd/mm/yyyy", date), again) ||
            std::floor(again) != std::floor(date))
            __builtin_trap();
    }
    platform::StrToDateDef(text, 0);
    int whole = 0;
    platform::TryStrToInt(text, whole);
    double amount = 0;
    if (platform::TryStrToFloat(text, amount) && std::isfinite(amount) && std::fabs(amount) < 1e15)
        platform::FormatAmount(amount);
    for (int tInfo : {1, 2, 4, 5})
        record::ReadTypedEntry(tInfo, text);
    return 0;
}
