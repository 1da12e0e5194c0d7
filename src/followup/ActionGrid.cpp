#include "ActionGrid.h"

#include "app/AxGarvex.h"
#include "app/IniStore.h"
#include "followup/CardGrid.h"
#include "lists/ReferenceLists.h"
#include "platform/AsciiCase.h"
#include "platform/Controls.h"
#include "platform/DelphiNumbers.h"
#include "platform/FormBuilder.h"
#include "record/ChangeTracker.h"
#include "record/EntryCheck.h"
#include "record/InputRules.h"
#include "record/LineGrid.h"
#include "record/Rights.h"
#include "record/TypedEntry.h"
#include "server/Requests.h"
#include "server/TagReader.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace followup {

using record::LineGridColumn;
using record::TsLine;
using Kind = LineGridColumn::Kind;
using Step = record::TRecordCommands::ActionStep;

namespace {

// Each column's editor, its place in the card and the list it shows ("" for none).
struct ColumnForm {
    Kind editor;
    QRect card;
    const char* list;
};
// Entries follow column order, kColumns[column - 1], and the rectangles place each cell within one
// action's card.
const ColumnForm kColumns[TActionGrid::Columns] = {
    {Kind::Text, {208, 4, 64, 15}, ""},
    {Kind::Date, {25, 4, 96, 15}, ""},
    {Kind::EditableCombo, {24, 19, 176, 15}, "InfoCom"},
    {Kind::Combo, {24, 34, 176, 15}, "TypeAction"},
    {Kind::Combo, {24, 49, 176, 15}, "SujetAction"},
    {Kind::Memo, {202, 4, 400, 59}, ""},
    {Kind::Date, {604, 4, 88, 15}, ""},
    {Kind::EditableCombo, {604, 19, 168, 15}, "InfoCom"},
    {Kind::Combo, {604, 34, 168, 15}, "SujetAction"},
    {Kind::Combo, {604, 49, 168, 15}, "PrioriteRelance"},
};

// Columns 3 and 8 hold a staff entry: it is stored as what GetInfoComboBoxIdCom returns for the
// chosen name, and shown through StaffName.
bool isStaff(int column) {
    return column == 3 || column == 8;
}
// List columns are shown as the item at the stored 1-based position of their column's list.
bool isList(int column) {
    return column == 4 || column == 5 || column == 9 || column == 10;
}

const QColor kRed(0xFF, 0, 0), kBlue(0, 0, 0xFF), kLightGrey(0xF0, 0xF0, 0xF0);

} // namespace

TActionGrid::TActionGrid(app::TAxGarvex& form) : QObject(&form), F(form) {
    ngAction = NewCardGrid(form.Sheets[6], QStringLiteral("ngAction"), {8, 262, 980, 236}, CardHeight, 960);
    ngAction->StateHints = {QStringLiteral("pour supprimer cette action"),
                            QStringLiteral("pour enregistrer cette nouvelle action"), QString()};
    ngAction->ShownText = [this](int line, int column) { return ShownText(line, column); };
    ngAction->CellBackground = [this](int line, int column) -> QColor {
        // The five columns drawn in blue on light grey skip the rights check; the others are white
        // when their column's rights tag is granted for the record, and greyed otherwise.
        if (column == 3 || column == 5 || column == 6 || column == 8 || column == 10) return kLightGrey;
        const app::FormState& s = F.State;
        return record::GetDataRights(s.XmlRecord, s.RecordInScope, s.ActionLines[line].Col(column).RightsTag)
                   ? QColor(Qt::white)
                   : platform::InactiveBorderColor();
    };
    ngAction->CellForeground = [](int, int column) -> QColor {
        if (column == 1) return kRed;
        if (column == 3 || column == 5 || column == 6 || column == 8 || column == 10) return kBlue;
        return {};
    };
    ngAction->CellEditable = [this](int line, int column) { return CellEditable(line, column); };
    ngAction->CellEdited = [this](int line, int column, const QString& text) {
        ngActionEdit(line, column, text);
    };
    // An empty list cell shows the list's first item, but its editor starts from nothing: choosing
    // that item is then a change, and the cell no longer counts as missing.
    ngAction->EditText = [this](int line, int column) {
        return F.State.ActionLines[line].Col(column).CurValue.isEmpty() ? QString() : ShownText(line, column);
    };
    ngAction->StateClicked = [this](int line) { ngActionCellClick(line); };
    ngAction->BeforeSelect = [this](int line) { return ngActionBeforeSelect(line); };
    ngAction->AfterEdit = [this] {
        if (ReleaseAutoCompletion) ReleaseAutoCompletion();
    };
    // The grid and the button stay hidden until LoadInfoAction fills and shows them.
    ngAction->hide();
    m_aidCom = platform::Require<QWidget>(form.Sheets[6], "aidCom");
    JvXPBtnNewAction = new QPushButton(QStringLiteral("Nouvelle action"), form.Sheets[6]);
    JvXPBtnNewAction->setObjectName(QStringLiteral("JvXPBtnNewAction"));
    JvXPBtnNewAction->setGeometry(868, 236, 120, 22);
    platform::SetHint(JvXPBtnNewAction, QStringLiteral("ajout d'un nouveau enregistrement suivi "));
    JvXPBtnNewAction->hide();
    connect(JvXPBtnNewAction, &QPushButton::clicked, this, [this] { JvXPBtnNewActionClick(); });
}

