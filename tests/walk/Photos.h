#pragma once
// What the walk needs for the photo tab: a camera folder of real files (good photos of several
// sizes, one cut short, one that is no JPEG), the FTP server the transfer copies to, the blurring
// window driven from a script while it runs modally, and the judge's view of the stored photos.
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

class QTimer;
class QWidget;

namespace walk {

// The files a user may pick in the camera folder; `good` when it is a JPEG that reads whole.
struct CameraFile {
    const char* name;
    bool good;
};
const std::vector<CameraFile>& CameraFiles();
// Writes them into `folder`, each with a fixed date, so that a seed lists them the same way.
void WriteCamera(const QString& folder);

// The INI lines ("Key=value\r\n") of the FTP server every walk of the process copies to (Debian's
// pyftpdlib on loopback, started once); its files are not the web server's photo folder, which
// only the form post fills.
QString FtpIniLines();

// Acts on the blurring window when it opens modally: checks it opens fresh, plays the script,
// closes it with "Sauver et Transférer l'Image" (`save`) or "Quitter". The script is readable:
// "z x1 y1 x2 y2" drags from one point to the other over the photo, "f N" sets the blur factor,
// "t N" the band's thickness, "i" presses "Inverser la Zone de Floutage".
class BlurDriver {
public:
    BlurDriver(QString script, bool save);
    ~BlurDriver();
    bool Opened() const { return m_opened; }
    // Empty when the window opened with no zone, "Inverser" off, the instructions shown and the
    // sliders at their start; else what it kept from before.
    const QString& NotFresh() const { return m_notFresh; }
    // The window stayed open after its closing button.
    bool Stuck() const { return m_stuck; }

private:
    void tick();
    void play(QWidget* window);

    QString m_script;
    bool m_save;
    std::unique_ptr<QTimer> m_timer;
    bool m_opened = false, m_stuck = false;
    int m_waited = 0;
    QString m_notFresh;
};

// The judge's view of the stored photos: the link rows (idVO, NumImage, NomImage, DateImage, by
// idImage) and the files of the web server's photo folder, each with a digest of its bytes; of one
// vehicle when `idVO` is given.
struct PhotoStore {
    std::vector<QStringList> links;
    std::map<QString, QString> files;
    QString Text() const;
};
PhotoStore ReadPhotoStore(const QString& db, const QString& folder, const QString& idVO = {});
// The name every photo of the vehicle begins with: the dealership letter, the number on 7 digits.
QString PhotoPrefix(const QString& idVO);

} // namespace walk
