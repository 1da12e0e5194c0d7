/*
 * Creates a named line grid on the sheet at its place. It uses a 12-pixel Comic Sans MS font and
 * is switched to cards of the given height and width.
 */
#include "CardGrid.h"

#include "record/LineGrid.h"

namespace followup {

record::TLineGrid* NewCardGrid(QWidget* sheet, const QString& name, const QRect& place, int cardHeight,
                               int cardWidth) {
    auto* grid = new record::TLineGrid(sheet);
    grid->setObjectName(name);
    grid->setGeometry(place);
    QFont font(QStringLiteral("Comic Sans MS"));
    font.setPixelSize(12);
    grid->setFont(font);
    grid->SetCardMode(cardHeight, cardWidth);
    return grid;
}

} // namespace followup
