// Cost totals, VAT and margins, treasury and settlement dates, on the figures a dealership checks.
#include "economics/FrevoTotals.h"
#include "economics/Margins.h"
#include "economics/Treasury.h"
#include "platform/DelphiNumbers.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace economics;
using platform::EncodeDate;

namespace {

// Results are compared as the two-decimal text the screens show, not as doubles, so a value a
// fraction of a cent off still matches its expected string.
QString shown(double value) {
    return platform::FormatAmount(value);
}

} // namespace

// With 10000 sold and 8000 taken back, the base is 2000. In mode 1 at 19.6, VAT is 2000 / 1.196 *
// 0.196 = 327.76 and gross is 2000 - 327.76 = 1672.24. Net then takes off the 500 of costs and the
// 200 of warranty, giving 972.24. At 20 the same steps give 333.33, 1666.67 and 966.67.
TEST(Margins, VatGrossAndNetAsTheMarginSheetShowsThem) {
    MarginInputs in;
    in.PrixVente = 10000;
    in.PrixReprise = 8000;
    in.Frevo = 500;
    in.PrixGarantie = 200;
    const struct {
        int mode;
        double rate;
        const char *tva, *brute, *nette;
    } cases[] = {
        {1, 19.6, "327.76", "1672.24", "972.24"},
        {0, 19.6, "327.76", "1672.24", "972.24"}, // no mode chosen reads as the first
        {2, 19.6, "0.00", "1672.24", "972.24"},   // 2000 / 1.196, net from the unrounded gross
        {1, 20.0, "333.33", "1666.67", "966.67"},
        {2, 20.0, "0.00", "1666.67", "966.67"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " rate " << c.rate);
        in.Mode = c.mode;
        in.VatRate = c.rate;
        const Margins m = ComputeMargins(in);
        EXPECT_EQ(shown(m.Tva), c.tva);
        EXPECT_EQ(shown(m.Brute), c.brute);
        EXPECT_EQ(shown(m.Nette), c.nette);
    }
    // The gross margin takes the VAT as shown, to the cent: 1000.05 / 1.196 * 0.196 = 163.887...
    in.Mode = 1;
    in.VatRate = DefaultVatRate;
    // Here the TPVO of 0.004 joins the gross margin, and the VAT is taken off already rounded to
    // 163.89; EXPECT_DOUBLE_EQ holds the gross to that exact sum.
    in.PrixVente = 1000.05;
    in.PrixReprise = 0;
    in.TPVO = 0.004;
    EXPECT_EQ(shown(ComputeMargins(in).Tva), "163.89");
    EXPECT_DOUBLE_EQ(ComputeMargins(in).Brute, 1000.05 + 0.004 - 163.89);
}

TEST(FrevoTotals, ByTypeAndUpToTheEndOfTheDeliveryMonth) {
    // The clock is fixed on 20/06/2009, so the row whose date does not parse counts as June, after
    // the March cut-off.
    platform::SetClock([] { return QDateTime(QDate(2009, 6, 20), QTime(10, 0)); });
    const std::vector<CostRow> rows = {
        {"Fixe", "150.00", "15/03/2009"}, {"interne", "100", "31/03/2009"}, {"EXTERNE", "40.5", "01/04/2009"},
        {"", "10", "02/03/2009"},         {"Peinture", "5", "02/03/2009"},  {"interne", "x", "02/03/2009"},
        {"interne", "7", "pas une date"}, // today: after March
    };
    // Type names match in any case. The blank and unknown types (10 and 5) go to Prevision, and
    // the amount "x" adds nothing, so Interne is 100 + 7. Delivery on 15/03 puts the bound at
    // 01/04, which leaves out the external 40.5 and the undated 7: 150 + 100 + 15 = 265.
    const FrevoTotals t = SumCosts(rows, EncodeDate(2009, 3, 15));
    EXPECT_DOUBLE_EQ(t.All.Fixe, 150);
    EXPECT_DOUBLE_EQ(t.All.Interne, 107);
    EXPECT_DOUBLE_EQ(t.All.Externe, 40.5);
    EXPECT_DOUBLE_EQ(t.All.Prevision, 15);
    EXPECT_DOUBLE_EQ(t.All.Total, 312.5);
    EXPECT_DOUBLE_EQ(t.EndOfMonth.Fixe, 150);
    EXPECT_DOUBLE_EQ(t.EndOfMonth.Interne, 100);
    EXPECT_DOUBLE_EQ(t.EndOfMonth.Externe, 0);
    EXPECT_DOUBLE_EQ(t.EndOfMonth.Prevision, 15);
    EXPECT_DOUBLE_EQ(t.EndOfMonth.Total, 265);
    // Without a delivery date the month is this one.
    EXPECT_EQ(MonthEnd(0), EncodeDate(2009, 7, 1));
    EXPECT_EQ(MonthEnd(EncodeDate(2009, 12, 31)), EncodeDate(2010, 1, 1));
    // A total at zero, or within rounding noise of it, shows blank.
    EXPECT_EQ(TotalText(0), "");
    EXPECT_EQ(TotalText(100.0 - 100.0 + 1e-12), "");
    EXPECT_EQ(TotalText(-12.5), "-12.50");
    for (const auto& [stored, shown] : {std::pair{"12500.5", "12 500.50"},
                                        {"-1234567", "-1 234 567.00"},
                                        {"999", "999.00"},
                                        {"0.00", ""},
                                        {"", ""},
                                        {"abc", "abc"}})
        EXPECT_EQ(AmountText(stored), shown) << stored;
    platform::SetClock({});
}

