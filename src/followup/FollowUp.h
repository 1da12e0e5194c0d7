#pragma once
// The customer follow-up room in the window: the identity of the customer tab, wired to the
// record form (its change tracking and layout pass) and to the pick lists.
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
};

} // namespace followup
