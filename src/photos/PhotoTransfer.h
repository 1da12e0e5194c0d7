#pragma once
// A local photo made a vehicle photo on the server: reduced to 640 x 480 and 120 x 90, blurred on
// request, copied by FTP, posted with its link row to AxInsert; and the default photo and the
// deletion of a stored photo.
#include <QImage>
#include <QObject>
#include <QString>
#include <functional>

class QLabel;
class QPushButton;

namespace app {
class TAxGarvex;
}
namespace platform {
class TMemo;
}

namespace photos {

class TPhotoLists;

class TPhotoTransfer : public QObject {
public:
    TPhotoTransfer(app::TAxGarvex& form, TPhotoLists& lists);

    // What the transfer asks of the record form: the vehicle's idVO (empty, told to the user
    // when `warn`, without one) and reloading the record on screen.
    std::function<QString(bool warn)> GetIdVO;
    std::function<void()> Reload;
    // True when the record may be written; otherwise the lock says why.
    std::function<bool()> GoTestVerrou;

    void ProcAssociateImage(bool blur);
    // Writes the two pictures of the JPEG file `source` into TempDir and, with `transfer`, copies
    // them by FTP. Empty on success, else the French reason, already shown.
    QString ReductionJPG(const QString& source, const QString& target, bool transfer);
    // True when the server took the new default photo (none for an empty name).
    bool SetDefaultImageVO(const QString& name);
    void czCmdDefaultImageVOClick();
    void czCmdDeleteImageVOClick();
    // A record was laid out: the log and picture of a transfer stay only with their vehicle
    // (`idVO` empty for a new record or a customer).
    void RecordShown(const QString& idVO);
    // The delete and default buttons are offered only on a record the user may write.
    void ShowLock(bool editable);

    QPushButton *czCmdDefaultImageVO, *czCmdDeleteImageVO;
    platform::TMemo* Memo;
    QLabel* VOImage;

private:
    void startLog(const QString& shown, const QString& target);
    bool writable() const;
    // The second half of ReductionJPG, on a picture in hand.
    QString reduce(const QImage& picture, const QString& target, bool transfer);
    bool postPhoto(const QString& name, const QString& idVO, int number);
    bool update(const QString& statement, const char* file);
    void memoLine(const QString& line);
    QString fail(const QString& message);

    app::TAxGarvex& F;
    TPhotoLists& L;
    QString m_vehicleShown; // idVO of the record laid out last
};

} // namespace photos
