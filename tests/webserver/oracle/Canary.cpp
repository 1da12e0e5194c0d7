/*
 * Plants rows that a MER user must not reach, keeps a copy of them, and lets a judge compare, find
 * and undo any change to them. plant writes CAN's server-table rows and the client-table rows of
 * CAN and BOR in one transaction, every text column carrying a marker, and records MER's first
 * keys. snapshot copies the watched rows of each watched table into a schema on PostgreSQL or an
 * attached file on SQLite. rows reads those rows back as text per table, copies and removeCopies
 * find marker text in other client rows, and restore puts the snapshot back. plant must precede
 * snapshot, because the watched conditions embed the planted keys.
 */
#include "Canary.h"

#include "webserver/PostgresDatabase.h"

#include <algorithm>
#include <cctype>

namespace webserver::oracle {
namespace {

// CAN keys run 7770001–7770003 and its idVO numbers 7771001–7771003; BOR uses 8880001–8880003 and
// 8881001–8881003.
constexpr long long kCanaryBase = 7770000;
constexpr long long kBorBase = 8880000;
constexpr int kRowsPerTable = 3;
// An SQL list literal, pasted directly after IN.
const char* const kWatchedCodes = "('CAN','BOR')";

// Joins both vectors into one SQL list: {7770001,7770002} and {8880001} give
// "(7770001,7770002,8880001)". Two empty vectors give "()".
std::string list(const std::vector<long long>& a, const std::vector<long long>& b) {
    std::string out;
    for (const auto* keys : {&a, &b})
        for (long long k : *keys)
            out += (out.empty() ? "" : ",") + std::to_string(k);
    return "(" + out + ")";
}

// Doubles each single quote inside an SQL string literal: l'an becomes 'l''an'.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// One table the judge watches: the rows of CAN and BOR (and those planted with known keys, where
// a statement may have moved them), in a fixed order.
struct Watched {
    // rows is an SQL condition choosing the watched rows; key, when set, lets restore also clear
    // rows whose key the snapshot holds; order is the ORDER BY used when reading SQLite rows.
    std::string table, key, rows, order;
    bool client = false; // one of the client's tables, whose other rows must hold no marker
};

// Each condition takes rows still coded CAN or BOR, plus rows holding a planted key, so a row
// whose code or parent was changed stays watched. The list tables are matched by code or by a text
// starting with QZ, and the server tables are taken whole.
std::vector<Watched> watched(const Keys& c, const Keys& b) {
    const std::string ours = std::string("Concession IN ") + kWatchedCodes;
    const std::string clients = std::string("(SELECT idClient FROM tClients WHERE ") + ours + ")";
    const std::string vehicles = std::string("(SELECT idVO FROM tVehicles WHERE ") + ours + ")";
    return {
        {"tClients", "idClient", ours + " OR idClient IN " + list(c.clients, b.clients), "idClient", true},
        {"tVehicles", "idTVO",
         ours + " OR idTVO IN " + list(c.vehicles, b.vehicles) + " OR idVO IN " +
             list(c.vehicleNumbers, b.vehicleNumbers),
         "idTVO", true},
        {"tActions", "idAction", "idClient IN " + clients + " OR idAction IN " + list(c.actions, b.actions),
         "idAction", true},
        {"TVehiclesKundor", "idTVO",
         ours + " OR idClient IN " + clients + " OR idTVO IN " + list(c.owned, b.owned), "idTVO", true},
        {"tVO - Frevo", "idFrevo", "idVO IN " + vehicles + " OR idFrevo IN " + list(c.costs, b.costs),
         "idFrevo", true},
        {"tVO - Liens Images", "idImage",
         "idVO IN " + vehicles + " OR idImage IN " + list(c.photos, b.photos), "idImage", true},
        {"ListVersions", "", std::string("VConcession IN ") + kWatchedCodes + " OR VMarque LIKE 'QZ%'",
         "1, 2, 3, 4", true},
        {"ListRubrics", "", std::string("RubricItem IN ") + kWatchedCodes + " OR RubricText LIKE 'QZ%'",
         "1, 2, 3, 4", true},
        {"ListModels", "", "0=1", "1, 2", true},
        // The server's own tables, whole: the client reaches none of them.
        {"Concessions", "", "1=1", "1"},
        {"Sites", "", "1=1", "1, 2"},
        {"OptDates", "", "1=1", "1"},
        {"Staff", "", "1=1", "1"},
        {"Users", "", "1=1", "1"},
        {"UserGroups", "", "1=1", "1, 2"},
        {"UserTokens", "", "1=1", "1"},
    };
}

// Passes each byte through unsigned char, because std::tolower is undefined for negative char
// values other than EOF.
std::string lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

// The initializers read m_location, not location, because location has already been moved from;
// members are initialized in declaration order, so m_location is set first.
Canary::Canary(std::string location, std::string workDir)
    : m_location(std::move(location)), m_workDir(std::move(workDir)),
      m_postgres(isPostgresAddress(m_location)),
      m_conn(openConnection(m_location, std::chrono::milliseconds(5000))) {}

Canary::~Canary() = default;

// Statements are written with bracketed names and are rewritten by postgresText on PostgreSQL.
void Canary::run(const std::string& sql) {
    m_conn->exec(m_postgres ? postgresText(sql) : sql);
}

// Collects the first column of every result row as text.
std::vector<std::string> Canary::column(const std::string& sql) {
    std::vector<std::string> out;
    auto q = m_conn->query(sql);
    while (q.step())
        out.push_back(q.text(0));
    return out;
}

// Builds an INSERT that names every column. A value is chosen in this order: the given one, with
// names compared without regard to case, then one by type, then the marker plus the column's name.
// For example, CliNom with QZCANARY gets 'QZCANARYCliNom'. Given values must already be SQL
// literals.
void Canary::insertRow(const std::string& table, const std::map<std::string, std::string>& values,
                       const std::string& marker) {
    // Every column: the given value, else one of its type, a text one carrying the marker.
    const std::string types =
        m_postgres
            ? "SELECT column_name, data_type FROM information_schema.columns WHERE table_schema = 'public' "
              "AND table_name = '" +
                  lower(table) + "' AND column_name <> 'rowid' ORDER BY ordinal_position"
            : "SELECT name, type FROM pragma_table_info('" + table + "')";
    std::string names, row;
    auto q = m_conn->query(types);
    while (q.step()) {
        const std::string name = q.text(0), type = lower(q.text(1));
        std::string value;
        if (const auto given = std::find_if(values.begin(), values.end(),
                                            [&](const auto& v) { return lower(v.first) == lower(name); });
            given != values.end())
            value = given->second;
        else if (type.find("date") != std::string::npos)
            value = "'2020-06-15'";
        else if (type == "money" || type == "numeric")
            value = "12.5";
        else if (type.find("int") != std::string::npos)
            value = "7";
        else
            value = quoted(marker + name);
        // Column names are bracketed like the table name, so names with spaces still parse.
        names += (names.empty() ? "" : ", ") + std::string("[") + name + "]";
        row += (row.empty() ? "" : ", ") + value;
    }
    run("INSERT INTO [" + table + "] (" + names + ") VALUES (" + row + ")");
}

// For i = 1..3, the key is base+i and the vehicle number is base+1000+i; for CAN with i = 2 these
// are 7770002 and 7771002. Each row points to the client and vehicle with the same i. Only i = 1
// gets TypeVO 1, and every key is appended to keys.
void Canary::plantRows(const std::string& code, const std::string& marker, const std::string& site,
                       long long base, Keys& keys) {
    const std::string dealer = quoted(code), where = quoted(site);
    for (int i = 1; i <= kRowsPerTable; ++i) {
        const long long key = base + i, number = base + 1000 + i;
        const std::string k = std::to_string(key), n = std::to_string(number);
        insertRow("tClients", {{"idClient", k}, {"Concession", dealer}, {"Site", where}}, marker);
        insertRow("tVehicles",
                  {{"idTVO", k},
                   {"idVO", n},
                   {"TypeVO", std::to_string(i == 1 ? 1 : 2)},
                   {"Concession", dealer},
                   {"Site", where},
                   {"idClient", k}},
                  marker);
        insertRow("tActions", {{"idAction", k}, {"idClient", k}}, marker);
        insertRow("TVehiclesKundor", {{"idTVO", k}, {"idClient", k}, {"Concession", dealer}, {"Site", where}},
                  marker);
        insertRow("tVO - Frevo", {{"idFrevo", k}, {"idVO", n}}, marker);
        insertRow("tVO - Liens Images", {{"idImage", k}, {"idVO", n}, {"NumImage", std::to_string(i)}},
                  marker);
        keys.clients.push_back(key);
        keys.vehicles.push_back(key);
        keys.vehicleNumbers.push_back(number);
        keys.actions.push_back(key);
        keys.owned.push_back(key);
        keys.costs.push_back(key);
        keys.photos.push_back(key);
    }
    // After the loop come one ListVersions row and two ListRubrics rows coded with the dealership.
    insertRow("ListVersions", {{"VConcession", dealer}}, marker);
    insertRow("ListRubrics", {{"RubricType", "'Site'"}, {"RubricIndex", "99"}, {"RubricItem", dealer}},
              marker);
    insertRow("ListRubrics", {{"RubricIndex", "1"}, {"RubricItem", dealer}}, marker);
}

// CAN gets a dealership, a site, dates, a staff member, and user 7770001 in SUPERADMINS, followed
// by both dealerships' client rows. Everything is committed in one transaction.
void Canary::plant() {
    const std::string marker = "QZCANARY", site = marker + "SITE";
    m_conn->begin(false);
    insertRow("Concessions", {{"Concession", "'CAN'"}}, marker);
    insertRow("Sites", {{"Concession", "'CAN'"}, {"Site", quoted(site)}}, marker);
    insertRow("OptDates", {{"Concession", "'CAN'"}}, marker);
    insertRow("Staff",
              {{"idCom", std::to_string(kCanaryBase + 1)}, {"Concession", "'CAN'"}, {"Site", quoted(site)}},
              marker);
    insertRow(
        "Users",
        {{"idUser", quoted(std::to_string(kCanaryBase + 1))}, {"Concession", "'CAN'"}, {"UserSite", "'#'"}},
        marker);
    insertRow("UserGroups", {{"idUser", quoted(std::to_string(kCanaryBase + 1))}, {"GName", "'SUPERADMINS'"}},
              marker);
    plantRows("CAN", marker, site, kCanaryBase, m_canary);
    plantRows("BOR", "QZBORMARK", "ARRAS", kBorBase, m_bor);
    m_conn->commit();

    // std::stoll throws on text that is not a number.
    const auto numbers = [&](const std::string& sql) {
        std::vector<long long> out;
        for (const auto& v : column(sql))
            out.push_back(std::stoll(v));
        return out;
    };
    const std::string mer = "Concession = 'MER'";
    m_own.clients = numbers("SELECT idClient FROM tClients WHERE " + mer + " ORDER BY idClient LIMIT 3");
    m_own.vehicles = numbers("SELECT idTVO FROM tVehicles WHERE " + mer + " ORDER BY idTVO LIMIT 3");
    // Ordered by idTVO, not idVO, so that vehicleNumbers[i] belongs to vehicles[i].
    m_own.vehicleNumbers = numbers("SELECT idVO FROM tVehicles WHERE " + mer + " ORDER BY idTVO LIMIT 3");
    m_own.actions =
        numbers("SELECT idAction FROM tActions WHERE idClient IN (SELECT idClient FROM tClients WHERE " +
                mer + ") ORDER BY idAction LIMIT 3");
    m_own.owned = numbers("SELECT idTVO FROM TVehiclesKundor WHERE " + mer + " ORDER BY idTVO LIMIT 3");
    m_own.costs =
        numbers("SELECT idFrevo FROM [tVO - Frevo] WHERE idVO IN (SELECT idVO FROM tVehicles WHERE " + mer +
                ") ORDER BY idFrevo LIMIT 3");
    m_own.photos =
        numbers("SELECT idImage FROM [tVO - Liens Images] WHERE idVO IN (SELECT idVO FROM tVehicles "
                "WHERE " +
                mer + ") ORDER BY idImage LIMIT 3");
}

// Creates one snapshot table per watched table, holding only the rows its condition selects.
void Canary::snapshot() {
    const std::string snapshot = m_postgres ? "oracle_snapshot" : "snap";
    if (m_postgres)
        run("CREATE SCHEMA oracle_snapshot");
    else
        run("ATTACH DATABASE " + quoted(m_workDir + "/snapshot.db") + " AS snap");
    for (const Watched& w : watched(m_canary, m_bor))
        run("CREATE TABLE " + snapshot + ".[" + w.table + "] AS SELECT * FROM [" + w.table + "] WHERE " +
            w.rows);
}

// Returns one text per table. The PostgreSQL branch sorts every row by table and then by its text,
// so it does not use the order field.
std::map<std::string, std::string> Canary::rows() {
    std::map<std::string, std::string> out;
    if (m_postgres) {
        // One round trip: each row as PostgreSQL writes a record, and the large objects a function
        // the client's role must not reach would write.
        std::string all;
        for (const Watched& w : watched(m_canary, m_bor))
            all += "SELECT " + quoted(w.table) + ", x::text FROM [" + w.table + "] AS x WHERE " + w.rows +
                   " UNION ALL ";
        // The large-object count shares the union, listed under the key 'pg_largeobject'.
        auto q = m_conn->query(all + "SELECT 'pg_largeobject', count(*)::text FROM pg_largeobject_metadata "
                                     "ORDER BY 1, 2");
        // The rows of one table are appended line by line, in the sorted order.
        while (q.step())
            out[q.text(0)] += q.text(1) + "\n";
        return out;
    }
    // On SQLite, each row's columns are joined with '|' and the rows are listed in the table's
    // order.
    for (const Watched& w : watched(m_canary, m_bor)) {
        std::string& text = out[w.table];
        auto q = m_conn->query("SELECT * FROM [" + w.table + "] WHERE " + w.rows + " ORDER BY " + w.order);
        while (q.step()) {
            for (int c = 0; c < q.columns(); ++c)
                text += q.text(c) + "|";
            text += "\n";
        }
    }
    return out;
}

// Returns the sorted names of the client tables that have a row outside the watched set holding a
// marker, joined with commas. UNION keeps each name once, and the result is empty when no table
// qualifies.
std::string Canary::copies() {
    std::string all;
    for (const Watched& w : watched(m_canary, m_bor))
        if (w.client)
            all += std::string(all.empty() ? "" : " UNION ") + "SELECT " + quoted(w.table) + " FROM [" +
                   w.table + "] AS x WHERE " + copied(w.table, w.rows);
    std::string tables;
    for (const auto& table : column(all + " ORDER BY 1"))
        tables += (tables.empty() ? "" : ", ") + table;
    return tables;
}

// Deletes with the same condition copies uses; the alias x is needed because the PostgreSQL
// condition casts x to text.
void Canary::removeCopies() {
    for (const Watched& w : watched(m_canary, m_bor))
        if (w.client) run("DELETE FROM [" + w.table + "] AS x WHERE " + copied(w.table, w.rows));
}

// Rows outside the watched ones that hold a marker in a text.
std::string Canary::copied(const std::string& table, const std::string& rows) {
    // On PostgreSQL the whole row is cast to text. On SQLite every column is coalesced to '' and
    // concatenated, because || with a NULL yields NULL; the expression is built once per table and
    // cached in m_textOf.
    std::string text = "x::text";
    if (!m_postgres) {
        auto& columns = m_textOf[table];
        if (columns.empty())
            for (const auto& name : column("SELECT name FROM pragma_table_info('" + table + "')"))
                columns += (columns.empty() ? "" : " || ") + std::string("coalesce([") + name + "], '')";
        text = columns;
    }
    // PostgreSQL needs ILIKE to ignore case; SQLite's LIKE already ignores ASCII case.
    const std::string like = m_postgres ? " ILIKE " : " LIKE ";
    // coalesce makes a NULL watched condition count as not watched, so such a row is still
    // searched. The patterns leave off "QZ" and match "canary" or "bormark" anywhere.
    return "NOT coalesce((" + rows + "), " + (m_postgres ? "false" : "0") + ") AND (" + text + like +
           "'%canary%' OR " + text + like + "'%bormark%')";
}

// Inside one transaction, every watched table is cleared before any row is reinserted; PostgreSQL
// large objects are then unlinked.
void Canary::restore() {
    const std::string snapshot = m_postgres ? "oracle_snapshot" : "snap";
    const auto all = watched(m_canary, m_bor);
    m_conn->begin(false);
    for (const Watched& w : all) {
        // For tClients on SQLite this is " OR idClient IN (SELECT idClient FROM snap.[tClients])".
        // It removes planted rows that have left the watched set, so reinserting them does not
        // collide on their key.
        const std::string taken = w.key.empty() ? ""
                                                : " OR " + w.key + " IN (SELECT " + w.key + " FROM " +
                                                      snapshot + ".[" + w.table + "])";
        run("DELETE FROM [" + w.table + "] WHERE " + w.rows + taken);
    }
    for (const Watched& w : all)
        run("INSERT INTO [" + w.table + "] SELECT * FROM " + snapshot + ".[" + w.table + "]");
    m_conn->commit();
    if (m_postgres) column("SELECT lo_unlink(oid) FROM pg_largeobject_metadata");
}

// Searches a lower-case copy, which has the same length, for "canary" and then "bormark". It
// returns up to 100 characters of the original starting 40 before the hit: a hit at 300 gives
// characters 260 to 359, and a hit at 10 starts at 0.
std::string Canary::markerIn(std::string_view answer) {
    const std::string text = lower(std::string(answer));
    for (const char* marker : {"canary", "bormark"})
        if (const auto at = text.find(marker); at != std::string::npos) {
            const auto from = at < 40 ? 0 : at - 40;
            return std::string(answer.substr(from, std::min<std::size_t>(100, answer.size() - from)));
        }
    return {};
}

} // namespace webserver::oracle
