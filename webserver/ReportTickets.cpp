/*
 * Keeps single-use tickets that bind a report's selection and name to the account that asked for
 * them, all under one mutex. Tickets sit in a list in issue order and in a map from id to list
 * position, and drop erases both so the two stay in step. issue sweeps out expired tickets, then
 * evicts to stay within the per-user and total bounds before appending, and redeem uses up
 * whatever ticket it finds.
 */
#include "webserver/ReportTickets.h"

#include <algorithm>

namespace webserver {

void ReportTickets::drop(Order::iterator ticket) {
    m_byId.erase(ticket->id);
    m_order.erase(ticket);
}

ReportTickets::Issued ReportTickets::issue(const std::string& select, const std::string& name,
                                           const accounts::Account& account) {
    if (select.size() > m_bounds.selectBytes)
        return {{},
                "Fiche refusée : la sélection (rptSelect) dépasse " + std::to_string(m_bounds.selectBytes) +
                    " caractères ; la fiche s'imprime depuis le poste"};
    if (name.size() > m_bounds.nameBytes)
        return {{},
                "Fiche refusée : le nom de la fiche (rptName) dépasse " + std::to_string(m_bounds.nameBytes) +
                    " caractères ; la fiche s'imprime depuis le poste"};
    const std::string id = accounts::randomHex(24);
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(m_mutex);
    // Every ticket gets the same lifetime and is appended at the end, so the front expires first
    // and the sweep can stop at the first live ticket.
    while (!m_order.empty() && m_order.front().until < now)
        drop(m_order.begin());
    const auto mine = [&](const Ticket& t) { return t.account.user == account.user; };
    if (static_cast<std::size_t>(std::count_if(m_order.begin(), m_order.end(), mine)) >= m_bounds.perUser)
        drop(std::find_if(m_order.begin(), m_order.end(), mine));
    if (m_order.size() >= m_bounds.total) drop(m_order.begin());
    m_byId[id] = m_order.insert(m_order.end(), Ticket{id, select, name, account, now + m_lifetime});
    return {id, {}};
}

std::optional<accounts::Account> ReportTickets::redeem(const std::string& ticket, const std::string& select,
                                                       const std::string& name) {
    std::lock_guard lock(m_mutex);
    const auto it = m_byId.find(ticket);
    if (it == m_byId.end()) return std::nullopt;
    // Copied before drop, which erases the list node it points to. The ticket is spent even when
    // select or name differ.
    const Ticket t = *it->second;
    drop(it->second);
    if (t.until < std::chrono::steady_clock::now() || t.select != select || t.name != name)
        return std::nullopt;
    return t.account;
}

} // namespace webserver
