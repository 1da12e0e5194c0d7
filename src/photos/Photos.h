#pragma once
// The vehicle photos room in the window: the photo tab's lists and the transfer, wired to the
// record form (the tab's first showing, every record load, the vehicle's identifier, reloading).
#include "photos/PhotoLists.h"
#include "photos/PhotoTransfer.h"

namespace record {
class TRecordForm;
}

namespace photos {

class TPhotos {
public:
    // After the rooms that already listen to the end of the layout pass (the economics).
    TPhotos(app::TAxGarvex& form, record::TRecordForm& record);

    TPhotoLists& Lists; // children of the window, as the controls they drive
    TPhotoTransfer& Transfer;
};

} // namespace photos
