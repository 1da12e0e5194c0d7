#pragma once
// The name of a vehicle photo, which says whose it is: the dealership's letter, the vehicle and
// the photo's number ("M0041001-09"; files M0041001-09.jpg and its thumbnail M0041001-09m.jpg),
// as the desk names them. A posted photo's files take the name its link row gives, never the
// form's, so that an upload can only ever write its own vehicle's files.
#include "webserver/Database.h"

#include <string>

namespace webserver {

// Letter + idVO padded to 7 digits + "-" + number padded to 2 digits (never cut).
std::string photoName(char letter, long long idVO, long long number);

struct LinkedPhoto {
    std::string name;       // without ".jpg"
    std::string dealership; // the vehicle's
};

// The photo of the link row `idImage` of [tVO - Liens Images], inserted in the transaction open on
// `conn`. Throws sql::SqlError with the French reason when the row names no photo of its own: a
// vehicle unknown or without dealership, a number that is not positive, a NomImage other than the
// name its vehicle and number give, or a name another link row already has.
LinkedPhoto linkedPhoto(Connection& conn, long long idImage);

} // namespace webserver
