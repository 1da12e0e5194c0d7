#pragma once
// The real window on the record its INI file names, after its first load, composed as the
// program composes it (the record form, its pick lists, the economics, the photos and the
// follow-up), with the timer stopped.
#include "app/AxGarvex.h"
#include "economics/Economics.h"
#include "followup/FollowUp.h"
#include "lists/PickLists.h"
#include "photos/Photos.h"
#include "record/PickListsLink.h"
#include "record/RecordForm.h"

#include <QTimer>

struct DemoWindow {
    app::TAxGarvex window;
    record::TRecordForm& form;
    lists::PickLists pickLists; // goes before the window, with its handlers
    economics::TEconomics economics;
    photos::TPhotos photos;
    followup::TFollowUp followUp;

    explicit DemoWindow(platform::Dialogs& dialogs)
        : window(dialogs), form(record::AttachRecordForm(window)), pickLists(window),
          economics(window, form, pickLists), photos(window, form), followUp(window, form, pickLists) {
        window.Timer1->stop();
        record::ConnectPickLists(form, pickLists);
        window.show();
        window.Timer1Timer();
    }
};
