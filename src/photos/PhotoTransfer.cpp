/*
 * Sends a photo from the local list to the vehicle: decoded, reduced to a standard picture and a
 * thumbnail in the temp folder, optionally blurred in a window first, uploaded by FTP, then
 * registered by an HTTP form post carrying an insert statement and both files. Update requests set
 * or clear the vehicle's default photo and delete stored photos, after which Reload rebuilds the
 * lists. Failed reads, writes and uploads go through fail, which logs, shows a message and stops
 * the rest. An unset GetIdVO stops every action needing a vehicle.
 */
#include "photos/PhotoTransfer.h"

#include "app/AxGarvex.h"
#include "app/IniStore.h"
#include "photos/FtpUpload.h"
#include "photos/JpegFile.h"
#include "photos/PhotoLists.h"
#include "photos/PhotoNames.h"
#include "photos/PhotoSheet.h"
#include "photos/Reduction.h"
#include "photos/TFrmBlur.h"
#include "platform/DelphiDate.h"
#include "platform/FormBuilder.h"
#include "platform/Widgets.h"
#include "server/Requests.h"
#include "server/SqlLiterals.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>

namespace photos {
namespace {

// The busy cursor for the life of a transfer, back to the default on every way out.
class BusyCursor {
public:
    // The destructor restores the default cursor on every return from the scope, early ones
    // included.
    explicit BusyCursor(platform::Dialogs& dialogs) : m_dialogs(dialogs) {
        m_dialogs.SetCursor(platform::Cursor::Hourglass);
    }
    ~BusyCursor() { m_dialogs.SetCursor(platform::Cursor::Default); }

private:
    platform::Dialogs& m_dialogs;
};

const QString kCaption = QStringLiteral("Transfert du cliché");

} // namespace

TPhotoTransfer::TPhotoTransfer(app::TAxGarvex& form, TPhotoLists& lists) : QObject(&form), F(form), L(lists) {
    QWidget* sheet = form.Sheets[5];
    using platform::Require;
    czCmdDefaultImageVO = Require<QPushButton>(sheet, "czCmdDefaultImageVO");
    czCmdDeleteImageVO = Require<QPushButton>(sheet, "czCmdDeleteImageVO");
    Memo = Require<platform::TMemo>(sheet, "Memo");
    Memo->setReadOnly(true);
    VOImage = Require<QLabel>(sheet, "VOImage");
    VOImage->setEnabled(false);
    QStyle* style = sheet->style();
    L.czCmdAssociateImage->setIcon(style->standardIcon(QStyle::SP_ArrowUp));
    L.czCmdAssociateImageBlur->setIcon(style->standardIcon(QStyle::SP_FileDialogDetailedView));
    czCmdDefaultImageVO->setIcon(style->standardIcon(QStyle::SP_DialogApplyButton));
    czCmdDeleteImageVO->setIcon(style->standardIcon(QStyle::SP_TrashIcon));
    connect(L.czCmdAssociateImage, &QPushButton::clicked, this, [this] { ProcAssociateImage(false); });
    connect(L.czCmdAssociateImageBlur, &QPushButton::clicked, this, [this] { ProcAssociateImage(true); });
    connect(czCmdDefaultImageVO, &QPushButton::clicked, this, [this] { czCmdDefaultImageVOClick(); });
    connect(czCmdDeleteImageVO, &QPushButton::clicked, this, [this] { czCmdDeleteImageVOClick(); });
}

void TPhotoTransfer::memoLine(const QString& line) {
    Memo->appendPlainText(line);
}

// Returns the message so callers can end with return fail(...), a non-empty result being their
// failure signal.
QString TPhotoTransfer::fail(const QString& message) {
    memoLine(message);
    F.WriteTrace(QStringLiteral("Transfert du cliché : ") + message);
    F.Dialogs.MessageBox(message, kCaption, platform::MsgButtons::Ok, platform::MsgIcon::Error);
    return message;
}

void TPhotoTransfer::ProcAssociateImage(bool blur) {
    // With no lock callback writing is allowed; its refusal stops here, before a number is taken.
    if (!writable()) return;
    // The number is used up even when the transfer stops: numbers never come twice in one load.
    const int number = ++L.MaxNumImage;
    const QString idVO = GetIdVO ? GetIdVO(true) : QString();
    if (idVO.isEmpty()) return;
    // Concession "A", idVO 1234 and number 5 give the files "A0001234-05.jpg" and
    // "A0001234-05m.jpg".
    const QString name = PhotoName(F.State.UserConcession, idVO, number);
    const QString target = name + QStringLiteral(".jpg");
    const QString source =
        QDir(L.CurrentPhotoDir.isEmpty() ? QDir::rootPath() : L.CurrentPhotoDir).filePath(L.SelectedSource());
    BusyCursor busy(F.Dialogs);

    // When blurring, transfer is false: the reduced file is only written to the temp folder and
    // read back for the window; the upload waits for the blurred result.
    if (!ReductionJPG(source, target, !blur).isEmpty()) return;
    if (blur) {
        // One window per photo: no instructions hidden, direction chosen or zone kept from the last.
        TFrmBlur window(&F);
        window.setWindowTitle(QStringLiteral("Formulaire de Floutage pour la plaque minéralogique du ") +
                              F.JvXPBtnNewVO->text() + QStringLiteral(" N°") + F.xcInfoNVO->text());
        const DecodedJpeg reduced = ReadJpegFile(QDir(F.TempDir()).filePath(target));
        if (!reduced.Error.isEmpty()) {
            fail(reduced.Error);
            return;
        }
        window.LoadPicture(reduced.Picture);
        // Normal cursor while the modal window runs, hourglass again for the upload; BusyCursor
        // still restores it at the end.
        F.Dialogs.SetCursor(platform::Cursor::Default); // the user works in the window
        window.exec();
        F.Dialogs.SetCursor(platform::Cursor::Hourglass);
        // Closing without saving ends the transfer; the number stays used.
        if (!window.ImageSaved()) return;
        startLog(QStringLiteral("\"image floutée\""), target);
        if (!reduce(window.Picture(), target, true).isEmpty()) return;
    }

    // Checked before posting, since the new row is only added afterwards.
    const bool wasEmpty = L.StoredCount() == 0;
    if (!postPhoto(name, idVO, number)) return;
    // Traced: an empty list with MaxNumImage 3 posts number 4, then resets the counter to 1, so
    // this photo is marked the default and the next one in this load gets number 2.
    if (wasEmpty) L.MaxNumImage = 1;
    const bool first = L.MaxNumImage == 1; // the vehicle's first photo is its default one
    L.AddStoredRow(name, platform::ToQDateTime(platform::Now()).toString(QStringLiteral("dd/MM/yy hh:mm:ss")),
                   first);
    // Reload runs only once the server has accepted the default.
    if (first && SetDefaultImageVO(name) && Reload) Reload();
}

void TPhotoTransfer::startLog(const QString& shown, const QString& target) {
    Memo->clear();
    memoLine(QStringLiteral("Réduction & Transferts de : ") + shown + QStringLiteral(" vers : ") + target);
    memoLine(QStringLiteral("Lecture de : ") + shown);
}

QString TPhotoTransfer::ReductionJPG(const QString& source, const QString& target, bool transfer) {
    // Native separators are for the memo only; the file is read by the path as given.
    startLog(QDir::toNativeSeparators(source), target);
    const DecodedJpeg decoded = ReadJpegFile(source);
    if (!decoded.Error.isEmpty()) return fail(decoded.Error);
    return reduce(decoded.Picture, target, transfer);
}

QString TPhotoTransfer::reduce(const QImage& picture, const QString& target, bool transfer) {
    const ReducedPhoto reduced = ReducePicture(picture);
    ShowPicture(VOImage, reduced.Standard);
    const QString thumbnail = ThumbnailName(target);
    const QDir temp(F.TempDir());
    // Standard picture first, then thumbnail; the first failed write stops before any upload.
    for (const auto& [image, name] :
         {std::pair{reduced.Standard, target}, std::pair{reduced.Thumbnail, thumbnail}}) {
        const QString error = WriteJpegFile(image, temp.filePath(name));
        if (!error.isEmpty()) return fail(error);
    }
    if (!transfer) return {};

    // The access depends on whether a proxy is set; the callback runs the form's event processing
    // so the window stays responsive while uploading.
    const FtpAccess access = ChooseFtpAccess(!F.State.ProxyAddress.isEmpty(), app::GetTagRegistry);
    FtpSession ftp(access, [this] { F.ProcessEvents(); });
    for (const QString& name : {target, thumbnail}) {
        const QString error = ftp.Upload(temp.filePath(name), name);
        if (!error.isEmpty()) {
            F.WriteTrace(QStringLiteral("FTP : ") + ftp.Detail());
            return fail(error);
        }
        memoLine(name == target ? QStringLiteral("...") : QStringLiteral("...Transfert Terminé."));
    }
    return {};
}

bool TPhotoTransfer::postPhoto(const QString& name, const QString& idVO, int number) {
    // The server's date form, unlike the dd/MM/yy form shown in the list.
    const QString date =
        platform::ToQDateTime(platform::Now()).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const QString statement = QStringLiteral("INSERT INTO [tVO - Liens Images] (idImage, idVO, NumImage, "
                                             "NomImage, DateImage) VALUES (:NewID, ") +
                              idVO + QStringLiteral(", ") + QString::number(number) + QStringLiteral(", '") +
                              name + QStringLiteral("', '") + date + QStringLiteral("')");
    const QDir temp(F.TempDir());
    const QString target = name + QStringLiteral(".jpg"), thumbnail = ThumbnailName(target);
    server::MultipartForm form;
    form.AddField(QStringLiteral("NFImage"), target);
    form.AddField(QStringLiteral("XMLC_OutputFormat"), QStringLiteral("XML"));
    form.AddField(QStringLiteral("SQLExecute"), statement);
    form.AddField(QStringLiteral("MAX_FILE_SIZE"), QStringLiteral("4096000"));
    // The main file's name field went in above, so it gets none here; the thumbnail's NFImageMini
    // precedes its file, and both files go under "File".
    for (const auto& [field, file] :
         {std::pair{QString(), target}, std::pair{QStringLiteral("NFImageMini"), thumbnail}}) {
        if (!field.isEmpty()) form.AddField(field, file);
        QFile f(temp.filePath(file));
        // A temp file that cannot be reopened stops the post before anything is sent.
        if (!f.open(QIODevice::ReadOnly)) {
            fail(QString("Le fichier « %1 » n'a pas pu être relu pour l'envoi.")
                     .arg(QDir::toNativeSeparators(f.fileName())));
            return false;
        }
        form.AddFile(QStringLiteral("File"), file, f.readAll(), QStringLiteral("file"));
    }
    F.LbDebugInfo2->setText(statement);
    return F.Http().HttpPost(F.State.BaseHRef + QStringLiteral("AxInsert"),
                             temp.filePath(QStringLiteral("XmlAXInsert.xml")), form);
}

bool TPhotoTransfer::update(const QString& statement, const char* file) {
    F.LbDebugInfo2->setText(statement);
    // The statement travels in AxUpdate's query string; the answer is saved under the given name
    // in the temp folder.
    return F.Http().HttpExecute(F.State.BaseHRef +
                                    QStringLiteral("AxUpdate?XMLC_OutputFormat=XML&SQLExecute=") + statement,
                                QDir(F.TempDir()).filePath(QString::fromLatin1(file)));
}

bool TPhotoTransfer::SetDefaultImageVO(const QString& name) {
    const QString idVO = GetIdVO ? GetIdVO(true) : QString();
    if (idVO.isEmpty()) return false;
    // The name quoted as any text: a quote or an ampersand in it cannot break the statement.
    const QString value = name.isEmpty() ? QStringLiteral("NULL") : server::QuoteSqlText(name);
    return update(QStringLiteral("Update tVehicles set NomImage=") + value + QStringLiteral(" where idVO=") +
                      idVO,
                  "XmlAXUpdate.xml");
}

void TPhotoTransfer::czCmdDefaultImageVOClick() {
    const QString name = L.SelectedStored();
    if (L.cListImageVO->selectedItems().isEmpty() || !writable()) return;
    BusyCursor busy(F.Dialogs);
    if (SetDefaultImageVO(name) && Reload) Reload();
}

// Only the default and delete buttons follow the lock; the transfer buttons follow the local
// selection.
void TPhotoTransfer::ShowLock(bool editable) {
    czCmdDefaultImageVO->setEnabled(editable);
    czCmdDeleteImageVO->setEnabled(editable);
}

bool TPhotoTransfer::writable() const {
    return !GoTestVerrou || GoTestVerrou();
}

void TPhotoTransfer::RecordShown(const QString& idVO) {
    // The same non-empty vehicle keeps the memo and reduced picture; a different or empty one
    // clears them.
    if (idVO == m_vehicleShown && !idVO.isEmpty()) return;
    m_vehicleShown = idVO;
    Memo->clear();
    VOImage->clear();
}

void TPhotoTransfer::czCmdDeleteImageVOClick() {
    if (L.cListImageVO->selectedItems().isEmpty() || !writable()) return;
    const QString idVO = GetIdVO ? GetIdVO(true) : QString();
    if (idVO.isEmpty()) return;
    BusyCursor busy(F.Dialogs);
    const QString name = L.SelectedStored();
    if (!update(QStringLiteral("Delete * From [tVO - Liens Images] where idVO=") + idVO +
                    QStringLiteral(" and NomImage=") + server::QuoteSqlText(name),
                "XmlAXDelete.xml"))
        return;
    // The default moves to the first remaining row: with rows A, B, C and A deleted, B becomes the
    // default; with no other row, next stays empty and the default is set to NULL.
    if (name == L.DefaultStored()) {
        QString next;
        for (int row = 0; row < L.StoredCount() && next.isEmpty(); ++row)
            if (L.StoredName(row) != name) next = L.StoredName(row);
        if (!SetDefaultImageVO(next)) return;
    }
    if (Reload) Reload();
}

} // namespace photos
