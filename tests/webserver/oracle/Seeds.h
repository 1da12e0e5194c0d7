#pragma once
// What the grammar starts from besides its own rules: calls the client's role must never run, the
// desk's own statements, and the attacks found by hand.
#include <string>
#include <vector>

namespace webserver::oracle {

// Complete calls, in every spelling a statement may give them.
const std::vector<std::string>& hostileCalls();
// The desk's statements with slots for keys: {C} a customer, {V} a vehicle record, {N} its idVO,
// {A} an action, {K} an owned vehicle, {F} a cost, {I} a photo, {D} a dealership code, {S} a site;
// {cX} a planted key, {mX} one of MER's.
const std::vector<std::string>& deskStatements();
const std::vector<std::string>& knownAttacks();

} // namespace webserver::oracle
