// Typed dates, whole numbers and amounts: read as meant, or refused with the reason; never changed.
#include "record/TypedEntry.h"

#include "platform/DelphiDate.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using record::ReadTypedEntry;

namespace {

// One row of a table of expected readings: the text as typed, what should be stored, and a
// fragment the refusal reason must contain.
struct Case {
    const char* typed;
    const char* stored;  // nullptr: refused
    const char* problem; // part of the reason when refused
};

// Reads every typed text with the same entry kind. An accepted row must yield exactly the stored
// text. A refused row must yield a reason containing the fragment and some advice. The fragment is
// ignored for accepted rows.
void expectCases(int tInfo, std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        // Tags each failure with the typed text, so a failing row in a long list can be found.
        SCOPED_TRACE(c.typed);
        const record::TypedEntry e = ReadTypedEntry(tInfo, QString::fromUtf8(c.typed));
        if (c.stored) {
            // On an unexpected refusal, the reason is printed to show why.
            EXPECT_TRUE(e.Accepted) << e.Problem.toStdString();
            EXPECT_EQ(e.Value, QString::fromUtf8(c.stored));
        } else {
            // On an unexpected acceptance, the value read is printed instead.
            EXPECT_FALSE(e.Accepted) << e.Value.toStdString();
            EXPECT_TRUE(e.Problem.contains(QString::fromUtf8(c.problem))) << e.Problem.toStdString();
            // Every refusal must also tell the user what to do, not only what is wrong.
            EXPECT_FALSE(e.Advice.isEmpty());
        }
    }
}

} // namespace

// Amounts accept blanks or no-break spaces between groups of three digits, a comma or a dot as the
// decimal mark, and outer blanks and a euro sign, which are dropped. Decimals are kept as typed,
// so "1250.500" is not shortened. A lone "€" reads as empty.
TEST(TypedEntry, AmountsAsFrenchDesksTypeThem) {
    // Refused as ambiguous: mixed conventions such as "1,250.00", dot groups not of three digits,
    // and "1.250", which fits both a thousands dot and a decimal point. "0.125" and "1250.500"
    // pass because no thousands reading fits them. "12 50" and "1234 567" fail because a blank
    // must separate groups of exactly three digits.
    expectCases(5, {
                       {"12 500", "12500", ""},
                       {"12\u00A0500,50", "12500.50", ""},
                       {"1 250 000", "1250000", ""},
                       {"12,50", "12.50", ""},
                       {"1250.50", "1250.50", ""},
                       {"12500,5", "12500.5", ""},
                       {" 12 500 € ", "12500", ""},
                       {"-3", "-3", ""},
                       {"+3", "3", ""},
                       {",5", "0.5", ""},
                       {"12,", "12", ""},
                       {"0.125", "0.125", ""},
                       {"1250.500", "1250.500", ""},
                       {"", "", ""},
                       {"1.250,00", "1250.00", ""},
                       {"12.500,50 €", "12500.50", ""},
                       {"1.250.000", "1250000", ""},
                       {"1.250.000,5", "1250000.5", ""},
                       {"1,250.00", nullptr, "ambigu"},
                       {"1.25,00", nullptr, "ambigu"},
                       {"1.2500,00", nullptr, "ambigu"},
                       {"1.250", nullptr, "ambigu"},
                       {"12x5", nullptr, "n'est pas un montant"},
                       {"12x5a0,5€", nullptr, "n'est pas un montant"},
                       {"1e3", nullptr, "n'est pas un montant"},
                       {"12 50", nullptr, "n'est pas un montant"},
                       {"1234 567", nullptr, "n'est pas un montant"},
                       {"-", nullptr, "n'est pas un montant"},
                       {".", nullptr, "n'est pas un montant"},
                       {"--3", nullptr, "n'est pas un montant"},
                       {"€", "", ""},
                   });
}

// Whole numbers allow only blanks between groups, so "95.000" is refused where an amount would
// take it. Leading zeros stay, as "01000" shows.
TEST(TypedEntry, WholeNumbersTakeThousandsBlanksButNoSeparator) {
    expectCases(4, {
                       {"95 000", "95000", ""},
                       {"-12", "-12", ""},
                       {"01000", "01000", ""},
                       {"", "", ""},
                       {"95.000", nullptr, "n'est pas un nombre entier"},
                       {"12,5", nullptr, "n'est pas un nombre entier"},
                       {"12A", nullptr, "n'est pas un nombre entier"},
                       {"12 €", nullptr, "n'est pas un nombre entier"},
                   });
}

