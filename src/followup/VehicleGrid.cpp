/*
 * Shows the customer's vehicles as cards read from the customer's XML answer, with a button that
 * adds a blank vehicle at the top. m_lines holds an empty entry at index 0 and the vehicles from
 * index 1, and the grid is given a pointer to that vector. Choosing another card first saves when
 * the save button is enabled, then records the chosen row as the vehicle index. Clicking a
 * deletable card asks for confirmation and sends a delete request to the server. m_selecting marks
 * selection changes made by the code itself, so that they do not trigger a save.
 */
#include "VehicleGrid.h"

#include "app/AxGarvex.h"
#include "followup/CardGrid.h"
#include "platform/Controls.h"
#include "platform/DelphiNumbers.h"
#include "platform/FormBuilder.h"
#include "record/LineGrid.h"
#include "server/Requests.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>

namespace followup {

using record::LineGridColumn;
using record::TsLine;

TVehicleGrid::TVehicleGrid(app::TAxGarvex& form) : QObject(&form), F(form) {
    QWidget* sheet = form.Sheets[7];
    m_vInfoMarque = platform::Require<QWidget>(sheet, "vInfoMarque");
    m_vInfoModele = platform::Require<QWidget>(sheet, "vInfoModele");
    ngVehicles = NewCardGrid(sheet, QStringLiteral("ngVehicles"), {8, 32, 377, 257}, CardHeight, 360);
    ngVehicles->Columns.assign(Columns, LineGridColumn{});
    ngVehicles->Columns[0].Card = {120, 29, 64, 24};
    ngVehicles->Columns[1].Card = {22, 5, 96, 24};
    ngVehicles->Columns[2].Card = {120, 5, 236, 24};
    ngVehicles->StateHints = {QStringLiteral("pour supprimer ce véhicule"), QString(), QString()};
    // Moving to another vehicle saves the one shown: only a deliberate click does it.
    ngVehicles->SetKeysEnabled(false);
    ngVehicles->InactiveSelection = QColor(0x80, 0x80, 0x80); // the grey-text colour
    ngVehicles->BeforeSelect = [this](int line) { return ngVehiclesBeforeSelect(line); };
    ngVehicles->StateClicked = [this](int line) { ngVehiclesCellClick(line); };
    connect(ngVehicles->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!m_selecting && current.isValid())
                    ngVehiclesSelectCell(record::TLineGrid::LineOf(current.row()));
            });
    JvXPBtnNewVehicle = platform::Require<QPushButton>(sheet, "JvXPBtnNewVehicle");
    platform::SetHint(JvXPBtnNewVehicle, QStringLiteral("ajout d'un nouveau véhicule"));
    JvXPBtnNewVehicle->hide(); // until the grid is filled
    connect(JvXPBtnNewVehicle, &QPushButton::clicked, this, [this] { JvXPBtnNewVehicleClick(); });
}

void TVehicleGrid::LoadInfoVehicle() {
    app::FormState& s = F.State;
    JvXPBtnNewVehicle->show();
    JvXPBtnNewVehicle->setEnabled(s.RightKundor && s.RecordEditable);
    server::TXml vehicles = s.XmlCustomer;
    server::XmlSelect(vehicles, QStringLiteral("TVehS"));
    F.WriteTrace(QStringLiteral("TVehS : ") + vehicles.Selection().toString());
    s.FlagLoading = true;
    m_lines.assign(1, TsLine{});
    // A new customer shows no vehicle, whatever the answer holds.
    while (!s.FlagNewEnreg && server::XmlNext(vehicles, QStringLiteral("TVeh")) != 0) {
        TsLine line;
        line.Col(1).CurValue = server::XmlValue(vehicles, "idtVO");
        line.Col(2).CurValue = server::XmlValue(vehicles, "Immatriculation");
        // The third column joins make, model and version with single spaces, so empty parts still
        // leave their spaces.
        line.Col(3).CurValue = server::XmlValue(vehicles, "InfoMarque") + u' ' +
                               server::XmlValue(vehicles, "InfoModele") + u' ' +
                               server::XmlValue(vehicles, "InfoVersion");
        // Without the RightKundor right a card is Kept, and clicking it does nothing.
        line.State = s.RightKundor ? Deletable : Kept;
        m_lines.push_back(line);
    }
    m_selecting = true;
    ngVehicles->SetLines(&m_lines);
    // The first card is selected only when at least one vehicle was read; m_selecting keeps that
    // selection from saving.
    if (m_lines.size() > 1) ngVehicles->setCurrentIndex(ngVehicles->model()->index(0, 0));
    m_selecting = false;
    s.FlagLoading = false;
}

