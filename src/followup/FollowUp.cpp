#include "FollowUp.h"

#include "lists/PickLists.h"
#include "record/RecordForm.h"

namespace followup {

TFollowUp::TFollowUp(app::TAxGarvex& form, record::TRecordForm& record, lists::PickLists& lists)
    : Identity(form), Actions(*new TActionGrid(form)) {
    Identity.CBoxChange = [&lists](QWidget* sender) { lists.CBoxChange(sender); };
    Identity.EditChange = [&record](QWidget* sender) { record.Changes.EditChange(sender); };
    Identity.AttachHandlers();
    record.Layout.ShowIdentity = [this] { Identity.ShowIdentity(); };
    record.TabSwitch.LoadInfoAction = [this] { Actions.LoadInfoAction(); };
    record.Commands.Grids.EmptyCustomerGrids = [this] { Actions.EmptyGrid(); };
}

} // namespace followup
