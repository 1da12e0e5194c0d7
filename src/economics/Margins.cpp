#include "Margins.h"

#include <cmath>

namespace economics {

namespace {

// Rounded as "0.00" shows it, then read back.
double cents(double value) {
    return std::round(value * 100.0) / 100.0;
}

} // namespace

Margins ComputeMargins(const MarginInputs& in) {
    const double rate = in.VatRate / 100.0;
    const double base = in.PrixVente - in.PrixReprise;
    Margins m;
    // The VAT contained in a margin that includes it; none when the margin is before tax.
    m.Tva = in.Mode == 2 ? 0.0 : cents(base / (1.0 + rate) * rate);
    m.Brute = base + in.TPVO - m.Tva;
    if (in.Mode == 2) m.Brute /= 1.0 + rate;
    m.Nette = m.Brute - in.Frevo - in.PrixGarantie;
    return m;
}

} // namespace economics
