#include "webserver/PostgresDatabase.h"

#include "webserver/ClientStatement.h"
#include "webserver/Confinement.h"
#include "webserver/PostgresSchema.h"
#include "webserver/Text.h"
#include "webserver/VehicleRights.h"

#include <algorithm>
#include <cstdlib>
#include <libpq-fe.h>

namespace webserver {
namespace {

constexpr Oid kBool = 16, kDate = 1082, kNumeric = 1700, kFloat4 = 700, kFloat8 = 701;

// SQLSTATEs: a lock not granted in time, a deadlock, a serialization failure.
bool busyState(std::string_view state) {
    return state == "55P03" || state == "40P01" || state == "40001";
}

std::string field(const PGresult* r, int code) {
    const char* f = PQresultErrorField(r, code);
    return f ? f : "";
}

// "…relation \"x\" does not exist" -> x, as the client wrote it when its statement names it.
std::string quotedIn(const std::string& message, const sql::Statement* statement) {
    const auto open = message.find('"');
    const auto close = open == std::string::npos ? open : message.find('"', open + 1);
    std::string name = close == std::string::npos ? message : message.substr(open + 1, close - open - 1);
    if (statement)
        for (const auto& t : statement->tokens)
            if ((t.kind == sql::Tok::Word || t.kind == sql::Tok::Name) &&
                asciiLower(t.text) == asciiLower(name))
                return t.text;
    return name;
}

// The French reason of a refused client statement.
std::string clientRefusal(const PGresult* r, const sql::Statement& st, const SqlLimits& limits) {
    const std::string state = field(r, PG_DIAG_SQLSTATE), message = field(r, PG_DIAG_MESSAGE_PRIMARY);
    if (state == "57014")
        return "Requête interrompue : durée maximale de " + std::to_string(limits.maxDuration.count()) +
               " ms dépassée";
    if (state == "42P01") return "Table inconnue : " + quotedIn(message, &st);
    if (state == "42703") return "Colonne inconnue : " + quotedIn(message, &st);
    if (state == "42883") return "Fonction inconnue : " + message;
    if (state == "42601") {
        if (message.find("end of input") != std::string::npos) return "Instruction SQL incomplète";
        return "Erreur de syntaxe SQL près de " + quotedIn(message, &st);
    }
    if (state == "42501") {
        if (message.starts_with("permission denied for table "))
            return "Table non autorisée : " + quotedIn(message.substr(28), &st);
        if (message.starts_with("permission denied for function "))
            return "Instruction refusée : Fonction non autorisée : " + quotedIn(message.substr(31), &st);
        if (message.find("row-level security") != std::string::npos)
            return "Ligne refusée : elle n'est pas de votre concession, ou se rattache à un client ou à un "
                   "véhicule d'une autre concession";
        return "Instruction refusée : " + message;
    }
    // The desk's rights on a vehicle (schema-postgresql.sql, garvex_vehicle_rights).
    if (state == "GX001") return vehicle_rights::kOutOfSites;
    if (state == "GX002") return vehicle_rights::kLockedByDate;
    if (state == "GX003") return vehicle_rights::kDeleteNeedsSuperAdmin;
    if (state == "25006") return "AxQuery n'accepte que les lectures";
    if (state == "22001")
        return "Texte trop long : une valeur calculée par l'instruction dépasse " +
               std::to_string(limits.maxValueBytes) + " octets";
    if (state == "54001" || state == "54000")
        return "Expression trop complexe : plus de " + std::to_string(limits.maxExpressionDepth) +
               " niveaux imbriqués";
    if (state.starts_with("23")) return "Contrainte non respectée : " + message;
    if (state.starts_with("22")) return "Valeur refusée par la base : " + message;
    return "Instruction SQL refusée par la base : " + message;
}

bool startsWithWord(const std::string& text, std::string_view word) {
    return asciiUpper(text.substr(0, word.size())) == word;
}

class PostgresCursor final : public Cursor {
public:
    PostgresCursor(PostgresConnection& c, std::string text) : m_conn(c), m_text(std::move(text)) {}
    ~PostgresCursor() override { PQclear(m_result); }

