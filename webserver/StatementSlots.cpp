#include "webserver/StatementSlots.h"

namespace webserver {

std::optional<StatementSlots::Hold> StatementSlots::take(std::chrono::milliseconds wait) {
    std::unique_lock lock(m_mutex);
    if (!m_freed.wait_for(lock, wait, [this] { return m_free > 0; })) return std::nullopt;
    --m_free;
    return std::optional<Hold>(std::in_place, *this);
}

StatementSlots::Hold::~Hold() {
    if (!m_slots) return;
    {
        std::lock_guard lock(m_slots->m_mutex);
        ++m_slots->m_free;
    }
    m_slots->m_freed.notify_one();
}

} // namespace webserver
