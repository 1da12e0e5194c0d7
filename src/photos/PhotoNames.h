#pragma once
// The names a vehicle photo gets on the web server: dealership letter, vehicle number and photo
// number, and the name of its thumbnail.
#include <QString>

namespace photos {

// L + idVO padded to 7 digits + "-" + number padded to 2 digits (never cut): "A0001234-05".
QString PhotoName(const QString& userConcession, const QString& idVO, int number);
// Every ".jpg" of the name, in any letter case, becomes "m.jpg".
QString ThumbnailName(const QString& target);

} // namespace photos
