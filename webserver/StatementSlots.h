#pragma once
// How many client statements run at once. Each may hold a connection, a text and an answer up to
// their limits, and a core up to the time limit: past this number the next one waits a little for
// a slot, then is refused, while the record scripts keep answering.
//
// The slots are shared: one user, or one dealership, holds at most its share of them, so that a
// user's heavy statements slow that user first and another dealership always finds a slot. Among
// those waiting, the one whose user holds fewer slots goes first (then whose dealership holds
// fewer, then the first come).
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <variant>

namespace webserver {

// Who a statement is run for: the user and dealership of the request's account, or, without
// accounts, the client's address for both.
struct SlotHolder {
    std::string user, dealership;
};

class StatementSlots {
public:
    struct Shares {
        std::size_t total = 4;
        std::size_t perUser = 2;
        std::size_t perDealership = 3;
    };
    explicit StatementSlots(Shares shares);

    // A slot taken, given back when it goes out of scope.
    class Hold {
    public:
        Hold(StatementSlots& owner, SlotHolder holder) : m_slots(&owner), m_holder(std::move(holder)) {}
        Hold(Hold&& other) noexcept : m_slots(other.m_slots), m_holder(std::move(other.m_holder)) {
            other.m_slots = nullptr;
        }
        Hold& operator=(Hold&&) = delete;
        ~Hold();

    private:
        StatementSlots* m_slots;
        SlotHolder m_holder;
    };
    // A slot, or the French reason none came within `wait` ("Serveur occupé : ...").
    std::variant<Hold, std::string> take(const SlotHolder& holder, std::chrono::milliseconds wait);

private:
    struct Waiter {
        const SlotHolder* holder;
        std::uint64_t arrival;
    };
    std::size_t held(const std::map<std::string, std::size_t>& counts, const std::string& key) const;
    bool mayTake(const SlotHolder& holder) const;
    bool ahead(const Waiter& a, const Waiter& b) const;
    bool turnOf(const Waiter& waiter) const;
    std::string refusal(const SlotHolder& holder) const;
    void release(const SlotHolder& holder);

    Shares m_shares;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::size_t m_busy = 0;
    std::map<std::string, std::size_t> m_byUser, m_byDealership;
    std::list<Waiter> m_waiting;
    std::uint64_t m_arrivals = 0;
};

} // namespace webserver
