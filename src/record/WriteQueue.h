#pragma once
// The writes kept while the server cannot be reached. A save whose request gets no answer (no
// connection, or its answer lost through the request layer's own retries) is kept here with its
// request key instead of failing, and every write after it waits behind it, so that they reach
// the server in the order they were saved. The heartbeat sends them, each with its key (the
// server applies a key once), as soon as the server answers again. The crash journal keeps them
// across a restart.
#include "record/EditJournal.h"

#include <functional>
#include <memory>
#include <vector>

namespace app {
class OfflineBand;
class TAxGarvex;
}

namespace record {

class TWriteQueue {
public:
    explicit TWriteQueue(app::TAxGarvex& form);
    ~TWriteQueue();

    enum class Sent { Stored, Queued, Failed };
    // Sends a write, or keeps it: behind the writes already waiting, or when its request got no
    // answer. A write that cannot be kept (it must know the server's answer) fails while
    // others wait, and says why.
    Sent Send(bool insert, const QString& statement, const QString& file, bool keepable);

    const std::vector<QueuedWrite>& Writes() const { return m_writes; }
    int Count() const { return int(m_writes.size()); }
    // The writes a previous process left, sent before any new one.
    void Resume(std::vector<QueuedWrite> writes);
    // The user gave the waiting writes up.
    void Drop();
    // From the heartbeat: every few seconds while writes wait, tries to send them.
    void Tick();
    // Sends what waits, in order, until the server fails to answer or refuses one. A refusal
    // stops the queue and asks whether to drop that write.
    void Drain();

    // Told whenever the writes waiting change: the journal keeps them.
    std::function<void()> Changed;

private:
    bool sendHead();
    void refused(const QString& reason);
    void show();

    app::TAxGarvex& F;
    app::OfflineBand* m_band;
    std::vector<QueuedWrite> m_writes;
    bool m_stopped = false; // the head was refused and kept: sent again only by the next save
    bool m_draining = false;
    int m_ticks = 0;
};

} // namespace record
