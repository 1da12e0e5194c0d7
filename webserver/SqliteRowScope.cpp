#include "webserver/SqliteRowScope.h"

#include "webserver/Database.h"
#include "webserver/Text.h"
#include "webserver/VehicleRights.h"

#include <cctype>
#include <sqlite3.h>

namespace webserver {
namespace {

// A confined table. Conditions are written on the row "@" (the table in a view, OLD or NEW in a
// trigger); D is the running statement's dealership, NULL when none.
struct Table {
    const char* name;
    const char* key; // the column that identifies a row
    const char* own; // the row is the dealership's: read, changed or deleted
    // A row written must also meet this (a cost under a vehicle of the dealership...); "" none.
    const char* parentOwn;
    // The row hangs under a parent that no longer exists: its parent's delete is taking it along.
    const char* orphan;
    // A write is judged by this vehicle's rights (reach, lock); "" for none.
    const char* vehicle;
    const char* read; // the rows read, when more than the own ones
};

#define D "garvex_dealership()"
constexpr Table kTables[] = {
    {"tVehicles", "idTVO", "@Concession = " D, "", "", "v.idTVO = @idTVO", ""},
    {"tClients", "idClient", "@Concession = " D, "", "", "", ""},
    {"TVehiclesKundor", "idTVO", "@Concession = " D,
     "@idClient IN (SELECT idClient FROM main.tClients WHERE Concession = " D ")", "", "", ""},
    {"tActions", "idAction", "@idClient IN (SELECT idClient FROM main.tClients WHERE Concession = " D ")", "",
     "NOT EXISTS (SELECT 1 FROM main.tClients WHERE idClient = @idClient)", "", ""},
    {"tVO - Frevo", "idFrevo", "@idVO IN (SELECT idVO FROM main.tVehicles WHERE Concession = " D ")", "",
     "NOT EXISTS (SELECT 1 FROM main.tVehicles WHERE idVO = @idVO)", "v.idVO = @idVO", ""},
    {"tVO - Liens Images", "idImage", "@idVO IN (SELECT idVO FROM main.tVehicles WHERE Concession = " D ")",
     "", "NOT EXISTS (SELECT 1 FROM main.tVehicles WHERE idVO = @idVO)", "v.idVO = @idVO", ""},
    // Versions: the common ones ('..') are read by all, written by none.
    {"ListVersions", "rowid", "@VConcession = " D, "", "", "", "@VConcession IN ('..', " D ")"},
    // Rubrics: a row carrying another dealership's code is neither read nor written.
    {"ListRubrics", "rowid",
     D " IS NOT NULL AND (@RubricItem = " D
       " OR NOT EXISTS (SELECT 1 FROM main.Concessions k WHERE k.Concession = @RubricItem))",
     "", "", "", ""},
};
#undef D

constexpr const char* kWhen[] = {"INSERT", "UPDATE", "DELETE"};

std::string on(std::string condition, const std::string& row) {
    for (std::size_t p = condition.find('@'); p != std::string::npos; p = condition.find('@', p + row.size()))
        condition.replace(p, 1, row);
    return condition;
}

// "SELECT RAISE(...) WHERE NOT (condition)", a NULL condition counting as false.
std::string unless(const std::string& condition, const std::string& raise) {
    return "SELECT " + raise + " WHERE NOT coalesce((" + condition + "), 0);\n";
}

std::string abort(std::string_view why) {
    std::string quoted;
    for (const char c : why) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return "RAISE(ABORT, '" + quoted + "')";
}

// The vehicle's rights, "v" standing for the vehicle: in the user's reach and not locked by date.
std::string vehicleRights(const Table& t, const std::string& row) {
    if (!*t.vehicle) return {};
    const std::string vehicle = " FROM main.tVehicles v WHERE " + on(t.vehicle, row);
    return "SELECT " + abort(vehicle_rights::kOutOfSites) + vehicle +
           " AND NOT garvex_reaches(v.Site, v.idOwner);\n"
           "SELECT " +
           abort(vehicle_rights::kLockedByDate) +
           vehicle +
           " AND v.DateLivraison <> '' AND v.DateLivraison < (SELECT o.Opt_LimiteDateVerrouVNVO FROM "
           "main.OptDates o WHERE o.Concession = v.Concession);\n";
}

std::string written(const Table& t, const std::string& row) {
    return *t.parentOwn ? on(t.own, row) + " AND " + on(t.parentOwn, row) : on(t.own, row);
}

const char* const kOutside =
    "Ligne refusée : elle se rattache à un client ou à un véhicule qui n'est pas de "
    "votre concession";

std::string triggers(const Table& t, const std::string& tag) {
    const std::string table = sql::quoteName(t.name);
    const auto trigger = [&](const char* when, const std::string& body) {
        const std::string name = std::string(t.name) + " " + tag + " " + when;
        return "CREATE TEMP TRIGGER " + sql::quoteName(name) + " BEFORE " + when + " ON main." + table +
               " BEGIN\n" + body + "END;\n";
    };
    const std::string key = t.key;
    // A vehicle's idVO is a key of its own, under which its costs and photos hang.
    const bool vehicles = std::string_view(t.name) == "tVehicles";
    const std::string taken = std::string("EXISTS (SELECT 1 FROM main.") + table + " x WHERE x." + key +
                              " = NEW." + key + (vehicles ? " OR x.idVO = NEW.idVO)" : ")");
    // An existing key is refused before REPLACE could delete its row, whoever's it is.
    std::string insert = unless(written(t, "NEW."), abort(kOutside)) + "SELECT " +
                         abort("Numéro déjà pris : ligne refusée") + " WHERE " + taken + ";\n";
    if (!vehicles) insert += vehicleRights(t, "NEW."); // a new vehicle record is always in reach
    // A row outside the dealership is skipped as if it did not exist: no refusal tells it is there.
    std::string update =
        unless(on(t.own, "OLD."), "RAISE(IGNORE)") + "SELECT " +
        abort("Numéro non modifiable : une ligne garde sa clé") + " WHERE NEW.rowid IS NOT OLD.rowid" +
        (vehicles ? " OR NEW.idVO IS NOT OLD.idVO" : "") + ";\n" +
        unless(written(t, "NEW."), abort("Ligne refusée : elle sortirait de votre concession")) +
        vehicleRights(t, "OLD.") + (vehicles ? "" : vehicleRights(t, "NEW.")); // a cost may change vehicle
    std::string remove =
        unless(*t.orphan ? "(" + on(t.own, "OLD.") + ") OR " + on(t.orphan, "OLD.") : on(t.own, "OLD."),
               "RAISE(IGNORE)");
    if (vehicles)
        remove += "SELECT " + abort(vehicle_rights::kDeleteNeedsSuperAdmin) +
                  " WHERE NOT garvex_superadmin();\n";
    remove += vehicleRights(t, "OLD.");
    return trigger(kWhen[0], insert) + trigger(kWhen[1], update) + trigger(kWhen[2], remove);
}

// The functions the views and triggers read the running statement's account from.
SqliteRowScope& scopeOf(sqlite3_context* context) {
    return *static_cast<SqliteRowScope*>(sqlite3_user_data(context));
}

void dealershipFunction(sqlite3_context* context, int, sqlite3_value**) {
    const accounts::Account* account = scopeOf(context).account();
    if (!account || account->dealership.empty()) return sqlite3_result_null(context);
    sqlite3_result_text(context, account->dealership.c_str(), -1, SQLITE_TRANSIENT);
}

std::string_view textOf(sqlite3_value* value) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_value_bytes(value)))
                : std::string_view();
}

