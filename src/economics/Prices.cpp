/*
 * Keeps the computed price fields of the used-vehicle and order sheets in step with what is typed.
 * Change handlers first record the edit through EditChange or CBoxChange, then recompute the
 * margins, the order's balance, or its treasury and settlement dates, each written back to a
 * read-only field. UpdateTVAetMarges also refreshes the balance and the dates first, and reads the
 * refurbishment total from the form state. The accounting panel's title label toggles the panel's
 * height through an event filter. UpdateGarantieRights enables the warranty fields according to
 * the record's rights.
 */
#include "Prices.h"

#include "app/AxGarvex.h"
#include "economics/Margins.h"
#include "economics/Treasury.h"
#include "lists/ReferenceLists.h"
#include "platform/Controls.h"
#include "platform/DelphiNumbers.h"
#include "platform/FormBuilder.h"
#include "record/Rights.h"
#include "record/TypedEntry.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <utility>

namespace economics {

namespace {

// Sheets of the used vehicle and of the order (whose accounting panel holds the purchase dates).
constexpr int VO = 0, VN = 2;

} // namespace

TPrices::TPrices(app::TAxGarvex& form)
    : QObject(&form), F(form), m_panelCompta(platform::Require<QWidget>(form.Sheets[VN], "PanelCompta")),
      m_lbPanelCompta(platform::Require<QWidget>(m_panelCompta, "LbPanelCompta")),
      m_unfoldedHeight(m_panelCompta->height()) {
    m_lbPanelCompta->setCursor(Qt::PointingHandCursor);
    m_lbPanelCompta->installEventFilter(this);
    // What is recomputed from the other figures takes no typing: a typed value would be replaced
    // at the next load or change, so the screen would show what is not stored.
    for (const auto& [sheet, name] : {std::pair{VO, "ccTVA"},
                                      {VO, "cMBrute"},
                                      {VO, "cTotFrevo"},
                                      {VO, "cMNette"},
                                      {VN, "cVNSolde"},
                                      {VN, "cVNDateEchTresorerie"},
                                      {VN, "cVNDateEchReglement"}})
        if (auto* edit = qobject_cast<QLineEdit*>(named(sheet, name))) edit->setReadOnly(true);
}

bool TPrices::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_lbPanelCompta && event->type() == QEvent::MouseButtonRelease) LbPanelComptaClick();
    // Returning false lets the label handle the release as well.
    return false;
}

void TPrices::LbPanelComptaClick() {
    constexpr int folded = 25;
    const QRect g = m_panelCompta->geometry();
    const int height = g.height() != folded ? folded : m_unfoldedHeight;
    // QRect's bottom is y + height - 1, so the bottom edge stays put: a panel at y 100 with height
    // 200 folds to y 275, height 25, and unfolds back to y 100.
    m_panelCompta->setGeometry(g.x(), g.bottom() + 1 - height, g.width(), height);
}

QWidget* TPrices::named(int sheet, const char* name) const {
    return F.Sheets[sheet]->findChild<QWidget*>(QString::fromLatin1(name));
}

// A typed amount as the field stores it ("12 500" is 12500); anything else counts as 0.
double TPrices::amount(int sheet, const char* name) const {
    const QWidget* w = named(sheet, name);
    // A control absent from the sheet counts as 0, as a refused entry does.
    if (!w) return 0;
    const record::TypedEntry typed = record::ReadTypedEntry(5, platform::ControlText(w));
    return typed.Accepted ? typed.Value.toDouble() : 0.0;
}

double TPrices::date(int sheet, const char* name) const {
    const QWidget* w = named(sheet, name);
    return w ? record::TypedDate(platform::ControlText(w)) : 0;
}

void TPrices::show(int sheet, const char* name, const QString& text) {
    if (QWidget* w = named(sheet, name)) platform::SetComputedText(w, text);
}

void TPrices::UpdateTVAetMarges() {
    const app::FormState& s = F.State;
    // Nothing is computed while a record is being laid out.
    if (s.FlagLoading) return;
    UpdateSoldeVN();
    UpdateDateEcheanceTresorerie();
    MarginInputs in;
    QString frevo = s.RecordFrevo;
    // The total may carry the thousands blanks the grid shows, so "12 500.50" reads as 12500.50;
    // anything unreadable counts as 0.
    frevo.remove(u' ');
    if (!platform::TryStrToFloat(frevo, in.Frevo)) in.Frevo = 0;
    show(VO, "cTotFrevo", platform::FormatAmount(in.Frevo));
    auto* mode = qobject_cast<QComboBox*>(named(VO, "cModeTVA"));
    // Without VAT modes the margins keep their previous values; only the refurbishment total has
    // been refreshed.
    if (!mode || mode->count() == 0) return;
    // The list index is 0-based and MarginInputs' mode is 1-based, so the second entry, mode 2,
    // computes margins before tax.
    in.Mode = mode->currentIndex() + 1;
    in.PrixVente = amount(VO, "cPrixVente");
    in.PrixReprise = amount(VO, "cPrixReprise");
    in.TPVO = amount(VO, "cTPVO");
    in.PrixGarantie = amount(VO, "cPrixGarantie");
    in.VatRate = s.TauxTVA;
    // With a sale price of 12000, a trade-in of 10000 and a rate of 20 outside mode 2, the
    // contained VAT is 2000 / 1.2 × 0.2 = 333.33, and the gross margin is 2000 + TPVO − 333.33.
    const Margins m = ComputeMargins(in);
    show(VO, "ccTVA", platform::FormatAmount(m.Tva));
    show(VO, "cMBrute", platform::FormatAmount(m.Brute));
    show(VO, "cMNette", platform::FormatAmount(m.Nette));
}

