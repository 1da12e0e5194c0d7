/*
 * Hands out a fixed number of statement slots under one mutex, counting those held in total, per
 * user and per dealership. `take` queues a waiter and sleeps on the condition variable until
 * `turnOf` finds a slot within its shares and no eligible waiter ranked before it, then raises the
 * three counts and returns a `Hold`. Destroying that `Hold` calls `release`, which lowers the
 * counts and wakes every waiter to re-rank. Waiters rank by the slots their user holds, then their
 * dealership's, then arrival order.
 */
#include "webserver/StatementSlots.h"

#include <algorithm>
#include <tuple>

namespace webserver {

StatementSlots::StatementSlots(Shares shares) : m_shares(shares) {
    // A share larger than the whole would never bind.
    m_shares.perDealership = std::clamp<std::size_t>(m_shares.perDealership, 1, m_shares.total);
    // Example: total 4, perDealership 6, perUser 5 gives perDealership 4, then perUser 4. The
    // per-user share is clamped second, to the already clamped dealership share.
    m_shares.perUser = std::clamp<std::size_t>(m_shares.perUser, 1, m_shares.perDealership);
}

std::size_t StatementSlots::held(const std::map<std::string, std::size_t>& counts,
                                 const std::string& key) const {
    const auto it = counts.find(key);
    // An absent key counts as zero holds. `release` erases keys that fall to zero, so the maps
    // hold only holders with slots.
    return it == counts.end() ? 0 : it->second;
}

bool StatementSlots::mayTake(const SlotHolder& holder) const {
    return m_busy < m_shares.total && held(m_byUser, holder.user) < m_shares.perUser &&
           held(m_byDealership, holder.dealership) < m_shares.perDealership;
}

bool StatementSlots::ahead(const Waiter& a, const Waiter& b) const {
    const auto rank = [this](const Waiter& w) {
        return std::tuple(held(m_byUser, w.holder->user), held(m_byDealership, w.holder->dealership),
                          w.arrival);
    };
    // The tuples compare field by field. A waiter whose user holds 0 slots goes before one whose
    // user holds 1, whatever their arrival order.
    return rank(a) < rank(b);
}

// A free slot within the waiter's shares, and no one who may take it ranks before it.
bool StatementSlots::turnOf(const Waiter& waiter) const {
    if (!mayTake(*waiter.holder)) return false;
    return std::none_of(m_waiting.begin(), m_waiting.end(), [&](const Waiter& other) {
        // Only waiters that could take a slot right now can block this one. A waiter held back by
        // its own user or dealership share never delays others.
        return &other != &waiter && mayTake(*other.holder) && ahead(other, waiter);
    });
}

std::string StatementSlots::refusal(const SlotHolder& holder) const {
    const auto count = [](std::size_t n) {
        return std::to_string(n) + " instruction" + (n > 1 ? "s" : "") + " SQL";
    };
    if (held(m_byUser, holder.user) >= m_shares.perUser)
        return "Serveur occupé : vous avez déjà " + count(m_shares.perUser) +
               " en cours, le plus qu'un utilisateur peut en avoir à la fois ; réessayer quand elles seront "
               "finies";
    if (held(m_byDealership, holder.dealership) >= m_shares.perDealership)
        return "Serveur occupé : votre concession a déjà " + count(m_shares.perDealership) +
               " en cours, le plus qu'une concession peut en avoir à la fois ; réessayer dans un instant";
    return "Serveur occupé : déjà " + count(m_shares.total) + " en cours ; réessayer dans un instant";
}

std::variant<StatementSlots::Hold, std::string> StatementSlots::take(const SlotHolder& holder,
                                                                     std::chrono::milliseconds wait) {
    std::unique_lock lock(m_mutex);
    // `std::list` keeps `me`, and the address that `turnOf` compares, valid while other threads
    // insert and erase their own waiters.
    const auto me = m_waiting.insert(m_waiting.end(), Waiter{&holder, m_arrivals++});
    // The predicate is re-checked after each wake-up. The call returns false only if the wait
    // times out with the predicate still false.
    const bool turn = m_changed.wait_for(lock, wait, [&] { return turnOf(*me); });
    m_waiting.erase(me);
    if (!turn) {
        // Its place in the queue may have kept back someone who may take a slot.
        m_changed.notify_all();
        return refusal(holder);
    }
    ++m_busy;
    ++m_byUser[holder.user];
    // The counts rise under the lock before the `Hold` exists, so the next `turnOf` check already
    // sees this slot taken.
    ++m_byDealership[holder.dealership];
    // Slots may still be free for those it ranked before.
    if (m_busy < m_shares.total) m_changed.notify_all();
    return std::variant<Hold, std::string>(std::in_place_type<Hold>, *this, holder);
}

void StatementSlots::release(const SlotHolder& holder) {
    {
        std::lock_guard lock(m_mutex);
        --m_busy;
        for (auto [counts, key] :
             {std::pair{&m_byUser, &holder.user}, std::pair{&m_byDealership, &holder.dealership}})
            if (const auto it = counts->find(*key); --it->second == 0) counts->erase(it);
    }
    // The notify comes after the lock is released, so woken waiters do not wake only to block on
    // the mutex.
    m_changed.notify_all();
}

StatementSlots::Hold::~Hold() {
    // A moved-from `Hold` has a null `m_slots`, so each successful `take` is released exactly
    // once.
    if (m_slots) m_slots->release(m_holder);
}

} // namespace webserver
