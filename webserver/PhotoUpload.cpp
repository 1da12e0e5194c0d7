/*
 * Checks posted photo files and publishes them together with their link row. publishPhotos first
 * refuses rows of another table, or more than one row. Then, under the store's publishing lock, it
 * derives the name from the row, matches each posted file against that name and checks the quota
 * with those files counted as replacements. It then places the files and only afterwards calls
 * commit. A failure before commit leaves the folder untouched or restored by the Placement's
 * destructor.
 */
#include "webserver/PhotoUpload.h"

#include "webserver/JpegCheck.h"
#include "webserver/PhotoLink.h"
#include "webserver/PhotoQuota.h"
#include "webserver/Text.h"

#include <set>

namespace webserver {

std::string postedPhotoFault(const PostedPhoto& photo, std::size_t maxBytes) {
    // An empty file is refused before the size and JPEG checks.
    if (photo.bytes.empty()) return "Fichier photo vide : " + photo.formName;
    if (photo.bytes.size() > maxBytes)
        return "Fichier photo trop gros : " + photo.formName + " (" + std::to_string(photo.bytes.size()) +
               " octets, au plus " + std::to_string(maxBytes) + ")";
    return jpegFault(photo.bytes, photo.formName);
}

void publishPhotos(PhotoStore& store, const InsertedRow& row, const std::vector<PostedPhoto>& photos,
                   std::uintmax_t quotaBytes, const std::function<void()>& commit) {
    // The table name is compared in lower case, so any case of the bracketed name is accepted.
    if (asciiLower(row.table) != "tvo - liens images")
        throw sql::SqlError("Photo refusée : elle s'envoie avec sa ligne de [tVO - Liens Images], pas de [" +
                            row.table + "]");
    if (row.rows != 1)
        throw sql::SqlError("Photo refusée : elle va avec une seule ligne de [tVO - Liens Images] (" +
                            std::to_string(row.rows) + " insérées)");
    // From the name's check to the commit: another upload of the same name then finds this row.
    const std::lock_guard<std::mutex> alone(store.publishing());
    const LinkedPhoto linked = linkedPhoto(row.conn, row.key);
    std::vector<PhotoStore::Upload> files;
    std::set<std::string> names;
    std::uintmax_t bytes = 0;
    for (const PostedPhoto& p : photos) {
        // A thumbnail's name adds "m" before the extension: "M0041001-09" gives
        // "M0041001-09m.jpg".
        const std::string name = linked.name + (p.thumbnail ? "m.jpg" : ".jpg");
        if (p.formName != name)
            throw sql::SqlError("Photo refusée : le formulaire nomme le fichier « " + p.formName +
                                " », alors que sa ligne le nomme « " + name + " »");
        // These names go to the quota check as replaced files, so the old versions of the same
        // names are not counted alongside the new bytes.
        names.insert(name);
        files.push_back({name, p.bytes});
        bytes += p.bytes.size();
    }
    checkPhotoQuota(row.conn, linked.dealership, store.dir(), names, bytes, quotaBytes);
    PhotoStore::Placement placed = [&] {
        try {
            return store.place(files);
        } catch (const std::runtime_error& e) {
            // Rethrowing as sql::SqlError lets the caller handle a storage failure like any other
            // refusal.
            throw sql::SqlError(e.what());
        }
    }();
    commit(); // when it throws, `placed` puts the old files back
    // keep() runs only after commit returned, so the old files are dropped only once the row is
    // final.
    placed.keep();
}

} // namespace webserver
