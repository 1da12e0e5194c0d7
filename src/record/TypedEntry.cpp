/*
 * Checks and normalises what a user typed in a record field: dates, whole numbers, amounts, French
 * phone numbers and e-mail addresses. Each reader trims the blanks, and empty input is accepted as
 * an empty value. A reader returns either the accepted value in one canonical form or a refusal
 * carrying a French problem and a French advice for the user. ReadTypedEntry picks the reader from
 * the field's tInfo and ReadContact picks it from a ContactRule. TypedDate turns a typed date into
 * a day number, and FieldCaption names a field in messages.
 */
#include "TypedEntry.h"

#include "platform/DelphiDate.h"

#include <QDate>
#include <QRegularExpression>

namespace record {
namespace {

// The no-break space and the narrow no-break space count as blanks because French text separates
// thousands with them.
bool isBlank(QChar c) {
    return c == u' ' || c == u'\u00A0' || c == u'\u202F';
}

QString trimmedBlanks(QStringView text) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin).toString();
}

// Only ASCII digits pass, so digits from other scripts are refused.
bool isAsciiDigit(QChar c) {
    return c.unicode() >= '0' && c.unicode() <= '9';
}

TypedEntry accepted(const QString& value) {
    return {true, value, {}, {}};
}

TypedEntry refused(const char* problem, const char* advice) {
    return {false, {}, QString::fromUtf8(problem), QString::fromUtf8(advice)};
}

const char* const kDateAdvice = "tapez le jour, le mois et l'année, par exemple 01062026 ou 01/06/2026";

TypedEntry readDate(const QString& typed) {
    // The mask's placeholders and blanks are no text: "1_/06/2026" is the first of June.
    QString text;
    for (QChar c : typed)
        if (c != u'_' && !isBlank(c)) text += c;
    // A mask left blank reads as "//" once its placeholders are dropped, and it counts as no date.
    if (text.isEmpty() || text == u"//") return accepted({});
    const QStringList parts = text.split(u'/');
    if (parts.size() != 3) return refused("n'est pas une date", kDateAdvice);
    for (const QString& part : parts)
        for (QChar c : part)
            if (!isAsciiDigit(c)) return refused("n'est pas une date", kDateAdvice);
    const qsizetype yearDigits = parts[2].size();
    if (parts[0].isEmpty() || parts[0].size() > 2 || parts[1].isEmpty() || parts[1].size() > 2 ||
        (yearDigits != 2 && yearDigits != 4))
        return refused("est une date incomplète", kDateAdvice);
    platform::TDateTime date = 0;
    // The parts may be shaped right and still name no day, such as "31/02/2026". Here the platform
    // conversion decides.
    if (!platform::TryStrToDate(text, date)) return refused("n'existe pas dans le calendrier", kDateAdvice);
    int year, month, day;
    platform::DecodeDate(date, year, month, day);
    if (year < 1900 || year > 2099)
        return refused("a une année improbable", "tapez une année de 1900 à 2099");
    // The accepted value is rewritten through DateToStr, so "1/6/26" comes back in the platform's
    // date format.
    return accepted(platform::DateToStr(date));
}

} // namespace

// Empty input and refused input both give 0, so a caller cannot tell them apart.
double TypedDate(const QString& text) {
    const TypedEntry entry = readDate(text);
    return entry.Accepted ? platform::StrToDateDef(entry.Value, 0) : 0;
}

namespace {

// Digits with blanks between groups of three ("12 500"), returned without the blanks; empty
// when the blanks are not thousands separators.
bool readGroupedDigits(QStringView text, QString& digits) {
    // Example: "12 500" gives "12500", while "12 50" and "1234 567" are refused because their
    // groups are not three digits long.
    digits.clear();
    qsizetype groupLength = 0;
    bool grouped = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (isAsciiDigit(c)) {
            digits += c;
            ++groupLength;
        } else if (isBlank(c)) {
            // One blank, after a first group of one to three digits or a group of three.
            if (groupLength == 0 || groupLength > 3 || (grouped && groupLength != 3)) return false;
            grouped = true;
            groupLength = 0;
        } else {
            return false;
        }
    }
    return !grouped || groupLength == 3;
}

const char* const kAmountAdvice =
    "tapez des chiffres, avec une virgule ou un point avant les centimes, par exemple 12 500,50";
const char* const kIntegerAdvice = "tapez des chiffres seulement, par exemple 95 000";

