#pragma once
// The SMS script: records the message for the dealership's SMS gateway and answers with the
// marker the client looks for, or with the French reason it was refused.
#include "webserver/Accounts.h"
#include "webserver/Database.h"

#include <optional>
#include <string>
#include <string_view>

namespace webserver {

inline constexpr std::string_view kSmsSuccess = "telephonySmsSend successfull";
// A gateway bills every message: with accounts on, only this group's users may send (the
// developer who runs the desk's SMS test).
inline constexpr std::string_view kSmsGroup = "SMS";
// The desk sends a text of fewer characters (UTF-16 units, as it counts them), or none at all.
inline constexpr std::size_t kSmsMaxLength = 1023;

struct SmsOutcome {
    int status = 200;
    std::string answer;  // UTF-8: the marker, or the French reason
    std::string logLine; // what the log tells of a message recorded; empty when none was
};

// `who`: the requester's account, unset when accounts are off. Everything is checked before the
// message is recorded; a refused one leaves no row and no log line.
SmsOutcome runSmsSend(Database& db, const std::optional<accounts::Account>& who, std::string_view destinataire,
                      std::string_view texte);

} // namespace webserver
