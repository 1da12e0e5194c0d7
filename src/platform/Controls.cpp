/*
 * Gives any Qt widget the per-control data the form code needs. Tag, hint, typing limit and
 * computed text are kept as dynamic properties. The change handler lives in a named child object,
 * so it is deleted with its control. Reading and writing text dispatches by qobject_cast: TMemo
 * and TDatePicker are tested before the plain Qt classes so that their own Text and SetText are
 * used.
 */
#include "Controls.h"

#include "Widgets.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QVariant>

namespace platform {
namespace {

// Dynamic property names, and the object name by which the change link is found.
constexpr const char* kTag = "Tag";
constexpr const char* kHint = "Hint";
constexpr const char* kLinkName = "OnChangeLink";
constexpr const char* kTypingLimit = "TypingLimit";
constexpr const char* kComputedText = "ComputedText";

// A stored text is never cut to the limit: the edit takes it whole, and the limit comes back with
// a text that fits.
void fitTypingLimit(QLineEdit* edit, const QString& text) {
    // With a limit set, the maximum length is the larger of the limit and the text length. For
    // example, limit 10 and a 14-character text give 14, and a later 6-character text brings it
    // back to 10. Without a limit, the maximum only grows.
    const QVariant limit = edit->property(kTypingLimit);
    if (limit.isValid())
        edit->setMaxLength(std::max(limit.toInt(), int(text.size())));
    else if (text.size() > edit->maxLength())
        edit->setMaxLength(int(text.size()));
}

// Lives as a child of its control and carries the control's change handler.
class ChangeLink : public QObject {
public:
    // Only the first matching class is connected, so QPlainTextEdit is tested before QLineEdit.
    // Widgets of other classes get a link that never fires. Using this as the connection context
    // drops the connection when the link is deleted.
    ChangeLink(QWidget* control, ChangeHandler handler) : QObject(control), m_handler(std::move(handler)) {
        setObjectName(kLinkName);
        const auto fire = [this, control] { m_handler(control); };
        if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
            connect(memo, &QPlainTextEdit::textChanged, this, fire);
        else if (auto* edit = qobject_cast<QLineEdit*>(control))
            connect(edit, &QLineEdit::textChanged, this, fire);
        else if (auto* combo = qobject_cast<QComboBox*>(control))
            connect(combo, &QComboBox::currentTextChanged, this, fire);
        else if (auto* list = qobject_cast<QListWidget*>(control))
            connect(list, &QListWidget::itemSelectionChanged, this, fire);
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            connect(button, &QAbstractButton::toggled, this, fire);
    }

private:
    ChangeHandler m_handler;
};

// Only direct children are searched, so a handler on a nested control is not taken for this one's.
ChangeLink* linkOf(const QWidget* control) {
    return control->findChild<ChangeLink*>(kLinkName, Qt::FindDirectChildrenOnly);
}

} // namespace

int Tag(const QWidget* control) {
    // A missing property converts to 0, which reads as no tag.
    return control->property(kTag).toInt();
}

void SetTag(QWidget* control, int tag) {
    control->setProperty(kTag, tag);
}

void SetOnChange(QWidget* control, ChangeHandler handler) {
    // Deleting the old link also disconnects its signals, so handlers never stack. An empty
    // handler leaves the control with none.
    delete linkOf(control);
    if (handler) new ChangeLink(control, std::move(handler));
}

bool HasOnChange(const QWidget* control) {
    return linkOf(control) != nullptr;
}

bool AttachOnChangeUnlessOwn(QWidget* control, ChangeHandler handler) {
    if (HasOnChange(control)) return false;
    SetOnChange(control, std::move(handler));
    return true;
}

QString ControlText(const QWidget* control) {
    if (auto* memo = qobject_cast<const TMemo*>(control)) return memo->Text();
    if (auto* date = qobject_cast<const TDatePicker*>(control)) return date->Text();
    if (auto* edit = qobject_cast<const QLineEdit*>(control)) return edit->text();
    if (auto* combo = qobject_cast<const QComboBox*>(control)) return combo->currentText();
    if (auto* label = qobject_cast<const QLabel*>(control)) return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
    return {};
}

void SetTypingLimit(QLineEdit* edit, int length) {
    edit->setProperty(kTypingLimit, length);
    // The stored limit is kept, but the real maximum never drops below the length of the current
    // text.
    edit->setMaxLength(std::max(length, int(edit->text().size())));
}

void SetControlText(QWidget* control, const QString& text) {
    if (auto* memo = qobject_cast<TMemo*>(control)) {
        memo->SetText(text);
    } else if (auto* date = qobject_cast<TDatePicker*>(control)) {
        date->SetText(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        fitTypingLimit(edit, text);
        edit->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        if (combo->isEditable()) {
            fitTypingLimit(combo->lineEdit(), text);
            combo->setEditText(text);
        } else
            combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly));
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text);
    }
}

