#pragma once
// The vehicle economics room in the window: the costs grid, the computed prices and the printed
// sheets, wired to the record form (saving, reloading, the layout pass, the costs tab) and to the
// pick lists.
#include "economics/FrevoGrid.h"
#include "economics/Prices.h"
#include "economics/PrintedSheets.h"

namespace lists {
class PickLists;
}
namespace record {
class TRecordForm;
}

namespace economics {

class TEconomics {
public:
    TEconomics(app::TAxGarvex& form, record::TRecordForm& record, lists::PickLists& lists);

    TFrevoGrid& Frevo; // children of the window, as the controls they drive
    TPrices& Prices;
    TPrintedSheets& PrintedSheets;
};

} // namespace economics
