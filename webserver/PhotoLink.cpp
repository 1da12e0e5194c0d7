/*
 * Derives a photo's file name from its link row, and refuses any row whose stored name, vehicle or
 * dealership would not lead to exactly that name. linkedPhoto reads the row and its vehicle's
 * dealership in one joined query, then checks each field in turn. It builds the name with
 * photoName and finally looks for a second row that already holds that name. It must run on the
 * connection whose transaction inserted the row.
 */
#include "webserver/PhotoLink.h"

#include "webserver/SqlDialect.h"

#include <cctype>
#include <cstdio>

namespace webserver {

std::string photoName(char letter, long long idVO, long long number) {
    char name[48];
    // Padding sets a minimum width, so larger values lengthen the name rather than being cut: 'M',
    // 41001 and 9 give "M0041001-09", while number 123 gives "M0041001-123". The 48-byte buffer
    // has room for a letter, two full long long values, the dash and the terminator.
    std::snprintf(name, sizeof name, "%c%07lld-%02lld", letter, idVO, number);
    return name;
}

LinkedPhoto linkedPhoto(Connection& conn, long long idImage) {
    const std::string links = sql::quoteName("tVO - Liens Images", conn.dialect());
    auto row = conn.query("SELECT l.idVO, l.NumImage, l.NomImage, v.Concession FROM " + links +
                          " l LEFT JOIN tVehicles v ON v.idVO = l.idVO WHERE l.idImage = ?");
    row.bind(1, idImage);
    if (!row.step()) throw sql::SqlError("Photo refusée : sa ligne de lien n'a pas été retrouvée");
    const std::string vehicle = row.text(0), number = row.text(1), given = row.text(2);
    // An empty column is taken as 0 without calling integer(), so a NULL vehicle or number falls
    // into the refusals below.
    const long long idVO = vehicle.empty() ? 0 : row.integer(0), num = number.empty() ? 0 : row.integer(1);
    // The dealership comes through the LEFT JOIN; it is empty when no vehicle has the row's idVO.
    LinkedPhoto photo{{}, row.text(3)};
    if (idVO <= 0 || photo.dealership.empty())
        throw sql::SqlError("Photo refusée : le véhicule " + vehicle + " de sa ligne est inconnu ou sans concession");
    // The cast keeps std::isalnum defined for bytes above 127.
    if (!std::isalnum(static_cast<unsigned char>(photo.dealership[0])))
        throw sql::SqlError("Photo refusée : le code de la concession « " + photo.dealership +
                            " » ne commence ni par une lettre ni par un chiffre, qui ouvrirait le nom du cliché");
    if (num <= 0)
        throw sql::SqlError("Photo refusée : son numéro (NumImage) doit être un entier positif, reçu « " + number + " »");
    photo.name = photoName(photo.dealership[0], idVO, num);
    // This comparison ties the row to its files: a row naming another vehicle's photo, or another
    // number's, stops here.
    if (given != photo.name)
        throw sql::SqlError("Photo refusée : la ligne la nomme « " + given + " », alors que le cliché " +
                            std::to_string(num) + " du véhicule " + std::to_string(idVO) + " se nomme « " +
                            photo.name + " »");
    // The row itself is excluded by its idImage, so only a second row with the same name counts.
    auto twin = conn.query("SELECT idVO FROM " + links + " WHERE NomImage = ? AND idImage <> ?");
    twin.bind(1, photo.name).bind(2, idImage);
    if (twin.step())
        throw sql::SqlError("Photo refusée : le cliché « " + photo.name +
                            " » est déjà enregistré ; actualisez la fiche avant d'envoyer une nouvelle photo");
    return photo;
}

} // namespace webserver
