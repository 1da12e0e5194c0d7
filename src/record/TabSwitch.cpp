/*
 * Guards and drives the record's tab control. Leaving the current tab first asks a save callback
 * and stays put when that callback returns false, whether the move comes from a click on the tab
 * bar, a wheel turn on it or a key. The keys that move between tabs are handled here rather than
 * by the widget, so a key move passes over tabs that are hidden or disabled. When a tab becomes
 * current, its content is filled once through GetInfoReservation or one of the loader callbacks
 * set by other rooms. Its TsPage then stays marked as loaded until something else clears the flag.
 */
#include "TabSwitch.h"

#include "app/AxGarvex.h"
#include "platform/FormBuilder.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

namespace record {

// The four reservation labels are looked up by name on sheet 2, so that sheet must already be
// built. Plain text keeps server values from being read as markup. Only the first label, the
// reservation's end date, is made bold.
TTabSwitch::TTabSwitch(app::TAxGarvex& form) : F(form) {
    for (int i = 0; i < 4; ++i) {
        LbResa[i] =
            platform::Require<QLabel>(form.Sheets[2], QStringLiteral("LbResa%1").arg(i + 1).toLatin1());
        LbResa[i]->setTextFormat(Qt::PlainText);
        QPalette p = LbResa[i]->palette();
        p.setColor(QPalette::WindowText, QColor(150, 20, 20)); // a reserved vehicle must be seen as such
        LbResa[i]->setPalette(p);
    }
    QFont bold = LbResa[0]->font();
    bold.setBold(true);
    LbResa[0]->setFont(bold);
    // Both the tab bar and the tab widget are filtered: clicks and wheel turns reach only the bar,
    // while key presses may come to either one.
    form.Tabs->tabBar()->installEventFilter(this);
    form.Tabs->installEventFilter(this);
    connect(form.Tabs, &QTabWidget::currentChanged, this, [this] { TabsChange(); });
}

// Only the first Resa under ResaS is shown. With none, the labels are hidden but keep their
// previous text.
void TTabSwitch::GetInfoReservation() {
    server::TXml& record = F.State.XmlRecord;
    server::XmlSelect(record, QStringLiteral("ResaS"));
    const bool found = server::XmlNext(record, QStringLiteral("Resa")) != 0;
    if (found) {
        const auto child = [&](const char* name) { return server::XmlValue(record, name); };
        LbResa[0]->setText(QStringLiteral("Réservation jusqu'au ") + child("DResaMax") +
                           QStringLiteral(" inclus."));
        LbResa[1]->setText(QStringLiteral("Vendeur : ") + child("Vendeur"));
        LbResa[2]->setText(QStringLiteral("Acheteur : ") + child("Acheteur"));
        LbResa[3]->setText(child("Commentaire"));
    }
    for (QLabel* label : LbResa)
        label->setVisible(found);
}

bool TTabSwitch::TabsChanging() {
    // A disabled save button, or no save callback at all, lets the tab change without asking.
    if (!F.JvXPBtnSave->isEnabled() || !SaveChanges) return true;
    return SaveChanges();
}

void TTabSwitch::TabsChange() {
    const int k = F.Tabs->currentIndex();
    // currentIndex is -1 when the tab control has no tabs.
    if (k < 0) return;
    record::TsPage& sheet = F.State.Pages[k];
    if (sheet.ContentLoaded) return;
    const auto load = [](const std::function<void()>& loader) {
        if (loader) loader();
    };
    switch (k) {
    case 2:
        GetInfoReservation();
        break;
    case 4:
        load(LoadInfoFrevo);
        break;
    case 5:
        load(LoadInfoCliche);
        break;
    case 6:
        load(LoadInfoAction);
        break;
    case 7:
        // The vehicles sheet always opens on the first vehicle before its loader runs.
        F.State.VehicleIndex = 0;
        load(LoadInfoVehicle);
        break;
    default:
        break;
    }
    // Only tabs 2 and 4 to 7 are marked as loaded. The others have nothing to load, so they stay
    // unmarked and pass through the switch again harmlessly.
    if (k == 2 || (k >= 4 && k <= 7)) sheet.ContentLoaded = true;
    // The splash panel is hidden on every change, even when the content was already loaded.
    F.PanelSplash->hide();
}

namespace {

// Where a key sends the page control: Ctrl+Tab, Ctrl+PgDown, Ctrl+Shift+Tab and Ctrl+PgUp anywhere
// in it go round the tabs; the arrows, Home and End on its focused tab bar stop at the ends.
TabMove tabMove(const QKeyEvent* key, bool onTabBar) {
    if (key->modifiers() & Qt::ControlModifier) {
        switch (key->key()) {
        case Qt::Key_Tab:
            // Ctrl+Shift+Tab may arrive either as Tab with Shift held or as Backtab, and both go
            // back one tab.
            return {key->modifiers() & Qt::ShiftModifier ? -1 : 1, true, false};
        case Qt::Key_PageDown:
            return {1, true, false};
        case Qt::Key_Backtab:
        case Qt::Key_PageUp:
            return {-1, true, false};
        default:
            return {};
        }
    }
    // Plain arrows, Home and End pass through untouched unless the tab bar itself has focus.
    if (!onTabBar) return {};
    switch (key->key()) {
    case Qt::Key_Right:
        return {1, false, false};
    case Qt::Key_Left:
        return {-1, false, false};
    case Qt::Key_End:
        return {1, false, true};
    case Qt::Key_Home:
        return {-1, false, true};
    default:
        return {};
    }
}

} // namespace

bool TTabSwitch::Reachable(int index) const {
    return index >= 0 && index < F.Tabs->count() && F.Tabs->isTabVisible(index) &&
           F.Tabs->isTabEnabled(index);
}

// The page control's own moves skip only disabled tabs, and would show the sheets the record
// does not use: every move by key is made here, over the tabs shown.
void TTabSwitch::moveTab(const TabMove& move) {
    const int count = F.Tabs->count();
    int target = -1;
    // The n counter allows at most count steps, so a full round that finds no reachable tab ends
    // with target -1. As an example with 9 tabs, a round move forward from tab 8 wraps to (9 + 9)
    // % 9 = 0. With ToEnd, the loop keeps the last reachable tab before the end.
    for (int i = F.Tabs->currentIndex(), n = 0; n < count; ++n) {
        i += move.Direction;
        if (move.Round)
            i = (i + count) % count;
        else if (i < 0 || i >= count)
            break;
        if (!Reachable(i)) continue;
        target = i;
        if (!move.ToEnd) break;
    }
    // The save is asked only when a different tab will actually be shown.
    if (target < 0 || target == F.Tabs->currentIndex() || !TabsChanging()) return;
    F.Tabs->setCurrentIndex(target);
}

bool TTabSwitch::eventFilter(QObject* watched, QEvent* event) {
    // The window is asked only for the events below: the tab bar's last events come while the
    // window is being destroyed.
    const auto bar = [&] { return F.Tabs->tabBar(); };
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (watched == bar()) {
            const int target = bar()->tabAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            // Returning true swallows the click, so the bar never changes tab when the save is
            // refused.
            if (target >= 0 && target != bar()->currentIndex() && !TabsChanging()) return true;
        }
        break;
    case QEvent::Wheel:
        // Any wheel turn on the bar asks for the save, even one that would not change the tab.
        if (watched == bar() && !TabsChanging()) return true;
        break;
    case QEvent::KeyPress:
        if (const TabMove move = tabMove(static_cast<QKeyEvent*>(event), watched == bar()); move.Direction) {
            moveTab(move);
            // Every recognised key is consumed, even when moveTab finds nowhere to go, so the
            // widget's own key moves never run.
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace record
