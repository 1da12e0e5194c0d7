/*
 * Drives the photo tab's two lists: a local folder's JPEG files with their modification dates,
 * sortable by header, and the current record's stored photos read from its XML. Selecting a local
 * file decodes it into the selection preview; selecting a stored photo downloads it once and shows
 * it in both previews. At most one download is tracked in m_pending: a new selection or a list
 * rebuild aborts it, and previewArrived ignores any other reply. Every cleared preview shows the
 * picture held by ImageNoPhoto, so that picture must be set before any list is filled.
 */
#include "photos/PhotoLists.h"

#include "app/AxGarvex.h"
#include "app/IniStore.h"
#include "photos/JpegFile.h"
#include "photos/PhotoSheet.h"
#include "platform/FormBuilder.h"
#include "server/TagReader.h"

#include <QDateTime>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPushButton>
#include <QSslConfiguration>
#include <QStyle>
#include <QTableWidget>

namespace photos {
namespace {

// Written into the folder list's date column and parsed back by DateItem when sorting.
const QString kDateShown = QStringLiteral("dd/MM/yy hh:mm:ss");

// A cell of a date column sorts by the date and time it shows; one that does not read as a date
// sorts as text.
class DateItem : public QTableWidgetItem {
public:
    using QTableWidgetItem::QTableWidgetItem;
    // Goes by time only when both texts parse; 31/12/23 and 01/01/24 then sort by year, whereas as
    // text "01" would come first.
    bool operator<(const QTableWidgetItem& other) const override {
        const QDateTime a = when(text()), b = when(other.text());
        if (a.isValid() && b.isValid()) return a < b;
        return text() < other.text();
    }

private:
    // Qt reads "yy" as 1900–1999, so "05/03/24 10:00:00" parses as 1924 and becomes 2024, while
    // 1950–1999 stay. Otherwise the stored form is tried; failing both, the invalid result sends
    // the caller to text comparison.
    static QDateTime when(const QString& text) {
        QDateTime t = QDateTime::fromString(text, kDateShown);
        if (t.isValid() && t.date().year() < 1950) t = t.addYears(100); // two-digit years are this century's
        return t.isValid() ? t : QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
};

// Widths apply to the first columns in order; any column past the list keeps its default width.
// Clickable headers are what make sectionClicked reach the sort handler.
void setColumns(QTableWidget* list, const QStringList& captions, std::initializer_list<int> widths) {
    list->setColumnCount(int(captions.size()));
    list->setHorizontalHeaderLabels(captions);
    int c = 0;
    for (int w : widths)
        list->setColumnWidth(c++, w);
    list->horizontalHeader()->setHighlightSections(false);
    list->horizontalHeader()->setSectionsClickable(true);
    list->verticalHeader()->setDefaultSectionSize(20);
    list->setWordWrap(false);
}

// Any selected cell outside column 0 is skipped, so a selection without its name cell gives empty.
QString selectedName(const QTableWidget* list) {
    const QList<QTableWidgetItem*> items = list->selectedItems();
    for (QTableWidgetItem* item : items)
        if (item->column() == 0) return item->text();
    return {};
}

} // namespace

// Parented to the form, which owns this object; the controls of Sheets[5] are built from the photo
// sheet table before each is looked up by name.
TPhotoLists::TPhotoLists(app::TAxGarvex& form) : QObject(&form), F(form) {
    QWidget* sheet = form.Sheets[5];
    platform::BuildControls(sheet, PhotoSheetTable());
    using platform::Require;
    cTxtPathImage = Require<QLineEdit>(sheet, "cTxtPathImage");
    cListImageSource = Require<QTableWidget>(sheet, "cListImageSource");
    cListImageVO = Require<QTableWidget>(sheet, "cListImageVO");
    ImageSelection = Require<QLabel>(sheet, "ImageSelection");
    ImageNoPhoto = Require<QLabel>(sheet, "ImageNoPhoto");
    ImageVO = Require<QLabel>(sheet, "ImageVO");
    ImageMini = Require<QLabel>(sheet, "ImageMini");
    czCmdSelPathListImage = Require<QPushButton>(sheet, "czCmdSelPathListImage");
    czCmdRefreshListImage = Require<QPushButton>(sheet, "czCmdRefreshListImage");
    czCmdAssociateImage = Require<QPushButton>(sheet, "czCmdAssociateImage");
    czCmdAssociateImageBlur = Require<QPushButton>(sheet, "czCmdAssociateImageBlur");

    // Set first: showNoPhoto copies this hidden label's pixmap, and without it the previews would
    // just be cleared.
    ImageNoPhoto->setPixmap(
        QPixmap::fromImage(NoPhotoPicture(ImageNoPhoto->width(), ImageNoPhoto->height())));
    ImageNoPhoto->hide();
    for (QLabel* preview : {ImageSelection, ImageVO, ImageMini})
        showNoPhoto(preview);
    QStyle* style = sheet->style();
    czCmdSelPathListImage->setIcon(style->standardIcon(QStyle::SP_DirOpenIcon));
    czCmdRefreshListImage->setIcon(style->standardIcon(QStyle::SP_BrowserReload));
    czCmdAssociateImage->setEnabled(false);
    czCmdAssociateImageBlur->setEnabled(false);
    // Columns from the start: every record load fills this list, the tab opened or not, and a
    // table without columns drops (and leaks) the items set in it.
    // The stored date "yyyy-mm-dd hh:mm:ss" needs a little more than the local one: taken from the name.
    setColumns(cListImageVO, {QStringLiteral("Nom du Cliché"), QStringLiteral("Date"), QStringLiteral("***")},
               {98, 137, 40});

    connect(czCmdSelPathListImage, &QPushButton::clicked, this, [this] { czCmdSelPathListImageClick(); });
    connect(czCmdRefreshListImage, &QPushButton::clicked, this, [this] { czCmdRefreshListImageClick(); });
    // Guarded so that emptying the rows, which also changes the selection, does not try to read a
    // file.
    connect(cListImageSource, &QTableWidget::itemSelectionChanged, this, [this] {
        if (!SelectedSource().isEmpty()) cListImageSourceSelectItem();
    });
    connect(cListImageSource->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { cListImageSourceColumnClick(column); });
    connect(cListImageVO, &QTableWidget::itemSelectionChanged, this, [this] {
        if (cListImageVO->selectedItems().size() > 0) cListImageVOSelectItem();
    });

    m_network = new QNetworkAccessManager(this);
    m_network->setAutoDeleteReplies(true);
    connect(m_network, &QNetworkAccessManager::finished, this, &TPhotoLists::previewArrived);
}

void TPhotoLists::LoadInfoCliche() {
    // The two columns set below make later calls return, so the folder is listed once unless
    // refreshed or changed.
    if (cListImageSource->columnCount() >= 2) return; // once per run: the folder stays listed
    setColumns(cListImageSource, {QStringLiteral("Nom du Cliché"), QStringLiteral("Date")}, {125, 125});
    ShowListeImages(app::GetTagRegistry(QStringLiteral("PathImages")));
}

void TPhotoLists::ShowListeImages(const QString& folder) {
    // The old selection goes with the rows, so the preview, both transfer buttons and the sort
    // indicator are reset.
    CurrentPhotoDir = folder;
    cTxtPathImage->setText(folder);
    showNoPhoto(ImageSelection);
    czCmdAssociateImage->setEnabled(false);
    czCmdAssociateImageBlur->setEnabled(false);
    cListImageSource->setRowCount(0);
    cListImageSource->horizontalHeader()->setSortIndicatorShown(false);

    // An empty folder is the root, as "\*.jpg" would be.
    const QDir dir(folder.isEmpty() ? QDir::rootPath() : folder);
    // Name filters ignore the letter case: a.JPG and b.jpg alike; folders named x.jpg are left out.
    const QFileInfoList files =
        dir.entryInfoList({QStringLiteral("*.jpg")}, QDir::Files | QDir::Hidden | QDir::System);
    // Rows go in directory order; only the explicit sort below orders them.
    for (const QFileInfo& file : files) {
        const int row = cListImageSource->rowCount();
        cListImageSource->insertRow(row);
        cListImageSource->setItem(row, 0, new QTableWidgetItem(file.fileName()));
        cListImageSource->setItem(row, 1, new DateItem(file.lastModified().toString(kDateShown)));
    }
    if (files.isEmpty()) return;
    sortSource(1, Qt::DescendingOrder);
}

void TPhotoLists::sortSource(int column, Qt::SortOrder order) {
    cListImageSource->sortItems(column, order);
    cListImageSource->horizontalHeader()->setSortIndicator(column, order);
    cListImageSource->horizontalHeader()->setSortIndicatorShown(true);
}

void TPhotoLists::cListImageSourceColumnClick(int column) {
    QHeaderView* header = cListImageSource->horizontalHeader();
    // A second click on the same header reverses the order; another header sorts from the start.
    const bool again = header->isSortIndicatorShown() && header->sortIndicatorSection() == column;
    // Traced: after a load the indicator is on Date descending, so a click on Date gives
    // ascending, the next descending; a click on the name column then gives ascending.
    sortSource(column, again && header->sortIndicatorOrder() == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                                   : Qt::AscendingOrder);
}

void TPhotoLists::czCmdSelPathListImageClick() {
    const QString folder =
        F.Dialogs.PickFolder(QStringLiteral("Sélection du répertoire des Clichés"), CurrentPhotoDir);
    // Empty means cancelled: the list and the stored path stay as they were.
    if (folder.isEmpty()) return;
    ShowListeImages(folder);
    app::SetTagRegistry(QStringLiteral("PathImages"), folder);
}

void TPhotoLists::czCmdRefreshListImageClick() {
    // Lists whatever folder the path box holds, and rebuilds the stored list without recounting
    // MaxNumImage.
    ShowListeImages(cTxtPathImage->text());
    fillStoredList(false);
}

void TPhotoLists::cListImageSourceSelectItem() {
    const DecodedJpeg photo = ReadJpegFile(
        QDir(CurrentPhotoDir.isEmpty() ? QDir::rootPath() : CurrentPhotoDir).filePath(SelectedSource()));
    // Enabled before decoding, so they stay enabled even when the file is refused; the preview
    // then keeps what it showed.
    czCmdAssociateImage->setEnabled(true);
    czCmdAssociateImageBlur->setEnabled(true);
    if (!photo.Error.isEmpty()) {
        F.Dialogs.MessageBox(photo.Error, QStringLiteral("Clichés"));
        return;
    }
    ShowPicture(ImageSelection, photo.Picture);
}

void TPhotoLists::GetDataImages() {
    fillStoredList(true);
}

void TPhotoLists::fillStoredList(bool countNumbers) {
    // The default photo's name comes from the record table first; each Image entry under ImageS
    // whose name equals it is marked.
    server::TXml& xml = F.State.XmlRecord;
    server::XmlSelect(xml, F.State.RecordTable);
    const QString defaultName = server::XmlValue(xml, QStringLiteral("NomImage"));
    server::XmlSelect(xml, QStringLiteral("ImageS"));
    // Only a full load resets the counter; a refresh keeps the numbers handed out so far.
    if (countNumbers) MaxNumImage = 0;
    // The rows go, and with them the selection: so do its previews, shown or on their way.
    if (m_pending) m_pending->abort();
    showNoPhoto(ImageVO);
    showNoPhoto(ImageMini);
    cListImageVO->setRowCount(0);
    while (server::XmlNext(xml, QStringLiteral("Image")) > 0) {
        const QString name = server::XmlValue(xml, QStringLiteral("NomImage"));
        AddStoredRow(name, server::XmlValue(xml, QStringLiteral("DateImage")), name == defaultName);
        if (countNumbers)
            MaxNumImage = std::max(MaxNumImage, server::XmlValue(xml, QStringLiteral("NumImage")).toInt());
    }
}

// Appended at the end; the "***" in column 2 is what DefaultStored looks for.
void TPhotoLists::AddStoredRow(const QString& name, const QString& date, bool isDefault) {
    const int row = cListImageVO->rowCount();
    cListImageVO->insertRow(row);
    cListImageVO->setItem(row, 0, new QTableWidgetItem(name));
    cListImageVO->setItem(row, 1, new QTableWidgetItem(date));
    cListImageVO->setItem(row, 2, new QTableWidgetItem(isDefault ? QStringLiteral("***") : QString()));
}

int TPhotoLists::StoredCount() const {
    return cListImageVO->rowCount();
}
QString TPhotoLists::StoredName(int row) const {
    const QTableWidgetItem* item = cListImageVO->item(row, 0);
    return item ? item->text() : QString();
}
// The first row with any text in column 2 wins.
QString TPhotoLists::DefaultStored() const {
    for (int row = 0; row < cListImageVO->rowCount(); ++row)
        if (const QTableWidgetItem* mark = cListImageVO->item(row, 2); mark && !mark->text().isEmpty())
            return StoredName(row);
    return {};
}
QString TPhotoLists::SelectedSource() const {
    return selectedName(cListImageSource);
}
QString TPhotoLists::SelectedStored() const {
    return selectedName(cListImageVO);
}

void TPhotoLists::showNoPhoto(QLabel* label) {
    ShowPicture(label, ImageNoPhoto->pixmap().toImage());
}

void TPhotoLists::cListImageVOSelectItem() {
    if (m_pending) m_pending->abort(); // a photo chosen since: the old one is not wanted
    const QString name = SelectedStored();
    showNoPhoto(ImageVO);
    showNoPhoto(ImageMini);
    // Listeners are told nothing was found, and the previews stay on the no-photo picture.
    if (name.isEmpty()) {
        emit StoredPreviewShown(false);
        return;
    }
    // Both previews show the same file: one download serves them.
    QNetworkRequest request(QUrl(F.State.URLImages + name + QStringLiteral(".jpg")));
    // A transfer idle for 30 seconds ends with an error, which previewArrived treats as not found.
    request.setTransferTimeout(30000);
    // A server whose certificate a private authority signed: trusted as the request layer trusts it.
    if (const QString authority = app::GetTagRegistry(QStringLiteral("ServerCAFile")); !authority.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(authority);
        request.setSslConfiguration(tls);
    }
    // "host:8080" gives port 8080; a missing, non-numeric or zero port falls back to 80. An empty
    // address leaves the manager's proxy as it was.
    const QStringList proxy = F.State.ProxyAddress.split(u':');
    if (!F.State.ProxyAddress.isEmpty())
        m_network->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, proxy.value(0),
                                          quint16(proxy.value(1).toUInt() ? proxy.value(1).toUInt() : 80)));
    // Kept so a later selection or rebuild can abort it and previewArrived can tell it from stale
    // replies.
    m_pending = m_network->get(request);
}

void TPhotoLists::previewArrived(QNetworkReply* reply) {
    reply->deleteLater();           // every reply, or a day of browsing photos keeps them all
    if (reply != m_pending) return; // aborted: another photo is on its way
    m_pending = nullptr;
    // A network error is handled like an undecodable file: an empty result, so the no-photo
    // previews stay.
    const DecodedJpeg photo = reply->error() == QNetworkReply::NoError
                                  ? DecodeJpeg(reply->readAll(), reply->url().toString())
                                  : DecodedJpeg{};
    const bool found = !photo.Picture.isNull();
    if (found) {
        ShowPicture(ImageVO, photo.Picture);
        ShowPicture(ImageMini, photo.Picture);
    }
    // Emitted once per tracked reply, found or not.
    emit StoredPreviewShown(found);
}

} // namespace photos
