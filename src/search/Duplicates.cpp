#include "Duplicates.h"

#include "app/AxGarvex.h"
#include "platform/Controls.h"
#include "platform/FormBuilder.h"
#include "record/Layout.h"
#include "search/DupCheck.h"
#include "search/SearchPanel.h"
#include "server/Requests.h"
#include "server/TagReader.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace search {
namespace {

QLineEdit* makeBox(QWidget* sheet, const char* name, int left, int top) {
    auto* box = new QLineEdit(QStringLiteral("??"), sheet);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(left, top, 30, 20);
    box->setAlignment(Qt::AlignCenter);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setCursor(Qt::PointingHandCursor);
    QPalette p = box->palette();
    p.setColor(QPalette::Text, Qt::magenta);
    box->setPalette(p);
    box->hide();
    return box;
}

} // namespace

TDuplicates::TDuplicates(app::TAxGarvex& form, TSearchPanel& panel, record::TLayout& layout)
    : F(form), m_panel(panel) {
    QWidget* sheet = form.Sheets[6];
    aCliNom = platform::Require<QWidget>(sheet, "aCliNom");
    aCliPrenom = platform::Require<QWidget>(sheet, "aCliPrenom");
    aCliMobile = platform::Require<QWidget>(sheet, "aCliMobile");
    aCliTelDom = platform::Require<QWidget>(sheet, "aCliTelDom");
    // Right beside their fields; the mobile's box ends where the SMS test button starts.
    DblNom = makeBox(sheet, "DblNom", 362, 47);
    DblIdent = makeBox(sheet, "DblIdent", 362, 65);
    DblMobile = makeBox(sheet, "DblMobile", 635, 30);
    DblTelDom = makeBox(sheet, "DblTelDom", 635, 50);
    m_checks = {{{"Nom", aCliNom, DblNom},
                 {"Ident", aCliPrenom, DblIdent},
                 {"Mobile", aCliMobile, DblMobile},
                 {"TelDom", aCliTelDom, DblTelDom}}};
    for (const Check& c : m_checks) {
        c.box->installEventFilter(this);
        // A memo takes its mouse events in its viewport.
        const auto* area = qobject_cast<QAbstractScrollArea*>(c.field);
        (area ? area->viewport() : c.field)->installEventFilter(this);
    }
    layout.LayoutFinished = [this, before = std::move(layout.LayoutFinished)] {
        if (before) before();
        for (const Check& c : m_checks)
            c.box->setVisible(F.State.FlagNewEnreg);
    };
    F.HttpGetDblInfo = [this] { HttpGetDblInfo(); };
}

TDuplicates::~TDuplicates() {
    F.HttpGetDblInfo = {};
}

const TDuplicates::Check* TDuplicates::checkOf(const QString& kind) const {
    for (const Check& c : m_checks)
        if (kind == QLatin1String(c.kind)) return &c;
    return nullptr;
}

bool TDuplicates::eventFilter(QObject* watched, QEvent* event) {
    for (const Check& c : m_checks) {
        if (watched == c.box) {
            // The box takes the press, so that the release comes back to it: that is its click.
            if (event->type() == QEvent::MouseButtonPress) return true;
            if (event->type() != QEvent::MouseButtonRelease) return false;
            if (c.box->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
                DblClick(c.box);
            return true;
        }
        if (event->type() == QEvent::MouseButtonDblClick &&
            (watched == c.field || watched->parent() == c.field)) { // aCliNomDblClick and its siblings
            c.box->show();
            setDblChange(QLatin1String(c.kind));
            return false;
        }
    }
    return false;
}

void TDuplicates::setDblChange(const QString& kind) {
    DupCheckKind = kind;
    F.State.DupCheckCountdown = 4;
}

void TDuplicates::HttpGetDblInfo() {
    const Check* check = checkOf(DupCheckKind);
    if (!check) return;
    const QString query =
        DupCountQuery(DupCheckKind, {platform::ControlText(aCliNom), platform::ControlText(aCliPrenom),
                                     platform::ControlText(aCliMobile), platform::ControlText(aCliTelDom)});
    // A hidden box asks nothing: on a stored customer the user double-clicks the field first.
    if (query.isEmpty() || check->box->isHidden()) return;
    const QString file = F.TempDir() + QStringLiteral("/XmlSDbl.xml");
    // The count comes a second after the typing, unasked: a refusal the user has still to read
    // (a save stopped for a missing field, say) stays on the warning line when it succeeds.
    const QString unread = F.WarningLine();
    if (!F.Http().HttpExecute(F.State.BaseHRef + QStringLiteral("AxQuery?XMLC_OutputFormat=XML&SQL=") + query,
                              file))
        return;
    if (!unread.isEmpty()) F.SetWarningLine(unread);
    const auto answer = server::LoadTextFile(file);
    if (!answer) return;
    server::TXml xml(*answer);
    // No row (nobody has that value) reads as an empty count.
    server::XmlSelect(xml, QStringLiteral("AXQuery"));
    check->box->setText(server::XmlValue(xml, QStringLiteral("cpt")));
}

void TDuplicates::DblClick(QLineEdit* box) {
    const bool like = F.Dialogs.CtrlHeld();
    // The panel opens ready for this record's kind; when it is already open it stays open.
    if (!F.Panel1->isHidden()) m_panel.JvXPBtnSearchClick();
    m_panel.JvXPBtnSearchClick();
    if (box == DblMobile)
        m_panel.BtnActivate(m_panel.TSLbMobile, m_panel.TSMobile);
    else if (box == DblTelDom)
        m_panel.BtnActivate(m_panel.TSLbTelephone, m_panel.TSTelephone);
    else
        m_panel.BtnActivate(m_panel.TSLbClient, m_panel.TSClient);
    m_panel.ExactSearch = !like;
    if (box == DblNom || box == DblIdent) m_panel.SearchWithFirstName = box == DblIdent;
    const QWidget* field = box == DblMobile ? aCliMobile : box == DblTelDom ? aCliTelDom : aCliNom;
    m_panel.ncbSearch->setText(platform::ControlText(field));
    // The search is on this value, not on the remembered clause Ctrl would otherwise ask for.
    m_panel.PresetSearch = false;
    F.State.SearchCountdown = 1;
}

} // namespace search