void SetComputedText(QWidget* control, const QString& text) {
    // Noted first: the control's change handler runs inside SetControlText and may ask.
    control->setProperty(kComputedText, text);
    SetControlText(control, text);
}

bool ShowsComputedText(const QWidget* control) {
    const QVariant computed = control->property(kComputedText);
    if (!computed.isValid()) return false;
    QString shown = ControlText(control);
    // The date picker's empty mask counts as empty text, so an empty computed value still matches.
    if (shown == TDatePicker::EmptyText && qobject_cast<const TDatePicker*>(control)) shown.clear();
    return computed.toString() == shown;
}

namespace {

// An enabled request writes both the Active and the Inactive group, so the colours hold when the
// window loses focus. A disabled request writes the Disabled group alone. Base, Window and Button
// roles together cover edits, labels and buttons alike.
void setGroupColors(QWidget* control, QPalette::ColorGroup group, const QColor& background,
                    const QColor& text) {
    QPalette p = control->palette();
    const bool disabled = group == QPalette::Disabled;
    const QPalette::ColorGroup groups[] = {disabled ? QPalette::Disabled : QPalette::Active,
                                           disabled ? QPalette::Disabled : QPalette::Inactive};
    for (auto g : groups) {
        p.setColor(g, QPalette::Base, background);
        p.setColor(g, QPalette::Window, background);
        p.setColor(g, QPalette::Button, background);
        p.setColor(g, QPalette::Text, text);
        p.setColor(g, QPalette::WindowText, text);
        p.setColor(g, QPalette::ButtonText, text);
    }
    control->setPalette(p);
}

} // namespace

void SetColors(QWidget* control, const QColor& background, const QColor& text) {
    setGroupColors(control, QPalette::Active, background, text);
}

void SetDisabledColors(QWidget* control, const QColor& background, const QColor& text) {
    setGroupColors(control, QPalette::Disabled, background, text);
}

QString ShortHint(const QString& hint) {
    // Splits at the first bar only, so "a|b|c" gives the short part "a" and the long part "b|c".
    const qsizetype bar = hint.indexOf(u'|');
    return bar < 0 ? hint : hint.left(bar);
}

QString LongHint(const QString& hint) {
    const qsizetype bar = hint.indexOf(u'|');
    return bar < 0 ? hint : hint.mid(bar + 1);
}

void SetHint(QWidget* control, const QString& hint) {
    control->setProperty(kHint, hint);
    control->setToolTip(ShortHint(hint));
}

QString Hint(const QWidget* control) {
    return control->property(kHint).toString();
}

QColor ColorFromBgr(int value) {
    // The lowest byte is red. For example, 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

QColor InactiveBorderColor() {
    return QColor(212, 208, 200);
}

void SetFieldColors(QWidget* control, bool editable, int backColor, int fontColor) {
    const QColor text = ColorFromBgr(fontColor);
    if (editable) {
        // A backColor of 0 keeps the control's current Base colour.
        SetColors(control,
                  backColor != 0 ? ColorFromBgr(backColor) : control->palette().color(QPalette::Base), text);
    } else {
        // A read-only field is grey whether enabled or not; disabled, its text becomes a darker
        // grey.
        SetColors(control, InactiveBorderColor(), text);
        SetDisabledColors(control, InactiveBorderColor(), QColor(90, 90, 90));
    }
}

} // namespace platform
