/*
 * Records user edits and keeps the Save and New buttons in step with what waits to be sent.
 * EditChange reads a bound control's text into its field's CurValue through TypedValue, which goes
 * through ReadField and TypedText. It then calls TestPageUpdate, which rebuilds that page's
 * PendingSql from all pages. TestLineUpdate does the same for one grid line. Both end in
 * ShowPending, which weighs pages, cost rows and action lines together. While FlagLoading is set,
 * neither builds anything.
 */
#include "ChangeTracker.h"

#include "app/AxGarvex.h"
#include "platform/Controls.h"
#include "platform/Widgets.h"
#include "record/PageStatement.h"
#include "record/RecordLock.h"
#include "record/TypedEntry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace record {

void TChangeTracker::EditChange(QWidget* sender) {
    // A failed lock test leaves the field's value and the page's statement untouched.
    if (!m_lock.GoTestVerrou()) return;
    const int tag = platform::Tag(sender);
    // A tag of 0 marks a control bound to no field.
    if (tag == 0) return;
    const int page = PageOfTag(tag);
    const int index = IndexOfTag(tag);
    // Pages holds ten entries, so only pages 0 to 9 are looked up.
    if (page < 0 || page > 9) return;
    TsPage& p = F.State.Pages[page];
    if (!p.Present || index >= int(p.Descs.size()) || !p.Descs[index].ValueControl) return;
    TsDesc& desc = p.Descs[index];
    desc.CurValue = TypedValue(desc);
    TestPageUpdate(page);
}

QString TypedText(const TsDesc& desc) {
    QString text = platform::ControlText(desc.ValueControl);
    // A date picker (tInfo 1) showing its empty mask counts as no text, so clearing a date
    // compares equal to an empty loaded value.
    if (desc.tInfo == 1 && text == platform::TDatePicker::EmptyText) text.clear();
    return text;
}

namespace {

constexpr const char* kContactRule = "ContactRule";

} // namespace

void SetContactRule(QWidget* control, ContactRule rule) {
    control->setProperty(kContactRule, int(rule));
}

ContactRule ContactRuleOf(const QWidget* control) {
    return control ? ContactRule(control->property(kContactRule).toInt()) : ContactRule::None;
}

TypedEntry ReadField(const TsDesc& desc) {
    const QString text = TypedText(desc);
    // Text equal to the loaded value is accepted unread, so a stored value the rules would now
    // refuse is never flagged.
    if (text == desc.OrigValue) return {true, text, {}, {}};
    if (const ContactRule rule = ContactRuleOf(desc.ValueControl); rule != ContactRule::None)
        return ReadContact(rule, text);
    // Only what is typed into an edit is read by its type.
    if (qobject_cast<const QLineEdit*>(desc.ValueControl)) return ReadTypedEntry(desc.tInfo, text);
    return {true, text, {}, {}};
}

QString TypedValue(const TsDesc& desc) {
    // A refused text stays as it is, which keeps the field changed, and the save refuses it.
    const TypedEntry entry = ReadField(desc);
    return entry.Accepted ? entry.Value : TypedText(desc);
}

bool AnyPending(const RecordState& state) {
    const auto pending = [](const auto& item) { return !item.PendingSql.isEmpty(); };
    return std::any_of(state.Pages.begin(), state.Pages.end(), pending) ||
           std::any_of(state.FrevoRows.begin(), state.FrevoRows.end(), pending) ||
           std::any_of(state.ActionLines.begin(), state.ActionLines.end(), pending);
}

void ShowPending(app::TAxGarvex& form) {
    const bool pending = AnyPending(form.State);
    form.JvXPBtnSave->setEnabled(pending);
    form.JvXPBtnNewVO->setEnabled(!pending);
    form.PendingChanged();
}

LineStatement TestLineUpdate(app::TAxGarvex& form, TsLine& line, int n, bool newRow,
                             LineStatementContext context) {
    LineStatement built;
    if (!form.State.FlagLoading && !context.ParentId.isEmpty()) {
        // A positive `n` on a new row makes an insert and a negative `n` a deletion.
        context.Insert = newRow && n > 0;
        context.Delete = n < 0;
        built = BuildLineStatement(line, context);
        line.PendingSql = built.Sql;
        line.MissingCol = built.MissingCol;
    }
    // When nothing was built, `built.Sql` is empty and the debug strip is cleared.
    form.LbDebugInfo1->setText(built.Sql);
    ShowPending(form);
    return built;
}

bool TChangeTracker::TestPageUpdate(int page) {
    app::FormState& s = F.State;
    if (s.FlagLoading || page < 0 || page > 9) return false;
    TsPage& p = s.Pages[page];
    // A page the record does not show holds no change: its controls keep an earlier record's
    // texts, and a figure recomputed there would be written to no record. Nor does a new
    // customer's vehicle page: a vehicle waits for its customer's number.
    if (!p.Present || (page == 8 && s.FlagNewEnreg)) {
        p.PendingSql.clear();
        ShowPending(F);
        return false;
    }
    StatementContext context;
    context.Page = page;
    // A new record inserts every page; a new vehicle inserts only page 8.
    context.Insert = s.FlagNewEnreg || (s.FlagNewVehicle && page == 8);
    if (context.Insert && s.RecordTypeVO.isEmpty())
        s.RecordTypeVO = s.idTypeVO == 0 ? QStringLiteral("1") : QString::number(s.idTypeVO);
    context.KindLabel = KindLabel(s.RecordKind);
    context.RecordTypeVO = s.RecordTypeVO;
    context.idClient = s.idClient;
    context.idUser = s.idUser;
    context.UserConcession = s.UserConcession;
    // The whole page array is passed, not just this page.
    p.PendingSql = BuildPageStatement(s.Pages, context);
    // An empty statement means the page matches what was loaded.
    const bool changed = !p.PendingSql.isEmpty();
    F.LbDebugInfo2->setText(p.PendingSql);
    ShowPending(F);
    return changed;
}

} // namespace record
