/*
 * Checks typed values when the user leaves a watched edit. On focus in, the bound field's current
 * text is remembered. On focus out, the field is read through ReadField and is then either
 * rewritten in its normal form, or refused with a message box and the focus sent back. An edit
 * that is not refused, whether bound or not, is then handed to OnExit. m_checking and m_returning
 * keep the focus moves caused by a message box or a returned focus from starting another check.
 */
#include "EntryCheck.h"

#include "app/AxGarvex.h"
#include "platform/Controls.h"
#include "platform/FormBuilder.h"
#include "record/ChangeTracker.h"
#include "record/TypedEntry.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>

namespace record {
namespace {

// Name of the dynamic property that holds a field's text as it was when the user entered it.
constexpr const char* kEntryText = "EntryText";

// The customer contact fields on sheet 6, each with the rule its text is checked by.
constexpr struct {
    const char* name;
    ContactRule rule;
} kContactFields[] = {
    {"aCliMobile", ContactRule::Mobile},
    {"aCliTelDom", ContactRule::Telephone},
    {"aCliTelBur", ContactRule::Telephone},
    {"aCliEmail", ContactRule::Email},
};

} // namespace

// The filter is installed on these controls whatever their class, unlike Watch, which takes only
// line edits.
TEntryCheck::TEntryCheck(app::TAxGarvex& form) : QObject(&form), F(form) {
    for (const auto& field : kContactFields) {
        QWidget* control = platform::Require<QWidget>(form.Sheets[6], field.name);
        SetContactRule(control, field.rule);
        control->installEventFilter(this);
    }
}

void TEntryCheck::Watch(QWidget* edit) {
    if (qobject_cast<QLineEdit*>(edit)) edit->installEventFilter(this);
}

QString TEntryCheck::RefusalMessage(const TsDesc& desc, const QString& text, const QString& problem,
                                    const QString& advice) {
    return QStringLiteral("La valeur « ") + text + QStringLiteral(" » du champ \"") + FieldCaption(desc) +
           QStringLiteral("\" ") + problem + QStringLiteral(" : ") + advice + u'.';
}

// A tag of 0, a page outside 0 to 9, or an index outside the page gives none. The last test also
// rejects a tag that points at a descriptor bound to another control.
TsDesc* BoundDescriptor(TsPages& pages, const QWidget* control) {
    const int tag = platform::Tag(control);
    if (tag == 0) return nullptr;
    const int page = PageOfTag(tag);
    if (page < 0 || page > 9) return nullptr;
    std::vector<TsDesc>& descs = pages[page].Descs;
    const int index = IndexOfTag(tag);
    if (index < 0 || index >= int(descs.size()) || descs[index].ValueControl != control) return nullptr;
    return &descs[index];
}

// Every path returns false, so the edit always gets its own focus events as well.
bool TEntryCheck::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut) return false;
    if (m_checking || m_returning || F.State.FlagLoading) return false;
    auto* edit = static_cast<QWidget*>(watched);
    TsDesc* desc = BoundDescriptor(F.State.Pages, edit);
    if (event->type() == QEvent::FocusIn) {
        if (desc) edit->setProperty(kEntryText, TypedText(*desc));
        return false;
    }
    // A pop-up (the calendar, a menu) or another window taking the focus is no leaving.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return false;
    // A refused text skips OnExit, so one exit shows at most the refusal box.
    if (desc && refused(edit, *desc)) return false;
    if (OnExit) {
        m_checking = true;
        OnExit(edit);
        m_checking = false;
    }
    return false;
}

// Once accepted, a nonempty date or any contact text is written back in the form ReadField gives
// it when that form differs from the typed text.
bool TEntryCheck::refused(QWidget* edit, TsDesc& desc) {
    const QString text = TypedText(desc);
    const TypedEntry entry = ReadField(desc); // what was loaded is never refused
    const bool contact = ContactRuleOf(edit) != ContactRule::None;
    if (entry.Accepted) {
        // A two-digit year shows in full once read, a telephone number as its ten digits.
        if (((desc.tInfo == 1 && !entry.Value.isEmpty()) || contact) && entry.Value != text)
            platform::SetControlText(edit, entry.Value);
        return false;
    }
    QString message = RefusalMessage(desc, text, entry.Problem, entry.Advice);
    // A number or an address is corrected where it is wrong: the typed text stays.
    if (!contact) message += QStringLiteral("\r\nLa valeur précédente est remise.");
    // The message box takes the focus. m_checking makes the resulting focus events of the watched
    // edits pass unchecked.
    m_checking = true;
    F.Dialogs.MessageBox(message, desc.tInfo == 1 ? QStringLiteral("Contrôle de la date saisie")
                                                  : QStringLiteral("Contrôle de la valeur saisie"));
    if (!contact) {
        const QVariant before = edit->property(kEntryText);
        // The text from before the user entered is put back, or the loaded value when no entry
        // text was recorded.
        platform::SetControlText(edit, before.isValid() ? before.toString() : desc.OrigValue);
    }
    m_checking = false;
    ReturnFocus(edit);
    return true;
}

// The call is queued, so the focus is set only after the current focus change has ended. QPointer
// covers an edit that is deleted in between. m_returning stays set until the queued call runs, so
// a second call meanwhile is ignored.
void TEntryCheck::ReturnFocus(QWidget* edit) {
    if (m_returning) return;
    m_returning = true;
    QPointer<QWidget> guarded(edit);
    QMetaObject::invokeMethod(
        this,
        [this, guarded] {
            if (guarded && guarded->isVisible() && guarded->isEnabled())
                guarded->setFocus(Qt::OtherFocusReason);
            m_returning = false;
        },
        Qt::QueuedConnection);
}

} // namespace record
