#pragma once
// The customer follow-up room in the window: the identity and the actions of the customer tab,
// wired to the record form (its change tracking, layout pass and tabs) and to the pick lists.
#include "followup/ActionGrid.h"
#include "followup/Identity.h"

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
    TActionGrid& Actions; // a child of the window, as the grid it drives
};

} // namespace followup
