/*
 * Runs a keyed write at most once. once() reads the Idempotency-Key header and builds the key's
 * scope and a fingerprint of the request. It then passes a KeyedWrite to the caller's write, which
 * calls claim() inside its own transaction, either to take the key or to get back the answer
 * stored earlier, and calls keep() before committing to store the new answer. Old keys are purged
 * when the object is built, then from once() at most once per period, with an atomic steady-clock
 * second choosing which request does it.
 */
#include "webserver/RequestKeys.h"

#include "webserver/EmbeddedData.h"
#include "webserver/Text.h"
#include "webserver/XmlAnswer.h"

#include <ctime>
#include <httplib.h>
#include <sodium.h>

namespace webserver {
namespace {

// "2026-12-13 19:40:00", UTC: compared as text on both back ends.
std::string stamp(std::time_t t) {
    std::tm utc{};
    // The time is taken in UTC and written with fixed-width, zero-padded fields, so text order is
    // time order: "2026-01-02 03:04:05" sorts before "2026-01-10 00:00:00" on either back end.
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
    return text;
}

// This uses the steady clock, so changing the wall clock neither delays nor hastens a purge; only
// differences between two readings matter.
std::int64_t steadySeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool wellFormed(const std::string& key) {
    // A key must have exactly 32 characters from 0-9 and a-f: 31 characters, or an upper-case "A",
    // makes it invalid.
    if (key.size() != 32) return false;
    for (const char c : key)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Each piece with its length first, so that no two different requests run together alike.
void add(crypto_generichash_state& state, std::string_view piece) {
    // The length prefix separates pieces: "ab" then "c" hashes "2:ab1:c", while "a" then "bc"
    // hashes "1:a2:bc".
    const std::string length = std::to_string(piece.size()) + ":";
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(length.data()), length.size());
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(piece.data()), piece.size());
}

// The script is the path's last name: "/garvex/AxInsert" and "/AxInsert" are the same request.
std::string fingerprintOf(const httplib::Request& req, const std::map<std::string, std::string>& params) {
    // A negative result means libsodium cannot be used; it is reported as a DatabaseError.
    if (sodium_init() < 0) throw DatabaseError("Bibliothèque de chiffrement indisponible");
    crypto_generichash_state state;
    // The hash has no key and the default output size, and becomes twice that many hex characters
    // below.
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES);
    add(state, req.method);
    // When the path has no '/', rfind gives npos and npos + 1 wraps to 0, so the whole path is
    // kept.
    add(state, req.path.substr(req.path.rfind('/') + 1));
    // std::map iterates by name, so the order of the parameters in the request does not change the
    // fingerprint.
    for (const auto& [name, value] : params) {
        add(state, name);
        add(state, value);
    }
    // Only parts that carry a filename are hashed here, each by name, filename and content.
    for (const auto& [name, part] : req.files)
        if (!part.filename.empty()) {
            add(state, name);
            add(state, part.filename);
            add(state, part.content);
        }
    unsigned char digest[crypto_generichash_BYTES];
    crypto_generichash_final(&state, digest, sizeof digest);
    // The extra byte receives the NUL that sodium_bin2hex writes; pop_back removes it, leaving
    // only the hex digits.
    std::string hex(sizeof digest * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), digest, sizeof digest);
    hex.pop_back();
    return hex;
}

std::string parameter(const std::map<std::string, std::string>& params, const char* name) {
    const auto it = params.find(name);
    // A missing parameter gives "", so a desk sending neither parameter gets the scope "desk /".
    return it == params.end() ? std::string() : it->second;
}

// The table's statements of schema.sql, for a database made before it existed; the same text
// serves both back ends.
void createTable(Connection& conn) {
    const std::string_view schema = embeddedFiles().at("schema.sql");
    // The schema is read line by line, so only a single-line statement that starts with "CREATE "
    // and names RequestKeys is run.
    for (std::size_t at = 0; at < schema.size();) {
        const auto eol = schema.find('\n', at);
        std::string line(schema.substr(at, eol == std::string_view::npos ? std::string_view::npos : eol - at));
        at = eol == std::string_view::npos ? schema.size() : eol + 1;
        if (line.find(" RequestKeys") == std::string::npos || !line.starts_with("CREATE ")) continue;
        // The first space from index 7 is the one after the object kind. For example, "CREATE
        // INDEX RequestKeysCreated ON RequestKeys (Created);" becomes "CREATE INDEX IF NOT EXISTS
        // RequestKeysCreated ...", so running it again at each start changes nothing.
        const auto kind = line.find(' ', 7);
        conn.exec(line.insert(kind, " IF NOT EXISTS"));
    }
}

} // namespace

