#include "photos/Photos.h"

#include "app/AxGarvex.h"
#include "record/RecordForm.h"

namespace photos {

TPhotos::TPhotos(app::TAxGarvex& form, record::TRecordForm& record)
    : Lists(*new TPhotoLists(form)), Transfer(*new TPhotoTransfer(form, Lists)) {
    record.TabSwitch.LoadInfoCliche = [this] {
        Lists.LoadInfoCliche();
        Lists.GetDataImages();
    };
    record.Layout.LayoutFinished = [this, before = std::move(record.Layout.LayoutFinished)] {
        if (before) before();
        Lists.GetDataImages();
    };
    Transfer.GetIdVO = [&record](bool warn) { return record.Commands.GetIdVO(warn); };
    Transfer.Reload = [&form] { form.UpdateView(false); };
}

} // namespace photos