// garvex_reaches(Site, idOwner): the vehicle is within the user's sites, or his own.
void reachesFunction(sqlite3_context* context, int, sqlite3_value** argv) {
    const accounts::Account* account = scopeOf(context).account();
    const std::string_view owner = textOf(argv[1]);
    sqlite3_result_int(context,
                       account && (account->reachesSite(textOf(argv[0])) ||
                                   (!owner.empty() && asciiUpper(owner) == asciiUpper(account->user))));
}

void superAdminFunction(sqlite3_context* context, int, sqlite3_value**) {
    const accounts::Account* account = scopeOf(context).account();
    sqlite3_result_int(context, account && account->superAdmin());
}

bool identifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

} // namespace

const std::set<std::string>& scopedTables() {
    static const std::set<std::string> kNames = [] {
        std::set<std::string> names;
        for (const Table& t : kTables)
            names.insert(t.name);
        return names;
    }();
    return kNames;
}

SqliteRowScope::SqliteRowScope(sqlite3* db) : m_db(db), m_tag(accounts::randomHex(8)) {
    for (const Table& t : kTables) {
        const std::string inner = std::string(t.name) + " " + m_tag;
        m_privateNames.insert(inner);
        for (const char* when : kWhen)
            m_privateNames.insert(inner + " " + when);
    }
    sqlite3_create_function(db, "garvex_dealership", 0, SQLITE_UTF8 | SQLITE_DETERMINISTIC, this,
                            dealershipFunction, nullptr, nullptr);
    sqlite3_create_function(db, "garvex_reaches", 2, SQLITE_UTF8, this, reachesFunction, nullptr, nullptr);
    sqlite3_create_function(db, "garvex_superadmin", 0, SQLITE_UTF8, this, superAdminFunction, nullptr,
                            nullptr);
}

