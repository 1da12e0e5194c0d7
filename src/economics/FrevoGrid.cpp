/*
 * Runs the costs grid on the window's fifth sheet. configureColumns lays out the columns from the
 * server's structure answer, LoadInfoFrevo fills State.FrevoRows from the record answer, and each
 * accepted edit or click becomes a pending line statement through record::TestLineUpdate. Row 0 of
 * FrevoRows is a template holding each column's field name, rights tag and type; every loaded or
 * new line is a copy of it, so grid lines count from 1. Totals are recomputed after each load and
 * change. Saving and the price update go through the SaveChanges and UpdateTVAetMarges hooks,
 * which do nothing until the owner assigns them.
 */
#include "FrevoGrid.h"

#include "app/AxGarvex.h"
#include "economics/FrevoTotals.h"
#include "lists/ReferenceLists.h"
#include "platform/AsciiCase.h"
#include "platform/Controls.h"
#include "platform/DelphiNumbers.h"
#include "platform/FormBuilder.h"
#include "record/ChangeTracker.h"
#include "record/EntryCheck.h"
#include "record/LineGrid.h"
#include "record/Rights.h"
#include "record/TypedEntry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace economics {

using record::LineGridColumn;
using record::TsLine;
using Kind = LineGridColumn::Kind;

namespace {

// The editor, length and width of each column; captions, widths and rights come from the server.
struct ColumnForm {
    Kind editor;
    int maxLength;
    const char* completionList; // "" for none
};
// There is one entry per column, in column order: entry 0 is grid column 1, so column 7 is the
// combo filled from TypeFrevo and column 8 is the amount shown through AmountText.
constexpr ColumnForm kColumns[TFrevoGrid::Columns] = {
    {Kind::Text, 0, ""},
    {Kind::Date, 0, ""},
    {Kind::EditableCombo, 50, "LibFrevo"},
    {Kind::Text, 10, ""},
    {Kind::EditableCombo, 20, "Fournisseur"},
    {Kind::Text, 10, ""},
    {Kind::Combo, 0, ""},
    {Kind::Number, 0, ""},
};

// These are found by name on the sheet, in the order of the Fixe, Interne, Externe, Prevision and
// Total sums that UpdateCumulFrevo writes into them; kTotalsFDM holds the end-of-month fields in
// the same order.
constexpr const char* kTotals[] = {"cFrevoFixe", "cFrevoInterne", "cFrevoExterne", "cFrevoPrevision",
                                   "cFrevo"};
constexpr const char* kTotalsFDM[] = {"cFrevoFixeFDM", "cFrevoIntFDM", "cFrevoExtFDM", "cFrevoPrevFDM",
                                      "cFrevoTotFDM"};

// CellForeground colours column 4 with kRed and every other column with kBlue.
const QColor kBlue(0, 0, 192), kRed(192, 0, 0);

} // namespace

TFrevoGrid::TFrevoGrid(app::TAxGarvex& form) : QObject(&form), F(form) {
    QWidget* sheet = form.Sheets[4];
    ngFrevo = new record::TLineGrid(sheet);
    ngFrevo->setObjectName(QStringLiteral("ngFrevo"));
    ngFrevo->setGeometry(8, 8, 924, 300);
    ngFrevo->StateHints = {QStringLiteral("pour supprimer ce Frevo"),
                           QStringLiteral("pour ajouter un nouveau Frevo"), QString()};
    for (int i = 0; i < 5; ++i) {
        m_totals[i] = platform::Require<QLineEdit>(sheet, kTotals[i]);
        m_totalsFDM[i] = platform::Require<QLineEdit>(sheet, kTotalsFDM[i]);
    }
    // The callbacks index State.FrevoRows directly, so they rely on the grid asking only about
    // lines it was given through SetLines.
    ngFrevo->CellEditable = [this](int line, int column) { return CellEditable(line, column); };
    ngFrevo->CellEdited = [this](int line, int column, const QString& text) {
        ngFrevoEdit(line, column, text);
    };
    ngFrevo->StateClicked = [this](int line) { ngFrevoCellClick(line); };
    // Insert on the new-row line adds the cost as a click on its icon does; never a deletion.
    ngFrevo->InsertPressed = [this](int line) {
        if (F.State.FrevoRows[line].State == NewRow) ngFrevoCellClick(line);
    };
    ngFrevo->BeforeSelect = [this](int line) { return ngFrevoBeforeSelect(line); };
    ngFrevo->CellBackground = [this](int line, int column) -> QColor {
        const TsLine& l = F.State.FrevoRows[line];
        // The cell is greyed where CellEditable refuses for rights or for a locked line.
        return !holds(l.Col(column).RightsTag) || l.Locked ? platform::InactiveBorderColor()
                                                           : QColor(Qt::white);
    };
    ngFrevo->CellForeground = [](int, int column) { return column == 4 ? kRed : kBlue; };
    // Amounts read "12 500.50", and nothing for 0; their editor starts from the stored value.
    ngFrevo->ShownText = [this](int line, int column) {
        const QString& value = F.State.FrevoRows[line].Col(column).CurValue;
        return column == 8 ? AmountText(value) : value;
    };
    ngFrevo->EditText = [this](int line, int column) { return F.State.FrevoRows[line].Col(column).CurValue; };
}

