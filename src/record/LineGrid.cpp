/*
 * Puts the grid lines behind a QTableView. A table model maps grid row r to line r + 1 and column
 * 0 to the row-state icon, and it answers every text, colour and editability question through the
 * owner's callbacks on TLineGrid. A delegate creates an editor for each column kind and writes its
 * text back through setData, which calls CellEdited. In card mode the data columns are hidden and
 * the delegate paints the whole line into column 0, each cell at its Card rectangle; visualRect,
 * cardClicked and moveInCard translate clicks, editors and Tab between those rectangles and model
 * cells. BeforeSelect is asked on mouse presses and cursor moves before the current line changes.
 */
#include "LineGrid.h"

#include "platform/Controls.h"
#include "platform/Widgets.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QCompleter>
#include <QHeaderView>
#include <QHelpEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace record {

// Holds no data of its own: every answer reads the vector that TLineGrid::Lines points to.
class TLineGridModel : public QAbstractTableModel {
public:
    explicit TLineGridModel(TLineGrid& grid) : QAbstractTableModel(&grid), G(grid) {}

    // An empty reset makes the views drop their cached rows and ask rowCount again; SetLines calls
    // it after the line vector is set.
    void Reset() {
        beginResetModel();
        endResetModel();
    }
    // Repaints every column of one row, the icon included, since an edit may have changed other
    // cells of the line.
    void RefreshRow(int row) { emit dataChanged(index(row, 0), index(row, columnCount() - 1)); }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() || !G.Lines() || G.Lines()->empty() ? 0 : int(G.Lines()->size()) - 1;
    }
    // One more than the data columns, for the icon column 0: 5 data columns give model columns 0
    // to 5.
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(G.Columns.size()) + 1;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        // Column 0 has no caption; section s takes the caption of Columns[s - 1] through Column.
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section == 0) return {};
        return G.Column(section).Caption;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        const int line = TLineGrid::LineOf(index.row());
        const int column = index.column();
        const TsLine& l = (*G.Lines())[line];
        // The icon column answers only its icon and its hint; every other role, text included, is
        // empty there.
        if (column == 0) {
            if (role == Qt::DecorationRole) return stateIcon(l.State);
            // A state beyond the hint list, or one with an empty hint, gives no tooltip.
            if (role == Qt::ToolTipRole && l.State < G.StateHints.size() && !G.StateHints[l.State].isEmpty())
                return G.StateHints[l.State];
            return {};
        }
        switch (role) {
        case Qt::EditRole:
            // Without an EditText callback the editor starts from the shown text, by falling
            // through to DisplayRole.
            if (G.EditText) return G.EditText(line, column);
            [[fallthrough]];
        case Qt::DisplayRole:
            // ShownText, when set, replaces the current value for every column.
            return G.ShownText ? G.ShownText(line, column) : l.Col(column).CurValue;
        case Qt::BackgroundRole:
            if (G.CellBackground) return G.CellBackground(line, column);
            return {};
        case Qt::ForegroundRole:
            if (G.CellForeground) return G.CellForeground(line, column);
            return {};
        case Qt::TextAlignmentRole:
            // Number columns are right-aligned; every other kind is left-aligned.
            if (G.Column(column).Editor == LineGridColumn::Kind::Number)
                return int(Qt::AlignRight | Qt::AlignVCenter);
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
        }
    }

    // A cell is editable only when CellEditable is set and says so, so without it the whole grid
    // is read-only; the icon column is never editable.
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (index.column() > 0 && G.CellEditable &&
            G.CellEditable(TLineGrid::LineOf(index.row()), index.column()))
            f |= Qt::ItemIsEditable;
        return f;
    }

    // Rejects the icon column and roles other than EditRole; otherwise it hands the text to
    // CellEdited and repaints the whole row. It returns true even when no CellEdited is set.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole || index.column() == 0) return false;
        if (G.CellEdited) G.CellEdited(TLineGrid::LineOf(index.row()), index.column(), value.toString());
        RefreshRow(index.row());
        return true;
    }

private:
    // States 0, 1 and 2 each pick one of three resource icons, built once; any other state shows
    // no icon.
    static QIcon stateIcon(int state) {
        static const QIcon icons[] = {QIcon(QStringLiteral(":/record/RowDelete.svg")),
                                      QIcon(QStringLiteral(":/record/RowAdd.svg")),
                                      QIcon(QStringLiteral(":/record/RowLocked.svg"))};
        return state >= 0 && state < 3 ? icons[state] : QIcon();
    }

    TLineGrid& G;
};

