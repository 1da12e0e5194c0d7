/*
 * The main window's constructor creates the controls from the form table and picks out each one by
 * its name. It styles them, then starts the 250 ms heartbeat on Timer1Timer and runs
 * ActiveFormCreate. Closing is put to the OnCloseQuery callback, and gaining activation runs
 * ActiveFormActivate. ProcessEvents lets repaints and timer ticks run during a request and counts
 * how deep these pumps are nested in m_pumpDepth. The destructor stops the heartbeat and hides the
 * window while its state still exists.
 */
#include "AxGarvex.h"

#include "app/FormTable.h"
#include "app/Shortcuts.h"
#include "platform/Controls.h"
#include "platform/FormBuilder.h"
#include "platform/Hints.h"
#include "server/Requests.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>

namespace app {

using platform::Require;

TAxGarvex::TAxGarvex(platform::Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), Dialogs(dialogs), m_http(std::make_unique<server::Requests>(*this)) {
    setObjectName(QStringLiteral("AxGarvex"));
    setWindowTitle(QStringLiteral("Saisie des Fiches Garvex & Kundor"));
    // buildForm must come first, because styleForm uses every control pointer that buildForm fills
    // in.
    buildForm();
    styleForm();
    Shortcuts = new TShortcuts(*this);
    Timer1 = new QTimer(this);
    // The timer is already running when ActiveFormCreate starts, as the header promises for a
    // window that is ready.
    Timer1->setInterval(TimerInterval);
    connect(Timer1, &QTimer::timeout, this, &TAxGarvex::Timer1Timer);
    Timer1->start();
    ActiveFormCreate();
}

TAxGarvex::~TAxGarvex() {
    // Hidden while the state exists: left to QWidget's destructor, hiding the window would let an
    // open grid editor commit its text, and the focus leave its control through the rooms'
    // filters, into a window half gone.
    Timer1->stop();
    hide();
}

void TAxGarvex::buildForm() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("FormClient"));
    setCentralWidget(client);
    // Each name that Require looks up below must match a row of MainFormTable, because the
    // controls exist only as the table creates them.
    platform::BuildControls(client, MainFormTable());
    setFixedSize(FormWidth, FormHeight);

    PanelWarning = Require<QFrame>(client, "PanelWarning");
    xcInfoNVO = Require<QLineEdit>(client, "xcInfoNVO");
    xcInfoTitre = Require<QLineEdit>(client, "xcInfoTitre");
    xcIdentity = Require<QLineEdit>(client, "xcIdentity");
    xcInfoField1 = Require<QLineEdit>(client, "xcInfoField1");
    xcInfoField2 = Require<QLineEdit>(client, "xcInfoField2");
    xcInfoField3 = Require<QLineEdit>(client, "xcInfoField3");
    JvXPBtnActualize = Require<QPushButton>(client, "JvXPBtnActualize");
    JvXPBtnSave = Require<QPushButton>(client, "JvXPBtnSave");
    JvXPBtnNewVO = Require<QPushButton>(client, "JvXPBtnNewVO");
    JvXPBtnSuppr = Require<QPushButton>(client, "JvXPBtnSuppr");
    JvXPBtnSweep = Require<QPushButton>(client, "JvXPBtnSweep");
    JvXPBtnPrint = Require<QPushButton>(client, "JvXPBtnPrint");
    JvXPBtnSearch = Require<QPushButton>(client, "JvXPBtnSearch");
    JvXPNext = Require<QPushButton>(client, "JvXPNext");
    JvXPPrev = Require<QPushButton>(client, "JvXPPrev");
    Tabs = Require<QTabWidget>(client, "Tabs");
    // The first nine pages of Tabs are kept in table order, Sheet01 to Sheet09, and the table
    // defines exactly nine sheets.
    for (int i = 0; i < 9; ++i)
        Sheets[i] = Tabs->widget(i);
    Panel1 = Require<QFrame>(client, "Panel1");
    PanelSplash = Require<QFrame>(client, "PanelSplash");
    Shape1 = Require<QFrame>(client, "Shape1");
    ImageSplash = Require<QLabel>(client, "ImageSplash");
    LbSplash = Require<QLabel>(client, "LbSplash");
    LbConcession = Require<QLabel>(client, "LbConcession");
    LbDebugInfo0 = Require<QLabel>(client, "LbDebugInfo0");
    LbDebugInfo1 = Require<QLabel>(client, "LbDebugInfo1");
    LbDebugInfo2 = Require<QLabel>(client, "LbDebugInfo2");
    LbDebugInfo3 = Require<QLabel>(client, "LbDebugInfo3");
    LbHttpRoot = Require<QLabel>(client, "LbHttpRoot");
    LbBaseHRef = Require<QLabel>(client, "LbBaseHRef");
    LbIdTVO = Require<QLabel>(client, "LbIdTVO");
    LbIDCustomer = Require<QLabel>(client, "LbIDCustomer");
    LbVersion = Require<QLabel>(client, "LbVersion");
    LbInfoTimer = Require<QLabel>(client, "LbInfoTimer");
    LbStatus = Require<QLabel>(client, "LbStatus");
}

namespace {

// The dealership logo shown on the splash for its own staff.
QPixmap dealershipLogo(QSize size) {
    // The logo starts transparent so that only the rounded rectangle shows, inset 2 px on each
    // side. The text is a third of the height tall: for the 300x150 image in the table, that is 50
    // px.
    QPixmap logo(size);
    logo.fill(Qt::transparent);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 40, 110));
    p.drawRoundedRect(logo.rect().adjusted(2, 2, -2, -2), 18, 18);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(size.height() / 3);
    f.setBold(true);
    f.setLetterSpacing(QFont::PercentageSpacing, 115);
    p.setFont(f);
    p.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("MERISCA"));
    return logo;
}

