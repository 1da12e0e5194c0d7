/*
 * Measures a dealership's photo usage from the folder itself and refuses an upload that would
 * exceed the quota. dealershipPhotoBytes gathers the dealership's vehicle ids from tVehicles, then
 * walks the folder once. It maps each file name back to a vehicle with vehicleOf and sums the
 * sizes of the files that match. checkPhotoQuota compares that sum plus the incoming bytes with
 * the quota. Files about to be replaced are excluded, so re-sending a photo is not counted twice.
 */
#include "webserver/PhotoQuota.h"

#include <charconv>
#include <unordered_set>

namespace webserver {
namespace {

// The vehicle a photo file is named after ("M0041001-09.jpg", "M0041001-09m.jpg"), 0 for any other
// file (the store's temporary and set-aside files among them).
long long vehicleOf(std::string_view file) {
    // Eight characters is the shortest possible photo name, as in "M1-1.jpg".
    if (file.size() < 8 || !file.ends_with(".jpg")) return 0;
    file.remove_suffix(4);
    // Stripping one trailing 'm' folds a thumbnail into its photo: "M0041001-09m" becomes
    // "M0041001-09".
    if (file.ends_with('m')) file.remove_suffix(1);
    const auto dash = file.find('-');
    // The dash must leave at least one character for the idVO after the letter and at least one
    // for the number.
    if (dash == std::string_view::npos || dash < 2 || dash + 1 == file.size()) return 0;
    for (char c : file.substr(dash + 1))
        if (c < '0' || c > '9') return 0;
    long long idVO = 0;
    // The first character is skipped whatever it is: "M0041001-09" yields the digits "0041001",
    // that is 41001.
    const auto digits = file.substr(1, dash - 1);
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), idVO);
    // from_chars must consume every character, so a stray letter in the idVO part yields 0.
    return ec == std::errc() && end == digits.data() + digits.size() ? idVO : 0;
}

std::string megabytes(std::uintmax_t bytes) {
    // Rounds up to whole mebibytes: 1 byte shows as "1 Mo", and 1048577 bytes as "2 Mo".
    return std::to_string((bytes + 1024 * 1024 - 1) / (1024 * 1024)) + " Mo";
}

} // namespace

std::uintmax_t dealershipPhotoBytes(Connection& conn, const std::string& dealership,
                                    const std::filesystem::path& dir, const std::set<std::string>& replaced) {
    std::unordered_set<long long> vehicles;
    auto q = conn.query("SELECT idVO FROM tVehicles WHERE Concession = ? AND idVO IS NOT NULL");
    q.bind(1, dealership);
    while (q.step())
        vehicles.insert(q.integer(0));
    std::uintmax_t bytes = 0;
    std::error_code ec;
    // A folder that cannot be opened, or an error while iterating, ends the walk with what has
    // been summed so far instead of throwing; a missing folder counts as 0 bytes.
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        const std::string file = it->path().filename().string();
        // replaced holds full file names such as "M0041001-09.jpg", the same form as the names
        // publishPhotos builds.
        if (replaced.count(file) || !vehicles.count(vehicleOf(file))) continue;
        std::error_code sizeError;
        const auto size = it->file_size(sizeError);
        // A file whose size cannot be read, for instance one removed during the walk, is left out
        // of the sum.
        if (!sizeError) bytes += size;
    }
    return bytes;
}

void checkPhotoQuota(Connection& conn, const std::string& dealership, const std::filesystem::path& dir,
                     const std::set<std::string>& replaced, std::uintmax_t adding, std::uintmax_t quota) {
    const std::uintmax_t used = dealershipPhotoBytes(conn, dealership, dir, replaced);
    // Reaching the quota exactly is still allowed; only going past it refuses.
    if (used + adding > quota)
        throw sql::SqlError("Photo refusée : l'espace des photos de la concession " + dealership + " est plein (" +
                            megabytes(used) + " utilisés sur " + megabytes(quota) +
                            ") ; voyez l'administrateur du serveur");
}

} // namespace webserver
