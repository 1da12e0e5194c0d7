#pragma once
// The search panel's keys: in the text box Up and Down move in the results; in the text box or
// the results Enter opens the selected result, as a click on it does, and Escape closes the panel.
#include <QObject>

namespace app {
class TAxGarvex;
}

namespace search {

class TSearchPanel;

class TSearchKeys : public QObject {
public:
    // A child of the panel's object; it listens to the text box and the result grid.
    TSearchKeys(app::TAxGarvex& form, TSearchPanel& panel);

    // Enter: from the text box, a search still waiting for the pause in typing runs at once and
    // shows its results; otherwise the selected result (the first when none is) opens.
    void Enter(bool fromText);
    // Up (-1) or Down (1) from the text box: the results are brought up to the text, then the
    // next one is selected; the cursor stays.
    void Move(int step);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs the search that waits for the pause in typing; false when none waits.
    bool searchNow();

    app::TAxGarvex& F;
    TSearchPanel& m_panel;
};

} // namespace search