void TActionGrid::configureColumns() {
    app::FormState& s = F.State;
    s.ActionLines.assign(1, TsLine{});
    TsLine& templ = s.ActionLines[0];
    server::TXml items = s.XmlStruct;
    server::XmlSelect(items, QStringLiteral("axStructS"));
    int k = 0;
    // Only entries whose descInfo is gAct count, in the order the structure lists them, filling
    // columns 1 to Columns; any further ones are ignored.
    while (k < Columns && server::XmlNext(items, QStringLiteral("axStruct")) != 0) {
        if (server::XmlValue(items, "descInfo") != u"gAct") continue;
        record::TsDesc& d = templ.Col(++k);
        d.FieldName = server::XmlValue(items, "vInfo");
        d.txtInfo = server::XmlValue(items, "txtInfo");
        const QString tag = server::XmlValue(items, "tag");
        // The tag is wrapped in semicolons and upper-cased, the form the rights checks take, e.g.
        // ";COMPTA;".
        if (!tag.isEmpty()) d.RightsTag = u';' + platform::asciiUpper(tag) + u';';
        d.tInfo = platform::StrToIntDef(server::XmlValue(items, "tInfo"), 0);
        d.defval = server::XmlValue(items, "defval");
        d.FontColor = platform::StrToIntDef(server::XmlValue(items, "color"), 0);
        d.tControl = platform::StrToIntDef(server::XmlValue(items, "tControl"), 0);
        // Any case of "true" makes the column mandatory; anything else leaves it optional.
        d.notNull = platform::asciiUpper(server::XmlValue(items, "notNull")) == u"TRUE";
    }
    ngAction->Columns.assign(Columns, LineGridColumn{});
    for (int column = 1; column <= Columns; ++column) {
        LineGridColumn& c = ngAction->Columns[column - 1];
        const ColumnForm& form = kColumns[column - 1];
        c.Editor = form.editor;
        c.Card = form.card;
        // An empty list name gives the column no items.
        if (*form.list)
            c.Items = lists::LoadInfoNxList(s.XmlEquip, QString::fromLatin1(form.list), s.CurrentSite)
                          .value_or(QStringList());
    }
}

QString TActionGrid::ShownText(int line, int column) const {
    const app::FormState& s = F.State;
    const QString& value = s.ActionLines[line].Col(column).CurValue;
    if (!isStaff(column) && !isList(column)) return value;
    // An empty or non-numeric value reads as position 1, so an empty list cell shows the first
    // item; a position of 0 or less shows nothing.
    const int position = platform::StrToIntDef(value, 1);
    if (position < 1) return {};
    if (isStaff(column)) return lists::StaffName(s.XmlEquip, value);
    // A position past the end of its list shows nothing rather than another item.
    const QStringList& items = ngAction->Column(column).Items;
    // With items ["A", "B"], "2" shows B and "3" shows nothing.
    return position <= items.size() ? items[position - 1] : QString();
}

void TActionGrid::LoadStaffLists() {
    const app::FormState& s = F.State;
    if (int(ngAction->Columns.size()) != Columns) return; // not loaded yet: its load reads the site
    const QStringList staff =
        lists::LoadInfoNxList(s.XmlEquip, QStringLiteral("InfoCom"), s.CurrentSite).value_or(QStringList());
    // Both staff columns share the same list of the current site's staff.
    for (int column = 1; column <= Columns; ++column)
        if (isStaff(column)) ngAction->Columns[column - 1].Items = staff;
}

