#include "ActionGrid.h"

#include "app/AxGarvex.h"
#include "lists/ReferenceLists.h"
#include "platform/AsciiCase.h"
#include "platform/Controls.h"
#include "platform/DelphiNumbers.h"
#include "record/LineGrid.h"
#include "record/Rights.h"

#include <algorithm>

namespace followup {

using record::LineGridColumn;
using record::TsLine;
using Kind = LineGridColumn::Kind;

namespace {

// Each column's editor, its place in the card and the list it shows ("" for none).
struct ColumnForm {
    Kind editor;
    QRect card;
    const char* list;
};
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

bool isStaff(int column) {
    return column == 3 || column == 8;
}
bool isList(int column) {
    return column == 4 || column == 5 || column == 9 || column == 10;
}

const QColor kRed(0xFF, 0, 0), kBlue(0, 0, 0xFF), kLightGrey(0xF0, 0xF0, 0xF0);

} // namespace

TActionGrid::TActionGrid(app::TAxGarvex& form) : QObject(&form), F(form) {
    ngAction = new record::TLineGrid(form.Sheets[6]);
    ngAction->setObjectName(QStringLiteral("ngAction"));
    ngAction->setGeometry(8, 262, 980, 236);
    QFont font(QStringLiteral("Comic Sans MS"));
    font.setPixelSize(12);
    ngAction->setFont(font);
    ngAction->SetCardMode(CardHeight, 960);
    ngAction->StateHints = {QStringLiteral("pour supprimer cette action"),
                            QStringLiteral("pour enregistrer cette nouvelle action"), QString()};
    ngAction->ShownText = [this](int line, int column) { return ShownText(line, column); };
    ngAction->CellBackground = [this](int line, int column) -> QColor {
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
    ngAction->hide();
}

void TActionGrid::configureColumns() {
    app::FormState& s = F.State;
    s.ActionLines.assign(1, TsLine{});
    TsLine& templ = s.ActionLines[0];
    server::TXml items = s.XmlStruct;
    server::XmlSelect(items, QStringLiteral("axStructS"));
    int k = 0;
    while (k < Columns && server::XmlNext(items, QStringLiteral("axStruct")) != 0) {
        if (server::XmlValue(items, "descInfo") != u"gAct") continue;
        record::TsDesc& d = templ.Col(++k);
        d.FieldName = server::XmlValue(items, "vInfo");
        const QString tag = server::XmlValue(items, "tag");
        if (!tag.isEmpty()) d.RightsTag = u';' + platform::asciiUpper(tag) + u';';
        d.tInfo = platform::StrToIntDef(server::XmlValue(items, "tInfo"), 0);
        d.defval = server::XmlValue(items, "defval");
        d.FontColor = platform::StrToIntDef(server::XmlValue(items, "color"), 0);
        d.tControl = platform::StrToIntDef(server::XmlValue(items, "tControl"), 0);
        d.notNull = platform::asciiUpper(server::XmlValue(items, "notNull")) == u"TRUE";
    }
    ngAction->Columns.assign(Columns, LineGridColumn{});
    for (int column = 1; column <= Columns; ++column) {
        LineGridColumn& c = ngAction->Columns[column - 1];
        const ColumnForm& form = kColumns[column - 1];
        c.Editor = form.editor;
        c.Card = form.card;
        if (*form.list)
            c.Items = lists::LoadInfoNxList(s.XmlEquip, QString::fromLatin1(form.list), s.CurrentSite)
                          .value_or(QStringList());
    }
}

QString TActionGrid::ShownText(int line, int column) const {
    const app::FormState& s = F.State;
    const QString& value = s.ActionLines[line].Col(column).CurValue;
    if (!isStaff(column) && !isList(column)) return value;
    const int position = platform::StrToIntDef(value, 1);
    if (position < 1) return {};
    if (isStaff(column)) return lists::StaffName(s.XmlEquip, value);
    // A position past the end of its list shows nothing rather than another item.
    const QStringList& items = ngAction->Column(column).Items;
    return position <= items.size() ? items[position - 1] : QString();
}

void TActionGrid::LoadInfoAction() {
    app::FormState& s = F.State;
    configureColumns();
    server::TXml actions = s.XmlCustomer;
    server::XmlSelect(actions, QStringLiteral("TActS"));
    F.WriteTrace(QStringLiteral("TActS : ") + actions.Selection().toString());
    s.FlagLoading = true;
    while (int(s.ActionLines.size()) <= MaxRows && server::XmlNext(actions, QStringLiteral("TAct")) != 0) {
        TsLine line = s.ActionLines[0];
        // A missing element reads as empty, never as the column before it.
        for (int column = 1; column <= Columns; ++column) {
            record::TsDesc& d = line.Col(column);
            d.OrigValue = d.CurValue = server::XmlValue(actions, d.FieldName);
        }
        line.State = line.Col(6).OrigValue.isEmpty() || s.RightKundor ? Deletable : Kept;
        s.ActionLines.push_back(line);
    }
    ngAction->SetLines(&s.ActionLines);
    ngAction->setEnabled(s.RightKundor);
    ngAction->show();
    s.FlagLoading = false;
}

void TActionGrid::EmptyGrid() {
    F.State.ActionLines.resize(std::min<std::size_t>(F.State.ActionLines.size(), 1));
    ngAction->SetLines(&F.State.ActionLines);
}

} // namespace followup
