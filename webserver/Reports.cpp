/*
 * Builds the PDF of one printed sheet for a vehicle or a customer. runReportPDF parses the
 * selection, picks the sheet by report name, loads the record's first row with firstRow and clears
 * it when the account does not reach its dealership. The chosen sheet then lays out blocks on a
 * PdfPage: each Fields, Table or Paragraph call returns the y below its block, which places the
 * next one. Values stay text as the client reads them; number and amountText turn them into
 * figures and back, FrenchAmount formats them for print, and failures become French HTML pages
 * from errorPage.
 */
#include "webserver/Reports.h"

#include "economics/Margins.h"
#include "webserver/PdfPage.h"
#include "webserver/RecordScripts.h"
#include "webserver/Text.h"

#include <functional>
#include <map>

namespace webserver {
namespace {

using Row = std::map<std::string, std::string>;

// Every column of the first row of a query, as the client reads values; empty when none.
Row firstRow(Connection& c, const std::string& sql, long long id) {
    // Binds the id to the first placeholder; each caller's SQL has exactly one.
    auto q = c.query(sql);
    q.bind(1, id);
    Row row;
    // Columns are keyed by name, so a later column named like an earlier one (possible with v.* or
    // t.* plus joined columns) replaces it. An empty map is how callers learn that no row matched.
    if (q.step())
        for (int i = 0; i < q.columns(); ++i)
            row[q.name(i)] = q.text(i);
    return row;
}

// The caller's function builds each row's cells already formatted as the table prints them
// (amounts, kilometres).
std::vector<std::vector<std::string>> rows(Connection& c, const std::string& sql, long long id,
                                           const std::function<std::vector<std::string>(Query&)>& cells) {
    auto q = c.query(sql);
    q.bind(1, id);
    std::vector<std::vector<std::string>> out;
    while (q.step())
        out.push_back(cells(q));
    return out;
}

// A missing column reads as empty, so a sheet prints a blank rather than failing.
std::string field(const Row& row, const char* name) {
    const auto it = row.find(name);
    return it == row.end() ? std::string() : it->second;
}

// Empty or unreadable text counts as 0; std::stod reads a leading number, so "12 km" gives 12.
double number(const std::string& text) {
    try {
        return text.empty() ? 0.0 : std::stod(text);
    } catch (const std::exception&) {
        return 0.0;
    }
}

std::string amountText(double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", value);
    // Two decimals; a tiny negative such as -0.001 prints "-0.00" and is shown as "0.00".
    return std::string(buf) == "-0.00" ? "0.00" : buf;
}

// Empty parts are skipped together with their separator: {"A", "", "B"} gives "A B", not "A  B".
std::string joined(std::initializer_list<std::string> parts, const char* separator = " ") {
    std::string out;
    for (const std::string& p : parts) {
        if (p.empty()) continue;
        if (!out.empty()) out += separator;
        out += p;
    }
    return out;
}


// Loads the vehicle with its dealership name, VAT rate, seller name and TotalFrevo, the sum of its
// costs' MontantHT (0 when it has none). The LEFT JOINs keep the vehicle even without a
// Concessions or OptDates row.
const char* const kVehicle =
    "SELECT v.*, c.Nom AS \"NomConcession\", o.Opt_TauxTVA,"
    " (SELECT coalesce(sum(MontantHT), 0) FROM [tVO - Frevo] f WHERE f.idVO = v.idVO)"
    " AS \"TotalFrevo\", (SELECT cNom FROM Staff s WHERE s.idCom = v.idCom) AS \"Vendeur\""
    " FROM tVehicles v LEFT JOIN Concessions c ON c.Concession = v.Concession"
    " LEFT JOIN OptDates o ON o.Concession = v.Concession WHERE v.idVO = ?";

// A list box's stored value ";CLIMA;GPS;" as a sheet reads it: "CLIMA, GPS".
std::string listText(const std::string& stored) {
    std::string out, item;
    // The appended ";" flushes the last item; empty items from doubled separators are dropped, so
    // "A;;B" gives "A, B".
    for (char ch : stored + ";") {
        if (ch != ';') {
            item += ch;
            continue;
        }
        if (!item.empty()) out += (out.empty() ? "" : ", ") + item;
        item.clear();
    }
    return out;
}

// Version joins version and type with a dash; the "cv" and "km" units are added only to values
// present, so an empty CV or KMS stays blank.
std::vector<std::pair<std::string, std::string>> identity(const Row& v, const char* numberLabel) {
    return {{numberLabel, field(v, "NVO")},
            {"Marque", field(v, "InfoMarque")},
            {"Modèle", field(v, "InfoModele")},
            {"Version", joined({field(v, "InfoVersion"), field(v, "InfoTypeVersion")}, " — ")},
            {"Couleur", field(v, "InfoCouleur")},
            {"Carrosserie", field(v, "InfoCarrosserie")},
            {"Énergie", field(v, "InfoEnergie")},
            {"Boîte", field(v, "InfoBoite")},
            {"Puissance", field(v, "CV").empty() ? "" : field(v, "CV") + " cv"},
            {"Kilométrage", field(v, "KMS").empty() ? "" : FrenchAmount(field(v, "KMS"), false) + " km"},
            {"1re mise en circ.", field(v, "MEC")},
            {"Immatriculation", field(v, "Immatriculation")}};
}

std::string vehicleTitle(const Row& v) {
    return joined({field(v, "InfoMarque"), field(v, "InfoModele"), field(v, "InfoVersion")});
}

void commercialSheet(PdfPage& page, const Row& v, const PhotoStore& photos, bool demonstration, bool second) {
    const double x = PdfPage::Margin, width = PdfPage::Width - 2 * PdfPage::Margin;
    page.Header(field(v, "NomConcession") + " — site de " + field(v, "Site"),
                demonstration ? "Véhicule de démonstration" : "Véhicule d'occasion", vehicleTitle(v));
    // The photo file is NomImage plus ".jpg"; no name or no such file gives an empty photo.
    const std::string photo = field(v, "NomImage").empty() ? "" : photos.read(field(v, "NomImage") + ".jpg").value_or("");
    page.Photo(x + width - 250, 96, 250, 188, photo);
    double y = page.Fields(x, 96, width - 266, "Le véhicule", identity(v, demonstration ? "N° VD" : "N° VO"));
    // The photo ends at 96 + 188 = 284, so y is pushed to at least 296 to start the next blocks
    // below it even when the identity block is shorter.
    y = std::max(y, 296.0);
    // Only the second demonstration sheet shows the catalogue price, and the discount only when 0
    // < price < catalogue: 25000 and 22000 give "3000.00" before FrenchAmount.
    if (demonstration && second) {
        const double catalogue = number(field(v, "PrixCatalogue")), price = number(field(v, "PrixVente"));
        y = page.Fields(x, y, width / 2, "Prix",
                        {{"Prix catalogue", FrenchAmount(field(v, "PrixCatalogue"))},
                         {"Remise", catalogue > price && price > 0 ? FrenchAmount(amountText(catalogue - price)) : ""}});
    }
    y = page.Figure(x, y + 6, width, "Prix de vente TTC", FrenchAmount(field(v, "PrixVente")));
    std::vector<std::pair<std::string, std::string>> equipment;
    // Each equipment list box becomes one line, kept only when it holds a code; the whole section
    // is left out when none does.
    for (const auto& [name, label] : {std::pair{"InfoEquiInterieur", "Intérieur"}, {"InfoEquiExterieur", "Extérieur"},
                                      {"InfoEquiSecurite", "Sécurité"}, {"InfoOptions", "Options"},
                                      {"InfoComplement", "Complément"}})
        if (const std::string codes = listText(field(v, name)); !codes.empty()) equipment.emplace_back(label, codes);
    if (!equipment.empty()) y = page.Fields(x, y + 6, width, "Équipements", equipment);
    if (!field(v, "TypeGarantie").empty())
        y = page.Fields(x, y + 6, width, "Garantie",
                        {{"Type", field(v, "TypeGarantie")}, {"Durée", field(v, "DureeGarantie")}});
    if (!field(v, "Observations").empty()) page.Paragraph(x, y + 8, width, field(v, "Observations"));
    page.Footer("Fiche commerciale — " + field(v, "NomConcession") + " — vendeur : " +
                (field(v, "Vendeur").empty() ? "—" : field(v, "Vendeur")) + " — imprimée le " + today() +
                " — prix TTC, sous réserve de vente");
}

void marginSheet(PdfPage& page, Connection& c, const Row& v, long long idVO) {
    const double x = PdfPage::Margin, width = PdfPage::Width - 2 * PdfPage::Margin;
    page.Header(field(v, "NomConcession") + " — site de " + field(v, "Site"), "Feuille de marge",
                "VO n° " + field(v, "NVO") + " — " + vehicleTitle(v));
    economics::MarginInputs in;
    // An empty or 0 ModeTVA is taken as mode 1, any other value truncated to an integer; only mode
    // 2 is labelled as recoverable VAT.
    const long long mode = field(v, "ModeTVA").empty() ? 1 : static_cast<long long>(number(field(v, "ModeTVA")));
    in.Mode = mode == 0 ? 1 : static_cast<int>(mode);
    in.PrixVente = number(field(v, "PrixVente"));
    in.PrixReprise = number(field(v, "PrixReprise"));
    in.TPVO = number(field(v, "TPVO"));
    in.PrixGarantie = number(field(v, "PrixGarantie"));
    // Rounding the costs total to cents before the computation keeps the margins consistent with
    // the Total Frevo printed below them.
    in.Frevo = number(amountText(number(field(v, "TotalFrevo"))));
    // The dealership's rate replaces the inputs' default only when positive, so a missing OptDates
    // row keeps the default.
    if (const double rate = number(field(v, "Opt_TauxTVA")); rate > 0) in.VatRate = rate;
    const economics::Margins m = economics::ComputeMargins(in);
    const std::string vatMode = in.Mode == 2 ? "TVA récupérable (HT)" : "TVA sur marge";
    double left = page.Fields(x, 96, width / 2 - 10, "Le véhicule",
                              {{"Immatriculation", field(v, "Immatriculation")},
                               {"1re mise en circ.", field(v, "MEC")},
                               {"Kilométrage", FrenchAmount(field(v, "KMS"), false)},
                               {"Date d'entrée", field(v, "DateEntree")},
                               {"Date de livraison", field(v, "DateLivraison")},
                               {"Destination", field(v, "Destination")},
                               {"Acheteur", field(v, "Acheteur")}});
    double right = page.Fields(x + width / 2 + 10, 96, width / 2 - 10, "Prix",
                               {{"Mode TVA", vatMode},
                                {"Prix de vente", FrenchAmount(amountText(in.PrixVente))},
                                {"Prix de reprise", FrenchAmount(amountText(in.PrixReprise))},
                                {"TPVO", FrenchAmount(amountText(in.TPVO))},
                                {"Prix de la garantie", FrenchAmount(amountText(in.PrixGarantie))}});
    // Both columns start at 96; the next block starts 8 below the taller of the two.
    double y = std::max(left, right) + 8;
    y = page.Paragraph(x, y, width, "Frais de remise en état", 10.5, true) + 4;
    const auto costs = rows(c,
                            "SELECT DateFrevo, LibelleFrevo, NomFournisseur, NFacture, TypeFrevo, MontantHT"
                            " FROM [tVO - Frevo] WHERE idVO = ? ORDER BY DateFrevo, idFrevo",
                            idVO, [](Query& q) {
                                return std::vector<std::string>{q.text(0), q.text(1), q.text(2), q.text(3), q.text(4),
                                                                FrenchAmount(q.text(5))};
                            });
    // The column widths add up to 523, as in both tables of the customer sheet; only the amount
    // column has its flag set.
    y = page.Table(y, {"Date", "Libellé", "Fournisseur", "Facture", "Type", "Montant HT"}, {66, 130, 130, 62, 58, 77},
                   {false, false, false, false, false, true}, costs) + 10;
    y = page.Fields(x, y, width, "Marges (TVA " + FrenchAmount(amountText(in.VatRate), false) + " %)",
                    {{"TVA sur marge", FrenchAmount(amountText(m.Tva))},
                     {"Marge brute", FrenchAmount(amountText(m.Brute))},
                     {"Total Frevo", FrenchAmount(amountText(in.Frevo))}});
    page.Figure(x, y + 6, width, "Marge nette", FrenchAmount(amountText(m.Nette)));
    page.Footer("Feuille de marge — document interne — imprimée le " + today());
}

// The name joins title, last name and first name, skipping empty ones. Two columns of details
// follow, then the customer's vehicles in idTVO order and the follow-up actions newest first, with
// the staff name taken from Staff.
void customerSheet(PdfPage& page, Connection& c, const Row& cl, long long idClient) {
    const double x = PdfPage::Margin, width = PdfPage::Width - 2 * PdfPage::Margin;
    const std::string name = joined({field(cl, "CliCivilite"), field(cl, "CliNom"), field(cl, "CliPrenom")});
    page.Header(field(cl, "NomConcession") + " — site de " + field(cl, "Site"), "Fiche client", name);
    const double left = page.Fields(
        x, 96, width / 2 - 10, "Coordonnées",
        {{"Adresse", joined({field(cl, "CliAdresse1"), field(cl, "CliAdresse2")}, ", ")},
         {"Ville", joined({field(cl, "CliCP"), field(cl, "CliVille"), field(cl, "CliPays")})},
         {"Mobile", field(cl, "CliMobile")},
         {"Domicile", field(cl, "CliTelDom")},
         {"Bureau", field(cl, "CliTelBur")},
         {"E-mail", field(cl, "CliEmail")}});
    const double right = page.Fields(x + width / 2 + 10, 96, width / 2 - 10, "Le client",
                                     {{"Né(e) le", field(cl, "CliDateNaissance")},
                                      {"Situation", field(cl, "CliSituationFamille")},
                                      {"Enfants", field(cl, "CliNbEnfants")},
                                      {"Profession", field(cl, "CliProfession")},
                                      {"Suivi par", field(cl, "Suivi")},
                                      {"Client depuis le", field(cl, "DateCreation")}});
    double y = std::max(left, right) + 8;
    y = page.Paragraph(x, y, width, "Véhicules", 10.5, true) + 4;
    y = page.Table(y, {"Marque", "Modèle", "Version", "Immatriculation", "MEC", "Km"}, {80, 80, 150, 88, 66, 59},
                   {false, false, false, false, false, true},
                   rows(c,
                        "SELECT InfoMarque, InfoModele, InfoTypeVersion, Immatriculation, MEC, KMS FROM TVehiclesKundor"
                        " WHERE idClient = ? ORDER BY idTVO",
                        idClient,
                        [](Query& q) {
                            return std::vector<std::string>{q.text(0), q.text(1), q.text(2), q.text(3), q.text(4),
                                                            FrenchAmount(q.text(5), false)};
                        })) +
        10;
    y = page.Paragraph(x, y, width, "Suivi", 10.5, true) + 4;
    page.Table(y, {"Date", "Par", "Commentaire", "Relance"}, {66, 110, 281, 66}, {false, false, false, false},
               rows(c,
                    "SELECT a.DateAction, s.cNom, a.CommentaireAction, a.DateRelance FROM tActions a"
                    " LEFT JOIN Staff s ON s.idCom = a.idCom WHERE a.idClient = ? ORDER BY a.DateAction DESC, a.idAction DESC",
                    idClient, [](Query& q) {
                        return std::vector<std::string>{q.text(0), q.text(1), q.text(2), q.text(3)};
                    }));
    page.Footer("Fiche client — " + field(cl, "NomConcession") + " — imprimée le " + today());
}

} // namespace

ReportAnswer errorPage(int status, const std::string& title, const std::string& detail) {
    // Only <, > and & are replaced, the text going into element content: "a<b" becomes "a&lt;b".
    const auto escaped = [](std::string s) {
        std::string out;
        for (char ch : s)
            out += ch == '<' ? "&lt;" : ch == '>' ? "&gt;" : ch == '&' ? "&amp;" : std::string(1, ch);
        return out;
    };
    return {status, "text/html; charset=UTF-8",
            "<!DOCTYPE html><html lang=\"fr\"><head><meta charset=\"utf-8\"><title>" + escaped(title) +
                "</title></head><body><h1>" + escaped(title) + "</h1><p>" + escaped(detail) + "</p></body></html>"};
}

ReportAnswer runReportPDF(Database& db, const PhotoStore& photos, const std::string& select,
                          const std::string& name, const std::optional<accounts::Account>& who) {
    // The key is the text before the first '='; without '=' the key is the whole selection and id
    // stays unset, so the request gets 400.
    const auto equals = select.find('=');
    const std::string key = select.substr(0, equals);
    // identifier accepts digits only, so "idVO=12a" also gives no id and a 400.
    const auto id = equals == std::string::npos ? std::nullopt : identifier(select.substr(equals + 1));
    const bool vehicleReport = name == "VO - Fiche Commerciale" || name == "VD - Fiche Commerciale" ||
                               name == "VD - Fiche Commerciale2" || name == "VO - Feuille de Marge";
    // An unknown report name is answered 404 before the selection is looked at.
    if (!vehicleReport && name != "Fiche Kundor")
        return errorPage(404, "Fiche inconnue", "Le serveur ne connaît pas la fiche « " + name + " ».");
    if (!id || key != (vehicleReport ? "idVO" : "idClient"))
        return errorPage(400, "Fiche non demandée correctement",
                         "La fiche « " + name + " » attend rptSelect=" + (vehicleReport ? "idVO" : "idClient") +
                             "=<numéro> (reçu : « " + select + " »).");
    const long long n = *id;
    auto conn = db.acquire();
    PdfPage page;
    if (vehicleReport) {
        Row v = firstRow(*conn, kVehicle, n);
        // A record outside the account's reach is cleared, so it gets the same 404 as a number
        // that does not exist.
        if (!v.empty() && !accounts::reachesRecord(who, v["Concession"])) v.clear();
        if (v.empty())
            return errorPage(404, "Véhicule introuvable", "Aucun véhicule n'a le numéro interne " + std::to_string(n) + ".");
        // Tested first, since the margin sheet's name also starts with "VO". For the others, 'D'
        // in second position marks a demonstration vehicle and a final '2' the second version: "VD
        // - Fiche Commerciale2" gives the demonstration sheet with prices.
        if (name == "VO - Feuille de Marge")
            marginSheet(page, *conn, v, n);
        else
            commercialSheet(page, v, photos, name[1] == 'D', name.back() == '2');
    } else {
        Row cl = firstRow(
            *conn,
            "SELECT t.*, c.Nom AS \"NomConcession\", (SELECT cNom FROM Staff s WHERE s.idCom = t.idCom) AS "
            "\"Suivi\""
            " FROM tClients t LEFT JOIN Concessions c ON c.Concession = t.Concession WHERE t.idClient = ?",
            n);
        if (!cl.empty() && !accounts::reachesRecord(who, cl["Concession"])) cl.clear();
        if (cl.empty()) return errorPage(404, "Client introuvable", "Aucun client n'a le numéro " + std::to_string(n) + ".");
        customerSheet(page, *conn, cl, n);
    }
    // Each sheet is one page, and the whole PDF is the body.
    return {200, "application/pdf", page.Pdf()};
}

} // namespace webserver