namespace {

using Kind = LineGridColumn::Kind;

// The editor of each column kind; what it holds goes back to the model as text.
class TLineGridDelegate : public QStyledItemDelegate {
public:
    TLineGridDelegate(TLineGrid& grid) : QStyledItemDelegate(&grid), G(grid) {}

    // Picks the editor from the column kind; Text, and any kind not listed, gets a line edit with
    // the column's typing limit.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        const LineGridColumn& c = G.Column(index.column());
        switch (c.Editor) {
        case Kind::Date:
            return new platform::TDatePicker(parent);
        case Kind::Number:
            return new platform::TNumberEdit(parent);
        case Kind::Memo:
            return new platform::TMemo(parent);
        case Kind::Combo:
        case Kind::EditableCombo: {
            auto* box = new QComboBox(parent);
            box->setEditable(c.Editor == Kind::EditableCombo);
            box->addItems(c.Items);
            if (box->isEditable()) {
                if (c.MaxLength > 0) platform::SetTypingLimit(box->lineEdit(), c.MaxLength);
                // Typing completes from Completion, or from the items when it is empty, matching
                // the start of an item regardless of case.
                auto* completer = new QCompleter(c.Completion.isEmpty() ? c.Items : c.Completion, box);
                completer->setCaseSensitivity(Qt::CaseInsensitive);
                completer->setFilterMode(Qt::MatchStartsWith);
                box->setCompleter(completer);
            }
            return box;
        }
        case Kind::Text:
        default: {
            auto* edit = new QLineEdit(parent);
            if (c.MaxLength > 0) platform::SetTypingLimit(edit, c.MaxLength);
            return edit;
        }
        }
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        // Every editor first gets the cell's edit text. A fixed combo then selects the item equal
        // to it, ignoring case, or no item when none matches, since findText gives -1.
        platform::SetControlText(editor, index.data(Qt::EditRole).toString());
        if (auto* box = qobject_cast<QComboBox*>(editor); box && !box->isEditable())
            box->setCurrentIndex(box->findText(index.data(Qt::EditRole).toString(), Qt::MatchFixedString));
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        // The date picker's empty text is stored as an empty string. Nothing is written when the
        // text did not change, so opening and leaving an editor does not call CellEdited.
        QString text = platform::ControlText(editor);
        if (text == platform::TDatePicker::EmptyText) text.clear();
        if (text != index.data(Qt::EditRole).toString()) model->setData(index, text, Qt::EditRole);
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex&) const override {
        // option.rect comes from the view's visualRect, so in card mode the editor covers the
        // cell's place inside the card.
        editor->setGeometry(option.rect);
    }

