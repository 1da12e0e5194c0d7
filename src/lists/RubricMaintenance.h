#pragma once
// Adding an entry to, or deleting one from, the reference table behind a marked pick list: the
// super-administrator's Ctrl keys on the box (PickLists) ask for it.
#include <functional>

class QComboBox;

namespace app {
class TAxGarvex;
}

namespace lists {

class RubricMaintenance {
public:
    explicit RubricMaintenance(app::TAxGarvex& form);

    // Reloads the record on screen with the lists fetched anew; the record form sets it so that
    // pending changes are not dropped unasked. Empty: the window's UpdateView.
    std::function<void()> Reload;

    // action -1 deletes the box's text from its list, 0 adds it; after a Yes to the confirmation.
    void ActionInfoRubrique(QComboBox* box, int action);

private:
    app::TAxGarvex& m_form;
};

} // namespace lists
