/*
 * Issues, revokes and resolves bearer tokens, keeping only a keyed BLAKE2b hash of each in a
 * UserTokens table created on first use. issueToken and revokeTokens write that table inside a
 * transaction; accountOfToken reads it, joined to Users and UserGroups, to build the requester's
 * Account. Every path that hashes or draws random bytes first calls startSodium.
 */
#include "webserver/Accounts.h"

#include "webserver/Text.h"

#include <ctime>
#include <sodium.h>
#include <vector>

namespace webserver::accounts {
namespace {

// Databases made before accounts existed get the table on first use.
constexpr const char* kTable = "CREATE TABLE IF NOT EXISTS UserTokens (TokenHash TEXT PRIMARY KEY, "
                               "idUser TEXT NOT NULL, Issued TEXT NOT NULL, Revoked TEXT)";

void startSodium() {
    // sodium_init runs once through the static's initialiser; if it failed, the cached false makes
    // every later call throw.
    static const bool started = sodium_init() >= 0;
    if (!started) throw AccountError("Bibliothèque de chiffrement indisponible : aucun jeton ne peut être vérifié");
}

std::string hex(const unsigned char* bytes, std::size_t size) {
    // sodium_bin2hex writes a terminating NUL, hence the extra byte dropped afterwards: 32 bytes
    // give a 65-byte buffer and 64 characters.
    std::string out(size * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), bytes, size);
    out.pop_back();
    return out;
}

// Tokens are 256 random bits: nobody can guess one, so a fast hash is enough and keeps the check
// of every request cheap (a password hash would cost tens of milliseconds each time). BLAKE2b,
// keyed with the application's name to keep these hashes apart from any other use.
std::string hashOf(std::string_view token) {
    static constexpr unsigned char kKey[] = "garvex-webserver token v1";
    unsigned char digest[crypto_generichash_BYTES];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(token.data()), token.size(),
                       kKey, sizeof kKey - 1);
    return hex(digest, sizeof digest);
}

std::string now() {
    const std::time_t t = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char stamp[32];
    // UTC in "YYYY-MM-DD HH:MM:SS" form, so stamps sort as text in time order.
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &utc);
    return stamp;
}

} // namespace

std::string randomHex(std::size_t bytes) {
    startSodium();
    std::vector<unsigned char> random(bytes);
    randombytes_buf(random.data(), random.size());
    const std::string text = hex(random.data(), random.size());
    // The raw bytes are wiped once their hex text exists.
    sodium_memzero(random.data(), random.size());
    return text;
}

std::string issueToken(Database& db, const std::string& idUser) {
    startSodium();
    auto c = db.acquire();
    c->exec(kTable);
    {
        auto user = c->query("SELECT idUser FROM Users WHERE idUser = ?");
        user.bind(1, idUser);
        // An unknown user throws before any token is made, so nothing is written.
        if (!user.step()) throw AccountError("Utilisateur inconnu : " + idUser);
    }
    const std::string token = randomHex(32);
    Transaction t(*c);
    c->query("INSERT INTO UserTokens (TokenHash, idUser, Issued) VALUES (?, ?, ?)")
        .bind(1, hashOf(token))
        .bind(2, idUser)
        .bind(3, now())
        .step();
    t.commit();
    // The plain token leaves only through this return; the table holds its hash.
    return token;
}

int revokeTokens(Database& db, const std::string& idUser) {
    auto c = db.acquire();
    c->exec(kTable);
    Transaction t(*c);
    int ended = 0;
    {
        // The count is read inside the same transaction as the update below, so the returned
        // number refers to the rows that update then marks.
        auto count = c->query("SELECT count(*) FROM UserTokens WHERE idUser = ? AND Revoked IS NULL");
        count.bind(1, idUser);
        if (count.step()) ended = static_cast<int>(count.integer(0));
    }
    // Tokens already revoked are skipped and keep their first revocation date.
    c->query("UPDATE UserTokens SET Revoked = ? WHERE idUser = ? AND Revoked IS NULL").bind(1, now()).bind(2, idUser).step();
    t.commit();
    return ended;
}

bool Account::reachesSite(std::string_view site) const {
    if (sites == "#") return true;
    // A case-insensitive substring test: site "nord" is reached when UserSite is "NORD;SUD"; an
    // empty site is reached only through "#".
    return !site.empty() && asciiUpper(sites).find(asciiUpper(std::string(site))) != std::string::npos;
}

bool Account::ownsDealership(std::string_view concession) const {
    // An account without a dealership owns no record, whatever the concession.
    return !dealership.empty() && asciiUpper(concession) == asciiUpper(dealership);
}

Account accountOfToken(Database& db, std::string_view token) {
    // Any length other than 64 returns an empty Account before the database is touched.
    if (token.size() != 64) return {};
    startSodium();
    auto c = db.acquire();
    Account account;
    {
        auto q = c->query("SELECT t.idUser, u.Concession, u.UserSite FROM UserTokens t JOIN Users u ON u.idUser = "
                          "t.idUser WHERE t.TokenHash = ? AND t.Revoked IS NULL");
        q.bind(1, hashOf(token));
        if (!q.step()) return {};
        // Aggregate order is user, dealership, groups, sites; groups are filled below.
        account = Account{q.text(0), q.text(1), {}, q.text(2)};
    }
    auto groups = c->query("SELECT GName FROM UserGroups WHERE idUser = ?");
    groups.bind(1, account.user);
    while (groups.step()) {
        std::string name = asciiUpper(groups.text(0));
        // Every "USER_" is removed, searching again from the start each time: "user_Lecture"
        // becomes "LECTURE".
        for (auto at = name.find("USER_"); at != std::string::npos; at = name.find("USER_"))
            name.erase(at, 5);
        account.groups.insert(name);
    }
    return account;
}

} // namespace webserver::accounts
