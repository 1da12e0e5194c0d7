#pragma once
// With accounts on, a printed sheet opens in the desk's browser, which holds no token: the desk
// asks first (with its token) for a ticket bound to that sheet, and the browser's address carries
// it. A ticket opens its one sheet once, within two minutes, for the dealership it was asked by.
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace webserver {

class ReportTickets {
public:
    explicit ReportTickets(std::chrono::seconds lifetime = std::chrono::seconds(120)) : m_lifetime(lifetime) {}

    std::string issue(const std::string& select, const std::string& name, const std::string& dealership);
    // The dealership of a ticket asked for this very sheet and not yet used or expired; it is used.
    std::optional<std::string> redeem(const std::string& ticket, const std::string& select, const std::string& name);

private:
    struct Ticket {
        std::string select, name, dealership;
        std::chrono::steady_clock::time_point until;
    };
    std::chrono::seconds m_lifetime;
    std::mutex m_mutex;
    std::map<std::string, Ticket> m_tickets;
};

} // namespace webserver