    // A memo keeps Tab from the delegate; Tab ends its edit and moves on as from any other.
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && qobject_cast<platform::TMemo*>(object)) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
                auto* editor = static_cast<QWidget*>(object);
                // The text is committed before the close so the move to the next cell keeps it;
                // returning true keeps the Tab out of the memo's text.
                emit commitData(editor);
                emit closeEditor(editor, key == Qt::Key_Tab ? QAbstractItemDelegate::EditNextItem
                                                            : QAbstractItemDelegate::EditPreviousItem);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // In card mode column 0 is the whole card and the data columns are hidden, so the card is
        // painted here; any other cell gets the default painting.
        if (G.CardMode() && index.column() == 0)
            paintCard(p, option, index);
        else
            QStyledItemDelegate::paint(p, option, index);
    }

    // In a card the hint belongs to the icon, not to the whole card.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        // The icon rectangle is relative to the card, so it is moved to the card's top-left before
        // the test; returning true over the rest of the card swallows the hint.
        if (G.CardMode() && !G.CardIcon().translated(option.rect.topLeft()).contains(event->pos())) {
            QToolTip::hideText();
            return true;
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

private:
    // Paints one line's card: the background, a one-pixel border, the state icon at CardIcon, then
    // each column that has a Card place, with the text and colours the model gives that cell. The
    // current card gets the hot-light background, selection-coloured cells, bold text and a dotted
    // frame round the cell that CardColumn names.
    void paintCard(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
        const QRect card = option.rect;
        // Rows are selected whole in card mode, so the current card is the one on the current
        // index's row.
        const bool current = G.currentIndex().isValid() && G.currentIndex().row() == index.row();
        // The card counts as inactive only when the grid lacks focus and an inactive selection
        // colour was given; otherwise an unfocused current card keeps the sky-blue cells.
        const bool inactive = !G.hasFocus() && G.InactiveSelection.isValid();
        // Saving and restoring keeps this card's pen and font from carrying over into the painting
        // of the next cell.
        p->save();
        p->fillRect(card, current ? TLineGrid::HotLight : option.palette.color(QPalette::Base));
        p->setPen(TLineGrid::GridLines);
        p->drawRect(card.adjusted(0, 0, -1, -1));
        const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
        icon.paint(p, G.CardIcon().translated(card.topLeft()));
        QFont font = option.font;
        font.setBold(current);
        p->setFont(font);
        const QAbstractItemModel* model = index.model();
        for (int c = 1; c <= int(G.Columns.size()); ++c) {
            const LineGridColumn& column = G.Column(c);
            // A column without a Card place is not shown in the card.
            if (column.Card.isEmpty()) continue;
            const QRect r = column.Card.translated(card.topLeft());
            const QModelIndex cell = model->index(index.row(), c);
            QColor text = option.palette.color(QPalette::Text);
            if (current) {
                p->fillRect(r, inactive ? G.InactiveSelection : TLineGrid::SkyBlue);
                if (inactive) text = option.palette.color(QPalette::HighlightedText);
            } else {
                // Only cards that are not current take the owner's cell background and text
                // colour.
                if (const QVariant bg = cell.data(Qt::BackgroundRole); bg.isValid())
                    p->fillRect(r, bg.value<QColor>());
                if (const QVariant fg = cell.data(Qt::ForegroundRole); fg.isValid()) text = fg.value<QColor>();
            }
            p->setPen(text);
            const QString shown = cell.data(Qt::DisplayRole).toString();
            // The text gets two pixels of padding on each side; memos wrap from the top, and other
            // kinds stay on one line, cut with an ellipsis.
            const QRect inner = r.adjusted(2, 0, -2, 0);
            if (column.Editor == Kind::Memo)
                p->drawText(inner, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, shown);
            else
                p->drawText(inner, Qt::AlignLeft | Qt::AlignVCenter,
                            p->fontMetrics().elidedText(shown, Qt::ElideRight, inner.width()));
            if (current && c == G.CardColumn()) {
                p->setPen(QPen(TLineGrid::HotLight, 1, Qt::DotLine));
                p->drawRect(r.adjusted(0, 0, -1, -1));
            }
        }
        p->restore();
    }

private:
    TLineGrid& G;
};

} // namespace

// The model and the delegate are children of the grid and keep a reference to it. Rows start 18
// pixels high, and SetCardMode changes that to the card height.
TLineGrid::TLineGrid(QWidget* parent) : QTableView(parent), m_model(new TLineGridModel(*this)) {
    setModel(m_model);
    setItemDelegate(new TLineGridDelegate(*this));
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(18);
    horizontalHeader()->setHighlightSections(false);
    setTabKeyNavigation(true);
    // In card mode a click goes to the card's icon or one of its cells. In table mode only a click
    // on the icon column reaches StateClicked; data cells open through the edit triggers.
    connect(this, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (CardMode())
            cardClicked(index.row());
        else if (index.column() == 0 && StateClicked)
            StateClicked(LineOf(index.row()));
    });
}

// Must follow SetCardMode when cards are wanted, because column 0's width and the hiding of the
// data columns are decided here from CardMode, not in SetCardMode. Resetting CardColumn and the
// model drops the cell and the rows of the previous lines.
void TLineGrid::SetLines(std::vector<TsLine>* lines) {
    m_lines = lines;
    m_cardColumn = 0;
    m_model->Reset();
    setColumnWidth(0, CardMode() ? m_cardWidth : IconWidth);
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    for (int c = 1; c <= int(Columns.size()); ++c) {
        setColumnWidth(c, Column(c).Width);
        setColumnHidden(c, CardMode() || Column(c).Hidden); // a card shows its columns itself
    }
}

// A height above 0 turns card mode on: each row is then one card, selected whole, with no grid
// lines or headers.
void TLineGrid::SetCardMode(int height, int width) {
    m_cardHeight = height;
    m_cardWidth = width;
    horizontalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(height);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setShowGrid(false);
}

void TLineGrid::cardClicked(int row) {
    // m_pressedAt was recorded on the press, and clicked comes later, so the point is made
    // relative to the card's top-left. A press at (130, 60) on a card at (0, 54) becomes (130, 6),
    // outside the icon, which spans x 4 to 19.
    const QPoint at = m_pressedAt - QTableView::visualRect(m_model->index(row, 0)).topLeft();
    if (CardIcon().contains(at)) {
        if (StateClicked) StateClicked(LineOf(row));
        return;
    }
    // Cells may overlap in a card: the one drawn last, on top, is the one clicked.
    for (int c = int(Columns.size()); c >= 1; --c)
        if (Column(c).Card.contains(at)) {
            EditCell(LineOf(row), c);
            return;
        }
}