void TVehicleGrid::EmptyGrid() {
    m_lines.assign(1, TsLine{});
    ngVehicles->SetLines(&m_lines);
}

bool TVehicleGrid::ngVehiclesBeforeSelect(int) {
    for (QWidget* field : {m_vInfoMarque, m_vInfoModele})
        if (platform::ControlText(field).isEmpty()) {
            field->setFocus(Qt::OtherFocusReason);
            return false;
        }
    return true;
}

void TVehicleGrid::ngVehiclesSelectCell(int line) {
    app::FormState& s = F.State;
    const int row = record::TLineGrid::RowOf(line);
    // Reselecting the vehicle already shown does nothing.
    if (row == s.VehicleIndex) return;
    // When the save fails the card changes but the fields keep the vehicle they show.
    if (F.JvXPBtnSave->isEnabled() && !(SaveChanges && SaveChanges())) return;
    s.VehicleIndex = row;
    if (UpdateTabDesc) UpdateTabDesc(false);
}

void TVehicleGrid::ngVehiclesCellClick(int line) {
    // Index 0, out-of-range lines and non-deletable cards are ignored.
    if (line < 1 || line >= int(m_lines.size()) || m_lines[line].State != Deletable) return;
    const TsLine& l = m_lines[line];
    if (l.Col(1).CurValue.isEmpty()) return; // the new vehicle, not yet on the server
    if (GoTestVerrou && !GoTestVerrou()) return;
    const QChar q = u'"';
    if (F.Dialogs.MessageBox(QStringLiteral("Veuillez confirmer la suppression de ") + q + l.Col(2).CurValue +
                                 q + QStringLiteral(" - ") + q + l.Col(3).CurValue + q,
                             QStringLiteral("Confirmation de Suppression"),
                             platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
        return;
    F.Dialogs.SetCursor(platform::Cursor::Default);
    // The statement is built from the id stored in column 1 and sent as the SQLExecute parameter
    // of the AxUpdate request; the answer is written to XmlAXDelete.xml in the temp directory.
    const QString statement =
        QStringLiteral("Delete * From tVehiclesKundor where idTVo=") + l.Col(1).CurValue;
    F.LbDebugInfo2->setText(statement);
    F.Http().HttpExecute(F.State.BaseHRef + QStringLiteral("AxUpdate?XMLC_OutputFormat=XML&SQLExecute=") +
                             statement,
                         F.TempDir() + QStringLiteral("/XmlAXDelete.xml"));
    // A non-empty warning line after the request stops here and leaves the statement shown in
    // LbDebugInfo2; otherwise the label is cleared and the view refreshed.
    if (!F.WarningLine().isEmpty()) return;
    F.LbDebugInfo2->clear();
    if (UpdateView) UpdateView();
}

void TVehicleGrid::JvXPBtnNewVehicleClick() {
    app::FormState& s = F.State;
    // Needs a customer id that parses to a positive integer (StrToIntDef gives 0 otherwise), and
    // GoTestVerrou returning true when it is wired.
    if (platform::StrToIntDef(s.idClient, 0) <= 0 || (GoTestVerrou && !GoTestVerrou())) return;
    s.FlagNewVehicle = true;
    // The blank vehicle goes at index 1, right after the empty entry, so it becomes the first
    // card.
    m_lines.insert(m_lines.begin() + 1, TsLine{});
    m_selecting = true;
    ngVehicles->SetLines(&m_lines);
    // The value -1 matches no vehicle row, and UpdateTabDesc(true) passes setupPages true to the
    // record layout.
    s.VehicleIndex = -1;
    if (UpdateTabDesc) UpdateTabDesc(true);
    // Selecting the new card under m_selecting keeps ngVehiclesSelectCell, and so any save, from
    // running.
    ngVehicles->setCurrentIndex(ngVehicles->model()->index(0, 0));
    m_selecting = false;
}

} // namespace followup
