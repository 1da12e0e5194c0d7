/*
 * Builds and runs the search panel: its kind buttons, its text and list filters, the result grid,
 * and the walk through results with Next and Prev. Typing or a choice only sets
 * F.State.SearchCountdown; the search itself runs through the F.HttpGetSearchInfo hook set here.
 * HttpGetSearchInfo remembers the text and kind in the registry, sends the request, and lets
 * fillGrid read the answer file into ngSearch. The checked button holds the chosen kind, and
 * ActiveSearchLabel is its blue label. A click, Enter, Next or Prev opens a row through openRow,
 * which saves or confirms first and then reloads the record.
 */
#include "SearchPanel.h"

#include "app/AxGarvex.h"
#include "app/IniStore.h"
#include "app/Shortcuts.h"
#include "lists/ReferenceLists.h"
#include "platform/Controls.h"
#include "record/RecordModel.h"
#include "search/SearchGrid.h"
#include "search/SearchKeys.h"
#include "server/Requests.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>
#include <span>

namespace search {
namespace {

using platform::Require;

void setTextColour(QLabel* label, const QColor& colour) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

// The check mark of a kind button: greyed unless its kind is the chosen one.
QIcon kindIcon(const QStyle* style) {
    const QIcon apply = style->standardIcon(QStyle::SP_DialogApplyButton);
    const QSize size(16, 16);
    QIcon icon;
    icon.addPixmap(apply.pixmap(size, QIcon::Normal), QIcon::Normal, QIcon::On);
    icon.addPixmap(apply.pixmap(size, QIcon::Disabled), QIcon::Normal, QIcon::Off);
    return icon;
}

} // namespace

TSearchPanel::TSearchPanel(app::TAxGarvex& form) : F(form) {
    QFrame* panel = form.Panel1;
    // The controls must exist before the Require lookups below can find them by name.
    platform::BuildControls(panel, SearchPanelTable());
    TSLbNVO = Require<QLabel>(panel, "TSLbNVO");
    TSLbImmat = Require<QLabel>(panel, "TSLbImmat");
    TSLbClient = Require<QLabel>(panel, "TSLbClient");
    TSLbTelephone = Require<QLabel>(panel, "TSLbTelephone");
    TSLbMobile = Require<QLabel>(panel, "TSLbMobile");
    TSNVO = Require<QPushButton>(panel, "TSNVO");
    TSImmat = Require<QPushButton>(panel, "TSImmat");
    TSClient = Require<QPushButton>(panel, "TSClient");
    TSTelephone = Require<QPushButton>(panel, "TSTelephone");
    TSMobile = Require<QPushButton>(panel, "TSMobile");
    ncbSearch = Require<QLineEdit>(panel, "ncbSearch");
    LbSearch = Require<QLabel>(panel, "LbSearch");
    ncbSite = Require<QComboBox>(panel, "ncbSite");
    ncbLbSite = Require<QLabel>(panel, "ncbLbSite");
    ncbTypeVO = Require<QComboBox>(panel, "ncbTypeVO");
    ncbLbTypeVO = Require<QLabel>(panel, "ncbLbTypeVO");
    ncbLabel = Require<QLabel>(panel, "ncbLabel");
    ncbInfoSearch = Require<QLabel>(panel, "ncbInfoSearch");
    JvXPBtnSearchPlus = Require<QPushButton>(panel, "JvXPBtnSearchPlus");
    ngSearch = Require<QTableWidget>(panel, "ngSearch");

    QPalette background = panel->palette();
    background.setColor(QPalette::Window, QColor(236, 241, 250));
    panel->setPalette(background);
    panel->setFrameShape(QFrame::Box);
    platform::SetTypingLimit(ncbSearch, 50);
    ncbSite->setEditable(true);
    // Hidden, this label holds the record kind the lists were last prepared for; togglePanel
    // compares it with the current kind.
    ncbInfoSearch->hide();
    JvXPBtnSearchPlus->hide();
    SetUpSearchGrid(ngSearch);
    // Qt emits cellEntered only while mouse tracking is on, and ngSearchMouseMove depends on that
    // signal.
    ngSearch->setMouseTracking(true);

    // The chosen kind is the one whose button is checked; its label or its button chooses it.
    LbSearch->setCursor(Qt::PointingHandCursor);
    LbSearch->installEventFilter(this);
    for (const auto& [label, button] : kinds()) {
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
        button->setCheckable(true);
        button->setIcon(kindIcon(button->style()));
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, [this, label, button] { chooseKind(label, button); });
    }
    // The vehicle number kind is chosen until prepare picks the remembered one.
    BtnActivate(TSLbNVO, TSNVO);

