/*
 * Holds the control layouts of the record's sheets as constant tables of rows and hands them out
 * by sheet index. Each row gives a control's kind, its name, the name of the control it sits in
 * (empty for the sheet itself), its left, top, width and height, and for some rows a caption and a
 * longer description. SheetTable maps a zero-based sheet index to its table and returns an empty
 * span for an index with none. RecordButtonsTable gives the separate one-row table of
 * kRecordButtons. The tables are constexpr arrays at namespace scope, so every span returned stays
 * valid for the whole run.
 */
#include "SheetTables.h"

namespace record {
namespace {

using platform::ControlRow;
using K = platform::ControlKind;

// Places are those of the demo descriptors in pixels; a caption sits left of its control (or
// above a list box), where the descriptor's left puts it.
// Used vehicle: identity, dates and financing, prices and warranty; the margin sheet button.
constexpr ControlRow kSheet01[] = {
    {K::Button, "czFeuilleMarge", "", 812, 420, 166, 28, "Feuille de Marge",
     "impression de la feuille de marge"},
    {K::Number, "cNVO", "", 124, 10, 186, 21},
    {K::Combo, "cSite", "", 124, 36, 186, 21},
    {K::Combo, "cidCom", "", 124, 62, 186, 21},
    {K::Combo, "cInfoMarque", "", 124, 88, 186, 21},
    {K::Combo, "cInfoModele", "", 124, 114, 186, 21},
    {K::OneLineMemo, "cInfoVersion", "", 124, 140, 186, 21},
    {K::Combo, "cInfoCouleur", "", 124, 166, 186, 21},
    {K::Combo, "cInfoCarrosserie", "", 124, 192, 186, 21},
    {K::Combo, "cInfoEnergie", "", 124, 218, 186, 21},
    {K::Combo, "cInfoBoite", "", 124, 244, 186, 21},
    {K::Combo, "cInfoOrigine", "", 124, 270, 186, 21},
    {K::Number, "cCV", "", 124, 296, 186, 21},
    {K::Number, "cKMS", "", 124, 322, 186, 21},
    {K::Edit, "cImmatriculation", "", 124, 348, 186, 21},
    {K::Date, "cMEC", "", 124, 374, 186, 21},
    {K::Date, "cDateEntree", "", 478, 10, 160, 21},
    {K::Date, "cDateOrdre", "", 478, 36, 160, 21},
    {K::Date, "cDateLivraison", "", 478, 62, 160, 21},
    {K::Date, "cDateDisponibilite", "", 478, 88, 160, 21},
    {K::Date, "cDatePresFinancement", "", 478, 114, 160, 21},
    {K::Date, "cDatePaiement", "", 478, 140, 160, 21},
    {K::Combo, "cDestination", "", 478, 166, 160, 21},
    {K::Combo, "cAcheteur", "", 478, 192, 160, 21},
    {K::Combo, "cTypeFinancement", "", 478, 218, 160, 21},
    {K::Number, "cVFinancement", "", 478, 244, 160, 21},
    {K::Number, "cComFinPrevue", "", 478, 270, 160, 21},
    {K::Number, "cComFinRecue", "", 478, 296, 160, 21},
    {K::Edit, "cNomImage", "", 478, 322, 160, 21},
    {K::Combo, "cModeTVA", "", 812, 10, 166, 21},
    {K::Number, "cPrixReprise", "", 812, 36, 166, 21},
    {K::Number, "cPrixVente", "", 812, 62, 166, 21},
    {K::Number, "cTPVO", "", 812, 88, 166, 21},
    {K::Number, "cMontantReprise", "", 812, 114, 166, 21},
    {K::Number, "ccTVA", "", 812, 140, 166, 21},
    {K::Number, "cMBrute", "", 812, 166, 166, 21},
    {K::Number, "cTotFrevo", "", 812, 192, 166, 21},
    {K::Number, "cMNette", "", 812, 218, 166, 21},
    {K::Combo, "cTypeGarantie", "", 812, 244, 166, 21},
    {K::Combo, "cDureeGarantie", "", 812, 270, 166, 21},
    {K::Number, "cPrixGarantie", "", 812, 296, 166, 21},
    {K::Date, "cDateValidationGarantie", "", 812, 322, 166, 21},
    {K::Number, "cMtComIntermediaire", "", 812, 348, 166, 21},
    {K::Number, "cMtComVendeur", "", 812, 374, 166, 21},
};

// Demonstration vehicle, with its options list: hidden until its button opens it.
constexpr ControlRow kSheet02[] = {
    {K::Number, "cVDNVO", "", 124, 10, 186, 21},
    {K::Combo, "cVDSite", "", 124, 36, 186, 21},
    {K::Combo, "cVDidCom", "", 124, 62, 186, 21},
    {K::Combo, "cVDInfoMarque", "", 124, 88, 186, 21},
    {K::Combo, "cVDInfoModele", "", 124, 114, 186, 21},
    {K::Combo, "cVDInfoTypeVersion", "", 124, 140, 186, 21},
    {K::OneLineMemo, "cVDInfoVersion", "", 124, 166, 186, 21},
    {K::Combo, "cVDStatutVD", "", 124, 192, 186, 21},
    {K::Combo, "cVDInfoCouleur", "", 478, 10, 160, 21},
    {K::Number, "cVDCV", "", 478, 36, 160, 21},
    {K::Number, "cVDKMS", "", 478, 62, 160, 21},
    {K::Edit, "cVDImmatriculation", "", 478, 88, 160, 21},
    {K::Date, "cVDMEC", "", 478, 114, 160, 21},
    {K::Number, "cVDPrixCatalogue", "", 478, 140, 160, 21},
    {K::Number, "cVDPrixVente", "", 812, 10, 166, 21},
    {K::Button, "czVDOptions", "", 812, 36, 166, 26, "Options", "sélection des options"},
    {K::ListBox, "cVDInfoOptions", "", 778, 4, 200, 330},
};

// New-vehicle order, its options list (hidden until its button opens it), the accounting panel and
// the reservation notice.
constexpr ControlRow kSheet03[] = {
    {K::Panel, "PanelCompta", "", 5, 312, 640, 128},
    {K::Label, "LbPanelCompta", "PanelCompta", 8, 4, 300, 18, "Suivi Comptabilité",
     "cliquer pour replier ou déplier le suivi comptable"},
    {K::Number, "cVNNVO", "", 124, 6, 186, 21},
    {K::Combo, "cVNSite", "", 124, 29, 186, 21},
    {K::Combo, "cVNidCom", "", 124, 52, 186, 21},
    {K::Combo, "cVNInfoMarque", "", 124, 75, 186, 21},
    {K::Combo, "cVNInfoModele", "", 124, 98, 186, 21},
    {K::Combo, "cVNInfoTypeVersion", "", 124, 121, 186, 21},
    {K::OneLineMemo, "cVNInfoVersion", "", 124, 144, 186, 21},
    {K::Combo, "cVNInfoCouleur", "", 124, 167, 186, 21},
    {K::Number, "cVNCV", "", 124, 190, 186, 21},
    {K::Edit, "cVNImmatriculation", "", 124, 213, 186, 21},
    {K::Date, "cVNMEC", "", 124, 236, 186, 21},
    {K::Combo, "cVNAcheteur", "", 124, 259, 186, 21},
    {K::Combo, "cVNStatutVN", "", 124, 282, 186, 21},
    {K::Date, "cVNDateOrdre", "", 478, 6, 160, 21},
    {K::Date, "cVNDateCdeVW", "", 478, 29, 160, 21},
    {K::Date, "cVNDateFabrication", "", 478, 52, 160, 21},
    {K::Label, "LbDateFabrication", "", 642, 55, 70, 16},
    {K::Date, "cVNDateDisponibilite", "", 478, 75, 160, 21},
    {K::Date, "cVNDateLivrMaxi", "", 478, 98, 160, 21},
    {K::Date, "cVNDateLivraison", "", 478, 121, 160, 21},
    {K::Date, "cVNDateDeclareLivre", "", 478, 144, 160, 21},
    {K::Date, "cVNDateFacture", "", 478, 167, 160, 21},
    {K::Date, "cVNDateDebutGarantie", "", 478, 190, 160, 21},
    {K::Date, "cVNDateAnnulation", "", 478, 213, 160, 21},
    {K::Date, "cVNDateUpdateCde", "", 478, 236, 160, 21},
    {K::Date, "cVNDatePresFinancement", "", 478, 259, 160, 21},
    {K::Date, "cVNDatePaiement", "", 812, 6, 166, 21},
    {K::Combo, "cVNDestination", "", 812, 29, 166, 21},
    {K::Combo, "cVNTypeFinancement", "", 812, 52, 166, 21},
    {K::Combo, "cVNTypeFinancementDelai", "", 812, 75, 166, 21},
    {K::Number, "cVNVFinancement", "", 812, 98, 166, 21},
    {K::Number, "cVNPrixCatalogue", "", 812, 121, 166, 21},
    {K::Number, "cVNPrixVente", "", 812, 144, 166, 21},
    {K::Number, "cVNReprPrix", "", 812, 167, 166, 21},
    {K::Number, "cVNMontantAcompte", "", 812, 190, 166, 21},
    {K::Number, "cVNSolde", "", 812, 213, 166, 21},
    {K::Number, "cVNComFinPrevue", "", 812, 236, 166, 21},
    {K::Number, "cVNComFinRecue", "", 812, 259, 166, 21},
    {K::Button, "czVNOptions", "", 812, 284, 166, 26, "Options", "sélection des options"},
    {K::ListBox, "cVNInfoOptions", "", 778, 4, 200, 330},
    {K::Number, "cVNMontantAchat", "PanelCompta", 150, 26, 150, 21},
    {K::Date, "cVNDateAchat", "PanelCompta", 150, 50, 150, 21},
    {K::Date, "cVNDateEcheance", "PanelCompta", 150, 74, 150, 21},
    {K::Combo, "cVNSituationAchat", "PanelCompta", 150, 98, 150, 21},
    {K::Date, "cVNDateEchTresorerie", "PanelCompta", 470, 26, 150, 21},
    {K::Date, "cVNDateEchReglement", "PanelCompta", 470, 50, 150, 21},
    {K::Date, "cVNDateRecFinancement", "PanelCompta", 470, 74, 150, 21},
    {K::Date, "cVNDateRecPaiement", "PanelCompta", 470, 98, 150, 21},
    {K::Label, "LbResa1", "", 5, 448, 320, 16},
    {K::Label, "LbResa2", "", 330, 448, 320, 16},
    {K::Label, "LbResa3", "", 5, 466, 320, 16},
    {K::Label, "LbResa4", "", 330, 466, 646, 16},
};

// Equipment lists.
constexpr ControlRow kSheet04[] = {
    {K::ListBox, "cInfoEquiInterieur", "", 10, 30, 201, 377},
    {K::ListBox, "cInfoEquiExterieur", "", 221, 30, 201, 377},
    {K::ListBox, "cInfoEquiSecurite", "", 432, 30, 201, 377},
    {K::ListBox, "cInfoComplement", "", 643, 30, 201, 145},
};

// Customer identity (the follow-up actions grid comes with its own room).
// Costs: the grid ngFrevo (made by its room at 8, 8, 924 x 300), then the totals by type, those up
// to the end of the delivery month on the left, all of them on the right.
constexpr ControlRow kSheet05[] = {
    {K::Label, "LbFrevoTotaux", "", 400, 318, 200, 18, "Frevo FDM et Totaux"},
    {K::Label, "LbFrevoFDM", "", 620, 318, 110, 18, "Fin de mois"},
    {K::Label, "LbFrevoTous", "", 740, 318, 110, 18, "Tous"},
    {K::Number, "cFrevoFixeFDM", "", 620, 340, 110, 21},
    {K::Number, "cFrevoFixe", "", 740, 340, 110, 21},
    {K::Number, "cFrevoIntFDM", "", 620, 364, 110, 21},
    {K::Number, "cFrevoInterne", "", 740, 364, 110, 21},
    {K::Number, "cFrevoExtFDM", "", 620, 388, 110, 21},
    {K::Number, "cFrevoExterne", "", 740, 388, 110, 21},
    {K::Number, "cFrevoPrevFDM", "", 620, 412, 110, 21},
    {K::Number, "cFrevoPrevision", "", 740, 412, 110, 21},
    {K::Number, "cFrevoTotFDM", "", 620, 436, 110, 21},
    {K::Number, "cFrevo", "", 740, 436, 110, 21},
};
// Customer identity, in two columns; where two rows sit closer than a control's height, the upper
// one is cut to the gap so that no frame hides under its neighbour. The SMS test beside the mobile.
constexpr ControlRow kSheet07[] = {
    {K::Combo, "aSite", "", 100, 1, 128, 22},
    {K::Combo, "aidCom", "", 232, 1, 128, 22},
    {K::Combo, "aCliCivilite", "", 100, 25, 90, 22},
    {K::Combo, "aCliOrigine", "", 270, 25, 90, 22},
    {K::OneLineMemo, "aCliNom", "", 100, 47, 260, 18},
    {K::OneLineMemo, "aCliPrenom", "", 100, 65, 260, 21},
    {K::OneLineMemo, "aCliAdresse1", "", 100, 87, 260, 18},
    {K::OneLineMemo, "aCliAdresse2", "", 100, 105, 260, 18},
    {K::Edit, "aCliCP", "", 100, 123, 61, 21},
    {K::Edit, "aCliVille", "", 161, 123, 145, 21},
    {K::Combo, "aCliPays", "", 306, 123, 54, 21},
    {K::Memo, "aCliObservations", "", 100, 144, 260, 60},
    {K::OneLineMemo, "aCliEmail", "", 492, 6, 260, 21},
    {K::OneLineMemo, "aCliMobile", "", 492, 30, 141, 20},
    {K::OneLineMemo, "aCliTelDom", "", 492, 50, 141, 21},
    {K::OneLineMemo, "aCliTelBur", "", 492, 71, 141, 21},
    {K::OneLineMemo, "aCliProfession", "", 492, 93, 260, 20},
    {K::OneLineMemo, "aCliEmployeur", "", 492, 113, 260, 21},
    {K::Date, "aCliDateNaissance", "", 492, 139, 90, 20},
    {K::Combo, "aCliSituationFamille", "", 492, 159, 90, 22},
    {K::Number, "aCliNbEnfants", "", 492, 183, 63, 20},
    {K::Button, "JvXPBtnSMS", "", 666, 30, 48, 20, "SMS", "envoi d'un SMS pour test"},
};

// Fields of the customer's selected vehicle, right of the vehicles grid.
constexpr ControlRow kSheet08[] = {
    {K::Combo, "vTypeVO", "", 530, 8, 140, 21},
    {K::Date, "vDateOrdre", "", 530, 34, 140, 21},
    {K::Combo, "vSite", "", 530, 60, 140, 21},
    {K::Combo, "vInfoMarque", "", 530, 86, 140, 21},
    {K::Combo, "vInfoModele", "", 530, 112, 140, 21},
    {K::OneLineMemo, "vInfoVersion", "", 530, 138, 140, 21},
    {K::Edit, "vInfoTypeVersion", "", 530, 164, 140, 21},
    {K::Date, "vMEC", "", 530, 190, 140, 21},
    {K::Edit, "vImmatriculation", "", 530, 216, 140, 21},
    {K::Number, "vKMS", "", 530, 242, 140, 21},
    {K::Date, "vDateFinGarantie", "", 530, 268, 140, 21},
    {K::Combo, "vTypeFinancement", "", 530, 294, 140, 21},
    {K::Combo, "vAbbrFinancement", "", 830, 8, 150, 21},
    {K::Number, "vMensualiteFinancement", "", 830, 34, 150, 21},
    {K::Date, "vDateFinFinancement", "", 830, 60, 150, 21},
    {K::Edit, "vLieuEntretien1", "", 830, 86, 150, 21},
    {K::Edit, "vLieuEntretien2", "", 830, 112, 150, 21},
    {K::Date, "vDateLastSAV", "", 830, 138, 150, 21},
    {K::Date, "vDateNextSAV", "", 830, 164, 150, 21},
    {K::Number, "vKmLastSAV", "", 830, 190, 150, 21},
    {K::Number, "vKmNextSAV", "", 830, 216, 150, 21},
    {K::Combo, "vSatisfVehicle", "", 830, 242, 150, 21},
    {K::Combo, "vSatisfSAV", "", 830, 268, 150, 21},
    {K::Button, "JvXPBtnNewVehicle", "", 5, 420, 170, 28, "Nouveau véhicule",
     "ajout d'un véhicule du client"},
};

// Next purchase: wished types, segments, bodies, fuels (kept hidden) and models, the other makes
// and models wished, and its dates.
constexpr ControlRow kSheet09[] = {
    {K::ListBox, "cPAPATypeVO", "", 10, 30, 110, 436},
    {K::ListBox, "cPAPASegment", "", 128, 30, 110, 436},
    {K::ListBox, "cPAPACarrosserie", "", 246, 30, 110, 436},
    {K::ListBox, "cPAPAChoix1", "", 364, 30, 110, 436},
    {K::ListBox, "cPAPAChoix2", "", 482, 30, 110, 436},
    {K::ListBox, "cPAPAEnergie", "", 600, 30, 110, 436},
    {K::Label, "LbPAAutresModeles", "", 722, 12, 200, 16, "Autres Modèles:"},
    {K::Combo, "cPAPAMarque1", "", 722, 30, 125, 21},
    {K::Combo, "cPAPAModele1", "", 855, 30, 125, 21},
    {K::Combo, "cPAPAMarque2", "", 722, 56, 125, 21},
    {K::Combo, "cPAPAModele2", "", 855, 56, 125, 21},
    {K::Date, "cPAPADateSpirit", "", 855, 110, 125, 21},
    {K::Date, "cPACliDateProchainAchat", "", 855, 136, 125, 21},
};
// One label, placed on no panel at 718, 42 and 156 x 28. Its caption sends the user to the options
// list on the vehicle's own tab rather than listing the options here.
constexpr ControlRow kRecordButtons[] = {
    {K::Label, "LbInfoOptions", "", 718, 42, 156, 28, "Options : voir la liste",
     "options du véhicule, dans la liste de son onglet"},
};

} // namespace

// Sheet n, counted from 0, gets kSheet0 followed by n + 1, so SheetTable(6) returns kSheet07 with
// its 22 rows. A caller needs no bounds check of its own: each index without a table, index 5
// included, gets an empty span, which a caller reading the rows meets as zero controls.
std::span<const ControlRow> SheetTable(int sheetIndex) {
    switch (sheetIndex) {
    // The margin sheet button comes first in the array but is placed at 812, 420, under the price
    // column, whose last field starts at 374 and ends at 395.
    case 0:
        return kSheet01;
    // The options list at 778, 4 is 200 x 330, so it spans 778 to 978 and 4 to 334. That area
    // covers the right column (812 to 978) with its price field and its own Options button, which
    // is why the list stays hidden until the button opens it.
    case 1:
        return kSheet02;
    // The rows whose parent is "PanelCompta" have places that fit inside the panel's 640 x 128,
    // not inside the sheet. For example, cVNDateRecPaiement at 470, 98 ends at 620, 119. The four
    // LbResa labels are fetched by these exact names on sheet 2 by TTabSwitch, so renaming a row
    // here or moving it to another sheet breaks that lookup.
    case 2:
        return kSheet03;
    // The four lists start 211 px apart (10, 221, 432, 643) and are 201 wide, leaving a 10 px gap
    // between neighbours. The complement list is cut to 145 tall where the others are 377.
    case 3:
        return kSheet04;
    // The two labels at 620 and 740 head the value columns, and the rows below step by 24 px from
    // 340 to 436. Each row pairs a month-end total (…FDM) on the left with the total over all
    // costs on the right, the last row being the grand totals.
    case 4:
        return kSheet05;
    // Index 5 has no case, so that sheet gets no rows from here. For kSheet07, a worked instance
    // of its own rule: aCliNom at 47 is 18 tall because aCliPrenom starts at 65, 18 px lower.
    case 6:
        return kSheet07;
    // Two columns of fields, at 530 (140 wide) and at 830 (150 wide), with rows 26 px apart. The
    // new-vehicle button sits apart at 5, 420, below the vehicles grid.
    case 7:
        return kSheet08;
    // The six lists stand 118 px apart and are 110 wide, all 436 tall. cPAPAEnergie, at 600, is
    // the fuels list that its comment says is kept hidden.
    case 8:
        return kSheet09;
    // Negative indices, 5 and anything above 8 land here.
    default:
        return {};
    }
}

// Returns a span of one row over kRecordButtons, independent of any sheet index.
std::span<const ControlRow> RecordButtonsTable() {
    return kRecordButtons;
}

} // namespace record