void TActionGrid::LoadInfoAction() {
    app::FormState& s = F.State;
    configureColumns();
    server::TXml actions = s.XmlCustomer;
    server::XmlSelect(actions, QStringLiteral("TActS"));
    F.WriteTrace(QStringLiteral("TActS : ") + actions.Selection().toString());
    s.FlagLoading = true;
    // At most MaxRows actions are read, so the template makes MaxRows + 1 lines; further actions
    // are not loaded.
    while (int(s.ActionLines.size()) <= MaxRows && server::XmlNext(actions, QStringLiteral("TAct")) != 0) {
        TsLine line = s.ActionLines[0];
        // A missing element reads as empty, never as the column before it.
        for (int column = 1; column <= Columns; ++column) {
            record::TsDesc& d = line.Col(column);
            d.OrigValue = d.CurValue = server::XmlValue(actions, d.FieldName);
        }
        // An action with empty text in column 6, or any action when the user has RightKundor, may
        // be deleted; any other action is kept.
        line.State = line.Col(6).OrigValue.isEmpty() || s.RightKundor ? Deletable : Kept;
        s.ActionLines.push_back(line);
    }
    ngAction->SetLines(&s.ActionLines);
    ngAction->setEnabled(s.RightKundor);
    ngAction->show();
    JvXPBtnNewAction->show();
    JvXPBtnNewAction->setEnabled(s.RightKundor);
    // Holding FlagLoading over the load makes ngActionEdit ignore any edit the grid reports while
    // it fills.
    s.FlagNewAction = false;
    s.FlagLoading = false;
}

bool TActionGrid::CellEditable(int line, int column) const {
    const app::FormState& s = F.State;
    // The action's number is the server's.
    return s.RightKundor && column > 1 && line >= 1 && line < int(s.ActionLines.size());
}

QString TActionGrid::storedValue(int column, const QString& text) const {
    const app::FormState& s = F.State;
    // A staff name is looked up in the InfoCom list and a list item in the list named by its
    // column's field name, each giving the value to store; other text is stored as typed.
    if (isStaff(column)) return lists::GetInfoComboBoxIdCom(s.XmlEquip, QStringLiteral("InfoCom"), text);
    if (isList(column))
        return lists::GetInfoComboBoxIdCom(s.XmlEquip, s.ActionLines[0].Col(column).FieldName, text);
    return text;
}

bool TActionGrid::acceptDate(int line, int column, const QString& value) {
    const app::FormState& s = F.State;
    const record::TsDesc& d = s.ActionLines[line].Col(column);
    // An unreadable text reads as now, both for the typed value and for the loaded one.
    const auto read = [](const QString& text) { return platform::StrToDateDef(text, platform::Now()); };
    const platform::TDateTime date = read(value);
    // A date left as loaded is never refused.
    if (date == read(d.OrigValue)) return true;
    platform::TDateTime lower = 0, upper = 0;
    QString caption;
    if (column == 2) {
        lower = s.LimiteDateDebKundor;
        upper = s.LimiteDateFin;
        caption = QStringLiteral("Contrôle de la date Action");
    } else {
        // A call-back date may not fall before the action date in column 2, and it has no upper
        // bound.
        lower = platform::StrToDateDef(s.ActionLines[line].Col(2).CurValue, 0);
        caption = QStringLiteral("Contrôle de la date Relance");
    }
    // Any date outside a set bound is refused; with no bound set, only a date of 0 is refused, and
    // it is refused without a message.
    const bool refused = date == 0 || (lower != 0 && date < lower) || (upper != 0 && date > upper);
    if (refused && (lower != 0 || upper != 0))
        F.Dialogs.MessageBox(record::DateLimitMessage(d.FieldName, lower, upper), caption);
    return !refused;
}

void TActionGrid::ngActionEdit(int line, int column, const QString& text) {
    app::FormState& s = F.State;
    if (s.FlagLoading || column < 1 || line < 1 || line >= int(s.ActionLines.size())) return;
    // A locked record says why in the warning line and keeps what it had.
    if (GoTestVerrou && !GoTestVerrou()) return;
    record::TsDesc& d = s.ActionLines[line].Col(column);
    QString value = text;
    if (column == 2 || column == 7) {
        // The date columns, 2 and 7, are read as typed dates; typed.Value is what is then checked
        // and stored.
        const record::TypedEntry typed = record::ReadTypedEntry(1, text);
        if (!typed.Accepted) {
            F.Dialogs.MessageBox(record::TEntryCheck::RefusalMessage(d, text, typed.Problem, typed.Advice),
                                 column == 2 ? QStringLiteral("Contrôle de la date Action")
                                             : QStringLiteral("Contrôle de la date Relance"));
            return;
        }
        value = typed.Value;
        if (!acceptDate(line, column, value)) return;
    } else if (isStaff(column) && !ngAction->Column(column).Items.contains(text)) {
        // Only a staff member of the customer's site; the cell keeps its name.
        F.SetWarningLine(QStringLiteral("Personne de ce nom sur le site ") + s.CurrentSite +
                         QStringLiteral(" : ") + text);
        return;
    } else {
        value = storedValue(column, text);
    }
    // An unchanged value leaves both the row's statement and the grid alone.
    if (value == d.CurValue) return;
    d.CurValue = value;
    TestActionUpdate(line);
    ngAction->RefreshLine(line);
}