TypedEntry readNumber(const QString& typed, bool amount) {
    QString text = trimmedBlanks(typed);
    // A trailing euro sign is allowed on amounts only, together with the blanks before it.
    if (amount && text.endsWith(u'€')) text = trimmedBlanks(QStringView(text).chopped(1));
    if (text.isEmpty()) return accepted({});
    const char* notANumber = amount ? "n'est pas un montant" : "n'est pas un nombre entier";
    const char* advice = amount ? kAmountAdvice : kIntegerAdvice;
    QString sign;
    if (text.front() == u'-' || text.front() == u'+') {
        if (text.front() == u'-') sign = QStringLiteral("-");
        text.remove(0, 1);
    }
    // Points between groups of three, as French desks write thousands, when nothing else can be
    // meant: a comma follows for the cents ("1.250,00"), or there are two of them ("1.250.000").
    if (amount) {
        static const QRegularExpression pointGroups(QStringLiteral("^\\d{1,3}(\\.\\d{3})+(,\\d*)?$"));
        // "1.250,00" loses its point and becomes "1250,00". A lone "1.250" keeps its point and is
        // judged by the rule below.
        if (pointGroups.match(text).hasMatch() && (text.contains(u',') || text.count(u'.') > 1))
            text.remove(u'.');
    }
    qsizetype separator = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u',' && text[i] != u'.') continue;
        if (!amount) return refused(notANumber, advice);
        // "1,250.00", "1.25,5": which one is the decimal separator is a guess.
        if (separator >= 0)
            return refused("est ambigu", "tapez un seul séparateur, avant les centimes, "
                                         "par exemple 1250,00");
        separator = i;
    }
    const QStringView whole = separator < 0 ? QStringView(text) : QStringView(text).left(separator);
    const QStringView fraction = separator < 0 ? QStringView() : QStringView(text).mid(separator + 1);
    QString wholeDigits;
    if (!readGroupedDigits(whole, wholeDigits)) return refused(notANumber, advice);
    for (QChar c : fraction)
        if (!isAsciiDigit(c)) return refused(notANumber, advice);
    if (wholeDigits.isEmpty() && fraction.isEmpty()) return refused(notANumber, advice);
    // "1.250" is a thousand and a quarter in France and one and a quarter elsewhere.
    if (separator >= 0 && text[separator] == u'.' && fraction.size() == 3 && !whole.contains(u' ') &&
        wholeDigits.size() <= 3 && wholeDigits.toInt() != 0)
        return refused("est ambigu", "tapez 1250 pour un millier, ou 1,25 avec une virgule");
    // Leading zeros stay: a whole-number field may hold a code.
    QString value = sign + (wholeDigits.isEmpty() ? QStringLiteral("0") : wholeDigits);
    // The value always uses a point before the decimals and drops the blanks: "-12 500,50" gives
    // "-12500.50" and ",5" gives "0.5".
    if (!fraction.isEmpty()) value += u'.' + fraction.toString();
    return accepted(value);
}

const char* const kPhoneAdvice = "tapez dix chiffres, par exemple 06 12 34 56 78";

TypedEntry readPhone(const QString& typed, bool mobile) {
    QString text = trimmedBlanks(typed);
    if (text.isEmpty()) return accepted({});
    bool international = false;
    for (const QString& prefix : {QStringLiteral("+33"), QStringLiteral("0033")})
        if (text.startsWith(prefix)) {
            text.remove(0, prefix.size());
            international = true;
            break;
        }
    if (text.startsWith(u'+'))
        return refused("n'est pas un numéro français", "tapez un numéro commençant par 0 ou par +33");
    QString digits;
    for (QChar c : text) {
        if (isAsciiDigit(c))
            digits += c;
        else if (!isBlank(c) && c != u'.' && c != u'-')
            return refused("n'est pas un numéro de téléphone", kPhoneAdvice);
    }
    // "+33 06 12 34 56 78" keeps the 0 it stands for: the number meant is still plain.
    if (international && !(digits.size() == 10 && digits.front() == u'0')) digits.prepend(u'0');
    if (digits.size() != 10) return refused("n'a pas dix chiffres", kPhoneAdvice);
    // A second digit of 0 is refused, since 01 to 09 are the only prefixes taken.
    if (digits[0] != u'0' || digits[1] == u'0')
        return refused("n'est pas un numéro français", "tapez un numéro commençant par 01 à 09, ou par +33");
    if (mobile && digits[1] != u'6' && digits[1] != u'7')
        return refused("n'est pas un numéro de mobile", "tapez un numéro commençant par 06 ou 07");
    return accepted(digits);
}

TypedEntry readEmail(const QString& typed) {
    const QString text = trimmedBlanks(typed);
    if (text.isEmpty()) return accepted({});
    // Letters without accents, digits and the usual signs before the "@"; a domain of named parts
    // and a last part of letters after it.
    static const QRegularExpression address(
        QStringLiteral("^[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+(\\.[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+)*"
                       "@([A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?\\.)+[A-Za-z]{2,}$"));
    // The address is kept exactly as typed once trimmed, with no change of case.
    if (!address.match(text).hasMatch())
        return refused("n'est pas une adresse e-mail",
                       "tapez une adresse de la forme nom@domaine.fr, sans blanc ni accent");
    return accepted(text);
}

} // namespace

TypedEntry ReadContact(ContactRule rule, const QString& text) {
    switch (rule) {
    case ContactRule::Telephone:
        return readPhone(text, false);
    case ContactRule::Mobile:
        return readPhone(text, true);
    case ContactRule::Email:
        return readEmail(text);
    case ContactRule::None:
        break;
    }
    return accepted(text);
}

// tInfo 1 reads a date, 4 a whole number and 5 an amount. Every other value, negative ones
// included, is accepted unchanged.
TypedEntry ReadTypedEntry(int tInfo, const QString& text) {
    switch (tInfo) {
    case 1:
        return readDate(text);
    case 4:
        return readNumber(text, false);
    case 5:
        return readNumber(text, true);
    default:
        return accepted(text);
    }
}

// Colons are removed from the caption, and when nothing is left the field's own name stands in.
QString FieldCaption(const TsDesc& desc) {
    QString caption = desc.txtInfo;
    caption.remove(u':');
    caption = caption.trimmed();
    return caption.isEmpty() ? desc.FieldName : caption;
}

} // namespace record
