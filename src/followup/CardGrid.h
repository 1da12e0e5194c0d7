#pragma once
// The follow-up's grids show their lines as cards, in the form's follow-up font.
#include <QRect>
#include <QString>

class QWidget;
namespace record {
class TLineGrid;
}

namespace followup {

// A line grid on a sheet, at its place, in card mode.
record::TLineGrid* NewCardGrid(QWidget* sheet, const QString& name, const QRect& place, int cardHeight,
                               int cardWidth);

} // namespace followup
