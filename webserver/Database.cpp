/*
 * Picks a back end from the location's form, checks at start-up that a SQLite file exists and that
 * either back end holds the tVehicles table, and keeps idle connections in a mutex-guarded stack.
 * acquire pops that stack and each Lease's destructor pushes back onto it. Transaction begins in
 * its constructor and rolls back in its destructor unless commit ran. The free functions format
 * dates, amounts and computed numbers as the client reads them.
 */
#include "webserver/Database.h"

#include "webserver/PostgresDatabase.h"
#include "webserver/SqliteDatabase.h"

#include <charconv>
#include <cstdio>

namespace webserver {
namespace {

// Only the digit positions and the two dashes are checked, not whether month or day are in range;
// a time may follow after a space or a 'T'.
bool looksLikeIsoDate(std::string_view s) {
    if (s.size() < 10) return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (s[i] < '0' || s[i] > '9') return false;
    return s[4] == '-' && s[7] == '-' && (s.size() == 10 || s[10] == ' ' || s[10] == 'T');
}

} // namespace

std::string clientDate(std::string_view iso) {
    // Example: "2024-03-07 10:00" gives "07/03/2024" with the time dropped; a text already in
    // "07/03/2024" form fails the check and comes back as it was.
    if (!looksLikeIsoDate(iso)) return std::string(iso);
    std::string out;
    out.append(iso.substr(8, 2)).append("/").append(iso.substr(5, 2)).append("/").append(iso.substr(0, 4));
    return out;
}

std::string clientAmount(double value) {
    char buf[64];
    // Rounds to two decimals, so 3.5 gives "3.50" and 0 gives "0.00".
    std::snprintf(buf, sizeof buf, "%.2f", value);
    return buf;
}

std::string shortestNumber(double value) {
    char buf[64];
    // to_chars with no format writes the shortest text that reads back as the same double: 2.0
    // gives "2", 0.1 gives "0.1".
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

bool isPostgresAddress(std::string_view location) {
    return location.starts_with("postgresql://") || location.starts_with("postgres://");
}

int Query::column(std::string_view name) const {
    // Exact, case-sensitive match; with duplicate names the first column wins.
    for (int c = 0; c < columns(); ++c)
        if (name == m_cursor.name(c)) return c;
    return -1;
}

std::unique_ptr<Connection> openConnection(const std::string& location,
                                           std::chrono::milliseconds busyTimeout) {
    if (isPostgresAddress(location)) return std::make_unique<PostgresConnection>(location, busyTimeout);
    return std::make_unique<SqliteConnection>(location, busyTimeout);
}

Database::Database(std::string location, Options options)
    : m_location(std::move(location)), m_options(options) {
    const bool postgres = isPostgresAddress(m_location);
    // With create set, or for PostgreSQL, no file check is made.
    if (!options.create && !postgres) {
        // SQLite would create a missing file; a server pointed at a wrong path must say so instead.
        if (std::FILE* f = std::fopen(m_location.c_str(), "rb"))
            std::fclose(f);
        else
            throw DatabaseError("Fichier de base introuvable : " + m_location +
                                " (utiliser --init-demo pour en créer un)");
    }
    // This connection both validates the database and becomes the pool's first idle one.
    auto first = open();
    if (!options.create) {
        auto q = first->query(
            postgres ? "SELECT count(*) FROM pg_tables WHERE tablename='tvehicles'"
                     : "SELECT count(*) FROM sqlite_master WHERE type='table' AND name='tVehicles'");
        // No row or a count of zero both reject the location; PostgreSQL's catalog is searched for
        // the lower-case name.
        if (!q.step() || q.integer(0) == 0)
            throw DatabaseError((postgres ? "La base " : "Le fichier ") + m_location +
                                " n'est pas une base Garvex (table tVehicles absente)");
    }
    m_idle.push_back(std::move(first));
}

std::unique_ptr<Connection> Database::open() const {
    return openConnection(m_location, m_options.busyTimeout);
}

Database::Lease Database::acquire() {
    {
        std::lock_guard lock(m_mutex);
        // Last in, first out; an unusable connection is destroyed here and the search goes on. The
        // lock ends before open() so a slow connect does not hold up other workers.
        while (!m_idle.empty()) {
            auto c = std::move(m_idle.back());
            m_idle.pop_back();
            if (c->usable()) return Lease(*this, std::move(c));
        }
    }
    return Lease(*this, open());
}

Database::Lease::~Lease() {
    // A moved-from Lease holds no connection and gives nothing back; a lost connection is
    // destroyed, not pooled.
    if (!m_conn || !m_conn->usable()) return;
    std::lock_guard lock(m_owner.m_mutex);
    m_owner.m_idle.push_back(std::move(m_conn));
}

Transaction::Transaction(Connection& c, bool readOnly) : m_conn(c) {
    // If begin throws (DatabaseBusy), construction fails and the destructor never runs, so no
    // rollback is attempted.
    m_conn.begin(readOnly);
}

Transaction::~Transaction() {
    if (m_open) m_conn.rollback();
}

void Transaction::commit() {
    // If commit throws, m_open stays true and the destructor rolls back.
    m_conn.commit();
    m_open = false;
}

} // namespace webserver