    platform::SetOnChange(ncbSearch, [this](QWidget*) { // ncbSearchChange
        PresetSearch = false;
        // Typing waits longer (4) than a list change (2) or a kind change (1) before its search.
        // Any edit drops the preset clause.
        F.State.SearchCountdown = 4;
    });
    for (QComboBox* box : {ncbSite, ncbTypeVO})
        platform::SetOnChange(box, [this](QWidget*) { // ncbSiteChange, ncbTypeVOChange
            PresetSearch = false;
            F.State.SearchCountdown = 2;
        });
    connect(JvXPBtnSearchPlus, &QPushButton::clicked, this, [this] { HttpGetSearchInfo(50); });
    connect(ngSearch, &QTableWidget::cellClicked, this,
            [this](int row, int column) { ngSearchCellClick(column, row); });
    connect(ngSearch, &QTableWidget::cellEntered, this, [this](int row, int) { ngSearchMouseMove(row); });
    connect(F.JvXPBtnSearch, &QPushButton::clicked, this, &TSearchPanel::JvXPBtnSearchClick);
    connect(F.JvXPNext, &QPushButton::clicked, this, &TSearchPanel::JvXPNextClick);
    connect(F.JvXPPrev, &QPushButton::clicked, this, &TSearchPanel::JvXPPrevClick);
    F.HttpGetSearchInfo = [this](int extraRows) { HttpGetSearchInfo(extraRows); };
    F.Shortcuts->OpenSearch = [this] { OpenForTyping(); };
    new TSearchKeys(form, *this);
}

TSearchPanel::~TSearchPanel() {
    // Cleared so the form and the shortcuts no longer call into a destroyed panel.
    F.HttpGetSearchInfo = {};
    F.Shortcuts->OpenSearch = {};
    for (QWidget* control : std::initializer_list<QWidget*>{ncbSearch, ncbSite, ncbTypeVO})
        platform::SetOnChange(control, {});
}

bool TSearchPanel::eventFilter(QObject* watched, QEvent* event) {
    // The labels take the press, so that the release comes back to them: that is their click.
    if (event->type() == QEvent::MouseButtonPress) return true;
    if (event->type() != QEvent::MouseButtonRelease) return false;
    if (watched == LbSearch) { // LbSearchClick
        // Exact search flips, and the caption saying which mode is on changes at the next search.
        ExactSearch = !ExactSearch;
        F.State.SearchCountdown = 1;
        return true;
    }
    for (const auto& [label, button] : kinds())
        if (watched == label) {
            chooseKind(label, button);
            return true;
        }
    return false;
}

std::array<std::pair<QLabel*, QPushButton*>, 5> TSearchPanel::kinds() const {
    return {{{TSLbNVO, TSNVO},
             {TSLbImmat, TSImmat},
             {TSLbClient, TSClient},
             {TSLbTelephone, TSTelephone},
             {TSLbMobile, TSMobile}}};
}

void TSearchPanel::chooseKind(QLabel* label, QPushButton* button) {
    BtnActivate(label, button);
    // What is typed is searched again the new way.
    F.State.SearchCountdown = 1;
}

bool TSearchPanel::customerRecord() const {
    return F.State.RecordKind == record::KindCL;
}

void TSearchPanel::JvXPBtnSearchClick() {
    togglePanel(F.Dialogs.CtrlHeld());
}

