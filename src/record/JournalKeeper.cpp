#include "JournalKeeper.h"

#include "app/AxGarvex.h"
#include "platform/Controls.h"
#include "record/ChangeTracker.h"
#include "record/FieldValue.h"
#include "record/LineGrid.h"
#include "record/RecordLock.h"
#include "record/TabSwitch.h"
#include "server/TagReader.h"

#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

namespace record {

TJournalKeeper::TJournalKeeper(app::TAxGarvex& form, const TTabSwitch& tabs,
                               const TRecordCommands::GridSteps& grids, TWriteQueue& queue)
    : F(form), m_tabs(tabs), m_grids(grids), m_queue(queue), m_file(JournalFileName()),
      m_leftOver(ReadJournal(m_file)) {
    if (m_leftOver) {
        m_queue.Resume(std::move(m_leftOver->Queue));
        m_leftOver->Queue.clear();
        // Only writes were left: nothing to offer, the record named by the parameters opens.
        if (m_leftOver->NothingTyped()) m_leftOver.reset();
    }
    m_queue.Changed = [this] { write(); };
}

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
    if (m_leftOver) return write();
    EditJournal kept;
    kept.Queue = m_queue.Writes();
    WriteJournal(m_file, kept);
}

namespace {

// The lines of a list, at most a screenful: a box taller than the screen hides its buttons.
QString listed(const QStringList& lines) {
    constexpr int shown = 12;
    QString text;
    for (int i = 0; i < lines.size() && i < shown; ++i)
        text += QStringLiteral("\r\n- ") + lines[i];
    if (lines.size() > shown) text += QStringLiteral("\r\n- et %1 autre(s)").arg(lines.size() - shown);
    return text;
}

TsDesc* descOf(TsPages& pages, const JournalField& field) {
    if (field.Page < 0 || field.Page >= int(pages.size())) return nullptr;
    for (TsDesc& desc : pages[field.Page].Descs)
        if (desc.FieldName == field.FieldName && desc.ValueControl) return &desc;
    return nullptr;
}

// A list box's choice is its items' keys: each item whose key the value names is selected, and
// its click handler records the choice.
void chooseKeys(QListWidget* box, const TsDesc& desc, const QString& value) {
    for (int i = 0; i < box->count(); ++i) {
        const QString key = server::GetListField(desc.KeyMap, i + 2);
        box->item(i)->setSelected(value.contains(u';' + key + u';'));
    }
}

// Whether the record as loaded holds the value: amounts and whole numbers by their number
// ("777.00" holds "777").
bool holds(const TsDesc& desc, const QString& value) {
    if (desc.OrigValue == value) return true;
    if (desc.tInfo != 4 && desc.tInfo != 5) return false;
    bool stored = false, kept = false;
    const double a = desc.OrigValue.toDouble(&stored), b = value.toDouble(&kept);
    return stored && kept && a == b;
}

// What the user typed on a field's control: the items chosen in a list box; none for a value the
// program computed or a new record's value as it started.
std::optional<QString> typed(const TsDesc& desc) {
    if (platform::ShowsComputedText(desc.ValueControl) || AtStartValue(desc.ValueControl, desc.CurValue))
        return std::nullopt;
    if (const auto* box = qobject_cast<const QListWidget*>(desc.ValueControl)) {
        QStringList chosen;
        for (const QListWidgetItem* item : box->selectedItems())
            chosen << item->text();
        return chosen.join(QStringLiteral(", "));
    }
    return TypedText(desc);
}

} // namespace

void TJournalKeeper::Offer() {
    if (!m_leftOver) return write();
    // Not before the record it belongs to is on screen: a failed load asks again after the next.
    // A locked record is on screen all the same.
    if ((!F.WarningLine().isEmpty() && F.WarningLine() != LockMessage(F.State)) || F.State.RecordKind.isEmpty())
        return;
    const EditJournal journal = std::move(*m_leftOver);
    m_leftOver.reset();
    const QStringList lines = JournalLines(journal);
    F.WriteTrace(QStringLiteral("Journal : ") + QString::number(lines.size()) +
                 QStringLiteral(" modification(s) non enregistrée(s) retrouvée(s)"));
    // Oui is the default: an Enter pressed without reading keeps the work.
    const platform::MsgAnswer answer = F.Dialogs.MessageBox(
        QStringLiteral("Garvex s'est arrêté avant d'enregistrer %1 modification(s) de cette fiche :")
                .arg(lines.size()) +
            listed(lines) +
            QStringLiteral("\r\nReprendre les valeurs saisies ? (Non : elles sont abandonnées)"),
        QStringLiteral("Modifications non enregistrées"), platform::MsgButtons::YesNo,
        platform::MsgIcon::Warning, platform::MsgAnswer::Yes);
    F.WriteTrace(answer == platform::MsgAnswer::Yes ? QStringLiteral("Journal : valeurs reprises")
                                                    : QStringLiteral("Journal : valeurs abandonnées"));
    if (answer == platform::MsgAnswer::Yes) {
        // The values of a new record go into a new record again, started as the user started it.
        if (!journal.NewRecord.isEmpty() && !F.State.FlagNewEnreg &&
            F.JvXPBtnNewVO->text() == journal.NewRecord && StartNewRecord)
            StartNewRecord();
        const QStringList lost = journal.NewRecord.isEmpty() || F.State.FlagNewEnreg ? restore(journal)
                                                                                      : JournalLines(journal);
        write();
        if (!lost.isEmpty())
            F.Dialogs.MessageBox(QStringLiteral("Ces valeurs n'ont pas pu être reprises :") + listed(lost),
                                 QStringLiteral("Modifications non enregistrées"));
        return;
    }
    write();
}

