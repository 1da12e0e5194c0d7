/*
 * Builds the message for a date outside its limits, turns a date into a year-and-week code, and
 * filters typed keys for registration and upper-case fields.
 */
#include "InputRules.h"

#include "platform/AsciiCase.h"

namespace record {

QString DateLimitMessage(const QString& caption, platform::TDateTime lower, platform::TDateTime upper) {
    const auto quoted = [](platform::TDateTime d) { return u'"' + platform::DateToStr(d) + u'"'; };
    QString text = QStringLiteral("La valeur du champ \"") + caption + QStringLiteral("\" ");
    // Both limits nonzero gives a range. Only the upper limit gives "inférieure". Any other case
    // quotes the lower limit.
    if (lower != 0 && upper != 0)
        text += QStringLiteral("doit être comprise entre le ") + quoted(lower) + QStringLiteral(" et le ") +
                quoted(upper);
    else if (upper != 0)
        text += QStringLiteral("doit être inférieure au ") + quoted(upper);
    else
        text += QStringLiteral("doit être supérieure au ") + quoted(lower);
    return text;
}

QString WeekCode(const QString& text) {
    if (text.isEmpty()) return {};
    // Text that cannot be read falls back to 1/1/1900, which gives "1900s00".
    const platform::TDateTime d = platform::StrToDateDef(text, platform::EncodeDate(1900, 1, 1));
    int year = 0, month = 0, day = 0;
    platform::DecodeDate(d, year, month, day);
    const platform::TDateTime first = platform::EncodeDate(year, 1, 1);
    // Day 1 of the count (31/12/1899) was a Sunday: 1 Sunday .. 7 Saturday.
    const int weekday = (int(first) - 1) % 7 + 1;
    // Weeks begin on Sunday, and the days before the year's first Sunday are week 00. For example,
    // 1/1/1900 has serial 2, so its weekday is 2 (Monday) and it falls in week 00. 7/1/1900 gives
    // (6 + 1) / 7 = 1, which is week 01.
    const int week = (int(d) - int(first) + weekday - 1) / 7;
    return QString::number(year) + u's' + QStringLiteral("%1").arg(week, 2, 10, QLatin1Char('0'));
}

QChar FilteredKey(KeyFilter filter, QChar typed) {
    // Control characters and DEL go through unchanged in both filters.
    if (typed.unicode() < 0x20 || typed.unicode() == 0x7f) return typed;
    const char16_t c = typed.unicode();
    const bool digit = c >= u'0' && c <= u'9';
    const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    const QChar upper = platform::asciiUpper(QStringView(&typed, 1)).front();
    switch (filter) {
    case KeyFilter::Registration:
        // A registration takes only ASCII digits and letters, upper-cased. Anything else gives an
        // empty QChar.
        return digit || letter ? upper : QChar();
    case KeyFilter::UpperCase:
        return upper;
    }
    return typed;
}

} // namespace record
