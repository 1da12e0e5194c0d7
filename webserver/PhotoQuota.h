#pragma once
// The room a dealership's photos take in the photo folder, held to a quota: every file named after
// one of its vehicles counts, linked or not (deleting a photo removes its link row, not its files).
#include "webserver/Database.h"

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

namespace webserver {

// Bytes of the files of `dir` named after a vehicle of `dealership` (any letter, photo or
// thumbnail), those named in `replaced` left out.
std::uintmax_t dealershipPhotoBytes(Connection& conn, const std::string& dealership,
                                    const std::filesystem::path& dir, const std::set<std::string>& replaced);

// Throws sql::SqlError with the French refusal when `adding` bytes would take the dealership's
// photos past `quota`.
void checkPhotoQuota(Connection& conn, const std::string& dealership, const std::filesystem::path& dir,
                     const std::set<std::string>& replaced, std::uintmax_t adding, std::uintmax_t quota);

} // namespace webserver
