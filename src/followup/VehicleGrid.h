#pragma once
// The vehicles a customer owns, on the vehicles tab: the grid ngVehicles, one card per vehicle
// (registration, make, model and version), whose selected card feeds the vehicle fields beside it;
// a new vehicle at the top, and the delete icon.
#include "record/RecordModel.h"

#include <QObject>
#include <functional>
#include <vector>

class QPushButton;

namespace app {
class TAxGarvex;
}
namespace record {
class TLineGrid;
}

namespace followup {

class TVehicleGrid : public QObject {
public:
    static constexpr int Columns = 3;
    static constexpr int CardHeight = 60;
    enum State { Deletable = 0, Kept = 2 };

    explicit TVehicleGrid(app::TAxGarvex& form);

    // What the grid asks of the record form.
    std::function<bool()> SaveChanges, GoTestVerrou;
    // Shows the vehicle of VehicleIndex on the tab: page setup (a new vehicle's defaults) or not.
    std::function<void(bool SetupPages)> UpdateTabDesc;
    std::function<void()> UpdateView;

    void LoadInfoVehicle();
    // A new customer has no vehicle.
    void EmptyGrid();
    void JvXPBtnNewVehicleClick();
    bool ngVehiclesBeforeSelect(int line);
    void ngVehiclesSelectCell(int line);
    void ngVehiclesCellClick(int line);

    record::TLineGrid* ngVehicles;

private:
    app::TAxGarvex& F;
    QPushButton* JvXPBtnNewVehicle;
    QWidget *m_vInfoMarque, *m_vInfoModele;
    std::vector<record::TsLine> m_lines; // line 0 unused, as in every line grid
    bool m_selecting = false;            // the grid's own selection, not the user's
};

} // namespace followup
