#include "JournalKeeper.h"

#include "app/AxGarvex.h"
#include "platform/Controls.h"
#include "record/ChangeTracker.h"
#include "record/LineGrid.h"

#include <QPushButton>
#include <QTabWidget>

namespace record {

TJournalKeeper::TJournalKeeper(app::TAxGarvex& form)
    : F(form), m_file(JournalFileName()), m_leftOver(ReadJournal(m_file)) {}

void TJournalKeeper::PointAtLeftOverRecord() {
    if (!m_leftOver) return;
    F.SetIdTVO(m_leftOver->idTVO);
    F.SetIdClient(m_leftOver->idClient);
    F.State.idTypeVO = m_leftOver->idTypeVO;
}

void TJournalKeeper::Update() {
    if (!m_leftOver) write();
}

void TJournalKeeper::Clear() {
    if (!m_leftOver) WriteJournal(m_file, {});
}

void TJournalKeeper::Offer() {
    if (!m_leftOver) return write();
    // Not before the record it belongs to is on screen: a failed load asks again after the next.
    if (!F.WarningLine().isEmpty() || F.State.RecordKind.isEmpty()) return;
    const EditJournal journal = std::move(*m_leftOver);
    m_leftOver.reset();
    const int count = int(journal.Fields.size() + journal.Rows.size());
    F.WriteTrace(QStringLiteral("Journal : ") + QString::number(count) +
                 QStringLiteral(" modification(s) non enregistrée(s) retrouvée(s)"));
    const platform::MsgAnswer answer = F.Dialogs.MessageBox(
        QStringLiteral("Garvex s'est arrêté avant d'enregistrer %1 modification(s) de cette fiche.\r\n"
                       "Reprendre les valeurs saisies ? (Non : elles sont abandonnées)")
            .arg(count),
        QStringLiteral("Modifications non enregistrées"), platform::MsgButtons::YesNo);
    F.WriteTrace(answer == platform::MsgAnswer::Yes ? QStringLiteral("Journal : valeurs reprises")
                                                    : QStringLiteral("Journal : valeurs abandonnées"));
    if (answer == platform::MsgAnswer::Yes) restore(journal);
    write();
}

void TJournalKeeper::restore(const EditJournal& journal) {
    if (journal.Sheet >= 0 && journal.Sheet < F.Tabs->count()) F.Tabs->setCurrentIndex(journal.Sheet);
    // Each text goes into its control as if typed: its change handler records it and rebuilds the
    // page's statement.
    for (const JournalField& field : journal.Fields) {
        if (field.Page < 0 || field.Page >= int(F.State.Pages.size())) continue;
        for (const TsDesc& desc : F.State.Pages[field.Page].Descs)
            if (desc.FieldName == field.FieldName && desc.ValueControl)
                platform::SetControlText(desc.ValueControl, field.Typed);
    }
    // A grid row comes back only onto the same row as loaded: its statement names it.
    for (const JournalRow& kept : journal.Rows) {
        std::vector<TsLine>& lines = kept.Grid == u"ngAction" ? F.State.ActionLines : F.State.FrevoRows;
        if (kept.Line < 1 || kept.Line >= int(lines.size()) ||
            kept.Current.size() != lines[kept.Line].Desc.size())
            continue;
        TsLine& row = lines[kept.Line];
        bool same = kept.Loaded.size() == row.Desc.size();
        for (std::size_t c = 0; same && c < row.Desc.size(); ++c)
            same = row.Desc[c].OrigValue == kept.Loaded[c];
        if (!same) {
            F.WriteTrace(QStringLiteral("Journal : ligne ") + QString::number(kept.Line) +
                         QStringLiteral(" de ") + kept.Grid + QStringLiteral(" changée depuis, non reprise"));
            continue;
        }
        for (std::size_t c = 0; c < row.Desc.size(); ++c)
            row.Desc[c].CurValue = kept.Current[c];
        row.PendingSql = kept.PendingSql;
        if (auto* grid = F.findChild<TLineGrid*>(kept.Grid)) grid->RefreshLine(kept.Line);
        F.JvXPBtnSave->setEnabled(true);
        F.JvXPBtnNewVO->setEnabled(false);
    }
}

void TJournalKeeper::write() {
    const EditJournal pending = CollectPending(F.State, F.State.idTVO, F.State.idClient, F.State.idTypeVO,
                                               F.Tabs->currentIndex(), TypedText);
    if (WriteJournal(m_file, pending)) return;
    F.WriteTrace(QStringLiteral("Journal non écrit : ") + m_file);
    if (m_failureTold) return;
    m_failureTold = true;
    F.SetWarningLine(QStringLiteral("Le journal des modifications ne peut être écrit (") + m_file +
                     QStringLiteral(") : enregistrez souvent"));
}

} // namespace record
