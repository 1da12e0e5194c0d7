/*
 * Compiles one client statement on a SQLite connection and runs it under the limits, then gives
 * SQLite's failures back as French messages. The constructor sets the connection's limits and
 * compiles under a ConfinementGuard. It then enters the row scope and starts the deadline, which
 * both the progress handler and the bounded functions watch. The destructor undoes these in
 * reverse. step and refusal sort failures: busy or locked becomes DatabaseBusy, and everything
 * else becomes sql::SqlError.
 */
#include "webserver/ClientStatement.h"

#include "webserver/SqlTokenizer.h"
#include "webserver/SqliteDatabase.h"

#include <sqlite3.h>
#include <utility>

namespace webserver {
namespace {

// Matches by prefix and keeps the rest. For example, "near \"FORM\": syntax error" loses its ":
// syntax error" and becomes "Erreur de syntaxe SQL près de \"FORM\"". An unknown message is kept
// whole behind a general French lead.
std::string frenchMessage(std::string_view message) {
    static constexpr std::pair<std::string_view, std::string_view> kKnown[] = {
        {"no such table: ", "Table inconnue : "},
        {"no such column: ", "Colonne inconnue : "},
        {"near ", "Erreur de syntaxe SQL près de "},
        {"incomplete input", "Instruction SQL incomplète"},
    };
    for (const auto& [english, french] : kKnown)
        if (message.substr(0, english.size()) == english) {
            std::string rest(message.substr(english.size()));
            if (auto p = rest.find(": syntax error"); p != std::string::npos) rest.erase(p);
            return std::string(french) + rest;
        }
    return "Instruction SQL refusée par la base : " + std::string(message);
}

} // namespace

SqliteClientStatement::SqliteClientStatement(sqlite3* db, const std::string& sqliteText,
                                             const Confinement& rules, const SqlLimits& limits,
                                             SqliteRowScope& scope)
    : m_db(db), m_scope(scope), m_limits(limits) {
    // Limits of the connection, checked while compiling (length, depth) and running (values).
    const int sqlLength = static_cast<int>(4 * limits.maxStatementBytes); // room for the translation
    sqlite3_limit(m_db, SQLITE_LIMIT_SQL_LENGTH, sqlLength);
    sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH, limits.maxValueBytes);
    sqlite3_limit(m_db, SQLITE_LIMIT_EXPR_DEPTH, limits.maxExpressionDepth);
    sqlite3_limit(m_db, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, limits.maxLikePatternBytes);
    {
        // The authorizer is set only for this block, so it judges the compilation. The row scope's
        // private names are passed only when there is an account.
        ConfinementGuard guard(m_db, rules, rules.account ? &scope.privateNames() : nullptr);
        const int rc = sqlite3_prepare_v2(m_db, sqliteText.c_str(), static_cast<int>(sqliteText.size()), &m_stmt, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(m_stmt);
            // SQLite reports some refusals of the authorizer as plain errors; its reason is kept.
            if (!guard.refusal().empty()) throw sql::SqlError("Instruction refusée : " + guard.refusal());
            // Masking with 0xFF drops the extended code to its primary one.
            if ((rc & 0xFF) == SQLITE_BUSY) throw DatabaseBusy("Base de données occupée");
            if ((rc & 0xFF) == SQLITE_TOOBIG)
                throw sql::SqlError("Instruction SQL trop longue (" + std::to_string(sqliteText.size()) +
                                    " octets, limite " + std::to_string(sqlLength) + ")");
            throw sql::SqlError(refusal(rc));
        }
    }
    if (!m_stmt) throw sql::SqlError("Instruction SQL vide");
    // This is a second check after the authorizer: with rules that allow only SELECT, a statement
    // that compiles but could change the database is refused before any step.
    if (rules.kinds == std::set{sql::StatementKind::Select} && !sqlite3_stmt_readonly(m_stmt)) {
        sqlite3_finalize(m_stmt);
        throw sql::SqlError("AxQuery n'accepte que les lectures");
    }
    // This is entered only after the last throw of the constructor. A throwing constructor runs no
    // destructor, so leave() is called only for a scope that was entered.
    m_scope.enter(rules.account);
    m_deadline = std::chrono::steady_clock::now() + limits.maxDuration;
    m_running.emplace(m_deadline);
    // Every hundred steps: a step that calls a function on a long text takes up to a millisecond.
    sqlite3_progress_handler(m_db, 100, &SqliteClientStatement::overtime, this);
}

