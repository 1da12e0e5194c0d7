/*
 * Filters key presses on the search text box and the result grid. Enter, Escape, Up and Down
 * become searches, row selections and openings on the panel.
 */
#include "SearchKeys.h"

#include "app/AxGarvex.h"
#include "search/SearchPanel.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <algorithm>

namespace search {

TSearchKeys::TSearchKeys(app::TAxGarvex& form, TSearchPanel& panel) : QObject(&panel), F(form), m_panel(panel) {
    panel.ncbSearch->installEventFilter(this);
    panel.ngSearch->installEventFilter(this);
}

bool TSearchKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Any modifier other than the keypad one lets the key through, so Shift+Enter or Ctrl+Up keep
    // their usual meaning.
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Enter(watched == m_panel.ncbSearch);
        return true;
    case Qt::Key_Escape:
        F.Panel1->hide();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // The grid moves its own selection.
        if (watched != m_panel.ncbSearch) return false;
        Move(key->key() == Qt::Key_Down ? 1 : -1);
        return true;
    default:
        return false;
    }
}

bool TSearchKeys::searchNow() {
    // A zero countdown means no search waits. Zeroing it keeps the same search from running again
    // when the countdown would have ended.
    if (F.State.SearchCountdown == 0) return false;
    F.State.SearchCountdown = 0;
    m_panel.HttpGetSearchInfo(0);
    return true;
}

void TSearchKeys::Move(int step) {
    searchNow();
    QTableWidget* grid = m_panel.ngSearch;
    if (grid->rowCount() == 0) return;
    // With no current row (-1), Down selects row 0, and Up, at -2, is clamped to row 0 too.
    const int row = std::clamp(grid->currentRow() + step, 0, grid->rowCount() - 1);
    grid->selectRow(row);
}

void TSearchKeys::Enter(bool fromText) {
    QTableWidget* grid = m_panel.ngSearch;
    // Typed before the pause that starts the search: the results shown are not those of the text.
    if (fromText && searchNow()) {
        if (grid->rowCount() > 0) grid->selectRow(0);
        return;
    }
    if (grid->rowCount() == 0) return;
    // With no current row, the first row opens. The click handler takes the column before the row.
    const int row = std::max(grid->currentRow(), 0);
    grid->selectRow(row);
    m_panel.ngSearchCellClick(grid->currentColumn(), row);
}

void TSearchPanel::OpenForTyping() {
    // The panel opens without the preset clause, and only when hidden, so a second shortcut keeps
    // it open.
    if (F.Panel1->isHidden()) togglePanel(false);
    ncbSearch->setFocus(Qt::ShortcutFocusReason);
    ncbSearch->selectAll();
}

} // namespace search