bool TActionGrid::TestActionUpdate(int n) {
    app::FormState& s = F.State;
    // A negative n asks for the deletion of row -n; TestLineUpdate still receives n with its sign.
    const int index = n < 0 ? -n : n;
    if (index < 1 || index >= int(s.ActionLines.size())) return false;
    record::TsLine& line = s.ActionLines[index];
    server::TXml customer = s.XmlRecord;
    server::XmlSelect(customer, QStringLiteral("TVC"));
    record::LineStatementContext context;
    context.Table = QStringLiteral("tActions");
    context.ParentField = QStringLiteral("idClient");
    context.ParentId = server::XmlValue(customer, "idClient");
    context.IdField = QStringLiteral("idAction");
    // Outside a load, and once the customer has an identifier, FlagNewAction tracks whether this
    // row is an unsaved new action.
    if (!s.FlagLoading && !context.ParentId.isEmpty()) s.FlagNewAction = line.State == NewAction;
    // Returns true when the rebuilt statement is not empty, that is, when the row has something to
    // send.
    return !record::TestLineUpdate(F, line, n, line.State == NewAction, context).Sql.isEmpty();
}

void TActionGrid::JvXPBtnNewActionClick() {
    app::FormState& s = F.State;
    // Without the template line there is nothing to copy, and a locked record gets no new action.
    if (s.ActionLines.empty() || (GoTestVerrou && !GoTestVerrou())) return;
    s.FlagNewAction = true;
    TsLine line = s.ActionLines[0];
    line.State = NewAction;
    for (int column = 1; column <= Columns; ++column) {
        record::TsDesc& d = line.Col(column);
        // A default of "now" becomes today's date.
        QString value = d.defval == u"now" ? platform::DateToStr(platform::Date()) : d.defval;
        // The structure's defaults remain only for columns 1 and 6; every other column takes the
        // value last saved under sAct followed by its number.
        if (column != 1 && column != 6)
            value = app::GetTagRegistry(QStringLiteral("sAct") + QString::number(column));
        // Without a salesperson chosen for the customer, the call-back has nobody yet.
        if (column == 8) {
            const QString name = platform::ControlText(m_aidCom);
            // An empty aidCom leaves the cell empty; otherwise the shown name is converted as a
            // staff entry.
            value = name.isEmpty() ? QString() : storedValue(8, name);
        }
        // An empty list cell shows the list's first item: the new action then holds that item.
        if (isList(column) && value.isEmpty() && !ngAction->Column(column).Items.isEmpty())
            value = QStringLiteral("1");
        d.CurValue = value;
        d.OrigValue.clear();
    }
    s.ActionLines.insert(s.ActionLines.begin() + 1, line);
    ngAction->SetLines(&s.ActionLines);
    ngAction->setCurrentIndex(ngAction->model()->index(0, 0));
}

bool TActionGrid::CheckNewAction() {
    const app::FormState& s = F.State;
    if (s.ActionLines.size() < 2 || s.ActionLines[1].State != NewAction) return true;
    // The action date, the call-back date and the text are checked in that order, and the first
    // empty one is reported and opened for editing.
    for (int column : {2, 7, 6})
        if (s.ActionLines[1].Col(column).CurValue.isEmpty()) {
            refuseMissing(1, column);
            return false;
        }
    return true;
}

