/*
 * Builds a photo's server name from the dealership's first letter and padded vehicle and photo
 * numbers, and derives the thumbnail name.
 */
#include "photos/PhotoNames.h"

namespace photos {

QString PhotoName(const QString& userConcession, const QString& idVO, int number) {
    return userConcession.left(1) + idVO.rightJustified(7, u'0') + u'-' +
           QString::number(number).rightJustified(2, u'0');
}

QString ThumbnailName(const QString& target) {
    return QString(target).replace(QStringLiteral(".jpg"), QStringLiteral("m.jpg"), Qt::CaseInsensitive);
}

} // namespace photos