SqliteClientStatement::~SqliteClientStatement() {
    // The handler is removed before the statement goes, so SQLite never calls overtime with a
    // freed this.
    sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
    sqlite3_finalize(m_stmt);
    m_scope.leave();
}

// A nonzero answer makes SQLite stop the step with SQLITE_INTERRUPT, which refusal reports as the
// time limit.
int SqliteClientStatement::overtime(void* self) {
    return std::chrono::steady_clock::now() > static_cast<SqliteClientStatement*>(self)->m_deadline ? 1 : 0;
}

bool SqliteClientStatement::step() {
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    const int primary = rc & 0xFF;
    // A locked table is reported like a busy base, apart from the SQL errors the client caused.
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) throw DatabaseBusy("Base de données occupée");
    throw sql::SqlError(refusal(rc));
}

std::string SqliteClientStatement::refusal(int rc) const {
    switch (rc & 0xFF) {
    case SQLITE_INTERRUPT:
        return "Requête interrompue : durée maximale de " + std::to_string(m_limits.maxDuration.count()) +
               " ms dépassée";
    case SQLITE_TOOBIG:
        return "Texte trop long : une valeur calculée par l'instruction dépasse " +
               std::to_string(m_limits.maxValueBytes) + " octets";
    case SQLITE_NOMEM:
        return "Mémoire du serveur insuffisante pour cette instruction : elle est refusée";
    case SQLITE_CONSTRAINT:
        // A trigger's refusal is already a sentence for the user.
        if (rc == SQLITE_CONSTRAINT_TRIGGER) return sqlite3_errmsg(m_db);
        return std::string("Contrainte non respectée : ") + sqlite3_errmsg(m_db);
    }
    const std::string_view message = sqlite3_errmsg(m_db);
    // These two limits have no code of their own and are recognised by their English text.
    if (message.starts_with("Expression tree is too large"))
        return "Expression trop complexe : plus de " + std::to_string(m_limits.maxExpressionDepth) +
               " niveaux imbriqués";
    if (message.starts_with("LIKE or GLOB pattern too complex"))
        return "Motif LIKE trop long : au plus " + std::to_string(m_limits.maxLikePatternBytes) +
               " caractères";
    return frenchMessage(message);
}

void SqliteClientStatement::bindNewId(const sql::NewIdSlot& slot, long long id) {
    // The index is looked up by name, so a slot "NewID" binds ":NewID".
    sqlite3_bind_int64(m_stmt, sqlite3_bind_parameter_index(m_stmt, (":" + slot.placeholder).c_str()), id);
}

int SqliteClientStatement::columns() const {
    return sqlite3_column_count(m_stmt);
}
std::string SqliteClientStatement::name(int column) const {
    return sqlite3_column_name(m_stmt, column);
}
long long SqliteClientStatement::changes() const {
    // This counts the connection's latest statement, so it is read after stepping to the end.
    return sqlite3_changes(m_db);
}
long long SqliteClientStatement::insertedKey() const {
    return sqlite3_last_insert_rowid(m_db);
}

void checkAnswerSize(std::size_t bytes, const SqlLimits& limits) {
    // The limit is shown in Ko: the default 4,194,304 bytes reads "4096 Ko".
    if (bytes > limits.maxAnswerBytes)
        throw sql::SqlError("Réponse trop volumineuse : plus de " +
                            std::to_string(limits.maxAnswerBytes / 1024) +
                            " Ko ; restreindre la recherche (conditions, MaxRows)");
}

} // namespace webserver
