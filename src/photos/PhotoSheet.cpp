/*
 * Holds the layout table of the photo tab's controls and draws pictures into its labels: any
 * picture fitted to a label, or a drawn no-photo camera when there is none.
 */
#include "photos/PhotoSheet.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace photos {
namespace {

using platform::ControlRow;
using K = platform::ControlKind;

// Each name here is looked up by TPhotoLists or TPhotoTransfer after the sheet is built, so a
// rename must be made in both places.
constexpr ControlRow kSheet06[] = {
    {K::Label, "LbImageSource", "", 8, 4, 287, 18, "Clichés du dossier"},
    {K::Edit, "cTxtPathImage", "", 8, 24, 287, 25},
    {K::Grid, "cListImageSource", "", 8, 64, 287, 137},
    {K::Image, "ImageSelection", "", 8, 205, 287, 215},
    {K::Image, "ImageNoPhoto", "", 300, 200, 41, 33},
    {K::Button, "czCmdSelPathListImage", "", 300, 24, 40, 40, "",
     "définir le chemin de recherche des clichés"},
    {K::Button, "czCmdRefreshListImage", "", 300, 64, 40, 40, "", "actualisation de la liste des clichés"},
    {K::Button, "czCmdAssociateImage", "", 300, 104, 40, 40, "", "transfert du cliché sélectionné"},
    {K::Button, "czCmdAssociateImageBlur", "", 300, 144, 40, 40, "", "floutage avant transfert"},
    {K::Label, "LbImageVO", "", 344, 4, 289, 18, "Clichés du véhicule"},
    {K::Grid, "cListImageVO", "", 344, 24, 289, 137},
    {K::Button, "czCmdDefaultImageVO", "", 640, 24, 40, 40, "", "cliché par défaut du véhicule"},
    {K::Button, "czCmdDeleteImageVO", "", 640, 64, 40, 40, "", "suppression du cliché sélectionné"},
    {K::Image, "ImageVO", "", 344, 164, 287, 215},
    {K::Image, "ImageMini", "", 648, 164, 160, 120},
    {K::Image, "VOImage", "", 648, 300, 160, 120},
    {K::Memo, "Memo", "", 344, 384, 289, 105},
};

} // namespace

std::span<const ControlRow> PhotoSheetTable() {
    return kSheet06;
}

// Scaled to the label's size at the time of the call, so a label resized later keeps the old
// scale; a null picture clears the label instead.
void ShowPicture(QLabel* label, const QImage& picture) {
    label->setScaledContents(false);
    label->setAlignment(Qt::AlignCenter);
    if (picture.isNull()) {
        label->clear();
        return;
    }
    label->setPixmap(
        QPixmap::fromImage(picture.scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Sizes follow the image: with width 41 the outline pen is max(1, 41/40) = 1.025 px and the red
// stroke max(1.5, 41/25) = 1.64 px. Body, top, a lens circle of radius 0.14 of the height and a
// red diagonal from bottom left to top right are drawn over a light grey fill.
QImage NoPhotoPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(QColor(236, 236, 236));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = width, h = height;
    p.setPen(QPen(QColor(150, 150, 150), qMax(1.0, w / 40)));
    p.setBrush(QColor(200, 200, 200));
    p.drawRoundedRect(QRectF(w * 0.2, h * 0.3, w * 0.6, h * 0.45), w * 0.04, w * 0.04);
    p.drawRect(QRectF(w * 0.4, h * 0.22, w * 0.2, h * 0.08));
    p.setBrush(QColor(236, 236, 236));
    p.drawEllipse(QPointF(w * 0.5, h * 0.525), h * 0.14, h * 0.14);
    p.setPen(QPen(QColor(192, 0, 0), qMax(1.5, w / 25)));
    p.drawLine(QPointF(w * 0.15, h * 0.85), QPointF(w * 0.85, h * 0.15));
    return image;
}

} // namespace photos
