#pragma once
// With accounts on, a printed sheet opens in the desk's browser, which holds no token: the desk
// asks first (with its token) for a ticket bound to that sheet, and the browser's address carries
// it. A ticket opens its one sheet once, within two minutes, as the user who asked for it.
#include "webserver/Accounts.h"

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace webserver {

class ReportTickets {
public:
    explicit ReportTickets(std::chrono::seconds lifetime = std::chrono::seconds(120)) : m_lifetime(lifetime) {}

    std::string issue(const std::string& select, const std::string& name, const accounts::Account& account);
    // The account of a ticket asked for this very sheet and not yet used or expired; it is used.
    std::optional<accounts::Account> redeem(const std::string& ticket, const std::string& select,
                                            const std::string& name);

private:
    struct Ticket {
        std::string select, name;
        accounts::Account account;
        std::chrono::steady_clock::time_point until;
    };
    std::chrono::seconds m_lifetime;
    std::mutex m_mutex;
    std::map<std::string, Ticket> m_tickets;
};

} // namespace webserver