bool TFrevoGrid::holds(const QString& rightsTag) const {
    // The tags compared here are stored as ";TAG;" by configureColumns.
    return record::GetDataRights(F.State.XmlRecord, F.State.RecordInScope, rightsTag);
}

// Rebuilds the template and the column layout from scratch on each load, dropping every line of
// FrevoRows. m_rightsTag is reset, so a kind whose columns carry no tag gets no new-row line.
void TFrevoGrid::configureColumns() {
    app::FormState& s = F.State;
    m_rightsTag.clear();
    s.FrevoRows.assign(1, TsLine{});
    TsLine& templ = s.FrevoRows[0];
    ngFrevo->Columns.assign(Columns, LineGridColumn{});
    server::TXml items = s.XmlStruct;
    server::XmlSelect(items, QStringLiteral("axStructS"));
    int k = 0;
    // The gFrev entries are taken in their order in the answer, the k-th one filling column k.
    // Other entries are skipped, and columns after the last gFrev entry keep default descriptions
    // and captions.
    while (k < Columns && server::XmlNext(items, QStringLiteral("axStruct")) != 0) {
        if (server::XmlValue(items, "descInfo") != u"gFrev") continue;
        ++k;
        record::TsDesc& d = templ.Col(k);
        d.FieldName = server::XmlValue(items, "vInfo");
        const QString tag = server::XmlValue(items, "tag");
        if (!tag.isEmpty()) {
            // The first tagged column's tag decides whether LoadInfoFrevo offers a new-row line.
            d.RightsTag = u';' + platform::asciiUpper(tag) + u';';
            if (m_rightsTag.isEmpty()) m_rightsTag = d.RightsTag;
        }
        d.tInfo = platform::StrToIntDef(server::XmlValue(items, "tInfo"), 0);
        d.FontColor = platform::StrToIntDef(server::XmlValue(items, "color"), 0);
        d.tControl = platform::StrToIntDef(server::XmlValue(items, "tControl"), 0);
        d.notNull = platform::asciiUpper(server::XmlValue(items, "notNull")) == u"TRUE";
        LineGridColumn& c = ngFrevo->Columns[k - 1];
        c.Caption = server::XmlValue(items, "txtInfo");
        // Widths come in twips, 15 to a pixel: 1500 gives 100 px, 0 hides the column, and a
        // missing, unreadable or negative width gives 20 px.
        const int twips = platform::StrToIntDef(server::XmlValue(items, "width"), -1);
        c.Hidden = twips == 0;
        c.Width = twips < 0 ? 20 : twips / 15;
    }
    for (int column = 1; column <= Columns; ++column) {
        LineGridColumn& c = ngFrevo->Columns[column - 1];
        c.Editor = kColumns[column - 1].editor;
        c.MaxLength = kColumns[column - 1].maxLength;
        // A column with a list name gets its completions from the equipment answer for the current
        // site; a list the answer lacks gives none.
        if (*kColumns[column - 1].completionList)
            c.Completion =
                lists::LoadInfoNxList(s.XmlEquip, QString::fromLatin1(kColumns[column - 1].completionList),
                                      s.CurrentSite)
                    .value_or(QStringList());
    }
    // Column 7 (index 6) picks its cost type from the TypeFrevo list.
    ngFrevo->Columns[6].Items =
        lists::LoadInfoNxList(s.XmlEquip, QStringLiteral("TypeFrevo"), s.CurrentSite).value_or(QStringList());
}