    void bind(int index, std::string_view text) override { value(index) = std::string(text); }
    void bind(int index, long long number) override { value(index) = std::to_string(number); }
    void bindNull(int index) override { value(index) = std::nullopt; }
    bool step() override {
        if (!m_result) {
            m_result = m_conn.run(m_text, m_values, true);
            m_columns = visibleColumns(m_result);
            m_row = -1;
        }
        return ++m_row < PQntuples(m_result);
    }
    int columns() const override { return static_cast<int>(m_columns.size()); }
    std::string name(int column) const override { return postgresName(m_result, m_columns[column]); }
    std::string text(int column) const override { return postgresValue(m_result, m_row, m_columns[column]); }
    long long integer(int column) const override {
        return std::strtoll(PQgetvalue(m_result, m_row, m_columns[column]), nullptr, 10);
    }
    void reset() override {
        PQclear(m_result);
        m_result = nullptr;
        m_values.clear();
    }

private:
    std::optional<std::string>& value(int index) {
        if (static_cast<int>(m_values.size()) < index) m_values.resize(index);
        return m_values[index - 1];
    }
    PostgresConnection& m_conn;
    std::string m_text;
    PostgresConnection::Values m_values;
    PGresult* m_result = nullptr;
    std::vector<int> m_columns;
    int m_row = -1;
};

// A text as a SQL literal, for the statements sent with SET (which takes no parameter).
std::string quotedLiteral(std::string_view text) {
    std::string out = "'";
    for (const char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// The account as garvex_enter seals it: dealership, user, sites, "1" for SUPERADMINS, \x1f apart
// (a \x1f inside a value would shift the fields: it becomes a blank).
std::string sealedAccount(const accounts::Account& a) {
    std::string out;
    bool first = true;
    for (std::string field : {a.dealership, a.user, a.sites, std::string(a.superAdmin() ? "1" : "0")}) {
        std::replace(field.begin(), field.end(), '\x1f', ' ');
        out += (first ? "" : "\x1f") + field;
        first = false;
    }
    return out;
}

// The database's own walls, in one round trip: the client's role, which reads and writes its
// tables alone (with accounts on, the rows of the account sealed for this transaction), the time
// limit, and the longest text replace may build.
std::string clientWalls(const Confinement& rules, const SqlLimits& limits) {
    const std::string role = rules.account
                                 ? "SELECT garvex_enter(" + quotedLiteral(sealedAccount(*rules.account)) +
                                       "); SET LOCAL ROLE " + kClientRole
                                 : std::string("SET LOCAL ROLE ") + kClientRoleAll;
    return role + "; SET LOCAL statement_timeout = " + std::to_string(limits.maxDuration.count()) +
           "; SET LOCAL garvex.max_value_bytes = " + std::to_string(limits.maxValueBytes);
}

class PostgresClientStatement final : public ClientStatement {
public:
    PostgresClientStatement(PostgresConnection& c, const sql::Statement& st, const Confinement& rules,
                            const SqlLimits& limits)
        : m_conn(c), m_statement(st), m_limits(limits) {
        confineTokens(st, rules);
        // PostgreSQL's LIKE has no bound of its own on the pattern: a written one is held to SQLite's.
        for (std::size_t i = 0; i + 1 < st.tokens.size(); ++i)
            if (st.tokens[i].is(sql::Tok::Word, "LIKE") && st.tokens[i + 1].kind == sql::Tok::String &&
                st.tokens[i + 1].text.size() > static_cast<std::size_t>(limits.maxLikePatternBytes))
                throw sql::SqlError("Motif LIKE trop long : au plus " +
                                    std::to_string(limits.maxLikePatternBytes) + " caractères");
        if (st.sql.size() > 4 * limits.maxStatementBytes)
            throw sql::SqlError("Instruction SQL trop longue (" + std::to_string(st.sql.size()) + " octets)");
        if (PQtransactionStatus(c.handle()) != PQTRANS_INTRANS)
            throw DatabaseError("Instruction du client hors d'une transaction : refusée");
        // A SELECT is read through a cursor, a batch at a time, as SQLite steps its rows: the
        // planner then prefers a plan whose first rows come at once (an index in the ORDER BY's
        // order), and no more rows travel than the answer takes.
        m_cursor = st.kind == sql::StatementKind::Select;
        m_text = m_cursor ? "DECLARE garvex_rows NO SCROLL CURSOR FOR " + st.sql : st.sql;
        // The key of the inserted row, as SQLite tells its last inserted row.
        if (st.kind == sql::StatementKind::Insert)
            m_text += " RETURNING " + sql::quoteName(keyColumn(st.table), sql::Dialect::Postgres);
        m_values.resize(st.newIds.size());
        c.exec(clientWalls(rules, limits));
        m_deadline = std::chrono::steady_clock::now() + limits.maxDuration;
    }
    ~PostgresClientStatement() override { PQclear(m_result); }

    void bindNewId(const sql::NewIdSlot& slot, long long id) override {
        m_values[slot.parameter - 1] = std::to_string(id);
    }
    bool step() override {
        run();
        if (++m_row < PQntuples(m_result)) return true;
        if (!m_cursor || PQntuples(m_result) < m_batch) return false;
        m_batch = std::min(m_batch * 4, kLargestBatch);
        fetch();
        m_row = 0;
        return PQntuples(m_result) > 0;
    }
    // The columns are known once the statement has run (AxQuery names them before the first row).
    int columns() const override {
        run();
        return static_cast<int>(m_columns.size());
    }
    std::string name(int column) const override {
        run();
        return postgresName(m_result, m_columns[column]);
    }
    std::string text(int column) const override { return postgresValue(m_result, m_row, m_columns[column]); }
    long long changes() const override { return std::atoll(PQcmdTuples(m_result)); }
    long long insertedKey() const override {
        const int rows = PQntuples(m_result);
        return rows > 0 ? std::atoll(PQgetvalue(m_result, rows - 1, 0)) : 0;
    }

private:
    // The first rows in a small batch (an answer refused for its size is refused early), then
    // larger ones.
    static constexpr int kFirstBatch = 16, kLargestBatch = 1024;

    void run() const {
        if (m_result) return;
        execute(m_text, m_values);
        if (m_cursor) fetch();
        m_columns = visibleColumns(m_result);
    }
    // Each FETCH is a statement of its own: its time-out is what is left of the client statement's.
    void fetch() const {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            m_deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            throw sql::SqlError("Requête interrompue : durée maximale de " +
                                std::to_string(m_limits.maxDuration.count()) + " ms dépassée");
        if (m_batch != kFirstBatch)
            m_conn.exec("SET LOCAL statement_timeout = " + std::to_string(left.count()));
        execute("FETCH FORWARD " + std::to_string(m_batch) + " FROM garvex_rows", {});
    }
    void execute(const std::string& text, const PostgresConnection::Values& values) const {
        PQclear(m_result);
        m_result = nullptr;
        m_result = m_conn.run(text, values, false, &m_limits);
        if (const char* state = PQresultErrorField(m_result, PG_DIAG_SQLSTATE)) {
            const std::string refusal = clientRefusal(m_result, m_statement, m_limits);
            if (busyState(state)) throw DatabaseBusy("Base de données occupée");
            throw sql::SqlError(refusal);
        }
    }

    PostgresConnection& m_conn;
    const sql::Statement& m_statement;
    const SqlLimits& m_limits;
    std::string m_text;
    PostgresConnection::Values m_values;
    bool m_cursor = false;
    int m_batch = kFirstBatch;
    std::chrono::steady_clock::time_point m_deadline;
    mutable PGresult* m_result = nullptr;
    mutable std::vector<int> m_columns;
    int m_row = -1;
};

} // namespace

// "SELECT ... WHERE a=? AND b=?" -> "... a=$1 AND b=$2"; [name] -> "name" in lower case, the
// schema's names being lower case here. Quoted texts and names are left alone.
std::string postgresText(const std::string& sql) {
    std::string out;
    int n = 0;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            const auto end = sql.find(c, i + 1);
            out.append(sql, i, end == std::string::npos ? std::string::npos : end - i + 1);
            if (end == std::string::npos) break;
            i = end;
        } else if (c == '[') {
            const auto end = sql.find(']', i);
            out += sql::quoteName(sql.substr(i + 1, end - i - 1), sql::Dialect::Postgres);
            i = end;
        } else if (c == '?') {
            out += "$" + std::to_string(++n);
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<int> visibleColumns(const PGresult* result) {
    std::vector<int> out;
    for (int c = 0; c < PQnfields(result); ++c)
        if (!(PQftable(result, c) != InvalidOid && std::string_view(PQfname(result, c)) == "rowid"))
            out.push_back(c);
    return out;
}

std::string postgresName(const PGresult* result, int column) {
    return schemaSpelling(PQfname(result, column));
}

std::string postgresValue(const PGresult* result, int row, int column) {
    if (PQgetisnull(result, row, column)) return {};
    const char* text = PQgetvalue(result, row, column);
    switch (PQftype(result, column)) {
    // As SQLite answers: a table's date as the client reads dates, a computed one (max of dates) as held.
    case kDate:
        return PQftable(result, column) != InvalidOid ? clientDate(text) : std::string(text);
    case kBool:
        return *text == 't' ? "1" : "0";
    case kNumeric:
        // A table's numeric columns are its amounts; a computed number is written as SQLite writes its own.
        if (PQftable(result, column) != InvalidOid) return clientAmount(std::strtod(text, nullptr));
        [[fallthrough]];
    case kFloat4:
    case kFloat8: {
        const std::string_view t(text);
        if (t.find_first_of(".eE") == std::string_view::npos && t.find("NaN") == std::string_view::npos &&
            t.find("nfinity") == std::string_view::npos)
            return std::string(t); // a whole sum stays an integer, as SQLite's sum of integers
        return shortestNumber(std::strtod(text, nullptr));
    }
    default:
        return text;
    }
}

PostgresConnection::PostgresConnection(const std::string& address, std::chrono::milliseconds busyTimeout)
    : m_busyTimeout(busyTimeout) {
    m_conn = PQconnectdb(address.c_str());
    if (PQstatus(m_conn) != CONNECTION_OK) {
        const std::string detail = PQerrorMessage(m_conn);
        PQfinish(m_conn);
        m_conn = nullptr;
        throw DatabaseError("Base PostgreSQL injoignable : " + detail);
    }
    // The server's notices are no one's business here.
    PQsetNoticeProcessor(
        m_conn, [](void*, const char*) {}, nullptr);
    try {
        configure();
    } catch (...) {
        PQfinish(m_conn);
        throw;
    }
}

// The session's settings, again after a reconnection.
void PostgresConnection::configure() {
    PQsetClientEncoding(m_conn, "UTF8");
    exec("SET DateStyle = ISO");
    exec("SET lock_timeout = " + std::to_string(m_busyTimeout.count()));
}

PostgresConnection::~PostgresConnection() {
    m_cache.clear();
    PQfinish(m_conn);
}

// A connection left inside a transaction (a rollback that failed) is not given to the next request.
bool PostgresConnection::usable() const {
    return m_conn && PQstatus(m_conn) == CONNECTION_OK && PQtransactionStatus(m_conn) == PQTRANS_IDLE;
}

PGresult* PostgresConnection::run(const std::string& text, const Values& values, bool prepared,
                                  const SqlLimits* client) {
    std::vector<const char*> params;
    for (const auto& v : values)
        params.push_back(v ? v->c_str() : nullptr);
    const auto send = [&]() -> PGresult* {
        // PQexec may run several statements: the server's own text only, never the client's.
        if (!prepared && params.empty() && !client) return PQexec(m_conn, text.c_str());
        if (!prepared)
            return PQexecParams(m_conn, text.c_str(), static_cast<int>(params.size()), nullptr, params.data(),
                                nullptr, nullptr, 0);
        auto it = m_prepared.find(text);
        if (it == m_prepared.end()) {
            const std::string name = "s" + std::to_string(m_prepared.size() + 1);
            PGresult* r =
                PQprepare(m_conn, name.c_str(), text.c_str(), static_cast<int>(params.size()), nullptr);
            if (PQresultStatus(r) != PGRES_COMMAND_OK) return r;
            PQclear(r);
            it = m_prepared.emplace(text, name).first;
        }
        return PQexecPrepared(m_conn, it->second.c_str(), static_cast<int>(params.size()), params.data(),
                              nullptr, nullptr, 0);
    };
    // A server restarted meanwhile leaves the pooled connection dead: a statement that cannot have
    // done anything before the loss (a read, a BEGIN) is sent again once on a new connection.
    const bool idle = PQtransactionStatus(m_conn) == PQTRANS_IDLE;
    PGresult* r = send();
    if (PQstatus(m_conn) == CONNECTION_BAD && idle &&
        (startsWithWord(text, "SELECT") || startsWithWord(text, "BEGIN"))) {
        PQclear(r);
        PQreset(m_conn);
        m_prepared.clear();
        r = nullptr;
        if (PQstatus(m_conn) == CONNECTION_OK) {
            configure();
            r = send();
        }
    }
    if (PQstatus(m_conn) == CONNECTION_BAD) {
        PQclear(r);
        throw DatabaseError("Base PostgreSQL injoignable : " + std::string(PQerrorMessage(m_conn)));
    }
    const auto status = PQresultStatus(r);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return r;
    // The client's refusals are read by its statement; the server's own failures end here.
    if (client && status == PGRES_FATAL_ERROR && PQresultErrorField(r, PG_DIAG_SQLSTATE)) return r;
    const std::string state = field(r, PG_DIAG_SQLSTATE), message = field(r, PG_DIAG_MESSAGE_PRIMARY);
    PQclear(r);
    if (busyState(state)) throw DatabaseBusy("Base de données occupée : " + message);
    throw DatabaseError("Erreur de la base de données : " + message);
}

Cursor& PostgresConnection::cursor(const std::string& sql) {
    auto it = m_cache.find(sql);
    if (it == m_cache.end())
        it = m_cache.emplace(sql, std::make_unique<PostgresCursor>(*this, postgresText(sql))).first;
    return *it->second;
}

void PostgresConnection::exec(const std::string& sql) {
    PQclear(run(sql, {}, false));
}

void PostgresConnection::begin(bool readOnly) {
    exec(readOnly ? "BEGIN READ ONLY" : "BEGIN");
}

void PostgresConnection::commit() {
    exec("COMMIT");
}

void PostgresConnection::rollback() noexcept {
    if (m_conn && PQstatus(m_conn) == CONNECTION_OK && PQtransactionStatus(m_conn) != PQTRANS_IDLE)
        PQclear(PQexec(m_conn, "ROLLBACK"));
}

std::unique_ptr<ClientStatement> PostgresConnection::client(const sql::Statement& statement,
                                                            const Confinement& rules,
                                                            const SqlLimits& limits) {
    return std::make_unique<PostgresClientStatement>(*this, statement, rules, limits);
}

long long PostgresConnection::nextId(const std::string& table, const std::string& column) {
    auto q = query("SELECT garvex_next_id(?, ?)");
    q.bind(1, asciiLower(table)).bind(2, asciiLower(column));
    if (!q.step()) throw DatabaseError("Aucun nouveau numéro pour " + table + "." + column);
    return q.integer(0);
}

} // namespace webserver
