#include "Shortcuts.h"

#include "app/AxGarvex.h"
#include "platform/Controls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>

namespace app {
namespace {

constexpr const char* kKeys = "ButtonKeys";

QString keyText(const QKeySequence& key) {
    return key.toString(QKeySequence::NativeText);
}

// The keys a button answers to, as its tooltip names them: "Ctrl+S, Alt+E".
QString buttonKeys(const QPushButton* button) {
    return button->property(kKeys).toString();
}

} // namespace

TShortcuts::TShortcuts(TAxGarvex& form) : QObject(&form), F(form) {
    addKey(form.JvXPBtnSave, QKeySequence(Qt::CTRL | Qt::Key_S));
    addKey(form.JvXPBtnActualize, QKeySequence(Qt::Key_F5));
    addKey(form.JvXPBtnSearch, QKeySequence(Qt::CTRL | Qt::Key_F), [this] {
        if (OpenSearch)
            OpenSearch();
        else
            F.JvXPBtnSearch->click();
    });
    addKey(form.JvXPBtnNewVO, QKeySequence(Qt::CTRL | Qt::Key_N));
    addKey(form.JvXPBtnPrint, QKeySequence(Qt::CTRL | Qt::Key_P));
    qApp->installEventFilter(this); // for the marked list box below

    // The caption's first letter is its Alt letter: Qt presses a button by it only while the
    // button is shown and enabled. The New button's caption is the record kind, which the
    // commands read as it is: it keeps Ctrl+N alone.
    for (QPushButton* button : {form.JvXPBtnActualize, form.JvXPBtnSave, form.JvXPBtnSuppr, form.JvXPBtnSweep,
                                form.JvXPBtnPrint, form.JvXPBtnSearch}) {
        button->setText(u'&' + button->text());
        addKeyName(button, keyText(QKeySequence::mnemonic(button->text())));
    }
}

bool TShortcuts::eventFilter(QObject*, QEvent* event) {
    // A super-administrator's marked list box (the blinking frame) adds its typed entry on Ctrl+S:
    // while it has the focus, the key is the box's, not Enregistrer's.
    if (event->type() != QEvent::ShortcutOverride || !F.State.BlinkOn) return false;
    if (static_cast<QKeyEvent*>(event)->keyCombination() != QKeyCombination(Qt::CTRL | Qt::Key_S)) return false;
    event->accept();
    return true;
}

void TShortcuts::addKey(QPushButton* button, const QKeySequence& key, std::function<void()> press) {
    auto* shortcut = new QShortcut(key, &F);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [button, press = std::move(press)] {
        if (!button->isVisible() || !button->isEnabled()) return;
        if (press)
            press();
        else
            button->click();
    });
    addKeyName(button, keyText(key));
}

void TShortcuts::addKeyName(QPushButton* button, const QString& key) {
    // The tooltip (the hint's short part) ends with the keys in brackets, which the hint's word
    // swaps between vehicle and customer leave alone.
    QString keys = buttonKeys(button);
    QString hint = platform::Hint(button);
    const qsizetype bar = hint.indexOf(u'|');
    qsizetype end = bar < 0 ? hint.size() : bar;
    if (!keys.isEmpty()) {
        const QString named = QStringLiteral(" (") + keys + u')';
        end -= named.size();
        hint.remove(end, named.size());
        keys += QStringLiteral(", ");
    }
    keys += key;
    button->setProperty(kKeys, keys);
    platform::SetHint(button, hint.insert(end, QStringLiteral(" (") + keys + u')'));
}

} // namespace app