// Reloads everything, the column layout included. FlagLoading stays set while lines are built, so
// ngFrevoEdit ignores anything the grid reports in the meantime.
void TFrevoGrid::LoadInfoFrevo() {
    app::FormState& s = F.State;
    configureColumns();
    server::TXml costs = s.XmlRecord;
    server::XmlSelect(costs, QStringLiteral("FrevoS"));
    s.FlagLoading = true;
    // A new record has no costs yet: the answer in hand is the vehicle shown before it.
    while (!s.FlagNewEnreg && int(s.FrevoRows.size()) <= MaxRows &&
           server::XmlNext(costs, QStringLiteral("Frevo")) != 0) {
        // Each line starts as a copy of the template, keeping its field names and rights. The size
        // tested includes the template, so at most MaxRows lines load: with MaxRows 50, the loop
        // stops once the vector holds 51 entries.
        TsLine line = s.FrevoRows[0];
        // A line carrying an accounting number is locked for users without RightCompta.
        line.Locked = !server::XmlValue(costs, "NComptable").isEmpty() && !s.RightCompta;
        for (int column = 1; column <= Columns; ++column) {
            record::TsDesc& d = line.Col(column);
            QString value = server::XmlValue(costs, d.FieldName);
            // Types 4 and 5 drop spaces, such as those between thousands. Type 5 is then re-read
            // as a number, 0 when unreadable, and reformatted, so "12 500.5" is stored as
            // FormatAmount(12500.5).
            if (d.tInfo == 4 || d.tInfo == 5) value.remove(u' ');
            if (d.tInfo == 5) {
                double amount = 0;
                if (!platform::TryStrToFloat(value, amount)) amount = 0;
                value = platform::FormatAmount(amount);
            }
            // Orig and Cur start equal; ngFrevoEdit changes only Cur.
            d.OrigValue = d.CurValue = value;
        }
        // A line is Deletable when column 6 is empty or the user holds RightCompta; otherwise it
        // is Kept, which ngFrevoCellClick leaves alone.
        line.State = line.Col(6).CurValue.isEmpty() || s.RightCompta ? Deletable : Kept;
        s.FrevoRows.push_back(line);
    }
    // The new-row line is offered only on an existing record, and only when the user holds the
    // first tagged column's right; it is dated today and typed interne.
    if (!s.FlagNewEnreg && !m_rightsTag.isEmpty() && holds(m_rightsTag)) {
        TsLine line = s.FrevoRows[0];
        line.Col(2).CurValue = platform::DateToStr(platform::Date());
        line.Col(7).CurValue = QStringLiteral("interne");
        line.State = NewRow;
        s.FrevoRows.push_back(line);
    }
    ngFrevo->SetLines(&s.FrevoRows);
    s.FlagLoading = false;
    UpdateCumulFrevo();
}

// The template row and column 1 are never editable, nor is anything in a read-only record, and
// every case needs the column's rights tag. On the new-row line only the date can be typed; column
// 4 follows RightCompta alone, even on a locked line; the other columns need the line unlocked.
bool TFrevoGrid::CellEditable(int line, int column) const {
    const app::FormState& s = F.State;
    if (!s.RecordEditable || line < 1 || line >= int(s.FrevoRows.size()) || column == 1) return false;
    const TsLine& l = s.FrevoRows[line];
    if (!holds(l.Col(column).RightsTag)) return false;
    if (l.State == NewRow) return column == 2;
    if (column == 4) return s.RightCompta;
    return !l.Locked;
}

