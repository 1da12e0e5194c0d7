#pragma once
// How many client statements run at once. Each may hold a connection, a text and an answer up to
// their limits, and a core up to the time limit: past this number the next one waits a little for
// a slot, then is refused, while the record scripts keep answering.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>

namespace webserver {

class StatementSlots {
public:
    explicit StatementSlots(std::size_t count) : m_free(count) {}

    // A slot taken, given back when it goes out of scope.
    class Hold {
    public:
        explicit Hold(StatementSlots& slots) : m_slots(&slots) {}
        Hold(Hold&& other) noexcept : m_slots(other.m_slots) { other.m_slots = nullptr; }
        Hold& operator=(Hold&&) = delete;
        ~Hold();

    private:
        StatementSlots* m_slots;
    };
    // A slot, or none when every slot stayed taken for `wait`.
    std::optional<Hold> take(std::chrono::milliseconds wait);

private:
    std::mutex m_mutex;
    std::condition_variable m_freed;
    std::size_t m_free;
};

} // namespace webserver
