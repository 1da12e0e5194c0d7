#pragma once
// With accounts on, a printed sheet opens in the desk's browser, which holds no token: the desk
// asks first (with its token) for a ticket bound to that sheet, and the browser's address carries
// it. A ticket opens its one sheet once, within two minutes, as the user who asked for it.
//
// What is kept is bounded: a selection and a name as long as the desk's ("idClient=<number>",
// "VD - Fiche Commerciale2"), a few tickets per user, where a new one drops that user's oldest (the
// browser opened it at once, or never will), and a total, where a new one drops the oldest of all.
#include "webserver/Accounts.h"

#include <chrono>
#include <cstddef>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace webserver {

struct TicketBounds {
    std::size_t selectBytes = 32;
    std::size_t nameBytes = 64;
    std::size_t perUser = 8;
    std::size_t total = 4096;
};

class ReportTickets {
public:
    explicit ReportTickets(std::chrono::seconds lifetime = std::chrono::seconds(120),
                           TicketBounds bounds = {})
        : m_lifetime(lifetime), m_bounds(bounds) {}

    // The ticket, or the French reason none is given.
    struct Issued {
        std::string ticket, refusal;
    };
    Issued issue(const std::string& select, const std::string& name, const accounts::Account& account);
    // The account of a ticket asked for this very sheet and not yet used, dropped or expired; it is used.
    std::optional<accounts::Account> redeem(const std::string& ticket, const std::string& select,
                                            const std::string& name);

private:
    struct Ticket {
        std::string id, select, name;
        accounts::Account account;
        std::chrono::steady_clock::time_point until;
    };
    using Order = std::list<Ticket>; // oldest first: issued and expiring in this order
    void drop(Order::iterator ticket);

    std::chrono::seconds m_lifetime;
    TicketBounds m_bounds;
    std::mutex m_mutex;
    Order m_order;
    std::map<std::string, Order::iterator> m_byId;
};

} // namespace webserver
