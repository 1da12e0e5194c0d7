#pragma once
// The grid pattern of the costs and follow-up actions grids: a table over grid lines (TsLine), line
// 0 the column template and grid row r the line r + 1, a row-state icon in column 0 and the data
// columns after it, each edited in place by the editor of its kind. What a cell shows, whether it
// may be edited, what an edit does and what a click on the icon does belong to the grid's owner.
#include "record/RecordModel.h"

#include <QColor>
#include <QRect>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <vector>

namespace record {

class TLineGridModel;

struct LineGridColumn {
    enum class Kind { Text, Date, Number, Combo, EditableCombo, Memo };
    QString Caption;
    int Width = 80;
    bool Hidden = false;
    Kind Editor = Kind::Text;
    int MaxLength = 0;      // 0: none
    QStringList Items;      // combo items
    QStringList Completion; // what typing completes from, for the editable combos
    QRect Card;             // in card mode, its place inside the card
};

class TLineGrid : public QTableView {
public:
    static constexpr int IconWidth = 22;

    explicit TLineGrid(QWidget* parent = nullptr);

    // Data columns 1 to n.
    std::vector<LineGridColumn> Columns;
    // Shows each line as a card this high and wide, the icon and every column at its place inside
    // it, instead of a row of cells; Enter does nothing there.
    void SetCardMode(int height, int width);
    bool CardMode() const { return m_cardHeight > 0; }
    // Where the state icon sits in a card.
    static QRect CardIcon() { return {4, 4, 16, 16}; }
    // The cell of the selected card that Tab reached or the user clicked, 0 for none.
    int CardColumn() const { return m_cardColumn; }
    // A grid whose keys are disabled leaves every key to the window: the selection moves only with
    // the mouse.
    void SetKeysEnabled(bool enabled);

    // The selected card in the hot-light colour, its cells in the selection colour, with bold text;
    // without the focus its cells take the inactive selection colour when one is given.
    static inline const QColor HotLight{0, 102, 204}, SkyBlue{0xA6, 0xCA, 0xF0}, GridLines{0xE6, 0xE7, 0xB6};
    QColor InactiveSelection;
    // Hints of the row-state icons, by state; an empty hint shows none.
    QStringList StateHints;

    // The text a cell shows (default: the line's current value), and the text its editor starts
    // from (default: the shown text).
    std::function<QString(int line, int column)> ShownText, EditText;
    std::function<bool(int line, int column)> CellEditable;
    std::function<QColor(int line, int column)> CellBackground, CellForeground;
    // A cell's text typed or chosen in its editor, for the owner to record.
    std::function<void(int line, int column, const QString& text)> CellEdited;
    std::function<void(int line)> StateClicked;
    // The Insert key pressed on a line: the owner's keyboard way to add one.
    std::function<void(int line)> InsertPressed;
    // Asked before the selection moves to another line; false keeps it where it is.
    std::function<bool(int line)> BeforeSelect;
    // After each edit in a cell's editor, accepted or not.
    std::function<void()> AfterEdit;

    // The lines shown; the grid keeps the pointer. Call again after lines were added or removed.
    void SetLines(std::vector<TsLine>* lines);
    // Repaints one line after its values changed.
    void RefreshLine(int line);
    // Selects a line and opens the editor of one of its cells, when it may be edited.
    void EditCell(int line, int column);
    // In card mode a cell sits at its place inside its line's card.
    QRect visualRect(const QModelIndex& index) const override;
    const LineGridColumn& Column(int column) const { return Columns[column - 1]; }
    // The line of a grid row, and back.
    static int LineOf(int row) { return row + 1; }
    static int RowOf(int line) { return line - 1; }
    std::vector<TsLine>* Lines() const { return m_lines; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // In a card, Tab or Enter ends the edit of the cell and stays on the card.
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    bool mayLeaveFor(int row);
    // A click on a card: its icon, or the cell under the mouse.
    void cardClicked(int row);
    // Tab and Shift+Tab in a card: the next or previous cell that may be edited, round the card.
    void moveInCard(int step);

    TLineGridModel* m_model;
    std::vector<TsLine>* m_lines = nullptr;
    int m_cardHeight = 0, m_cardWidth = 0;
    int m_cardColumn = 0;
    bool m_keysEnabled = true;
    QPoint m_pressedAt;
};

} // namespace record