std::optional<std::string> KeyedWrite::claim(Connection& conn) {
    {
        // RETURNING gives a row only when the insert happened. A key already present yields no row
        // instead of an error.
        auto take = conn.query("INSERT INTO RequestKeys (Scope, RequestKey, Fingerprint, Created) VALUES (?, ?, ?, ?) "
                               "ON CONFLICT DO NOTHING RETURNING RequestKey");
        take.bind(1, m_key.scope).bind(2, m_key.value).bind(3, m_key.fingerprint).bind(4, stamp(std::time(nullptr)));
        // A row means this request has just taken the key: the caller runs its statement.
        if (take.step()) return std::nullopt;
    }
    auto seen = conn.query("SELECT Fingerprint, Answer FROM RequestKeys WHERE Scope = ? AND RequestKey = ?");
    seen.bind(1, m_key.scope).bind(2, m_key.value);
    // Purged between the two statements: the client sends it again.
    if (!seen.step()) throw DatabaseBusy("Clé de requête en cours de purge");
    // The same key with a different fingerprint is refused, and the answer stored for it is never
    // handed to another request.
    if (seen.text(0) != m_key.fingerprint)
        throw RequestKeyConflict("Clé de requête (Idempotency-Key) déjà utilisée pour une autre requête : rien "
                                 "n'a été enregistré, renvoyez cette requête avec une clé nouvelle");
    m_replayed = true;
    // The stored answer was converted to UTF-8 by keep(); this converts it back.
    return win1252FromUtf8(seen.text(1));
}

void KeyedWrite::keep(Connection& conn, const std::string& answer) {
    // The client's statement left the transaction in its role, which cannot reach the key.
    if (conn.dialect() == sql::Dialect::Postgres) conn.exec("RESET ROLE");
    // The answer is stored as UTF-8 on the row that claim() inserted, found by scope and key.
    conn.query("UPDATE RequestKeys SET Answer = ? WHERE Scope = ? AND RequestKey = ?")
        .bind(1, utf8FromWin1252(answer))
        .bind(2, m_key.scope)
        .bind(3, m_key.value)
        .step();
}

RequestKeys::RequestKeys(Database& db, std::chrono::seconds life, std::chrono::seconds purgeEvery)
    : m_db(db), m_life(life), m_purgeEvery(purgeEvery) {
    // The table must exist before purge() queries it.
    createTable(*m_db.acquire());
    purge();
}

long long RequestKeys::purge() {
    // The time is set before the work, so a purgeWhenDue() running at the same time finds the
    // period not yet over.
    m_lastPurge = steadySeconds();
    // With a one-hour life at "2026-12-13 19:40:00", before is "2026-12-13 18:40:00"; only rows
    // created strictly earlier go.
    const std::string before = stamp(std::time(nullptr) - m_life.count());
    auto conn = m_db.acquire();
    // The count and the delete share one transaction, so the count returned is the number of rows
    // the delete removes.
    Transaction tx(*conn);
    long long gone = 0;
    {
        auto count = conn->query("SELECT count(*) FROM RequestKeys WHERE Created < ?");
        count.bind(1, before);
        if (count.step()) gone = count.integer(0);
    }
    if (gone > 0) conn->query("DELETE FROM RequestKeys WHERE Created < ?").bind(1, before).step();
    tx.commit();
    return gone;
}

void RequestKeys::purgeWhenDue() {
    const std::int64_t now = steadySeconds();
    std::int64_t last = m_lastPurge;
    // With a 3600 s period, a last purge at 1000 and now at 4700, the purge is due. Of the
    // requests that read the same last value, only the one whose compare_exchange succeeds purges;
    // the others return.
    if (now - last < m_purgeEvery.count() || !m_lastPurge.compare_exchange_strong(last, now)) return;
    try {
        purge();
    } catch (const DatabaseError&) {
        // A busy database: the next period's write tries again.
    }
}

WriteAnswer RequestKeys::once(const httplib::Request& req, const std::map<std::string, std::string>& params,
                              const std::optional<accounts::Account>& who,
                              const std::function<std::string(KeyedWrite*)>& write) {
    // Without the header, write gets no KeyedWrite and runs unkeyed, as before keys existed.
    if (!req.has_header(kRequestKeyHeader)) return {write(nullptr)};
    const std::string value = req.get_header_value(kRequestKeyHeader);
    if (!wellFormed(value))
        return {logItemsAnswer({"Clé de requête (Idempotency-Key) invalide : 32 caractères hexadécimaux en "
                                "minuscules attendus, rien n'a été enregistré"}),
                400};
    // Purging happens only on keyed requests with a valid key.
    purgeWhenDue();
    // Without accounts nobody is known: the key stays with the desk's dealership and record.
    const std::string scope = who ? "user " + who->user
                                  : "desk " + parameter(params, "UserConcession") + "/" + parameter(params, "idClient");
    KeyedWrite keyed({scope, value, fingerprintOf(req, params)});
    try {
        std::string body = write(&keyed);
        return {std::move(body), 200, keyed.replayed()};
    } catch (const RequestKeyConflict& e) {
        return {logItemsAnswer({e.what()}), 422};
    }
}

} // namespace webserver
