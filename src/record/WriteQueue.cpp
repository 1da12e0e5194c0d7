/*
 * Sends each save to the server, or keeps it in m_writes when writes already wait or its request
 * gets no answer. Tick calls Drain on every twelfth heartbeat, and Drain sends the head through
 * sendHead until the queue is empty, the server is still away, or a refusal stops it. A refusal
 * sets m_stopped, which only the next Send or Drop clears. show reports each change to the band
 * and to the Changed hook.
 */
#include "WriteQueue.h"

#include "app/AxGarvex.h"
#include "app/OfflineBand.h"
#include "server/Requests.h"
#include "server/WriteKeys.h"

namespace record {
namespace {

// Heartbeats (250 ms) between two tries while writes wait.
constexpr int kTicksBetweenTries = 12;

// For an update this gives base + "AxUpdate?XMLC_OutputFormat=XML&SQLExecute=" + statement, with
// the statement appended unchanged.
QString addressOf(const QString& base, bool insert, const QString& statement) {
    return base + (insert ? QStringLiteral("AxInsert") : QStringLiteral("AxUpdate")) +
           QStringLiteral("?XMLC_OutputFormat=XML&SQLExecute=") + statement;
}

QString recordName(const QueuedWrite& write) {
    return write.idClient.isEmpty() ? QStringLiteral("véhicule ") + write.idTVO
                                    : QStringLiteral("client ") + write.idClient;
}

} // namespace

TWriteQueue::TWriteQueue(app::TAxGarvex& form) : F(form), m_band(new app::OfflineBand(form.centralWidget())) {}
TWriteQueue::~TWriteQueue() = default;

TWriteQueue::Sent TWriteQueue::Send(bool insert, const QString& statement, const QString& file, bool keepable) {
    // A save is the user's word to try again a write the server refused.
    if (m_stopped) {
        // Cleared before Drain so the refused head is tried first; the new write goes straight out
        // below only if that empties the queue.
        m_stopped = false;
        Drain();
    }
    // The record ids are taken now, so a later refusal names the record this write was for even
    // after the user has moved on.
    const QueuedWrite write{insert, statement, {}, F.State.idTVO, F.State.idClient};
    if (!m_writes.empty()) {
        if (!keepable) {
            F.SetWarningLine(QStringLiteral("Enregistrement impossible tant que %1 enregistrement(s) attendent "
                                            "le serveur : il sera possible à son retour")
                                 .arg(m_writes.size()));
            return Sent::Failed;
        }
        m_writes.push_back(write);
        // A fresh key, because this write was never sent and no earlier request can have stored
        // it.
        m_writes.back().Key = server::WriteKeys::New();
        F.WriteTrace(QStringLiteral("File d'attente : ") + statement);
        show();
        return Sent::Queued;
    }
    if (F.Http().HttpExecute(addressOf(F.State.BaseHRef, insert, statement), file)) return Sent::Stored;
    // A server that answered with a refusal, or a write that must know the answer, fails here
    // instead of being kept.
    if (!keepable || !F.Http().LastAnswerLost()) return Sent::Failed;
    m_writes.push_back(write);
    // This keeps the lost request's key: if the server did store it, the retry carrying the same
    // key is applied only once.
    m_writes.back().Key = F.Http().LastKey();
    F.WriteTrace(QStringLiteral("Serveur injoignable, mis en file d'attente : ") + statement);
    // The band says it: the warning line is for what the user must act on.
    F.SetWarningLine({});
    show();
    return Sent::Queued;
}

void TWriteQueue::Resume(std::vector<QueuedWrite> writes) {
    // They go at the front, in their saved order, ahead of anything this process has queued.
    m_writes.insert(m_writes.begin(), std::make_move_iterator(writes.begin()), std::make_move_iterator(writes.end()));
    show();
}

void TWriteQueue::Drop() {
    F.WriteTrace(QStringLiteral("File d'attente abandonnée : ") + QString::number(m_writes.size()) +
                 QStringLiteral(" enregistrement(s)"));
    m_writes.clear();
    m_stopped = false;
    show();
}

void TWriteQueue::Tick() {
    // The count only runs while writes wait and the queue is not stopped: 12 ticks of 250 ms give
    // one try every three seconds.
    if (m_writes.empty() || m_stopped || ++m_ticks < kTicksBetweenTries) return;
    m_ticks = 0;
    Drain();
}

void TWriteQueue::Drain() {
    // This keeps a nested call from starting a second loop over the same head.
    if (m_draining) return;
    m_draining = true;
    while (!m_writes.empty() && !m_stopped && sendHead()) {
    }
    m_draining = false;
}

bool TWriteQueue::sendHead() {
    const QueuedWrite& head = m_writes.front();
    // A try that finds the server still away leaves the warning line as the user had it.
    const QString warning = F.WarningLine();
    const bool stored = F.Http().HttpExecute(addressOf(F.State.BaseHRef, head.Insert, head.Statement),
                                             F.TempDir() + QStringLiteral("/XmlAXSQLQueue.xml"), head.Key);
    if (!stored && F.Http().LastAnswerLost()) {
        // With no answer, the head stays first and draining waits for the next tick.
        F.SetWarningLine(warning);
        return false;
    }
    if (!stored) {
        // The request layer has put the server's reason on the warning line. The loop goes on only
        // if the user dropped the head.
        refused(F.WarningLine());
        return !m_stopped;
    }
    F.WriteTrace(QStringLiteral("File d'attente envoyée : ") + head.Statement);
    // The head is removed only after the server stored it. The reference head is not used past
    // this point.
    m_writes.erase(m_writes.begin());
    F.SetWarningLine(warning);
    show();
    return true;
}

void TWriteQueue::refused(const QString& reason) {
    const QueuedWrite head = m_writes.front();
    const QString told = QStringLiteral("Enregistrement en attente refusé par le serveur (") + recordName(head) +
                         QStringLiteral(") : ") + reason;
    F.WriteTrace(told + QStringLiteral(" - ") + head.Statement);
    // The queue is stopped before the question, so no tick retries the refused write while it is
    // asked. With 3 writes waiting, the message offers to send the 2 following.
    m_stopped = true;
    show();
    // Non is the default: nothing is dropped without the user's word.
    const platform::MsgAnswer answer = F.Dialogs.MessageBox(
        told + QStringLiteral("\r\nAbandonner cet enregistrement et envoyer les %1 suivant(s) ?\r\n(Non : l'envoi "
                              "reste arrêté, il reprend au prochain enregistrement)")
                   .arg(m_writes.size() - 1),
        QStringLiteral("Enregistrement refusé"), platform::MsgButtons::YesNo, platform::MsgIcon::Warning,
        platform::MsgAnswer::No);
    if (answer == platform::MsgAnswer::Yes) {
        F.WriteTrace(QStringLiteral("File d'attente : enregistrement abandonné"));
        // Yes drops the head and unstops the queue, so sendHead returns true and Drain goes on
        // with the next write. No leaves the queue stopped until the next save.
        m_writes.erase(m_writes.begin());
        m_stopped = false;
        F.SetWarningLine({});
    } else {
        F.SetWarningLine(told);
    }
    show();
}

void TWriteQueue::show() {
    m_band->Show(Count(), m_stopped);
    if (Changed) Changed();
}

} // namespace record
