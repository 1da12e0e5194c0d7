#pragma once
// The design-time controls of the photo tab (Sheet06) and the pictures it shows.
#include "platform/FormBuilder.h"

#include <QImage>
#include <span>

class QLabel;

namespace photos {

std::span<const platform::ControlRow> PhotoSheetTable();

// The picture drawn into the label at the largest size that keeps its proportions, centred.
void ShowPicture(QLabel* label, const QImage& picture);
// The no-photo picture: a grey camera crossed out.
QImage NoPhotoPicture(int width, int height);

} // namespace photos
