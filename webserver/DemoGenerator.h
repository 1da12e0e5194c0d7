#pragma once
// The demo dealership's records: vehicles of the three kinds, customers with their follow-up
// actions and owned vehicles, costs, reservations and photos. Deterministic (a fixed seed), built
// from the reference data already loaded (sites, staff, users, lists, makes and models).
#include "webserver/DemoLoader.h"
#include "webserver/SqliteDatabase.h"

namespace webserver::demo {

void generateRecords(SqliteConnection& c, const DemoOptions& options);

} // namespace webserver::demo
