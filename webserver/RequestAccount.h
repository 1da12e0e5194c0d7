#pragma once
// With accounts on, who a request comes from: its token is looked up once, checked against the
// user and dealership its parameters name, and the account it gives is the one its script runs
// as. Nothing of the request is used before this check.
#include "webserver/Accounts.h"
#include "webserver/Database.h"

#include <map>
#include <optional>
#include <string>

namespace webserver {

// What a script does with the client's tables: the read-only group may only read.
enum class Access { Read, Write };

struct Admission {
    // Unset when accounts are off; otherwise a user of the token with a dealership.
    std::optional<accounts::Account> account;
    // 0 when admitted; else 401 (no token in use) or 403 (the token's user may not do this),
    // with the French reason.
    int status = 0;
    std::string refusal;
};

// `authorization`: the request's Authorization header; `params`: its decoded parameters, address
// and body together (UserID and UserConcession, when named, must be the token's).
Admission admit(Database& db, bool requireToken, const std::string& authorization,
                const std::map<std::string, std::string>& params, Access access);

} // namespace webserver