QStringList TJournalKeeper::restore(const EditJournal& journal) {
    if (m_tabs.Reachable(journal.Sheet)) F.Tabs->setCurrentIndex(journal.Sheet);
    const QStringList lines = JournalLines(journal);
    QStringList lost;
    // Each value goes into its control as if typed: its change handler records it, computes
    // what follows from it and rebuilds the page's statement. A control the user could not type
    // into, or that does not take the value, is left as loaded.
    for (std::size_t i = 0; i < journal.Fields.size(); ++i) {
        const JournalField& field = journal.Fields[i];
        TsDesc* desc = descOf(F.State.Pages, field);
        // Stored meanwhile as typed (a save under way when the process ended): nothing to bring back.
        if (desc && holds(*desc, field.Value)) continue;
        if (!desc || !desc->ValueControl->isEnabled() || desc->OrigValue != field.Loaded) {
            lost << lines[int(i)];
            continue;
        }
        QWidget* control = desc->ValueControl;
        auto* box = qobject_cast<QListWidget*>(control);
        const QString before = desc->CurValue, shown = TypedText(*desc);
        if (box)
            chooseKeys(box, *desc, field.Value);
        else
            platform::SetControlText(control, field.Typed);
        // The descriptor is looked up again: a change handler may lay the page out anew.
        desc = descOf(F.State.Pages, field);
        if (desc && desc->CurValue == field.Value) continue;
        lost << lines[int(i)];
        if (!desc) continue;
        if (box)
            chooseKeys(box, *desc, before);
        else
            platform::SetControlText(desc->ValueControl, shown);
    }
    // A grid row comes back only onto the same row as loaded: its statement names it.
    for (std::size_t i = 0; i < journal.Rows.size(); ++i) {
        const JournalRow& kept = journal.Rows[i];
        std::vector<TsLine>& rows = kept.Grid == u"ngAction" ? F.State.ActionLines : F.State.FrevoRows;
        bool same = kept.Line >= 1 && kept.Line < int(rows.size()) &&
                    kept.Current.size() == rows[kept.Line].Desc.size() &&
                    kept.Loaded.size() == rows[kept.Line].Desc.size();
        for (std::size_t c = 0; same && c < rows[kept.Line].Desc.size(); ++c)
            same = rows[kept.Line].Desc[c].OrigValue == kept.Loaded[c];
        if (!same) {
            F.WriteTrace(QStringLiteral("Journal : ligne ") + QString::number(kept.Line) +
                         QStringLiteral(" de ") + kept.Grid + QStringLiteral(" changée depuis, non reprise"));
            lost << lines[int(journal.Fields.size() + i)];
            continue;
        }
        TsLine& row = rows[kept.Line];
        for (std::size_t c = 0; c < row.Desc.size(); ++c)
            row.Desc[c].CurValue = kept.Current[c];
        // A cost row's statement is built again by its grid, which sums the costs anew; a
        // deletion stays one.
        if (kept.Grid == u"ngFrevo" && m_grids.TestFrevoUpdate) {
            m_grids.TestFrevoUpdate(kept.PendingSql.startsWith(u"Delete", Qt::CaseInsensitive) ? -kept.Line
                                                                                               : kept.Line);
        } else {
            row.PendingSql = kept.PendingSql;
            ShowPending(F);
        }
        if (auto* grid = F.findChild<TLineGrid*>(kept.Grid)) grid->RefreshLine(kept.Line);
    }
    return lost;
}

void TJournalKeeper::write() {
    // A left-over journal not yet offered is kept as it was, beside the queue.
    EditJournal pending = m_leftOver ? *m_leftOver
                                     : CollectPending(F.State, F.State.idTVO, F.State.idClient, F.State.idTypeVO,
                                                      F.Tabs->currentIndex(), typed);
    if (!m_leftOver && F.State.FlagNewEnreg) pending.NewRecord = F.JvXPBtnNewVO->text();
    pending.Queue = m_queue.Writes();
    if (WriteJournal(m_file, pending)) return;
    F.WriteTrace(QStringLiteral("Journal non écrit : ") + m_file);
    if (m_failureTold) return;
    m_failureTold = true;
    F.SetWarningLine(QStringLiteral("Le journal des modifications ne peut être écrit (") + m_file +
                     QStringLiteral(") : enregistrez souvent"));
}

} // namespace record