// Only the WindowText role of the widget's own palette changes, so the other colours stay as they
// are.
void setTextColor(QWidget* w, const QColor& color) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, color);
    w->setPalette(p);
}

} // namespace

void TAxGarvex::styleForm() {
    platform::SetColors(PanelWarning, QColor(200, 30, 30), Qt::white);
    PanelWarning->hide();

    QFont headerFont = font();
    headerFont.setPointSize(11);
    // The header edits are only for display. Their disabled colours are set to near-white and
    // near-black so the text stays readable instead of greyed out.
    for (QLineEdit* edit : {xcInfoNVO, xcInfoTitre, xcIdentity, xcInfoField1, xcInfoField2, xcInfoField3}) {
        edit->setEnabled(false);
        edit->setFont(headerFont);
        platform::SetDisabledColors(edit, QColor(246, 246, 246), QColor(20, 20, 20));
    }
    // xcIdentity covers the same span (x 8 to 452) as xcInfoNVO and xcInfoTitre together, so it is
    // hidden to let those two show.
    xcIdentity->hide();

    const std::pair<QPushButton*, QStyle::StandardPixmap> glyphs[] = {
        {JvXPBtnActualize, QStyle::SP_BrowserReload},
        {JvXPBtnSave, QStyle::SP_DialogSaveButton},
        {JvXPBtnNewVO, QStyle::SP_FileIcon},
        {JvXPBtnSuppr, QStyle::SP_TrashIcon},
        {JvXPBtnSweep, QStyle::SP_DialogResetButton},
        {JvXPBtnPrint, QStyle::SP_FileDialogDetailedView},
        {JvXPBtnSearch, QStyle::SP_FileDialogContentsView}};
    for (const auto& [button, glyph] : glyphs)
        button->setIcon(style()->standardIcon(glyph));
    // With TabFocus, a button can be reached by Tab, but a click does not take the focus away from
    // the control being edited.
    for (QPushButton* button : {JvXPBtnActualize, JvXPBtnSave, JvXPBtnNewVO, JvXPBtnSuppr, JvXPBtnSweep,
                                JvXPBtnPrint, JvXPBtnSearch, JvXPNext, JvXPPrev})
        button->setFocusPolicy(Qt::TabFocus);
    JvXPBtnSave->setEnabled(false);
    JvXPBtnSweep->hide();
    JvXPNext->setEnabled(false);
    JvXPPrev->setEnabled(false);

    Panel1->hide();
    platform::SetColors(PanelSplash, Qt::white, QColor(40, 40, 40));
    PanelSplash->setFrameShape(QFrame::StyledPanel);
    // The pixmap is drawn at the label's size from the table, so it fits the ImageSplash rectangle
    // exactly.
    ImageSplash->setPixmap(dealershipLogo(ImageSplash->size()));
    QFont big = font();
    big.setPointSize(36);
    big.setBold(true);
    LbConcession->setFont(big);
    LbConcession->setAlignment(Qt::AlignCenter);
    setTextColor(LbConcession, QColor(30, 60, 200));
    QFont splashFont = font();
    splashFont.setPointSize(12);
    LbSplash->setFont(splashFont);
    LbSplash->setAlignment(Qt::AlignCenter);
    // Shape1 is given the same red for both of its colours.
    platform::SetColors(Shape1, QColor(220, 30, 30), QColor(220, 30, 30));
    Shape1->hide();

    // Server texts may hold markup: the status labels show them as they are.
    for (QLabel* label : {LbDebugInfo0, LbDebugInfo1, LbDebugInfo2, LbDebugInfo3, LbHttpRoot, LbBaseHRef,
                          LbIdTVO, LbIDCustomer, LbVersion, LbInfoTimer, LbSplash, LbConcession, LbStatus})
        label->setTextFormat(Qt::PlainText);
    // LbDebugInfo0 and LbStatus share the rectangle at (8, 616): red is used for the warning line
    // and green for the status.
    LbDebugInfo0->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextColor(LbDebugInfo0, QColor(200, 0, 0));
    LbStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextColor(LbStatus, QColor(0, 100, 40));
    QFont small = font();
    small.setPointSize(8);
    for (QLabel* label : {LbDebugInfo1, LbDebugInfo2, LbDebugInfo3, LbHttpRoot, LbBaseHRef, LbIdTVO,
                          LbIDCustomer, LbVersion, LbInfoTimer}) {
        label->setFont(small);
        setTextColor(label, QColor(70, 70, 70));
    }
    // Of the small grey labels, only LbIdTVO, LbIDCustomer and LbVersion stay visible.
    for (QLabel* label : {LbDebugInfo1, LbDebugInfo2, LbDebugInfo3, LbHttpRoot, LbBaseHRef, LbInfoTimer})
        label->hide();
}

void TAxGarvex::ProcessEvents() {
    // The depth is raised around the pump so that code running inside it can tell that a request
    // is still going on.
    ++m_pumpDepth;
    // Clicks and keys wait until the request has ended; repaints and timer ticks go on.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    --m_pumpDepth;
}

void TAxGarvex::ActivateFirstWindow() {
    // Only the minimized flag is cleared, so a maximized or full-screen state is kept when the
    // window comes back.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void TAxGarvex::closeEvent(QCloseEvent* event) {
    // When no record form has set OnCloseQuery, the window closes without asking. When it returns
    // false, the event is ignored and the window stays open.
    if (OnCloseQuery && !OnCloseQuery())
        event->ignore();
    else
        QMainWindow::closeEvent(event);
}

void TAxGarvex::changeEvent(QEvent* event) {
    // The base handler runs first. ActiveFormActivate runs only when the window gains activation,
    // not when it loses it.
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) ActiveFormActivate();
}

} // namespace app