void TSearchPanel::togglePanel(bool preset) {
    // The lists are filled the first time, and again whenever the record kind differs from the one
    // they were prepared for.
    if (ncbTypeVO->count() == 0 || ncbInfoSearch->text() != F.State.RecordKind) prepare();
    QWidget* panel = F.Panel1;
    const QPushButton* button = F.JvXPBtnSearch;
    // The panel sits two-thirds of the way down the search button: a button at y 100 and 30 high
    // puts the panel at y 120.
    panel->move(panel->x(), button->y() + qRound(button->height() * 2 / 3.0));
    panel->raise();
    panel->setHidden(!panel->isHidden());
    // Opening with Ctrl clears the text and makes the next search use the remembered WhereClause.
    // The countdown is set only when the panel was not already preset.
    if (preset && !panel->isHidden()) {
        if (!PresetSearch) F.State.SearchCountdown = 2;
        ncbSearch->clear();
        PresetSearch = true;
    }
}

void TSearchPanel::prepare() {
    ncbInfoSearch->setText(F.State.RecordKind);
    fillList(ncbTypeVO, QStringLiteral("TVTypeVO"), app::GetTagRegistry(QStringLiteral("svTypeVO")));
    fillList(ncbSite, QStringLiteral("Site"), app::GetTagRegistry(QStringLiteral("svSite")));
    ncbLabel->clear();
    JvXPBtnSearchPlus->hide();
    // With a countdown of 10, the restored text is searched once the panel is ready.
    F.State.SearchCountdown = 10;
    const bool customer = customerRecord();
    // Vehicles and customers each keep their own last text (svText1, svText2) and kind (svOpt1,
    // svOpt2).
    ncbSearch->setText(app::GetTagRegistry(customer ? QStringLiteral("svText2") : QStringLiteral("svText1")));
    placeKinds(customer);
    const QString remembered =
        app::GetTagRegistry(customer ? QStringLiteral("svOpt2") : QStringLiteral("svOpt1"));
    const std::pair<const char*, std::pair<QLabel*, QPushButton*>> choices[] = {
        {"1", {TSLbImmat, TSImmat}},        {"2", {TSLbClient, TSClient}}, {"3", {TSLbNVO, TSNVO}},
        {"4", {TSLbImmat, TSImmat}},        {"5", {TSLbClient, TSClient}}, {"6", {TSLbMobile, TSMobile}},
        {"7", {TSLbTelephone, TSTelephone}}};
    // Without a remembered kind, a vehicle is looked for by its number and a customer by name.
    std::pair<QLabel*, QPushButton*> chosen =
        customer ? std::pair{TSLbClient, TSClient} : std::pair{TSLbNVO, TSNVO};
    // Options 1 to 3 apply only to a vehicle record and 4 to 7 only to a customer. A customer with
    // "6" remembered gets the mobile kind; a remembered "2" is ignored there and the default
    // stays.
    for (const auto& [option, kind] : choices)
        if (remembered == QLatin1String(option) && (option[0] >= '4') == customer) chosen = kind;
    BtnActivate(chosen.first, chosen.second);
    // The grid has its kind's captions before the first search; rows already there keep theirs.
    if (ngSearch->rowCount() == 0) SetSearchColumns(ngSearch, chosenOption());
}

void TSearchPanel::placeKinds(bool customer) {
    const std::pair<QLabel*, QPushButton*> vehicleKinds[] = {
        {TSLbNVO, TSNVO}, {TSLbImmat, TSImmat}, {TSLbClient, TSClient}};
    const std::pair<QLabel*, QPushButton*> customerKinds[] = {
        {TSLbImmat, TSImmat}, {TSLbClient, TSClient}, {TSLbMobile, TSMobile}, {TSLbTelephone, TSTelephone}};
    for (QWidget* w :
         std::initializer_list<QWidget*>{TSLbNVO, TSNVO, TSLbImmat, TSImmat, TSLbClient, TSClient,
                                         TSLbTelephone, TSTelephone, TSLbMobile, TSMobile})
        w->hide();
    // The shown kinds go left to right from 10 in steps of 72. For a customer this puts TSImmat at
    // 10, TSClient at 82, TSMobile at 154 and TSTelephone at 226.
    int left = 10;
    for (const auto& [label, button] :
         customer ? std::span<const std::pair<QLabel*, QPushButton*>>(customerKinds)
                  : std::span<const std::pair<QLabel*, QPushButton*>>(vehicleKinds)) {
        label->move(left, label->y());
        button->move(left, button->y());
        label->show();
        button->show();
        left += 72;
    }
    // The site and vehicle type filters apply only to vehicles.
    for (QWidget* w : std::initializer_list<QWidget*>{ncbSite, ncbLbSite, ncbTypeVO, ncbLbTypeVO})
        w->setVisible(!customer);
}