TEST(Treasury, DueDatesOfANewVehicle) {
    // A bought vehicle is due at the earlier of its due date and five days after delivery; a
    // declared delivery counts only when earlier, and availability stands in for a missing
    // delivery. For example, 10/05 + 5 = 15/05 beats a due date of 20/05 but loses to 12/05.
    const auto d = [](int day, int month) { return EncodeDate(2009, month, day); };
    const struct {
        const char* what;
        TreasuryDates in;
        TDateTime expected;
    } cases[] = {
        {"bought, due 12/05", {d(10, 5), 0, 0, d(12, 5), d(2, 5)}, d(12, 5)},
        {"bought, due 20/05", {d(10, 5), 0, 0, d(20, 5), d(2, 5)}, d(15, 5)},
        {"declared delivered 08/05", {d(10, 5), 0, d(8, 5), d(20, 5), d(2, 5)}, d(13, 5)},
        {"declared after the delivery", {d(10, 5), 0, d(12, 5), d(20, 5), d(2, 5)}, d(15, 5)},
        {"availability stands for delivery", {0, d(10, 5), 0, d(20, 5), d(2, 5)}, d(15, 5)},
        {"not bought: the delivery", {d(10, 5), 0, 0, d(20, 5), 0}, d(10, 5)},
        {"not bought nor delivered: the due date", {0, 0, 0, d(20, 5), 0}, d(20, 5)},
        {"bought, no due date", {d(10, 5), 0, 0, 0, d(2, 5)}, d(15, 5)},
        {"nothing", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TreasuryDate(c.in), c.expected);
    }
}

TEST(Treasury, SettlementDelays) {
    // A bare number is the default delay, and the other entries are "type : days" matched in any
    // case. LOA's entry has no number and gives 10, not 45.
    const QStringList list = {"45", "CREDIT : 60", "LOA : quinze", "Leasing : 20"};
    const struct {
        const char* type;
        int days;
    } cases[] = {{"Credit", 60}, {"LEASING", 20}, {"LOA", 10}, {"COMPTANT", 45}, {"", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(DelaiFinancement(&list, c.type), c.days);
    }
    const QStringList noDefault = {"Credit : 60", "comptant"};
    EXPECT_EQ(DelaiFinancement(&noDefault, "COMPTANT"), 30);
    EXPECT_EQ(DelaiFinancement(nullptr, "CREDIT"), 0);

    // A group is paid at the end of the month thirty days on.
    EXPECT_EQ(SettlementDate(EncodeDate(2009, 5, 10), &list, "CREDIT", "groupe"), EncodeDate(2009, 6, 30));
    EXPECT_EQ(SettlementDate(EncodeDate(2009, 5, 1), &list, "CREDIT", "GROUPE"), EncodeDate(2009, 5, 31));
    // Other destinations add the type's delay: 10/05 + 60 days = 09/07. A null list adds nothing,
    // and a zero start date stays zero.
    EXPECT_EQ(SettlementDate(EncodeDate(2009, 5, 10), &list, "CREDIT", "SOCIETES"), EncodeDate(2009, 7, 9));
    EXPECT_EQ(SettlementDate(EncodeDate(2009, 5, 10), nullptr, "CREDIT", ""), EncodeDate(2009, 5, 10));
    EXPECT_EQ(SettlementDate(0, &list, "CREDIT", "GROUPE"), 0);
}
