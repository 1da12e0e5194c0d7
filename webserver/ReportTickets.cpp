#include "webserver/ReportTickets.h"

namespace webserver {

std::string ReportTickets::issue(const std::string& select, const std::string& name,
                                 const accounts::Account& account) {
    const std::string ticket = accounts::randomHex(24);
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(m_mutex);
    std::erase_if(m_tickets, [now](const auto& t) { return t.second.until < now; });
    m_tickets[ticket] = {select, name, account, now + m_lifetime};
    return ticket;
}

std::optional<accounts::Account> ReportTickets::redeem(const std::string& ticket, const std::string& select,
                                                       const std::string& name) {
    std::lock_guard lock(m_mutex);
    const auto it = m_tickets.find(ticket);
    if (it == m_tickets.end()) return std::nullopt;
    const Ticket t = it->second;
    m_tickets.erase(it);
    if (t.until < std::chrono::steady_clock::now() || t.select != select || t.name != name) return std::nullopt;
    return t.account;
}

} // namespace webserver
