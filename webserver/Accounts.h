#pragma once
// The accounts of the users who may reach the server when it asks for them: a token per user,
// printed once when issued, of which the database keeps only a hash.
#include "webserver/Database.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace webserver::accounts {

// The user is unknown, or the database cannot keep tokens; what() is French.
struct AccountError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// `bytes` random bytes from the system's generator, in hexadecimal.
std::string randomHex(std::size_t bytes);

// A new token for a user of the Users table: 32 random bytes, 64 hexadecimal characters.
std::string issueToken(Database& db, const std::string& idUser);
// Ends every token of the user; how many were still in use.
int revokeTokens(Database& db, const std::string& idUser);
// The user of a token in use, as the server's own tables know him (Users, UserGroups); empty for
// any other text.
struct Account {
    std::string user, dealership;
    std::set<std::string> groups; // upper case, "USER_" removed, as the desk reads them
    std::string sites;            // UserSite: "#" for every site, else the site names in one text

    bool inGroup(std::string_view group) const { return groups.count(std::string(group)) > 0; }
    bool superAdmin() const { return inGroup("SUPERADMINS"); }
    bool readOnly() const { return inGroup("LECTURE"); }
    // The desk's scope: every site, or the site's name (upper case) inside UserSite.
    bool reachesSite(std::string_view site) const;
    // A record of this dealership is the user's; none is when the user has no dealership.
    bool ownsDealership(std::string_view concession) const;
};
Account accountOfToken(Database& db, std::string_view token);

// Whether the requester (unset: accounts off, every record) reaches a record of `concession`.
inline bool reachesRecord(const std::optional<Account>& who, std::string_view concession) {
    return !who || who->ownsDealership(concession);
}

} // namespace webserver::accounts
