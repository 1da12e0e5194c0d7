#pragma once
// The customer follow-up room in the window: the identity and the actions of the customer tab, the
// customer's vehicles, wired to the record form (its change tracking, layout pass, tabs and saving)
// and to the pick lists.
#include "followup/ActionGrid.h"
#include "followup/Identity.h"
#include "followup/VehicleGrid.h"

namespace lists {
class PickLists;
}
namespace record {
class TRecordForm;
}

namespace followup {

class TFollowUp {
public:
    TFollowUp(app::TAxGarvex& form, record::TRecordForm& record, lists::PickLists& lists);

    TIdentity Identity;
    TActionGrid& Actions; // children of the window, as the grids they drive
    TVehicleGrid& Vehicles;
};

} // namespace followup