TEST(TypedEntry, DatesMustExistAndBeWhole) {
    // The clock is fixed because a two-digit year such as "26" is completed to "2026", and the
    // result must not depend on the day the test runs.
    platform::SetClock([] { return QDateTime(QDate(2026, 12, 12), QTime(9, 0)); });
    // Underscores are unfilled mask positions. A fully blank mask reads as empty, and "1_" reads
    // as day 1. A mask only partly filled is refused as incomplete. Days, months or years that do
    // not exist are refused, including 29 February in a non-leap year.
    expectCases(1, {
                       {"01/06/2026", "01/06/2026", ""},
                       {"1_/06/2026", "01/06/2026", ""},
                       {"01/06/26__", "01/06/2026", ""},
                       {"29/02/2024", "29/02/2024", ""},
                       {"__/__/____", "", ""},
                       {"", "", ""},
                       {"31/02/2026", nullptr, "n'existe pas"},
                       {"29/02/2025", nullptr, "n'existe pas"},
                       {"01/13/2026", nullptr, "n'existe pas"},
                       {"00/06/2026", nullptr, "n'existe pas"},
                       {"01/__/____", nullptr, "incomplète"},
                       {"01/06/____", nullptr, "incomplète"},
                       {"01/06/202_", nullptr, "incomplète"},
                       {"__/06/2026", nullptr, "incomplète"},
                       {"01/06/0206", nullptr, "année"},
                       {"1/6/x", nullptr, "n'est pas une date"},
                   });
    // Hands SetClock an empty function, undoing the fixed clock. EXPECT failures do not stop the
    // test, so this line is reached even when a row fails.
    platform::SetClock({});
}

TEST(TypedEntry, TextsAreTakenAsTheyAre) {
    // Free text is stored unchanged, digits and accents included.
    expectCases(2, {{"12x5 l'été", "12x5 l'été", ""}, {"", "", ""}});
}

TEST(TypedEntry, FrenchTelephoneNumbersAndEmailAddresses) {
    using record::ContactRule;
    // Contacts are read by rule rather than by an entry kind number, so they get their own table
    // of the same shape.
    const struct {
        ContactRule rule;
        const char* typed;
        const char* stored;  // nullptr: refused
        const char* problem; // part of the reason when refused
    } cases[] = {
        {ContactRule::Mobile, "06 12 34 56 78", "0612345678", ""},
        {ContactRule::Mobile, "06.12.34.56.78", "0612345678", ""},
        {ContactRule::Mobile, "06-12-34-56-78", "0612345678", ""},
        {ContactRule::Mobile, "0712345678", "0712345678", ""},
        {ContactRule::Mobile, "+33 6 12 34 56 78", "0612345678", ""},
        {ContactRule::Mobile, "+33612345678", "0612345678", ""},
        {ContactRule::Mobile, "0033 6 12 34 56 78", "0612345678", ""},
        {ContactRule::Mobile, "+33 06 12 34 56 78", "0612345678", ""},
        {ContactRule::Mobile, " ", "", ""},
        {ContactRule::Mobile, "06 12 34 56 7a", nullptr, "n'est pas un numéro de téléphone"},
        {ContactRule::Mobile, "612345678", nullptr, "n'a pas dix chiffres"},
        {ContactRule::Mobile, "06 12 34 56 78 9", nullptr, "n'a pas dix chiffres"},
        {ContactRule::Mobile, "01 23 45 67 89", nullptr, "n'est pas un numéro de mobile"},
        {ContactRule::Mobile, "+44 20 7946 0958", nullptr, "n'est pas un numéro français"},
        {ContactRule::Telephone, "01 23 45 67 89", "0123456789", ""},
        {ContactRule::Telephone, "09.87.65.43.21", "0987654321", ""},
        {ContactRule::Telephone, "06 12 34 56 78", "0612345678", ""},
        {ContactRule::Telephone, "00 12 34 56 78", nullptr, "n'est pas un numéro français"},
        {ContactRule::Telephone, "1234567890", nullptr, "n'est pas un numéro français"},
        {ContactRule::Telephone, "01/23/45/67/89", nullptr, "n'est pas un numéro de téléphone"},
        {ContactRule::Email, "marie.dupont@exemple.fr", "marie.dupont@exemple.fr", ""},
        {ContactRule::Email, " Marie.Dupont+garage@mail.exemple.com ", "Marie.Dupont+garage@mail.exemple.com",
         ""},
        {ContactRule::Email, "", "", ""},
        {ContactRule::Email, "pas-un-email", nullptr, "n'est pas une adresse e-mail"},
        {ContactRule::Email, "marie@exemple", nullptr, "n'est pas une adresse e-mail"},
        {ContactRule::Email, "marie dupont@exemple.fr", nullptr, "n'est pas une adresse e-mail"},
        {ContactRule::Email, "marie@@exemple.fr", nullptr, "n'est pas une adresse e-mail"},
        {ContactRule::Email, "marie..dupont@exemple.fr", nullptr, "n'est pas une adresse e-mail"},
        {ContactRule::Email, "marié@exemple.fr", nullptr, "n'est pas une adresse e-mail"},
    };
    // Same check as expectCases, but each row brings its own rule. Mobiles drop blanks, dots and
    // dashes and turn "+33" or "0033" into a leading 0, even when a 0 follows "+33". They must
    // then have ten digits starting 06 or 07. Telephones take any ten digits starting 01 to 09.
    // E-mail addresses are trimmed and keep their case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const record::TypedEntry e = record::ReadContact(c.rule, QString::fromUtf8(c.typed));
        if (c.stored) {
            EXPECT_TRUE(e.Accepted) << e.Problem.toStdString();
            EXPECT_EQ(e.Value, QString::fromUtf8(c.stored));
        } else {
            EXPECT_FALSE(e.Accepted) << e.Value.toStdString();
            EXPECT_TRUE(e.Problem.contains(QString::fromUtf8(c.problem))) << e.Problem.toStdString();
            EXPECT_FALSE(e.Advice.isEmpty());
        }
    }
}