void TSearchPanel::fillList(QComboBox* box, const QString& type, const QString& remembered) {
    const auto items = lists::LoadInfoNxList(F.State.XmlEquip, type, F.State.CurrentSite);
    // A list that cannot be loaded leaves the box as it was.
    if (!items) return;
    box->clear();
    {
        // The box is filled without signals and with no selection, so filling alone does not count
        // as a change.
        const QSignalBlocker quiet(box);
        box->addItems(*items);
        box->setCurrentIndex(-1);
    }
    // The remembered text is selected outside the blocker. When it is not in the list, lastIndexOf
    // gives -1 and nothing is selected.
    box->setCurrentIndex(items->lastIndexOf(remembered));
}

void TSearchPanel::BtnActivate(QLabel* label, QPushButton* button) {
    // Exactly one label is blue, and the loop leaves exactly one button checked; kindIcon makes
    // only that button's mark look active.
    if (ActiveSearchLabel && ActiveSearchLabel != label) setTextColour(ActiveSearchLabel, Qt::black);
    setTextColour(label, Qt::blue);
    ActiveSearchLabel = label;
    for (const auto& kind : kinds())
        kind.second->setChecked(kind.second == button);
    if (!F.Panel1->isHidden()) ncbSearch->setFocus();
}

int TSearchPanel::chosenOption() const {
    // For a vehicle, when neither TSNVO nor TSImmat is checked the kind is TSClient's, the buyer.
    // For a customer, any other case means the telephone kind.
    if (!customerRecord())
        return TSNVO->isChecked() ? VehicleNumber : TSImmat->isChecked() ? VehicleImmat : VehicleBuyer;
    return TSImmat->isChecked()    ? CustomerImmat
           : TSClient->isChecked() ? CustomerName
           : TSMobile->isChecked() ? CustomerMobile
                                   : CustomerPhone;
}

void TSearchPanel::HttpGetSearchInfo(int extraRows) {
    app::FormState& s = F.State;
    QString text = ncbSearch->text();
    // Line breaks and tabs are dropped before the text is remembered or sent.
    text.remove(u'\r').remove(u'\n').remove(u'\t');
    SearchOption = chosenOption();
    // Each record kind remembers its own text and kind. Only vehicles remember the site and type
    // lists, which prepare restores.
    if (customerRecord()) {
        app::SetTagRegistry(QStringLiteral("svText2"), text);
        app::SetTagRegistry(QStringLiteral("svOpt2"), QString::number(SearchOption));
    } else {
        app::SetTagRegistry(QStringLiteral("svTypeVO"), ncbTypeVO->currentText());
        app::SetTagRegistry(QStringLiteral("svSite"), ncbSite->currentText());
        app::SetTagRegistry(QStringLiteral("svText1"), text);
        app::SetTagRegistry(QStringLiteral("svOpt1"), QString::number(SearchOption));
    }

    SearchRequest request;
    request.option = SearchOption;
    request.text = text;
    request.site = ncbSite->currentText();
    request.typeIndex = ncbTypeVO->currentIndex();
    request.exact = ExactSearch;
    request.withFirstName = SearchWithFirstName;
    if (const auto* firstName = F.findChild<QWidget*>(QStringLiteral("aCliPrenom")))
        request.firstName = platform::ControlText(firstName);
    request.preset = PresetSearch;
    // The remembered clause is sent only with a preset search.
    if (PresetSearch) request.whereClause = app::GetTagRegistry(QStringLiteral("WhereClause"));
    request.userConcession = s.UserConcession;
    SearchResultColumn = ResultColumn(SearchOption);
    LbSearch->setText(ExactSearch ? QStringLiteral("recherche exacte :") : QStringLiteral("à rechercher :"));
    // The first-name search holds for this one request only.
    SearchWithFirstName = false;

    // A new search starts at 50 rows; each click on the plus button adds 50, making 100, then 150.
    if (extraRows == 0) SearchMaxRows = 50;
    SearchMaxRows += extraRows;
    if (!F.Http().HttpExecute(SearchAddress(s.BaseHRef, SearchQuery(request), SearchMaxRows),
                              F.TempDir() + QStringLiteral("/XmlSInf.xml")))
        return;
    fillGrid();
}

