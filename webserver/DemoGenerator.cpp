/*
 * Fills a SQLite database that already holds reference lists, dealerships, sites, users and staff
 * with invented customers, actions, owned vehicles, stock vehicles, costs, photo links and
 * reservations. Generator reads the lists once in its constructor; run() then walks the
 * dealerships, drawing customers first and then vehicles that may take one of them as buyer. Fixed
 * showcase rows and the stored order figures come after the random draws, so they do not shift the
 * sequence. Every random value comes from one seeded Rng, so the order of calls decides every
 * record; only reservation deadlines follow the real clock.
 */
#include "webserver/DemoGenerator.h"

#include "webserver/PhotoGenerator.h"
#include "webserver/PhotoLink.h"
#include "webserver/Text.h"

#include <sqlite3.h>

#include <cstdio>
#include <cctype>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace webserver::demo {
namespace {

// A fixed-seed generator, so that every demo database holds the same records.
struct Rng {
    std::uint32_t state;
    // Linear congruential step modulo 2^32 through unsigned wrap-around; the shift drops the eight
    // weakest low bits, leaving 24-bit values.
    std::uint32_t next() { return (state = state * 1103515245u + 12345u) >> 8; }
    // Result in [0, n); n of zero or less yields 0, still consuming no draw.
    int below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
    template <typename T> const T& pick(const std::vector<T>& v) { return v[static_cast<std::size_t>(below(static_cast<int>(v.size())))]; }
    // below(100) < percent, so chance(40) is true for 40 of the 100 possible values.
    bool chance(int percent) { return below(100) < percent; }
};

// Days since 1970-01-01 <-> ISO date.
std::string isoDate(long days) {
    // Shifts the epoch to a March 1 of year zero so that leap days fall at the end of each year; 0
    // gives 1970-01-01.
    days += 719468;
    // An era is 400 years of 146097 days; for negative days, subtracting 146096 makes the division
    // round down.
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long doe = days - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp counts months from March (0) to February (11); m maps back to 1..12 and y gains one for
    // January and February.
    const long mp = (5 * doy + 2) / 153;
    const long d = doy - (153 * mp + 2) / 5 + 1;
    const long m = mp < 10 ? mp + 3 : mp - 9;
    const long y = yoe + era * 400 + (m <= 2);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04ld-%02ld-%02ld", y, m, d);
    return buf;
}

// The demo's "today": records are dated before it. Reservations follow the real clock instead,
// so that the demo always shows some that are running.
constexpr long kDemoToday = 20787; // 2026-11-30

// Whole UTC days since 1970-01-01, truncated.
long realToday() { return static_cast<long>(std::time(nullptr) / 86400); }

std::vector<std::string> column(SqliteConnection& c, const std::string& sql, const std::string& arg = {}) {
    std::vector<std::string> out;
    auto q = c.query(sql);
    // An empty arg leaves the parameter unbound rather than binding an empty text.
    if (!arg.empty()) q.bind(1, arg);
    while (q.step()) out.push_back(q.text(0));
    return out;
}

std::vector<std::string> list(SqliteConnection& c, const std::string& type) {
    // Rows whose text is ".." are left out; items keep RubricIndex order, and some are "code :
    // label" pairs that code() splits.
    return column(c, "SELECT RubricText FROM ListRubrics WHERE RubricType=? AND RubricText<>'..' ORDER BY RubricIndex",
                  type);
}

// One member of a dealership's staff: Site is matched by substring in staffOf.
struct Staffer {
    std::string idCom, site, name;
};

struct Dealership {
    std::string code;
    // Sites sorted by name and users by id, so picks are repeatable.
    std::vector<std::string> sites, users;
    std::vector<Staffer> staff;
    std::vector<std::pair<std::string, std::string>> models;                   // used makes and models
    std::vector<std::tuple<std::string, std::string, std::string>> versions;  // new: make, model, version
};

struct Customer {
    // The rowid insert returned; name is "SURNAME First", written into a vehicle's Acheteur.
    long long id;
    std::string name, site;
};

// Fixed pools drawn with pick; since values are bound as parameters, "O'NEIL" needs no escaping.
const std::vector<std::string> kSurnames = {
    "ARNOLDI", "BERTELOT", "CARMINAT", "DELVAUX", "ESTRADE", "FONTENAC", "GAUDRIL", "HERVOUET", "ISAMBERT",
    "JOUVENEL", "LAMBRET", "MARCHAIS", "NOVELLE", "OUDRAIN", "PASQUIER", "QUENTRIC", "RAVENEL", "SORBIER",
    "TALMONT", "URVOY", "VAUDREY", "WARTEL", "DUPONT", "LEFRANC", "MOREAUX", "O'NEIL"};
const std::vector<std::string> kFirstNames = {"Jean", "Marie", "Luc", "Sophie", "Hélène", "Paul", "Chloé", "Marc",
                                              "Anne", "Jérôme", "Claire", "Thomas", "Léa", "Hugo", "Inès", "Noël"};
const std::vector<std::pair<std::string, std::string>> kTowns = {
    {"59000", "LILLE"}, {"59100", "ROUBAIX"}, {"62300", "LENS"},  {"62000", "ARRAS"},
    {"59500", "DOUAI"}, {"59400", "CAMBRAI"}, {"59200", "TOURCOING"}, {"62400", "BETHUNE"}};
const std::vector<std::string> kStreets = {"RUE DES TILLEULS", "AVENUE DE LA GARE", "RUE PASTEUR", "BD VICTOR HUGO",
                                           "CHEMIN DU MOULIN", "PLACE DU MARCHE", "RUE DE L'EGLISE"};
// Photo colours, chosen by (vehicle index + photo number) modulo the six entries.
const std::vector<Rgb> kColours = {{200, 30, 30}, {30, 60, 160}, {230, 230, 230}, {30, 30, 30}, {120, 120, 125}, {20, 110, 60}};

std::string digits(Rng& rng, int n) {
    std::string s;
    // One draw per digit.
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + rng.below(10));
    return s;
}

