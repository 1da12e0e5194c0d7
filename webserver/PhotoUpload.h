#pragma once
// A photo posted with its link row (AxInsert as a multipart form): its files decoded whole, named
// after the row, held to the dealership's quota, and stored with the row or not at all.
#include "webserver/ClientSql.h"
#include "webserver/PhotoStore.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace webserver {

// One file of the form, with the name the form gave it (NFImage's, or NFImageMini's for the
// thumbnail): that name is only compared with the one the row gives.
struct PostedPhoto {
    bool thumbnail = false;
    std::string formName;
    std::string bytes;
};

// Empty when the file may be published (at most `maxBytes`, one whole JPEG picture within the
// decoder's bounds), else the French reason.
std::string postedPhotoFault(const PostedPhoto& photo, std::size_t maxBytes);

// Around the commit of the link row `row`, one upload at a time: the photo's name from the row
// (the form's names must be that name's files), the dealership's quota, the files put in place,
// then `commit`. Any refusal or failure throws sql::SqlError in French, the row is rolled back
// and the folder is as it was.
void publishPhotos(PhotoStore& store, const InsertedRow& row, const std::vector<PostedPhoto>& photos,
                   std::uintmax_t quotaBytes, const std::function<void()>& commit);

} // namespace webserver
