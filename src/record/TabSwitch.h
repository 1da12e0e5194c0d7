#pragma once
// Switching tabs: leaving a tab with unsaved changes saves them first, and a tab's content (grid,
// photos, reservation notice) is loaded the first time the tab is shown after a layout.
#include <QObject>
#include <functional>

class QLabel;

namespace app {
class TAxGarvex;
}

namespace record {

// A move by key among the tabs: one step forward (1) or back (-1), going round past the ends, or
// as far as the tabs go.
struct TabMove {
    int Direction = 0;
    bool Round = false;
    bool ToEnd = false;
};

class TTabSwitch : public QObject {
public:
    explicit TTabSwitch(app::TAxGarvex& form);

    // The loaders of the sheets of other rooms, and the save that leaving a tab asks for. An
    // unset loader leaves its tab as it is; an unset save lets the tab change.
    std::function<void()> LoadInfoFrevo, LoadInfoCliche, LoadInfoAction, LoadInfoVehicle;
    std::function<bool()> SaveChanges;

    void GetInfoReservation();
    // False keeps the user on the current tab.
    bool TabsChanging();
    void TabsChange();
    // A tab the record shows: only those can be reached, by click, key or program.
    bool Reachable(int index) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void moveTab(const TabMove& move);

    app::TAxGarvex& F;
    QLabel* LbResa[4];
};

} // namespace record
