#pragma once
// AxInfoVO and AxInfoCL: one record with the user's identity, groups and date limits, and the
// lists that hang on the record (costs, photos, reservations; actions and owned vehicles).
#include "webserver/Accounts.h"
#include "webserver/Database.h"

#include <optional>
#include <string>
#include <string_view>

namespace webserver {

// A record identifier as the client writes it: decimal digits only.
std::optional<long long> identifier(std::string_view text);
// Today on the server's clock, "dd/mm/yyyy".
std::string today();

// `who`: with accounts on, the requesting user; a record of another dealership reads as missing.
std::string runAxInfoVO(Database& db, std::string_view idTVO, std::string_view userId,
                        std::string_view idClient, const std::optional<accounts::Account>& who = {});
std::string runAxInfoCL(Database& db, std::string_view userId, std::string_view idClient,
                        const std::optional<accounts::Account>& who = {});

} // namespace webserver