void TSearchPanel::fillGrid() {
    const auto answer = server::LoadTextFile(F.TempDir() + QStringLiteral("/XmlSInf.xml"));
    if (!answer) return;
    server::TXml xml(*answer);
    QString rowCount, eof;
    server::XmlAttr(xml, QStringLiteral("RowCount"), rowCount);
    server::XmlAttr(xml, QStringLiteral("EOF"), eof);
    // EOF "0" means the server held back rows. The label then reads, for example, "50 premiers
    // enregistrements", and the plus button shows, except for a vehicle number search.
    const bool more = eof == u"0";
    JvXPBtnSearchPlus->setVisible(more && SearchOption != VehicleNumber);
    ncbLabel->setText(rowCount + (more ? QStringLiteral(" premiers enregistrements")
                                       : QStringLiteral(" enregistrements trouvés")));

    server::XmlSelect(xml, QStringLiteral("AXQueryS"));
    std::vector<SearchRow> rows;
    while (server::XmlNext(xml, QStringLiteral("AXQuery")) != 0)
        rows.push_back(SearchRowCells(xml, SearchOption, F.State.UserConcession, F.State.UserSite));
    SetSearchColumns(ngSearch, SearchOption);
    FillSearchGrid(ngSearch, rows, SearchResultColumn);
}

QString TSearchPanel::Cell(int row, int column) const {
    return SearchCell(ngSearch, row, column);
}

void TSearchPanel::ngSearchCellClick(int, int row) {
    openRow(row);
}

bool TSearchPanel::openRow(int row) {
    // Out of range returns false, so Next past the last row or Prev before the first does nothing.
    if (row < 0 || row >= ngSearch->rowCount()) return false;
    // What was typed into the record on screen must not be dropped by the reload. A new record is
    // not saved unasked: it may be the very duplicate of the customer the user is about to open.
    if (F.JvXPBtnSave->isEnabled()) {
        const QString question = QStringLiteral(
            "La nouvelle fiche n'est pas enregistrée.\r\nL'enregistrer avant d'ouvrir la fiche "
            "trouvée ?");
        if (!F.State.FlagNewEnreg && SaveChanges && !SaveChanges()) return false;
        if (F.State.FlagNewEnreg && ConfirmLeave && !ConfirmLeave(question, QStringLiteral("Recherche")))
            return false;
    }
    // The record id sits in the ngsIndex column. It goes to the customer id or the vehicle id,
    // depending on the record kind.
    const QString id = Cell(row, ngsIndex);
    if (customerRecord())
        F.SetIdClient(id);
    else
        F.SetIdTVO(id);
    F.State.FlagNewEnreg = false;
    if (Reload) Reload();
    enableWalk(row);
    return true;
}

void TSearchPanel::enableWalk(int row) {
    // With 5 rows, row 4 disables Next and row 0 disables Prev.
    F.JvXPNext->setEnabled(row < ngSearch->rowCount() - 1);
    F.JvXPPrev->setEnabled(row > 0);
}

void TSearchPanel::JvXPNextClick() {
    const int row = ngSearch->currentRow() + 1;
    // The row is selected only when it opened, so a cancelled save leaves the selection where it
    // was. With no current row (-1), Next opens row 0.
    if (openRow(row)) ngSearch->selectRow(row);
}

void TSearchPanel::JvXPPrevClick() {
    const int row = ngSearch->currentRow() - 1;
    if (openRow(row)) ngSearch->selectRow(row);
}

void TSearchPanel::ngSearchMouseMove(int row) {
    // Hovering selects a row and sets Next and Prev for it, but opens nothing.
    ngSearch->setFocus();
    if (row < 0) return;
    ngSearch->selectRow(row);
    enableWalk(row);
}

} // namespace search
