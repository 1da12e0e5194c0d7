// The photo tab in the walk: sending a camera file (blurred first or not), making a stored photo the
// default one, deleting one; and what the judge holds of the photos after every step.
#include "Database.h"
#include "Desk.h"
#include "Session.h"
#include "photos/JpegFile.h"
#include "photos/PhotoSheet.h"
#include "platform/Widgets.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableWidget>

namespace walk {
namespace {

// Index of the photo tab in the window's tab widget; every photo step works on this tab and first
// brings it forward.
constexpr int kPhotoSheet = 5;

// A click on the row, scrolled into view first, as a user picks it.
void clickRow(QTableWidget* list, int row) {
    QTableWidgetItem* item = list->item(row, 0);
    if (!item || !reachable(list)) return;
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

// A missing cell gives an empty string, so row positions stay aligned with the table.
QStringList column(const QTableWidget* list, int c) {
    QStringList out;
    for (int row = 0; row < list->rowCount(); ++row)
        out << (list->item(row, c) ? list->item(row, c)->text() : QString());
    return out;
}

// The label shows the no-photo picture, as the tab draws it at the label's size.
bool showsNoPhoto(const photos::TPhotoLists& lists, QLabel* label) {
    QLabel drawn;
    drawn.resize(label->size());
    photos::ShowPicture(&drawn, lists.ImageNoPhoto->pixmap().toImage());
    return label->pixmap().toImage() == drawn.pixmap().toImage();
}

// A message for the user names the file and has none of the English words of a library's own.
bool namesInFrench(const QString& text, const QString& file) {
    static const QRegularExpression english(
        QStringLiteral("\\b(the|not|file|error|failed|invalid|premature|corrupt|unsupported)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return text.contains(file) && !english.match(text).hasMatch();
}

QString vehicleDefault(const QString& db, const QString& idVO) {
    return one(db, "SELECT NomImage FROM tVehicles WHERE idVO=?", {idVO});
}

// Link rows of `after` not in `before` (a send only adds; a deletion only removes).
std::vector<QStringList> minus(const std::vector<QStringList>& after,
                               const std::vector<QStringList>& before) {
    std::vector<QStringList> out;
    for (const QStringList& row : after)
        if (std::find(before.begin(), before.end(), row) == before.end()) out.push_back(row);
    return out;
}

// Files added or rewritten since `before`.
QStringList written(const PhotoStore& after, const PhotoStore& before) {
    QStringList out;
    for (const auto& [name, digest] : after.files)
        if (const auto it = before.files.find(name); it == before.files.end() || it->second != digest)
            out << name;
    return out;
}

} // namespace

QString Session::photosDir() const {
    return m_dir.filePath("photos");
}

QString Session::shownIdVO() const {
    return m_desk->form.Commands.GetIdVO(false);
}

// The tab is clicked only when another tab is current and the photo tab is visible and enabled.
// The result tells whether the photo tab is current, so a hidden or disabled tab makes the photo
// step do nothing.
bool Session::showPhotoTab() {
    QTabWidget* tabs = m_desk->window.Tabs;
    if (tabs->currentIndex() != kPhotoSheet && tabs->isTabVisible(kPhotoSheet) &&
        tabs->isTabEnabled(kPhotoSheet)) {
        QTabBar* bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(kPhotoSheet).center());
    }
    return tabs->currentIndex() == kPhotoSheet;
}

// Returns without recording anything when no button can be pressed: no tab, an unknown camera
// file, no stored photo, or a button out of reach.
void Session::actPhoto(const Step& step) {
    if (!showPhotoTab()) return;
    photos::TPhotos& p = m_desk->photos;
    QPushButton* button = nullptr;
    PhotoStep photo;
    if (step.act == Act::PhotoSend) {
        const QList<QTableWidgetItem*> found =
            p.Lists.cListImageSource->findItems(step.text, Qt::MatchExactly);
        if (found.isEmpty()) return;
        clickRow(p.Lists.cListImageSource, found.front()->row());
        button = step.sheet == 1 ? p.Lists.czCmdAssociateImageBlur : p.Lists.czCmdAssociateImage;
    } else {
        QTableWidget* list = p.Lists.cListImageVO;
        if (list->rowCount() == 0) return;
        // The index is reduced modulo the row count: index 3 with two stored photos clicks row 1.
        clickRow(list, step.index % list->rowCount());
        // Read after the click, so it is the photo the list actually selected.
        photo.selected = p.Lists.SelectedStored();
        button =
            step.act == Act::PhotoDefault ? p.Transfer.czCmdDefaultImageVO : p.Transfer.czCmdDeleteImageVO;
    }
    if (!reachable(button)) return;
    // The state before the click, taken after the selection, is what judgePhotos compares against.
    photo.idVO = shownIdVO();
    photo.writable = m_desk->window.State.RecordEditable;
    photo.pending = anythingPending();
    photo.before = ReadPhotoStore(m_db, photosDir());
    photo.defaultBefore = vehicleDefault(m_db, photo.idVO);
    photo.listBefore = column(p.Lists.cListImageVO, 0);
    photo.boxes = m_dialogs.shown.size();
    std::optional<BlurDriver> blur;
    // The driver is set up before the click because the blurring window opens during it; its
    // results are read once the click returns.
    if (step.act == Act::PhotoSend && step.sheet == 1) blur.emplace(step.field, step.leave);
    button->click();
    if (blur) {
        photo.blurOpened = blur->Opened();
        photo.blurStuck = blur->Stuck();
        photo.blurNotFresh = blur->NotFresh();
    }
    // A send makes this vehicle's transfer log legitimate; the judge forgets it as soon as another
    // vehicle is shown.
    if (step.act == Act::PhotoSend) m_logVehicle = photo.idVO;
    m_photo = std::move(photo);
}

// The first two checks run after every step; the rest only after a photo step, with the returned
// pair holding the invariant's name and its detail.
std::optional<std::pair<const char*, QString>> Session::judgePhotos(const Step& step) {
    using Broken = std::pair<const char*, QString>;
    photos::TPhotos& p = m_desk->photos;
    const QString shown = shownIdVO();

    // The tab of a vehicle shows nothing of another: no transfer log, no picture made for it.
    if (shown.isEmpty() || shown != m_logVehicle) {
        // Cleared, so coming back to the vehicle later still requires an empty log until the next
        // send.
        m_logVehicle.clear();
        if (!p.Transfer.Memo->toPlainText().isEmpty() || !p.Transfer.VOImage->pixmap().isNull())
            return Broken{"journal d'un autre véhicule",
                          "véhicule " + shown + " : " + p.Transfer.Memo->toPlainText().left(160)};
    }
    // A vehicle without photos shows the no-photo picture in both previews.
    if (!shown.isEmpty() && p.Lists.StoredCount() == 0 &&
        !(showsNoPhoto(p.Lists, p.Lists.ImageVO) && showsNoPhoto(p.Lists, p.Lists.ImageMini)))
        return Broken{"aperçu sans cliché", "véhicule " + shown};
    // With no recorded photo step there is nothing more to compare.
    if (!m_photo) return std::nullopt;

    const PhotoStep& before = *m_photo;
    const PhotoStore after = ReadPhotoStore(m_db, photosDir());
    const auto added = minus(after.links, before.before.links);
    const auto removed = minus(before.before.links, after.links);
    const QStringList files = written(after, before.before);
    const app::TAxGarvex& w = m_desk->window;
    // The user counts as told if a new message box appeared or the warning line holds text.
    const bool said = m_dialogs.shown.size() > before.boxes || !w.WarningLine().isEmpty();
    const QString changes = "ajouté " + QString::number(added.size()) + ", retiré " +
                            QString::number(removed.size()) + ", fichiers " + files.join(u' ');

    if (before.blurStuck) return Broken{"floutage bloqué", step.field};
    // What waited to be saved still waits, or was offered back, when the photo reloads the record.
    if (before.pending && !anythingPending() && m_dialogs.shown.size() == before.boxes)
        return Broken{"saisie perdue par un cliché", changes};
    if (before.blurOpened && !before.blurNotFresh.isEmpty())
        return Broken{"floutage pas neuf", before.blurNotFresh};

    if (step.act == Act::PhotoSend) {
        const bool good = std::any_of(CameraFiles().begin(), CameraFiles().end(), [&](const CameraFile& f) {
            return step.text == QLatin1String(f.name) && f.good;
        });
        if (!removed.empty()) return Broken{"envoi qui retire", changes};
        // An unreadable file, or a blur window closed without saving, must leave the links and the
        // files untouched.
        if (!good || (before.blurOpened && !step.leave)) {
            // The blurring window must not open at all for a file that cannot be read.
            if (!good && before.blurOpened) return Broken{"floutage d'un cliché illisible", step.text};
            if (!added.empty() || !files.isEmpty())
                return Broken{good ? "floutage abandonné mais envoyé" : "cliché illisible enregistré",
                              changes};
            // Only a writable record with a vehicle must explain the refusal: some box shown since
            // the click must name the file with none of the English words.
            if (!good && before.writable && !before.idVO.isEmpty()) {
                bool told = false;
                for (std::size_t i = before.boxes; i < m_dialogs.shown.size(); ++i)
                    told = told || namesInFrench(m_dialogs.shown[i].text, step.text);
                if (!told)
                    return Broken{"cliché illisible sans message", m_dialogs.shown.size() > before.boxes
                                                                       ? m_dialogs.shown.back().text
                                                                       : QStringLiteral("aucun message")};
            }
            return std::nullopt;
        }
        // A good send that stored no link must not leave a file behind, and must have told the
        // user why.
        if (added.empty()) {
            if (!files.isEmpty()) return Broken{"fichier sans son lien", changes};
            if (!said) return Broken{"envoi raté sans message", step.text};
            return std::nullopt;
        }
        // One photo, of this vehicle, named and dated as sent, its two pictures beside it.
        const QStringList& link = added.front();
        // The link's fields are the vehicle id, the photo number, the name and the stamp of the
        // fixed clock. The name is the vehicle prefix plus the number padded to two digits, so
        // number 3 gives 03.
        const QString name = PhotoPrefix(before.idVO) + QStringLiteral("%1").arg(link.value(1), 2, u'0');
        if (added.size() != 1 || link.value(0) != before.idVO || link.value(2) != name ||
            link.value(3) != u"2026-11-30 10:00:00")
            return Broken{"lien de cliché faux", link.join(u' ') + " pour " + before.idVO + ", " + changes};
        QStringList expected = {name + ".jpg", name + "m.jpg"};
        QStringList got = files;
        got.sort();
        if (got != expected) return Broken{"fichiers du cliché faux", changes};
        for (const auto& [file, size] :
             {std::pair{expected[0], QSize(640, 480)}, std::pair{expected[1], QSize(120, 90)}})
            if (photos::ReadJpegFile(QDir(photosDir()).filePath(file)).Picture.size() != size)
                return Broken{"fichiers du cliché faux", file + " n'est pas une photo " +
                                                             QString::number(size.width()) + " × " +
                                                             QString::number(size.height())};
        // The first photo of a vehicle becomes its default unless a warning explains why not.
        if (before.listBefore.isEmpty() && w.WarningLine().isEmpty() &&
            vehicleDefault(m_db, before.idVO) != name)
            return Broken{"premier cliché pas par défaut", vehicleDefault(m_db, before.idVO)};
    } else {
        // Setting a default or deleting never adds links or writes files.
        if (!files.isEmpty() || !added.empty()) return Broken{"fichiers changés", changes};
        if (step.act == Act::PhotoDelete) {
            for (const QStringList& link : removed)
                if (link.value(0) != before.idVO || link.value(2) != before.selected)
                    return Broken{"autre cliché supprimé", link.join(u' ')};
            // The expected new default is the first photo in the list shown before that is not the
            // deleted one. For example, with A, B and C listed and A the default, deleting A must
            // make B the default.
            QString next;
            for (const QString& n : before.listBefore)
                if (next.isEmpty() && n != before.selected) next = n;
            const QString now = vehicleDefault(m_db, before.idVO);
            // Checked only when the default itself was deleted without a warning; with no photo
            // left, the stored default must read as the text <null>.
            if (!removed.empty() && before.defaultBefore == before.selected && w.WarningLine().isEmpty() &&
                now != (next.isEmpty() ? QStringLiteral("<null>") : next))
                return Broken{"défaut après suppression", "attendu " + next + ", en base " + now};
        } else if (!removed.empty()) {
            return Broken{"liens changés par le défaut", changes};
        } else if (const QString now = vehicleDefault(m_db, before.idVO);
                   now != before.defaultBefore && now != before.selected) {
            return Broken{"mauvais cliché par défaut", now + " au lieu de " + before.selected};
        }
    }

    // After a change that went through, the list on screen is what the database links, the default
    // one marked.
    const bool changed =
        !added.empty() || !removed.empty() || vehicleDefault(m_db, before.idVO) != before.defaultBefore;
    // Checked only when something changed, no warning showed and the same vehicle is still on
    // screen. Both lists are sorted, so only the set of names counts, not the order.
    if (changed && w.WarningLine().isEmpty() && shown == before.idVO) {
        QStringList stored;
        for (const QStringList& link : ReadPhotoStore(m_db, photosDir(), before.idVO).links)
            stored << link.value(2);
        QStringList listed = column(p.Lists.cListImageVO, 0);
        stored.sort();
        listed.sort();
        if (listed != stored)
            return Broken{"liste différente de la base",
                          "écran " + listed.join(u' ') + ", base " + stored.join(u' ')};
        const QString marked = p.Lists.DefaultStored(), storedDefault = vehicleDefault(m_db, before.idVO);
        // A stored default that is not among the vehicle's photos must leave no photo marked.
        if (marked != (stored.contains(storedDefault) ? storedDefault : QString()))
            return Broken{"défaut différent de la base", "écran " + marked + ", base " + storedDefault};
    }
    return std::nullopt;
}

} // namespace walk