bool SqliteRowScope::present() const {
    // A rolled-back transaction takes the objects made in it along: their presence is what counts.
    sqlite3_stmt* stmt = nullptr;
    const std::string probe = std::string(kTables[0].name) + " " + m_tag;
    sqlite3_prepare_v2(m_db, "SELECT 1 FROM temp.sqlite_master WHERE name = ?", -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, probe.c_str(), -1, SQLITE_TRANSIENT);
    const bool found = sqlite3_step(stmt) == SQLITE_ROW;
    sqlite3_finalize(stmt);
    return found;
}

void SqliteRowScope::prepareFor(bool accountsOn) {
    if (accountsOn == present()) return;
    std::string script = "SAVEPOINT garvex_scope;\n";
    for (const Table& t : kTables) {
        const std::string inner = std::string(t.name) + " " + m_tag;
        if (accountsOn) {
            // AxInfoEquip keeps the rubrics added from the desk in the order of their rowid, which a
            // view has not.
            const char* columns = std::string_view(t.name) == "ListRubrics" ? "r.rowid AS rowid, r.*" : "r.*";
            script += "CREATE TEMP VIEW " + sql::quoteName(inner) + " AS SELECT " + columns + " FROM main." +
                      sql::quoteName(t.name) + " AS r WHERE " + on(*t.read ? t.read : t.own, "r.") + ";\n" +
                      "CREATE TEMP VIEW " + sql::quoteName(t.name) + " AS SELECT * FROM temp." +
                      sql::quoteName(inner) + ";\n" + triggers(t, m_tag);
        } else {
            script += "DROP VIEW temp." + sql::quoteName(t.name) + "; DROP VIEW temp." +
                      sql::quoteName(inner) + ";\n";
            for (const char* when : kWhen)
                script += "DROP TRIGGER temp." + sql::quoteName(inner + " " + when) + ";\n";
        }
    }
    char* error = nullptr;
    if (sqlite3_exec(m_db, (script + "RELEASE garvex_scope;").c_str(), nullptr, nullptr, &error) !=
        SQLITE_OK) {
        const std::string detail = error ? error : sqlite3_errmsg(m_db);
        sqlite3_free(error);
        sqlite3_exec(m_db, "ROLLBACK TO garvex_scope; RELEASE garvex_scope;", nullptr, nullptr, nullptr);
        throw DatabaseError("Confinement des lignes impossible à installer : " + detail);
    }
}

std::string onMainTables(const std::string& sql) {
    std::string out;
    out.reserve(sql.size() + 64);
    const auto lastSignificant = [&out] {
        for (auto it = out.rbegin(); it != out.rend(); ++it)
            if (!std::isspace(static_cast<unsigned char>(*it))) return *it;
        return ' ';
    };
    std::size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        std::size_t end = i + 1;
        std::string name;
        if (c == '\'') {
            while (end < sql.size() && sql[end] != '\'')
                end += sql.compare(end, 2, "''") == 0 ? 2 : 1;
            ++end;
        } else if (c == '"' || c == '[') {
            const char close = c == '[' ? ']' : '"';
            while (end < sql.size() && sql[end] != close)
                name += sql[end++];
            ++end;
        } else if (identifierChar(c) && !std::isdigit(static_cast<unsigned char>(c))) {
            while (end < sql.size() && identifierChar(sql[end]))
                ++end;
            name = sql.substr(i, end - i);
        }
        end = std::min(end, sql.size());
        std::size_t next = end;
        while (next < sql.size() && std::isspace(static_cast<unsigned char>(sql[next])))
            ++next;
        const bool qualified = lastSignificant() == '.' || (next < sql.size() && sql[next] == '.');
        if (!name.empty() && !qualified)
            for (const std::string& table : scopedTables())
                if (asciiLower(table) == asciiLower(name)) out += "main.";
        out.append(sql, i, end - i);
        i = end;
    }
    return out;
}

} // namespace webserver
