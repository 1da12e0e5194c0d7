#include "webserver/ReportTickets.h"

#include <sodium.h>
#include <stdexcept>

namespace webserver {

std::string ReportTickets::issue(const std::string& select, const std::string& name, const std::string& dealership) {
    if (sodium_init() < 0) throw std::runtime_error("Générateur aléatoire indisponible");
    unsigned char random[24];
    randombytes_buf(random, sizeof random);
    char hex[sizeof random * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, random, sizeof random);
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(m_mutex);
    std::erase_if(m_tickets, [now](const auto& t) { return t.second.until < now; });
    m_tickets[hex] = {select, name, dealership, now + m_lifetime};
    return hex;
}

std::optional<std::string> ReportTickets::redeem(const std::string& ticket, const std::string& select,
                                                 const std::string& name) {
    std::lock_guard lock(m_mutex);
    const auto it = m_tickets.find(ticket);
    if (it == m_tickets.end()) return std::nullopt;
    const Ticket t = it->second;
    m_tickets.erase(it);
    if (t.until < std::chrono::steady_clock::now() || t.select != select || t.name != name) return std::nullopt;
    return t.dealership;
}

} // namespace webserver
