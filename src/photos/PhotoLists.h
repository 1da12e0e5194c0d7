#pragma once
// The two lists of the photo tab: the JPEG files of a local folder (newest first, with a preview)
// and the vehicle's photos stored on the server (the default one marked "***", previews fetched
// in the background so that a slow photo server never freezes the window).
#include <QImage>
#include <QObject>
#include <QString>

class QLabel;
class QLineEdit;
class QNetworkAccessManager;
class QNetworkReply;
class QPushButton;
class QTableWidget;

namespace app {
class TAxGarvex;
}

namespace photos {

class TPhotoLists : public QObject {
    Q_OBJECT
public:
    explicit TPhotoLists(app::TAxGarvex& form);

    QString CurrentPhotoDir; // kept as "PathImages" in the INI file
    int MaxNumImage = 0;     // the highest NumImage among the stored photos

    void LoadInfoCliche();
    // Rebuilds the stored-photo list from the record on screen.
    void GetDataImages();
    void ShowListeImages(const QString& folder);
    void czCmdSelPathListImageClick();
    void czCmdRefreshListImageClick();
    void cListImageSourceSelectItem();
    // Sorts by the clicked column: names as text, dates as date and time.
    void cListImageSourceColumnClick(int column);
    void cListImageVOSelectItem();

    // The selected row's name, empty when none.
    QString SelectedSource() const;
    QString SelectedStored() const;
    // A stored photo just sent: its row, marked as the default one or not.
    void AddStoredRow(const QString& name, const QString& date, bool isDefault);
    int StoredCount() const;
    QString StoredName(int row) const;
    // The stored photo marked as the vehicle's default, empty when none is.
    QString DefaultStored() const;

    QLineEdit* cTxtPathImage;
    QTableWidget *cListImageSource, *cListImageVO;
    QLabel *ImageSelection, *ImageNoPhoto, *ImageVO, *ImageMini;
    QPushButton *czCmdSelPathListImage, *czCmdRefreshListImage, *czCmdAssociateImage,
        *czCmdAssociateImageBlur;

signals:
    // The previews of the selected stored photo are in place (found or the no-photo picture).
    void StoredPreviewShown(bool found);

private:
    void fillStoredList(bool countNumbers);
    void sortSource(int column, Qt::SortOrder order);
    void showNoPhoto(QLabel* label);
    void previewArrived(QNetworkReply* reply);

    app::TAxGarvex& F;
    QNetworkAccessManager* m_network;
    QNetworkReply* m_pending = nullptr; // the download of the selected stored photo
};

} // namespace photos