// Type 1 checks the form of the typed date first and shows a message on refusal. A readable date
// must fall within LimiteDateDebFrevo and LimiteDateFin, each bound applying only when non-zero. A
// date equal to the stored one, or to today when nothing is stored, passes even outside them: with
// limits 01/03 to 31/03 and 15/02 stored, retyping 15/02 passes but 16/02 is refused.
bool TFrevoGrid::acceptDate(int line, const QString& text) {
    const app::FormState& s = F.State;
    const record::TsDesc& d = s.FrevoRows[line].Col(2);
    const record::TypedEntry typed = record::ReadTypedEntry(1, text);
    if (!typed.Accepted) {
        F.Dialogs.MessageBox(record::TEntryCheck::RefusalMessage(d, text, typed.Problem, typed.Advice),
                             QStringLiteral("Contrôle de la date saisie"));
        return false;
    }
    // An unreadable value falls back to today; a date of 0 counts as outside the limits.
    const platform::TDateTime date = platform::StrToDateDef(typed.Value, platform::Date());
    const bool outside = date == 0 || (s.LimiteDateDebFrevo != 0 && date < s.LimiteDateDebFrevo) ||
                         (s.LimiteDateFin != 0 && date > s.LimiteDateFin);
    const QString loaded = d.OrigValue.isEmpty() ? platform::DateToStr(platform::Date()) : d.OrigValue;
    if (!outside || typed.Value == loaded) return true;
    const QChar q = u'"';
    F.Dialogs.MessageBox(QStringLiteral("La valeur du champ \"DateFrevo\" doit être comprise entre le ") + q +
                             platform::DateToStr(s.LimiteDateDebFrevo) + q + QStringLiteral(" et le ") + q +
                             platform::DateToStr(s.LimiteDateFin) + q,
                         QStringLiteral("Contrôle de la date Frevo"));
    return false;
}

// Ignores edits while loading and on the template. Dates are stored as ReadTypedEntry normalises
// them, and amounts through FormatAmount, with an empty amount kept empty.
void TFrevoGrid::ngFrevoEdit(int line, int column, const QString& text) {
    app::FormState& s = F.State;
    if (s.FlagLoading || column < 1 || line < 1 || line >= int(s.FrevoRows.size())) return;
    record::TsDesc& d = s.FrevoRows[line].Col(column);
    QString value = text;
    if (column == 2) {
        if (!acceptDate(line, text)) return;
        value = record::ReadTypedEntry(1, text).Value;
    } else if (d.tInfo == 5) {
        const record::TypedEntry typed = record::ReadTypedEntry(5, text);
        if (!typed.Accepted) {
            F.Dialogs.MessageBox(record::TEntryCheck::RefusalMessage(d, text, typed.Problem, typed.Advice),
                                 QStringLiteral("Contrôle de la valeur saisie"));
            return;
        }
        value = typed.Value.isEmpty() ? QString() : platform::FormatAmount(typed.Value.toDouble());
    }
    // An unchanged value returns before TestFrevoUpdate, so retyping the same text adds no
    // statement.
    if (value == d.CurValue) return;
    d.CurValue = value;
    TestFrevoUpdate(line);
    ngFrevo->RefreshLine(line);
}

// n is a grid line, negative when ngFrevoCellClick asks for a deletion. The line is found by its
// absolute value, and n goes on to TestLineUpdate with its sign. Returns whether a statement came
// out. A table name containing a space, such as "Frais VO", becomes "[Frais VO]", and a new record
// sends an empty parent id. Totals are recomputed first, so a deleted line's 0 amount is already
// counted.
bool TFrevoGrid::TestFrevoUpdate(int n) {
    app::FormState& s = F.State;
    const int index = n < 0 ? -n : n;
    if (index < 1 || index >= int(s.FrevoRows.size())) return false;
    TsLine& line = s.FrevoRows[index];
    server::TXml vehicle = s.XmlRecord;
    server::XmlSelect(vehicle, QStringLiteral("tVO"));
    const QString table = s.Pages[5].TableName;
    record::LineStatementContext context;
    context.Table = table.contains(u' ') ? u'[' + table + u']' : table;
    context.ParentField = QStringLiteral("idVO");
    context.ParentId = s.FlagNewEnreg ? QString() : server::XmlValue(vehicle, "idVO");
    context.IdField = QStringLiteral("idFrevo");
    UpdateCumulFrevo();
    return !record::TestLineUpdate(F, line, n, line.State == NewRow, context).Sql.isEmpty();
}