void TPrices::UpdateSoldeVN() {
    const double balance = amount(VN, "cVNPrixVente") - amount(VN, "cVNVFinancement") -
                           amount(VN, "cVNReprPrix") - amount(VN, "cVNMontantAcompte");
    show(VN, "cVNSolde", platform::FormatAmount(balance));
}

void TPrices::UpdateDateEcheanceTresorerie() {
    const app::FormState& s = F.State;
    if (s.FlagLoading) return;
    TreasuryDates d;
    d.Livraison = date(VN, "cVNDateLivraison");
    d.Disponibilite = date(VN, "cVNDateDisponibilite");
    d.DeclareLivre = date(VN, "cVNDateDeclareLivre");
    d.Echeance = date(VN, "cVNDateEcheance");
    d.Achat = date(VN, "cVNDateAchat");
    // A zero day count means no date and shows as an empty field.
    const auto dateText = [](TDateTime t) { return t == 0 ? QString() : platform::DateToStr(t); };
    show(VN, "cVNDateEchTresorerie", dateText(TreasuryDate(d)));
    const std::optional<QStringList> delays =
        lists::LoadInfoNxList(s.XmlEquip, QStringLiteral("TypeFinancementDelai"), s.CurrentSite);
    const QWidget* type = named(VN, "cVNTypeFinancement");
    const QWidget* destination = named(VN, "cVNDestination");
    show(VN, "cVNDateEchReglement",
         dateText(SettlementDate(d.Delivery(), delays ? &*delays : nullptr,
                                 type ? platform::ControlText(type) : QString(),
                                 destination ? platform::ControlText(destination) : QString())));
}

void TPrices::UpdateGarantieRights() {
    const app::FormState& s = F.State;
    // Accounting rights allow editing outright. Sales rights allow it only while the warranty has
    // no validation date, or while the field holding that date is absent.
    bool allowed = record::GetDataRights(s.XmlRecord, s.RecordInScope, QStringLiteral(";COMPTA;"));
    if (!allowed && record::GetDataRights(s.XmlRecord, s.RecordInScope, QStringLiteral(";SVO;RVO;"))) {
        const QWidget* validation = named(VO, "cDateValidationGarantie");
        allowed = !validation || record::ReadTypedEntry(1, platform::ControlText(validation)).Value.isEmpty();
    }
    for (const char* name : {"cTypeGarantie", "cDureeGarantie", "cPrixGarantie", "cMtComIntermediaire"}) {
        QWidget* w = named(VO, name);
        if (!w) continue;
        w->setEnabled(allowed);
        platform::SetFieldColors(w, allowed, 0, 0);
    }
}

void TPrices::AttachHandlers() {
    const auto attach = [this](int sheet, std::initializer_list<const char*> names, bool list,
                               std::function<void()> then) {
        for (const char* name : names)
            if (QWidget* w = named(sheet, name))
                platform::SetOnChange(w, [this, list, then](QWidget* sender) {
                    // A list control reports through CBoxChange and any other control through
                    // EditChange; either may be unset.
                    const auto& record = list ? CBoxChange : EditChange;
                    if (record) record(sender);
                    // While a record is laid out its figures wait for the end of the pass.
                    if (!F.State.FlagLoading) then();
                });
    };
    const auto margins = [this] { UpdateTVAetMarges(); };
    const auto balance = [this] { UpdateSoldeVN(); };
    const auto dates = [this] { UpdateDateEcheanceTresorerie(); };
    attach(VO, {"cModeTVA"}, true, margins);
    attach(7, {"vTypeVO"}, true, margins); // the customer vehicle's kind recomputes as the VAT mode does
    attach(VO,
           {"cPrixVente", "cPrixReprise", "cPrixGarantie", "cTPVO", "cVFinancement", "cMontantReprise",
            "cMtComIntermediaire", "cMtComVendeur", "cComFinPrevue", "cComFinRecue"},
           false, margins);
    attach(1, {"cVDPrixVente", "cVDPrixCatalogue"}, false, margins);
    attach(VN, {"cVNComFinPrevue", "cVNComFinRecue", "cVNPrixCatalogue"}, false, margins);
    // Amounts of the order change only its balance, not the used vehicle's margins.
    attach(VN, {"cVNReprPrix", "cVNPrixVente", "cVNVFinancement", "cVNMontantAchat", "cVNMontantAcompte"},
           false, balance);
    attach(VN,
           {"cVNDateEcheance", "cVNDateRecFinancement", "cVNDateRecPaiement", "cVNDateDeclareLivre",
            "cVNDateDisponibilite", "cVNDateLivraison"},
           false, dates);
    // The purchase situation, financing type and destination feed the treasury and settlement
    // dates.
    attach(VN, {"cVNSituationAchat", "cVNTypeFinancement", "cVNDestination"}, true, dates);
    attach(VN, {"cVNDateAchat"}, false, [this] {
        UpdateDateEcheanceTresorerie();
        if (setInfoField3) setInfoField3();
        // The invoice date follows the purchase date, and the invoice handler the other way round.
        QWidget* invoice = named(VN, "cVNDateFacture");
        QWidget* purchase = named(VN, "cVNDateAchat");
        const QString text = platform::ControlText(purchase);
        // The date is copied only when it differs and reads as a date, so when the invoice handler
        // copies back, the texts already match and the exchange stops here.
        if (invoice && platform::ControlText(invoice) != text && record::TypedDate(text) != 0)
            platform::SetControlText(invoice, text);
    });
}

} // namespace economics
