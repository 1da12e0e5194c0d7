#pragma once
// What a used vehicle earns: the VAT contained in its margin, its gross and net margins.
namespace economics {

// The rate the margins are computed with when the server gives none.
inline constexpr double DefaultVatRate = 19.6;

struct MarginInputs {
    int Mode = 1; // position of the VAT mode in its list, 1-based; 2 = VAT recoverable (amounts before tax)
    double PrixVente = 0, PrixReprise = 0, TPVO = 0, PrixGarantie = 0;
    double Frevo = 0;                // total of the refurbishment costs
    double VatRate = DefaultVatRate; // percent
};

struct Margins {
    double Tva = 0;   // rounded to the cent, as shown
    double Brute = 0; // computed from the rounded VAT, unrounded
    double Nette = 0; // from the unrounded gross margin
};

Margins ComputeMargins(const MarginInputs& in);

} // namespace economics