// Sums every line except the template by type, amount and date. SumCosts also gets the delivery
// date, 0 when it is empty or unreadable. RecordFrevo takes the overall total's text before
// UpdateTVAetMarges runs, and the end-of-month fields are written after it.
void TFrevoGrid::UpdateCumulFrevo() {
    app::FormState& s = F.State;
    std::vector<CostRow> rows;
    for (std::size_t i = 1; i < s.FrevoRows.size(); ++i) {
        const TsLine& l = s.FrevoRows[i];
        rows.push_back({l.Col(7).CurValue, l.Col(8).CurValue, l.Col(2).CurValue});
    }
    const FrevoTotals t = SumCosts(rows, platform::StrToDateDef(deliveryDate(), 0));
    const double all[] = {t.All.Fixe, t.All.Interne, t.All.Externe, t.All.Prevision, t.All.Total};
    const double fdm[] = {t.EndOfMonth.Fixe, t.EndOfMonth.Interne, t.EndOfMonth.Externe,
                          t.EndOfMonth.Prevision, t.EndOfMonth.Total};
    for (int i = 0; i < 5; ++i)
        platform::SetComputedText(m_totals[i], TotalText(all[i]));
    s.RecordFrevo = m_totals[4]->text();
    if (UpdateTVAetMarges) UpdateTVAetMarges();
    for (int i = 0; i < 5; ++i)
        platform::SetComputedText(m_totalsFDM[i], TotalText(fdm[i]));
}

QString TFrevoGrid::deliveryDate() const {
    const app::FormState& s = F.State;
    // The VO tab shows the date as typed; a kind without that tab keeps its stored date, never
    // the one of the last VO laid out there.
    if (s.Pages[1].Present) {
        const QWidget* typed = F.Sheets[0]->findChild<QWidget*>(QStringLiteral("cDateLivraison"));
        // A missing cDateLivraison control gives an empty date.
        return typed ? platform::ControlText(typed) : QString();
    }
    if (s.FlagNewEnreg) return {};
    server::TXml vehicle = s.XmlRecord;
    server::XmlSelect(vehicle, QStringLiteral("tVO"));
    return server::XmlValue(vehicle, "DateLivraison");
}

// Moving to another line first saves when any other line has a pending statement and the save
// button is enabled; the move goes ahead only if that save succeeds. The target line's own pending
// statement does not count.
bool TFrevoGrid::ngFrevoBeforeSelect(int line) {
    const app::FormState& s = F.State;
    bool pending = false;
    for (int k = 1; k < int(s.FrevoRows.size()); ++k)
        pending = pending || (k != line && !s.FrevoRows[k].PendingSql.isEmpty());
    if (!pending || !F.JvXPBtnSave->isEnabled()) return true;
    return SaveChanges && SaveChanges();
}

void TFrevoGrid::sendNow(int n) {
    // The hourglass doubles as a guard: a second click while one runs is ignored.
    if (F.Dialogs.CurrentCursor() != platform::Cursor::Default) return;
    F.Dialogs.SetCursor(platform::Cursor::Hourglass);
    // The save runs only when TestFrevoUpdate produced a statement.
    if (TestFrevoUpdate(n) && SaveChanges) SaveChanges();
    F.Dialogs.SetCursor(platform::Cursor::Default);
}

// Acts only on the new-row line and on Deletable lines of an editable record; a click on a Kept
// line does nothing.
void TFrevoGrid::ngFrevoCellClick(int line) {
    app::FormState& s = F.State;
    if (line < 1 || line >= int(s.FrevoRows.size()) || !s.RecordEditable) return;
    TsLine& l = s.FrevoRows[line];
    if (l.State == NewRow) {
        // Every column's original value is emptied, so each filled value of the new line differs
        // from it when the statement is built.
        for (record::TsDesc& d : l.Desc)
            d.OrigValue.clear();
        sendNow(line);
    } else if (l.State == Deletable) {
        // Left out of the totals from now on, whatever the server answers.
        l.Col(8).CurValue = QStringLiteral("0");
        // The negative line number marks the deletion for TestFrevoUpdate.
        sendNow(-line);
    }
}

} // namespace economics