record::TRecordCommands::ActionStep TActionGrid::ActionSaveStep() {
    app::FormState& s = F.State;
    int k = 1;
    // Each call handles one row: the first row with a pending statement.
    while (k < int(s.ActionLines.size()) && s.ActionLines[k].PendingSql.isEmpty())
        ++k;
    if (k >= int(s.ActionLines.size())) return Step::None;
    TsLine& line = s.ActionLines[k];
    // A deletion goes out even when a mandatory field is empty.
    const bool deletion = line.PendingSql.left(6).compare(QStringLiteral("DELETE"), Qt::CaseInsensitive) == 0;
    if (line.MissingCol != 0 && !deletion) {
        refuseMissing(k, line.MissingCol);
        return Step::Stopped;
    }
    // The hourglass is set only from the default cursor, so a cursor already set elsewhere stays
    // as it is.
    if (F.Dialogs.CurrentCursor() == platform::Cursor::Default)
        F.Dialogs.SetCursor(platform::Cursor::Hourglass);
    // A new action goes where the server hands out its number.
    const bool insert = line.PendingSql.startsWith(QStringLiteral("Insert"), Qt::CaseInsensitive);
    const QString answerFile = F.TempDir() + QStringLiteral("/XmlAXSQLAction.xml");
    F.Http().HttpExecute(s.BaseHRef + (insert ? QStringLiteral("AxInsert") : QStringLiteral("AxUpdate")) +
                             QStringLiteral("?XMLC_OutputFormat=XML&SQLExecute=") + line.PendingSql,
                         answerFile);
    // An empty warning line after the request is taken as success.
    if (F.WarningLine().isEmpty()) {
        // The number the server gave: a correction or a deletion reaches the action even when the
        // rest of the save fails and the record is not reloaded.
        const auto answer = insert ? server::LoadTextFile(answerFile) : std::nullopt;
        if (answer) {
            server::TXml outParams(*answer);
            server::XmlSelect(outParams, QStringLiteral("OutParams"));
            line.Col(1).CurValue = server::XmlValue(outParams, "NewID");
        }
        for (int column = 1; column <= Columns; ++column) {
            record::TsDesc& d = line.Col(column);
            if (d.CurValue == d.OrigValue) continue;
            // Sent values, except the number and the text, become the defaults for the next new
            // action.
            if (column != 1 && column != 6)
                app::SetTagRegistry(QStringLiteral("sAct") + QString::number(column), d.CurValue);
            d.OrigValue = d.CurValue;
        }
        if (insert) line.State = Deletable; // saved: a second save must not insert it again
        TestActionUpdate(k);
        // Only an insertion or a deletion changes the number of rows, and only then does the step
        // report it.
        return insert || deletion ? Step::RowAddedOrRemoved : Step::Sent;
    }
    // On failure the original values are not updated, so the rebuilt statement still carries what
    // was sent.
    TestActionUpdate(k);
    return Step::Sent;
}

void TActionGrid::refuseMissing(int line, int column) {
    F.SetWarningLine(QStringLiteral("Champ obligatoire : ") +
                     record::FieldCaption(F.State.ActionLines[line].Col(column)));
    // The cell opens for editing so the user lands on the missing field.
    ngAction->EditCell(line, column);
}

bool TActionGrid::ngActionBeforeSelect(int line) {
    const app::FormState& s = F.State;
    bool pending = false;
    for (int k = 1; k < int(s.ActionLines.size()); ++k) {
        if (k == line) continue;
        // Any other row with a pending statement counts; the line being selected is excluded.
        pending = pending || !s.ActionLines[k].PendingSql.isEmpty();
        // While a new action is being entered, missing fields in other rows do not block the move.
        if (s.ActionLines[k].MissingCol != 0 && !s.FlagNewAction) {
            refuseMissing(k, s.ActionLines[k].MissingCol);
            return false;
        }
    }
    // With nothing pending, or with saving disabled, the move goes ahead unsaved; otherwise it
    // depends on SaveChanges succeeding.
    if (!pending || !F.JvXPBtnSave->isEnabled()) return true;
    return SaveChanges && SaveChanges();
}

void TActionGrid::ngActionCellClick(int line) {
    app::FormState& s = F.State;
    if (line < 1 || line >= int(s.ActionLines.size()) || !s.RightKundor) return;
    if (GoTestVerrou && !GoTestVerrou()) return;
    // The state icon deletes a deletable row and sends a new action; a kept row ignores the click.
    const int state = s.ActionLines[line].State;
    if (state == Deletable) {
        // The hourglass doubles as a guard: a second click while one runs is ignored.
        if (F.Dialogs.CurrentCursor() != platform::Cursor::Default) return;
        F.Dialogs.SetCursor(platform::Cursor::Hourglass);
        if (TestActionUpdate(-line) && SaveChanges) SaveChanges();
        F.Dialogs.SetCursor(platform::Cursor::Default);
    } else if (state == NewAction) {
        if (TestActionUpdate(line) && SaveChanges) SaveChanges();
    }
}

void TActionGrid::EmptyGrid() {
    // Only the template line remains, and an empty vector stays empty.
    F.State.ActionLines.resize(std::min<std::size_t>(F.State.ActionLines.size(), 1));
    ngAction->SetLines(&F.State.ActionLines);
}

} // namespace followup
