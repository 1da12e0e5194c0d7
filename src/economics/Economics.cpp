/*
 * Wires the three economics parts, each created with new and handed the window, to the record form
 * and the pick lists through their hook fields. The lambdas that capture this reach Prices and
 * Frevo through this object, so it must outlive any record hook that calls them.
 */
#include "Economics.h"

#include "lists/PickLists.h"
#include "record/RecordForm.h"

namespace economics {

TEconomics::TEconomics(app::TAxGarvex& form, record::TRecordForm& record, lists::PickLists& lists)
    : Frevo(*new TFrevoGrid(form)), Prices(*new TPrices(form)),
      PrintedSheets(*new TPrintedSheets(form, record.Commands)) {
    Prices.EditChange = [&record](QWidget* sender) { record.Changes.EditChange(sender); };
    Prices.CBoxChange = [&lists](QWidget* sender) { lists.CBoxChange(sender); };
    Prices.setInfoField3 = [&record] { record.Header.setInfoField3(); };
    // All hooks are set before AttachHandlers connects the Prices controls.
    Prices.AttachHandlers();
    record.DateChecks.UpdateDateEcheanceTresorerie = [this] { Prices.UpdateDateEcheanceTresorerie(); };
    Frevo.SaveChanges = [&record] { return record.Commands.SaveChanges(); };
    Frevo.UpdateTVAetMarges = [this] { Prices.UpdateTVAetMarges(); };
    record.TabSwitch.LoadInfoFrevo = [this] { Frevo.LoadInfoFrevo(); };
    record.Commands.Grids.TestFrevoUpdate = [this](int line) { Frevo.TestFrevoUpdate(line); };
    record.Layout.LayoutFinished = [this] {
        Prices.UpdateTVAetMarges();
        Prices.UpdateGarantieRights();
    };
}

} // namespace economics
