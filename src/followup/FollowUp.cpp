/*
 * Builds the follow-up's three parts and wires them in both directions. Each part's callbacks are
 * lambdas that call into the record form or the pick lists. The record form's and the lists' hooks
 * are lambdas that call back into the identity and the two grids. The lambdas hold references to
 * the record form, the lists and this object, so all three must outlive the wiring.
 */
#include "FollowUp.h"

#include "lists/PickLists.h"
#include "record/RecordForm.h"

namespace followup {

TFollowUp::TFollowUp(app::TAxGarvex& form, record::TRecordForm& record, lists::PickLists& lists)
    : Identity(form), Actions(*new TActionGrid(form)), Vehicles(*new TVehicleGrid(form)) {
    Identity.CBoxChange = [&lists](QWidget* sender) { lists.CBoxChange(sender); };
    Identity.EditChange = [&record](QWidget* sender) { record.Changes.EditChange(sender); };
    Identity.setInfoField1 = [&record] { record.Header.setInfoField1(); };
    Identity.setInfoField2 = [&record] { record.Header.setInfoField2(); };
    Identity.setInfoField3 = [&record] { record.Header.setInfoField3(); };
    Identity.AttachHandlers();
    record.Layout.ShowIdentity = [this] { Identity.ShowIdentity(); };
    record.TabSwitch.LoadInfoAction = [this] { Actions.LoadInfoAction(); };
    // A new customer clears both grids through this one hook.
    record.Commands.Grids.EmptyCustomerGrids = [this] {
        Actions.EmptyGrid();
        Vehicles.EmptyGrid();
    };
    record.TabSwitch.LoadInfoVehicle = [this] { Vehicles.LoadInfoVehicle(); };
    Vehicles.SaveChanges = [&record] { return record.Commands.SaveChanges(); };
    Vehicles.GoTestVerrou = [&record] { return record.Lock.GoTestVerrou(); };
    Vehicles.UpdateTabDesc = [&record](bool setupPages) { record.Layout.UpdateTabDesc(false, setupPages); };
    Vehicles.UpdateView = [&record] { record.UpdateView(true); };
    record.Commands.Grids.CheckNewAction = [this] { return Actions.CheckNewAction(); };
    record.Commands.Grids.ActionSaveStep = [this] { return Actions.ActionSaveStep(); };
    Actions.SaveChanges = [&record] { return record.Commands.SaveChanges(); };
    Actions.GoTestVerrou = [&record] { return record.Lock.GoTestVerrou(); };
    Actions.ReleaseAutoCompletion = [&lists] { lists.ReleaseAutoCompletion(); };
    lists.LoadActionStaff = [&actions = Actions] { actions.LoadStaffLists(); };
}

} // namespace followup
