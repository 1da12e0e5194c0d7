#pragma once
// The keyboard of the record buttons. A key presses its button, so it does exactly what a click
// does, with the same checks and questions, and nothing while the button is disabled or hidden;
// the button's tooltip names its keys.
#include <QObject>
#include <functional>

class QKeySequence;
class QPushButton;

namespace app {

class TAxGarvex;

class TShortcuts : public QObject {
public:
    // Gives the record buttons their keys and their Alt letters. A child of the window.
    explicit TShortcuts(TAxGarvex& form);

    // Ctrl+F: the search room opens its panel for typing; unset, the key presses the search button.
    std::function<void()> OpenSearch;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // `press` runs (by default a click) only while the button is shown and enabled.
    void addKey(QPushButton* button, const QKeySequence& key, std::function<void()> press = {});
    void addKeyName(QPushButton* button, const QString& key);

    TAxGarvex& F;
};

} // namespace app
