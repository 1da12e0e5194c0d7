#include "Widgets.h"

#include "DelphiDate.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QToolButton>

namespace platform {
namespace {

// A whole date laid out on the mask: "13.03.2024", "13-3-24", "2024-03-13" give "13/03/2024" or
// "13/03/24"; any other text gives nothing. Whether the day exists is the field's check on leaving.
QString maskedDate(const QString& pasted) {
    static const QRegularExpression dayFirst(
        QStringLiteral("^([0-9]{1,2})[/.-]([0-9]{1,2})[/.-]([0-9]{4}|[0-9]{2})$"));
    static const QRegularExpression yearFirst(QStringLiteral("^([0-9]{4})[/.-]([0-9]{1,2})[/.-]([0-9]{1,2})$"));
    const QString text = pasted.trimmed();
    QString day, month, year;
    if (const QRegularExpressionMatch m = dayFirst.match(text); m.hasMatch()) {
        day = m.captured(1), month = m.captured(2), year = m.captured(3);
    } else if (const QRegularExpressionMatch m = yearFirst.match(text); m.hasMatch()) {
        year = m.captured(1), month = m.captured(2), day = m.captured(3);
    } else {
        return {};
    }
    return day.rightJustified(2, u'0') + u'/' + month.rightJustified(2, u'0') + u'/' + year;
}

} // namespace

TMemo::TMemo(QWidget* parent, bool oneLine) : QPlainTextEdit(parent), m_oneLine(oneLine) {
    setTabChangesFocus(true);
    if (!oneLine) return;
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setDocumentMargin(1);
}

QString TMemo::Text() const {
    QString text = toPlainText();
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

void TMemo::SetText(const QString& text) {
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (plain != toPlainText()) setPlainText(plain);
}

void TMemo::keyPressEvent(QKeyEvent* event) {
    if (m_oneLine && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->ignore();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

TDatePicker::TDatePicker(QWidget* parent) : QLineEdit(parent), m_button(new QToolButton(this)) {
    setInputMask(QStringLiteral("99/99/9999;_"));
    m_button->setCursor(Qt::ArrowCursor);
    m_button->setArrowType(Qt::DownArrow);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setToolTip(QStringLiteral("Calendrier"));
    connect(m_button, &QToolButton::clicked, this, &TDatePicker::ShowCalendar);
}

void TDatePicker::SetText(const QString& text) {
    setText(text == EmptyText ? QString() : text);
}

void TDatePicker::Paste() {
    if (!isReadOnly() && !pasteDate(QGuiApplication::clipboard()->text())) paste();
}

bool TDatePicker::pasteDate(const QString& text) {
    const QString date = maskedDate(text);
    if (date.isEmpty()) return false;
    selectAll();
    insert(date); // an edit of the user's: undone by Ctrl+Z, seen by textEdited
    return true;
}

void TDatePicker::startEmptyAtFirstPlace() {
    if (displayText() == EmptyText) setCursorPosition(0);
}

void TDatePicker::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste)) {
        Paste();
        event->accept();
        return;
    }
    // The numeric pad's decimal key and the other usual separators move on to the next part, as
    // "/" does; the mask would drop them and run the day into the month.
    const QString typed = event->text();
    if (typed.size() == 1 && QStringView(u".,-").contains(typed.front())) {
        QKeyEvent slash(QEvent::KeyPress, Qt::Key_Slash, event->modifiers(), QStringLiteral("/"),
                        event->isAutoRepeat());
        QLineEdit::keyPressEvent(&slash);
        event->setAccepted(slash.isAccepted());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TDatePicker::mousePressEvent(QMouseEvent* event) {
    const int clicked = cursorPositionAt(event->position().toPoint());
    QLineEdit::mousePressEvent(event);
    if (event->button() != Qt::LeftButton || hasSelectedText()) return;
    startEmptyAtFirstPlace();
    // Clicked just before a "/", Qt puts the cursor before the last digit when it came from the
    // right: Backspace would clear the digit before the one clicked after. The cursor goes past
    // the "/", as when it came from the left.
    const QString shown = displayText();
    if (shown != EmptyText && clicked < shown.size() && shown[clicked] == u'/') setCursorPosition(clicked + 1);
}

void TDatePicker::mouseDoubleClickEvent(QMouseEvent* event) {
    QLineEdit::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) startEmptyAtFirstPlace();
}

void TDatePicker::mouseReleaseEvent(QMouseEvent* event) {
    // The middle button pastes the selection where there is one (X11).
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection() && !isReadOnly() &&
        pasteDate(clipboard->text(QClipboard::Selection)))
        return;
    QLineEdit::mouseReleaseEvent(event);
}

void TDatePicker::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (QAction* paste = PasteAction(*menu)) {
        disconnect(paste, &QAction::triggered, this, &QLineEdit::paste);
        connect(paste, &QAction::triggered, this, &TDatePicker::Paste);
    }
    menu->popup(event->globalPos());
}

QAction* TDatePicker::PasteAction(const QMenu& menu) {
    // Qt names the edit menu's actions by their text only ("&Paste\tCtrl+V").
    const QString paste = QLineEdit::tr("&Paste");
    for (QAction* action : menu.actions())
        if (action->text().section(u'\t', 0, 0) == paste) return action;
    return nullptr;
}

void TDatePicker::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    const int side = height() - 4;
    m_button->setGeometry(width() - side - 2, 2, side, side);
    setTextMargins(0, 0, side, 0);
}

void TDatePicker::ShowCalendar() {
    if (isReadOnly()) return; // a computed date is not picked either
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        m_calendar->setWindowFlags(Qt::Popup);
        m_calendar->setLocale(QLocale(QLocale::French, QLocale::France));
        m_calendar->setFirstDayOfWeek(Qt::Monday);
        m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        connect(m_calendar, &QCalendarWidget::clicked, this, [this](QDate date) {
            m_calendar->hide();
            setText(date.toString(QStringLiteral("dd/MM/yyyy")));
            setFocus();
        });
    }
    const QDate shown = QDate::fromString(displayText(), QStringLiteral("dd/MM/yyyy"));
    m_calendar->setSelectedDate(shown.isValid() ? shown : ToQDateTime(Date()).date());
    m_calendar->adjustSize();
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
}

// No key is filtered: a key dropped unseen changes the number typed ("12x5" would become 125);
// the field's check on leaving refuses what is not a number, with the reason.
TNumberEdit::TNumberEdit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace platform
