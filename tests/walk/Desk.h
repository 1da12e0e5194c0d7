#pragma once
// The window as the program composes it, its rooms wired as the program wires them.
#include "app/AxGarvex.h"
#include "economics/Economics.h"
#include "followup/FollowUp.h"
#include "lists/PickLists.h"
#include "photos/Photos.h"
#include "record/PickListsLink.h"
#include "record/RecordForm.h"
#include "search/Duplicates.h"
#include "search/SearchPanel.h"

#include <QTest>
#include <QTimer>

namespace walk {

// The window as the program composes it, without its single-instance socket.
struct Desk {
    app::TAxGarvex window;
    record::TRecordForm& form;
    lists::PickLists pickLists; // goes before the window, with its handlers
    economics::TEconomics economics;
    photos::TPhotos photos;
    followup::TFollowUp followUp;
    search::TSearchPanel searchPanel; // goes before the window, with its handlers
    search::TDuplicates duplicates;

    explicit Desk(platform::Dialogs& dialogs)
        : window(dialogs), form(record::AttachRecordForm(window)), pickLists(window),
          economics(window, form, pickLists), photos(window, form), followUp(window, form, pickLists),
          searchPanel(window), duplicates(window, searchPanel, form.Layout) {
        window.Timer1->stop();
        record::ConnectPickLists(form, pickLists);
        searchPanel.Reload = [this] { form.Commands.JvXPBtnActualizeClick(); };
        searchPanel.SaveChanges = [this] { return form.Commands.SaveChanges(); };
        searchPanel.ConfirmLeave = [this](const QString& question, const QString& caption) {
            return form.Commands.ConfirmLeave(question, caption);
        };
        followUp.Identity.setDblChange = [this](const QString& kind) { duplicates.setDblChange(kind); };
        window.show();
        window.activateWindow();
        // Offscreen, the window becomes active at once; the keys typed then reach its fields.
        const bool active = QTest::qWaitForWindowActive(&window, 2000);
        Q_UNUSED(active);
        window.Timer1Timer();
    }
};

} // namespace walk