// Steps round the columns 1 to n, starting after CardColumn, and opens the first one that has a
// Card place and is editable on the current line; after n tries without one, nothing changes. With
// 5 columns, step 1 from column 5 gives ((5 - 1 + 1) % 5 + 5) % 5 + 1 = 1, and step -1 from column
// 1 gives 5; adding count before the second modulo keeps a negative remainder in range.
void TLineGrid::moveInCard(int step) {
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return;
    const int count = int(Columns.size());
    for (int i = 1, c = m_cardColumn; i <= count; ++i) {
        c = ((c - 1 + step) % count + count) % count + 1;
        if (!Column(c).Card.isEmpty() && (m_model->flags(m_model->index(current.row(), c)) & Qt::ItemIsEditable)) {
            EditCell(LineOf(current.row()), c);
            return;
        }
    }
}

// Tab key navigation is switched along with the keys, so with the keys disabled Tab moves the
// focus out of the grid instead of between cells.
void TLineGrid::SetKeysEnabled(bool enabled) {
    m_keysEnabled = enabled;
    setTabKeyNavigation(enabled);
}

void TLineGrid::EditCell(int line, int column) {
    if (!m_lines || line < 1 || line >= int(m_lines->size())) return;
    const QModelIndex cell = m_model->index(RowOf(line), column);
    setCurrentIndex(CardMode() ? cell.sibling(cell.row(), 0) : cell);
    if (CardMode()) {
        m_cardColumn = column;
        viewport()->update();
    }
    if (m_model->flags(cell) & Qt::ItemIsEditable) edit(cell);
}

// Only data cells in card mode move: the column's Card rectangle is placed at its row's card,
// which also positions their editors. A card without a valid rectangle gives an empty one.
QRect TLineGrid::visualRect(const QModelIndex& index) const {
    if (!CardMode() || !index.isValid() || index.column() == 0) return QTableView::visualRect(index);
    const QRect card = QTableView::visualRect(index.sibling(index.row(), 0));
    return card.isValid() ? Column(index.column()).Card.translated(card.topLeft()) : QRect();
}

void TLineGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    const bool move =
        hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
    // In card mode the view must not move itself to a hidden data column, so the Tab hints are
    // dropped before the base close. moveInCard then picks the next cell of the same card after
    // AfterEdit has run.
    QTableView::closeEditor(editor, CardMode() && move ? QAbstractItemDelegate::NoHint : hint);
    if (AfterEdit) AfterEdit();
    if (CardMode() && move) moveInCard(hint == QAbstractItemDelegate::EditNextItem ? 1 : -1);
}

void TLineGrid::RefreshLine(int line) {
    if (m_lines && line >= 1 && line < int(m_lines->size())) m_model->RefreshRow(RowOf(line));
}

bool TLineGrid::mayLeaveFor(int row) {
    // Leaving is allowed with no target row, on the same row, or when no BeforeSelect is set;
    // otherwise the owner decides for the target's line.
    if (row < 0 || row == currentIndex().row() || !BeforeSelect) return true;
    return BeforeSelect(LineOf(row));
}

void TLineGrid::mousePressEvent(QMouseEvent* event) {
    // The press point is kept for cardClicked, which runs on the later clicked signal. A refused
    // move accepts the press without passing it on, so the selection and the current cell stay
    // where they were.
    m_pressedAt = event->position().toPoint();
    const QModelIndex target = indexAt(event->position().toPoint());
    if (target.isValid() && currentIndex().isValid() && !mayLeaveFor(target.row())) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void TLineGrid::keyPressEvent(QKeyEvent* event) {
    // With the keys disabled the press is ignored and goes up to the parent widget. In card mode
    // Enter is swallowed and Tab moves within the card; Insert reaches InsertPressed only on a
    // current line.
    if (!m_keysEnabled) {
        event->ignore();
        return;
    }
    if (CardMode() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Insert && InsertPressed && currentIndex().isValid()) {
        InsertPressed(LineOf(currentIndex().row()));
        event->accept();
        return;
    }
    if (CardMode() && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)) {
        moveInCard(event->key() == Qt::Key_Tab ? 1 : -1);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

QModelIndex TLineGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    // Keyboard moves go through here; when BeforeSelect refuses the new line, the current index is
    // returned and the cursor stays.
    const QModelIndex next = QTableView::moveCursor(action, modifiers);
    if (next.isValid() && currentIndex().isValid() && !mayLeaveFor(next.row())) return currentIndex();
    return next;
}

} // namespace record