std::string plate(Rng& rng) {
    std::string s;
    // Two letters, three digits, two letters, for example "AB123CD".
    for (int i = 0; i < 2; ++i) s += static_cast<char>('A' + rng.below(26));
    s += digits(rng, 3);
    for (int i = 0; i < 2; ++i) s += static_cast<char>('A' + rng.below(26));
    return s;
}

std::string money(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// One draw per key whether kept or not; kept keys form ";A;B;", and none kept gives "", stored as
// NULL.
std::string keysOf(Rng& rng, const std::vector<std::string>& keys) {
    std::string out;
    for (const auto& k : keys)
        if (rng.chance(40)) out += ";" + k;
    return out.empty() ? out : out + ";";
}

// Binds name -> value pairs to "INSERT INTO table (names) VALUES (?...)"; empty values are NULL.
using Row = std::vector<std::pair<std::string, std::string>>;
// Column and table names are spliced into the SQL text while values are bound; the caller brackets
// names with spaces. Each distinct column list gives its own cached statement.
long long insert(SqliteConnection& c, const std::string& table, const Row& row) {
    std::string sql = "INSERT INTO " + table + " (", marks;
    for (std::size_t i = 0; i < row.size(); ++i) {
        sql += (i ? ", " : "") + row[i].first;
        marks += i ? ", ?" : "?";
    }
    auto q = c.query(sql + ") VALUES (" + marks + ")");
    for (std::size_t i = 0; i < row.size(); ++i)
        q.bindOrNull(static_cast<int>(i + 1), row[i].second);
    q.step();
    // The rowid of the row just inserted on this handle, read right after step.
    return sqlite3_last_insert_rowid(c.handle());
}

class Generator {
public:
    Generator(SqliteConnection& c, const DemoOptions& o) : m_c(c), m_options(o) {
        // Every list name later passed to L() must be loaded here: L() on an unknown name returns
        // an empty list.
        for (const auto& type : {"InfoCouleur", "InfoCarrosserie", "InfoEnergie", "InfoBoite", "InfoOrigine",
                                 "TypeGarantie", "DureeGarantie", "Destination", "TypeFinancement", "StatutVN",
                                 "StatutVD", "LibFrevo", "Fournisseur", "CliCivilite", "CliSituationFamille",
                                 "CliOrigine", "TypeAction", "SujetAction", "PrioriteRelance", "SituationAchat",
                                 "SatisfVehicle", "AbbrFinancement"})
            m_lists[type] = list(c, type);
        // Option keys in rowid order, so keysOf draws over them in a fixed order.
        for (const auto& n : {"EquiInterieur", "EquiExterieur", "EquiSecurite", "Complement", "OptionsVN"})
            m_keys[n] = column(c, "SELECT Abbr FROM ListOptions WHERE ListName=? ORDER BY rowid", n);
    }

    void run() {
        for (const auto& code : column(m_c, "SELECT Concession FROM Concessions ORDER BY rowid")) {
            Dealership d = dealership(code);
            std::vector<Customer> customers;
            // Customers come before the dealership's vehicles, which pick buyers and reservation
            // holders among them.
            for (int i = 0; i < m_options.customersPerDealership; ++i) customers.push_back(customer(d));
            for (int i = 0; i < m_options.vehiclesPerDealership; ++i) vehicle(d, customers, i);
        }
        // The first three calls take no random draws; showcaseFollowUp, which does, runs last.
        showcaseCosts();
        storedOrderFigures();
        showcaseChoices();
        showcaseFollowUp();
    }

private:
    // Customers of the first dealership with a long history: one with more actions than the grid
    // shows and twenty vehicles, one with forty actions and three vehicles. Drawn last, so the
    // rest of the demo stays as it was.
    void showcaseFollowUp() {
        const auto first = column(m_c, "SELECT Concession FROM Concessions ORDER BY rowid");
        if (first.empty()) return;
        // dealership() takes no draws, so re-reading the first one here leaves the sequence as it
        // was.
        const Dealership d = dealership(first.front());
        // 120 actions and 20 owned vehicles, then 40 actions and 3 vehicles.
        customer(d, 120, 20);
        customer(d, 40, 3);
    }

    // The first used vehicle of the demo shows a cost of each type, one booked by the accountants
    // (grey and not deletable for the others). Fixed rows, so the random draws of the rest stay.
    void showcaseCosts() {
        // Four fixed cost rows for idTVO 1001, the first vehicle drawn: m_lastId starts at 1000
        // and index 0 is a used vehicle. Each date is DateEntree shifted by the row's modifier;
        // only the body-work row carries an account number. The '' literals are stored as empty
        // texts, not NULL.
        m_c.exec("INSERT INTO [tVO - Frevo] (idVO, DateFrevo, LibelleFrevo, NComptable, NomFournisseur, NFacture,"
                 " TypeFrevo, MontantHT)"
                 " SELECT v.idVO, date(v.DateEntree, c.days), c.label, c.booked, c.supplier, c.invoice, c.type, c.amount"
                 " FROM tVehicles v, (SELECT '+1 day' AS days, 'Frais de dossier' AS label, '' AS booked,"
                 "   '' AS supplier, '' AS invoice, 'fixe' AS type, 150 AS amount"
                 "   UNION ALL SELECT '+3 days', 'Carrosserie', '606112', 'CARROSSERIE DU NORD', 'F004711', 'externe',"
                 "   420.5"
                 "   UNION ALL SELECT '+4 days', 'Nettoyage', '', '', '', 'interne', 80"
                 "   UNION ALL SELECT '+6 days', 'Pneumatiques', '', '', '', 'prévision', 260) c"
                 " WHERE v.idTVO = 1001");
    }

    // The demonstration vehicle and the reserved order of the README show options, and the demo
    // customer a purchase project with models of the makes of its site and of other makes. Fixed
    // rows, so the random draws of the rest stay.
    void showcaseChoices() {
        // When no vehicle has that idTVO, the UPDATE changes nothing.
        m_c.exec("UPDATE tVehicles SET InfoOptions = ';PACKHIVER;PEINTMET;TOITPANO;' WHERE idTVO = 1009");
        m_c.exec("UPDATE tVehicles SET InfoOptions = ';PACKTECH;JANTES18;' WHERE idTVO = 1017");
        // A scalar subquery giving up to two distinct upper-case model names, in name order, from
        // versions common to all ('..') or of the client's dealership, whose make does ("> 0") or
        // does not ("= 0") appear in the site's Marques; joined as ";A;B;", or NULL when none is
        // found.
        const auto models = [](const char* test) {
            return std::string("(SELECT ';' || group_concat(m, ';') || ';' FROM (SELECT DISTINCT upper(v.VModele) AS m"
                               " FROM ListVersions v, Sites s WHERE s.Concession = tClients.Concession"
                               " AND s.Site = tClients.Site AND v.VConcession IN ('..', tClients.Concession)"
                               " AND instr(upper(s.Marques), upper(v.VMarque)) ") +
                   test + " ORDER BY m LIMIT 2))";
        };
        m_c.exec("UPDATE tClients SET PATypeVO = ';VN;VD;', PASegment = ';COMPACTE;SUV;', PACarrosserie = ';BERLINE;',"
                 " PAEnergie = ';HYBRIDE;', PAChoix1 = " + models("> 0") + ", PAChoix2 = " + models("= 0") +
                 " WHERE idClient = 80");
    }

    // The balance and due dates an order's record stores, as the client computes them from its
    // prices and dates: a record opens with nothing to save.
    void storedOrderFigures() {
        // The actual delivery date, else the availability date.
        const std::string delivery = "coalesce(DateLivraison, DateDisponibilite)";
        // The delay of the "TYPE : days" item whose type matches TypeFinancement
        // case-insensitively: "CREDIT : 45" gives 45.
        const std::string listed =
            "(SELECT CAST(substr(RubricText, instr(RubricText, ' : ') + 3) AS INTEGER) FROM ListRubrics"
            " WHERE RubricType = 'TypeFinancementDelai' AND upper(RubricText) LIKE upper(TypeFinancement) || ' : %')";
        // When no item matches: the first delay item by index, its number if it starts with a
        // digit, else 30.
        const std::string fallback =
            "(SELECT CASE WHEN RubricText GLOB '[0-9]*' THEN CAST(RubricText AS INTEGER) ELSE 30 END FROM ListRubrics"
            " WHERE RubricType = 'TypeFinancementDelai' ORDER BY RubricIndex LIMIT 1)";
        // For TypeVO 2 rows (new and demonstration). Solde treats NULLs as 0: 20000 - 10000 - 0 -
        // 1500 gives 8500. Cash due: the due date when not yet bought; else five days after the
        // earlier of declared and planned delivery; else five days after delivery, unless that
        // passes DateEcheance. Payment due: for GROUPE, the last day of the month holding delivery
        // plus 30 days, so a delivery on the 10th of a 31-day month gives the last day of the next
        // month.
        m_c.exec("UPDATE tVehicles SET"
                 " Solde = round(coalesce(PrixVente, 0) - coalesce(VFinancement, 0) - coalesce(ReprPrix, 0)"
                 "   - coalesce(MontantAcompte, 0), 2),"
                 " DateEchTresorerie = CASE"
                 "   WHEN DateAchat IS NULL THEN coalesce(" + delivery + ", DateEcheance)"
                 "   WHEN DateDeclareLivre IS NOT NULL THEN date(min(DateDeclareLivre, coalesce(" + delivery +
                 ", DateDeclareLivre)), '+5 days')"
                 "   WHEN " + delivery + " IS NOT NULL AND (DateEcheance IS NULL OR date(" + delivery +
                 ", '+5 days') <= DateEcheance) THEN date(" + delivery + ", '+5 days')"
                 "   ELSE DateEcheance END,"
                 " DateEchReglement = CASE"
                 "   WHEN " + delivery + " IS NULL THEN NULL"
                 "   WHEN upper(Destination) = 'GROUPE' THEN date(" + delivery +
                 ", '+30 days', 'start of month', '+1 month', '-1 day')"
                 "   WHEN coalesce(TypeFinancement, '') = '' THEN " + delivery +
                 "   ELSE date(" + delivery + ", '+' || coalesce(" + listed + ", " + fallback + ", 0) || ' days') END"
                 " WHERE TypeVO = 2");
    }

    // map's operator[] inserts an empty list for a name not loaded.
    const std::vector<std::string>& L(const char* type) { return m_lists[type]; }
    std::string code(const char* type) { // the code part of a "code : label" item
        const std::string item = m_rng.pick(L(type));
        // An item without " : " comes back whole, since find gives npos.
        return item.substr(0, item.find(" : "));
    }

    // Takes no random draws.
    Dealership dealership(const std::string& code) {
        Dealership d{code, column(m_c, "SELECT Site FROM Sites WHERE Concession=? ORDER BY Site", code),
                     column(m_c, "SELECT idUser FROM Users WHERE Concession=? ORDER BY idUser", code), {}, {}, {}};
        auto staff = m_c.query("SELECT idCom, Site, cNom FROM Staff WHERE Concession=? ORDER BY idCom");
        staff.bind(1, code);
        while (staff.step()) d.staff.push_back({staff.text(0), staff.text(1), staff.text(2)});
        auto models = m_c.query("SELECT VMarque, VModele FROM ListModels ORDER BY rowid");
        while (models.step()) d.models.emplace_back(models.text(0), models.text(1));
        auto versions = m_c.query("SELECT VMarque, VModele, VVersion FROM ListVersions WHERE VConcession IN ('..', ?)");
        versions.bind(1, code);
        while (versions.step()) d.versions.emplace_back(versions.text(0), versions.text(1), versions.text(2));
        return d;
    }

    // A staff member who works on `site`: the id, or the name.
    std::string staffOf(const Dealership& d, const std::string& site, bool name = false) {
        std::vector<std::string> here;
        for (const auto& s : d.staff)
            if (s.site.find(site) != std::string::npos) here.push_back(name ? s.name : s.idCom);
        return here.empty() ? std::string() : m_rng.pick(here);
    }

    // A 1-based position in the list, as text; one draw.
    std::string position(const char* type) { return std::to_string(1 + m_rng.below(static_cast<int>(L(type).size()))); }

    // A customer with its actions and owned vehicles: a few at random, or the numbers given.
    Customer customer(const Dealership& d, int actions = -1, int vehicles = -1) {
        // Draws happen in this order, and the braced list below is evaluated left to right, so the
        // sequence is fixed. created lies 30 to 1529 days before the demo's today.
        const std::string site = m_rng.pick(d.sites);
        const std::string name = m_rng.pick(kSurnames), first = m_rng.pick(kFirstNames);
        const auto& town = m_rng.pick(kTowns);
        const long created = kDemoToday - 30 - m_rng.below(1500);
        std::string email;
        // Keeps letters and dots in lower case: "Jean" and "O'NEIL" give "jean.oneil".
        for (char ch : first + "." + name)
            if (std::isalpha(static_cast<unsigned char>(ch)) || ch == '.') email += static_cast<char>(std::tolower(ch));
        Row row = {{"Concession", d.code}, {"Site", site}, {"idOwner", m_rng.pick(d.users)}, {"idCom", staffOf(d, site)},
                   {"CliCivilite", m_rng.pick(L("CliCivilite"))}, {"CliNom", name}, {"CliPrenom", first},
                   {"CliAdresse1", std::to_string(1 + m_rng.below(120)) + " " + m_rng.pick(kStreets)},
                   {"CliCP", town.first}, {"CliVille", town.second}, {"CliPays", "F"},
                   {"CliEmail", email + "@example.fr"}, {"CliMobile", "06" + digits(m_rng, 8)},
                   {"CliTelDom", m_rng.chance(60) ? "03" + digits(m_rng, 8) : ""},
                   {"CliDateNaissance", isoDate(kDemoToday - 7000 - m_rng.below(18000))},
                   {"CliSituationFamille", m_rng.pick(L("CliSituationFamille"))},
                   {"CliNbEnfants", std::to_string(m_rng.below(4))}, {"CliOrigine", m_rng.pick(L("CliOrigine"))},
                   {"DateCreation", isoDate(created)},
                   {"CliObservations", m_rng.chance(20) ? "Client fidèle\r\nPréfère être appelé le soir" : ""},
                   {"PATypeVO", m_rng.chance(30) ? ";VO;" : ""}, {"CliDateProchainAchat", m_rng.chance(30) ? isoDate(kDemoToday + 60 + m_rng.below(400)) : ""}};
        const long long id = insert(m_c, "tClients", row);
        // actions below zero means 0 to 3 at random; otherwise exactly that many.
        for (int a = actions < 0 ? m_rng.below(4) : actions; a > 0; --a) {
            // The range is at least 30 days, so below never gets zero; the follow-up falls 15 to
            // 74 days later.
            const long when = created + m_rng.below(static_cast<int>(kDemoToday - created));
            insert(m_c, "tActions",
                   {{"idClient", std::to_string(id)}, {"DateAction", isoDate(when)}, {"idCom", staffOf(d, site)},
                    {"TypeAction", position("TypeAction")}, {"SujetAction", position("SujetAction")},
                    {"CommentaireAction", m_rng.chance(80) ? "Contact " + m_rng.pick(L("TypeAction")) : ""},
                    {"DateRelance", isoDate(when + 15 + m_rng.below(60))}, {"idComRelance", staffOf(d, site)},
                    {"SujetRelance", position("SujetAction")}, {"PrioriteRelance", position("PrioriteRelance")}});
        }
        // 0 to 2 vehicles at random when not given; each bought up to 1999 days before the
        // customer's creation, warranty ending 730 days after purchase.
        for (int v = vehicles < 0 ? m_rng.below(3) : vehicles; v > 0; --v) {
            const auto& [make, model] = m_rng.pick(d.models);
            const long bought = created - m_rng.below(2000);
            insert(m_c, "TVehiclesKundor",
                   {{"idClient", std::to_string(id)}, {"NVO", std::to_string(100 + m_rng.below(9000))},
                    {"idOwner", m_rng.pick(d.users)}, {"Concession", d.code}, {"TypeVO", m_rng.chance(50) ? "VO" : "VN"},
                    {"DateOrdre", isoDate(bought)}, {"Site", site}, {"InfoMarque", make}, {"InfoModele", model},
                    {"InfoVersion", asciiUpper(model) + " 1.6"}, {"MEC", isoDate(bought - m_rng.below(900))},
                    {"Immatriculation", plate(m_rng)}, {"KMS", std::to_string(5000 + m_rng.below(150000))},
                    {"DateFinGarantie", isoDate(bought + 730)}, {"TypeFinancement", m_rng.pick(L("TypeFinancement"))},
                    {"AbbrFinancement", m_rng.pick(L("AbbrFinancement"))},
                    {"MensualiteFinancement", money(150 + m_rng.below(400))},
                    {"DateLastSAV", isoDate(kDemoToday - m_rng.below(300))}, {"KmLastSAV", std::to_string(m_rng.below(90000))},
                    {"SatisfVehicle", m_rng.pick(L("SatisfVehicle"))}, {"SatisfSAV", m_rng.pick(L("SatisfVehicle"))}});
        }
        return {id, name + " " + first, site};
    }

    void vehicle(const Dealership& d, const std::vector<Customer>& customers, int i) {
        // Index modulo 10: 0 to 4 used (TypeVO 1), 5 to 7 new, 8 and 9 demonstration; the last two
        // share TypeVO 2.
        const int kind = i % 10 < 5 ? 1 : (i % 10 < 8 ? 2 : 3); // VO, VN, VD
        // idTVO runs on across all dealerships from 1001; idVO is offset by 40000.
        const long long idTVO = ++m_lastId;
        const long long idVO = idTVO + 40000;
        const std::string site = m_rng.pick(d.sites);
        const long entry = kDemoToday - 5 - m_rng.below(900);
        // 50% sold, 10% for demonstration vehicles; with no customers the draw is skipped by
        // short-circuit.
        const bool sold = !customers.empty() && m_rng.chance(kind == 3 ? 10 : 50);
        const Customer* buyer = sold ? &customers[static_cast<std::size_t>(m_rng.below(static_cast<int>(customers.size())))] : nullptr;
        // 5 to 64 days after entry, drawn even for an unsold vehicle so the sequence stays the
        // same.
        const long order = entry + 5 + m_rng.below(60);
        Row row = {{"idTVO", std::to_string(idTVO)}, {"idVO", std::to_string(idVO)},
                   {"TypeVO", kind == 1 ? "1" : "2"}, {"Concession", d.code}, {"Site", site},
                   {"idOwner", m_rng.pick(d.users)}, {"idCom", staffOf(d, site)},
                   {"NVO", std::to_string(kind == 1 ? 24000 + i : (kind == 2 ? 5000 + i : 8000 + i))},
                   {"InfoCouleur", m_rng.pick(L("InfoCouleur"))}, {"InfoCarrosserie", m_rng.pick(L("InfoCarrosserie"))},
                   {"InfoEnergie", m_rng.pick(L("InfoEnergie"))}, {"InfoBoite", code("InfoBoite")},
                   {"CV", std::to_string(4 + m_rng.below(9))}, {"DateEntree", isoDate(entry)},
                   {"DateCreation", isoDate(entry)}, {"ModeTVA", kind == 1 ? std::to_string(1 + m_rng.below(2)) : "1"}};
        if (buyer) {
            row.insert(row.end(), {{"Acheteur", buyer->name}, {"idClient", std::to_string(buyer->id)},
                                   {"DateOrdre", isoDate(order)}, {"Destination", m_rng.pick(L("Destination"))}});
            // Delivered 3 to 19 days after the order, only when the order is more than 20 days
            // before the demo's today.
            if (order + 20 < kDemoToday) row.emplace_back("DateLivraison", isoDate(order + 3 + m_rng.below(17)));
        }
        if (kind == 1) {
            const auto& [make, model] = m_rng.pick(d.models);
            // Trade-in price 3000 to 19999; sale price 500 to 3499 above it.
            const double reprise = 3000 + m_rng.below(17000);
            row.insert(row.end(), {{"InfoMarque", make}, {"InfoModele", model},
                                   {"InfoVersion", asciiUpper(model) + " " + std::to_string(1 + m_rng.below(2)) + ".6 " + code("InfoEnergie")},
                                   {"InfoOrigine", m_rng.pick(L("InfoOrigine"))},
                                   {"KMS", std::to_string(5000 + m_rng.below(175000))},
                                   {"MEC", isoDate(entry - 200 - m_rng.below(2500))}, {"Immatriculation", plate(m_rng)},
                                   {"PrixReprise", money(reprise)}, {"PrixVente", money(reprise + 500 + m_rng.below(3000))},
                                   {"TPVO", m_rng.chance(30) ? "150" : "0"}, {"PrixGarantie", m_rng.chance(50) ? "290" : "0"},
                                   {"TypeGarantie", m_rng.pick(L("TypeGarantie"))}, {"DureeGarantie", m_rng.pick(L("DureeGarantie"))},
                                   {"InfoEquiInterieur", keysOf(m_rng, m_keys["EquiInterieur"])},
                                   {"InfoEquiExterieur", keysOf(m_rng, m_keys["EquiExterieur"])},
                                   {"InfoEquiSecurite", keysOf(m_rng, m_keys["EquiSecurite"])},
                                   {"InfoComplement", keysOf(m_rng, m_keys["Complement"])}});
        } else {
            const auto& [make, model, version] = m_rng.pick(d.versions);
            // Catalogue price 14000 to 43999; sale at 92% of it, purchase at 80%, financing at
            // half when sold.
            const double catalogue = 14000 + m_rng.below(30000);
            row.insert(row.end(), {{"InfoMarque", make}, {"InfoModele", model}, {"InfoTypeVersion", version},
                                   {"InfoVersion", asciiUpper(model) + " " + asciiUpper(version)},
                                   {"PrixCatalogue", money(catalogue)}, {"PrixVente", money(catalogue * 0.92)},
                                   {"InfoOptions", keysOf(m_rng, m_keys["OptionsVN"])}});
            if (kind == 3) {
                row.insert(row.end(), {{"StatutVD", m_rng.pick(L("StatutVD"))}, {"KMS", std::to_string(500 + m_rng.below(9000))},
                                       {"MEC", isoDate(entry)}, {"Immatriculation", plate(m_rng)}});
            } else {
                row.insert(row.end(), {{"StatutVN", m_rng.pick(L("StatutVN"))}, {"DateDisponibilite", isoDate(order + 30 + m_rng.below(60))},
                                       {"TypeFinancement", m_rng.pick(L("TypeFinancement"))},
                                       {"SituationAchat", m_rng.pick(L("SituationAchat"))},
                                       {"MontantAchat", money(catalogue * 0.8)}, {"DateAchat", isoDate(order + 20)},
                                       {"DateFacture", isoDate(order + 20)}, {"DateEcheance", isoDate(order + 80)},
                                       {"VFinancement", buyer ? money(catalogue * 0.5) : ""},
                                       {"MontantAcompte", buyer ? "1500.00" : ""}});
                // Unsold new vehicles: 20% cancelled, 40% reserved until 3 to 22 days after the
                // real today.
                if (!buyer && m_rng.chance(20)) row.emplace_back("DateAnnulation", isoDate(entry + 10));
                if (!buyer && m_rng.chance(40))
                    insert(m_c, "Reservations", {{"idTVO", std::to_string(idTVO)}, {"DResaMax", isoDate(realToday() + 3 + m_rng.below(20))},
                                                 {"Vendeur", staffOf(d, site, true)}, {"Acheteur", m_rng.pick(customers).name},
                                                 {"Commentaire", "Attente accord de financement"}});
            }
        }
        insert(m_c, "tVehicles", row);
        // Only used vehicles get costs and photos.
        if (kind == 1) costsAndPhotos(d, idTVO, idVO, entry, i);
    }

    void costsAndPhotos(const Dealership& d, long long idTVO, long long idVO, long entry, int i) {
        // 0 to 4 cost rows; a booked one (35%) gets an account number and always an invoice
        // number, others an invoice 20% of the time.
        for (int k = m_rng.below(5); k > 0; --k) {
            const bool booked = m_rng.chance(35);
            insert(m_c, "[tVO - Frevo]",
                   {{"idVO", std::to_string(idVO)}, {"DateFrevo", isoDate(entry + m_rng.below(40))},
                    {"LibelleFrevo", m_rng.pick(L("LibFrevo"))}, {"NComptable", booked ? "6061" + digits(m_rng, 2) : ""},
                    {"NomFournisseur", m_rng.pick(L("Fournisseur"))},
                    {"NFacture", booked || m_rng.chance(20) ? "F" + digits(m_rng, 6) : ""},
                    {"TypeFrevo", m_rng.pick(std::vector<std::string>{"interne", "externe", "prévision"})},
                    {"MontantHT", money(40 + m_rng.below(900))}});
        }
        // Photos for every third used vehicle: 1 to 3 links, image files written only when photos
        // are enabled.
        if (i % 3 != 0) return;
        std::string first;
        for (int k = 1, n = 1 + m_rng.below(3); k <= n; ++k) {
            const std::string name = photoName(d.code[0], idVO, k);
            if (first.empty()) first = name;
            insert(m_c, "[tVO - Liens Images]", {{"idVO", std::to_string(idVO)}, {"NumImage", std::to_string(k)},
                                                  {"NomImage", name}, {"DateImage", isoDate(entry + k) + " 10:0" + std::to_string(k) + ":00"}});
            if (m_options.photos)
                writeVehiclePhotos(m_options.photosDir, name, kColours[static_cast<std::size_t>(i + k) % kColours.size()],
                                   static_cast<unsigned>(idVO * 10 + k));
        }
        // The first photo's name becomes the vehicle's NomImage.
        auto q = m_c.query("UPDATE tVehicles SET NomImage=? WHERE idTVO=?");
        q.bind(1, first).bind(2, idTVO);
        q.step();
    }

    SqliteConnection& m_c;
    const DemoOptions& m_options;
    // Fixed seed, so each run draws the same sequence.
    Rng m_rng{20261130u};
    // First vehicle gets 1001, the id showcaseCosts relies on.
    long long m_lastId = 1000;
    std::map<std::string, std::vector<std::string>> m_lists, m_keys;
};

} // namespace

void generateRecords(SqliteConnection& c, const DemoOptions& options) {
    // A temporary Generator; c and options must outlive the call.
    Generator(c, options).run();
}

} // namespace webserver::demo
