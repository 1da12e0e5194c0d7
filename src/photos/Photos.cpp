/*
 * Creates the photo lists and transfer and ties them to the record form. Loading the tab fills the
 * lists. Each finished layout refreshes the images, the vehicle shown and the lock state. The
 * transfer's callbacks reach back into the form.
 */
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
    // Captures the handler already set and calls it first, so listeners set before this
    // constructor still run.
    record.Layout.LayoutFinished = [this, &form, &record, before = std::move(record.Layout.LayoutFinished)] {
        if (before) before();
        Lists.GetDataImages();
        // A new record still has the last vehicle's answer in hand: it is no vehicle yet.
        Transfer.RecordShown(form.State.FlagNewEnreg ? QString() : record.Commands.GetIdVO(false));
        Transfer.ShowLock(form.State.RecordEditable);
    };
    Transfer.GetIdVO = [&record](bool warn) { return record.Commands.GetIdVO(warn); };
    Transfer.Reload = [&form] { form.UpdateView(false); };
    Transfer.GoTestVerrou = [&record] { return record.Lock.GoTestVerrou(); };
}

} // namespace photos
