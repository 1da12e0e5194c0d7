#include "DateChecks.h"

#include "app/AxGarvex.h"
#include "platform/Controls.h"
#include "platform/FormBuilder.h"
#include "platform/Widgets.h"
#include "record/ChangeTracker.h"
#include "record/EntryCheck.h"
#include "record/Header.h"
#include "record/InputRules.h"
#include "record/TypedEntry.h"

#include <QLabel>

namespace record {

// Where a date's limit comes from.
enum class Bound {
    None,
    ServerNow,    // the server's date of the load
    RecordStart,  // LimiteDateDeb
    RecordEnd,    // LimiteDateFin
    Adult,        // today, 18 years back
    VehicleStart, // the customer vehicle's order date, or its first registration
};

struct TDateChecks::DateField {
    int sheet;
    const char* name;
    Bound lower, upper;
};

namespace {

constexpr TDateChecks::DateField kDateFields[] = {
    {0, "cMEC", Bound::None, Bound::ServerNow},
    {1, "cVDMEC", Bound::None, Bound::ServerNow},
    {2, "cVNMEC", Bound::None, Bound::ServerNow},
    {0, "cDateEntree", Bound::RecordStart, Bound::RecordEnd},
    {0, "cDateOrdre", Bound::RecordStart, Bound::RecordEnd},
    {2, "cVNDateOrdre", Bound::RecordStart, Bound::RecordEnd},
    {0, "cDateValidationGarantie", Bound::RecordStart, Bound::RecordEnd},
    {0, "cDateLivraison", Bound::RecordStart, Bound::RecordEnd},
    {2, "cVNDateLivraison", Bound::RecordStart, Bound::RecordEnd},
    {0, "cDatePresFinancement", Bound::RecordStart, Bound::RecordEnd},
    {2, "cVNDatePresFinancement", Bound::RecordStart, Bound::RecordEnd},
    {0, "cDatePaiement", Bound::RecordStart, Bound::RecordEnd},
    {2, "cVNDatePaiement", Bound::RecordStart, Bound::RecordEnd},
    {2, "cVNDateAnnulation", Bound::RecordStart, Bound::RecordEnd},
    {0, "cDateDisponibilite", Bound::ServerNow, Bound::None},
    {2, "cVNDateDisponibilite", Bound::ServerNow, Bound::None},
    {2, "cVNDateLivrMaxi", Bound::ServerNow, Bound::None},
    {7, "vMEC", Bound::None, Bound::ServerNow},
    {7, "vDateOrdre", Bound::None, Bound::ServerNow},
    {7, "vDateLastSAV", Bound::None, Bound::ServerNow},
    {7, "vDateNextSAV", Bound::ServerNow, Bound::None},
    {7, "vDateFinGarantie", Bound::VehicleStart, Bound::None},
    {7, "vDateFinFinancement", Bound::VehicleStart, Bound::None},
    {6, "aCliDateNaissance", Bound::None, Bound::Adult},
};

// The text of a date control, without the empty mask of a date picker.
QString dateText(const QWidget* control) {
    QString text = platform::ControlText(control);
    if (text == platform::TDatePicker::EmptyText) text.clear();
    return text;
}

} // namespace

TDateChecks::TDateChecks(app::TAxGarvex& form, TChangeTracker& changes, TEntryCheck& entryCheck,
                         THeader& header)
    : QObject(&form), F(form), m_changes(changes), m_entryCheck(entryCheck), m_header(header) {
    m_cVNDateUpdateCde = named(2, "cVNDateUpdateCde");
    m_cVNDateAchat = platform::Require<QWidget>(form.Sheets[2], "PanelCompta")
                         ->findChild<QWidget*>(QStringLiteral("cVNDateAchat"), Qt::FindDirectChildrenOnly);
    m_vDateOrdre = named(7, "vDateOrdre");
    m_vMEC = named(7, "vMEC");
    m_lbDateFabrication = platform::Require<QLabel>(form.Sheets[2], "LbDateFabrication");
    m_lbDateFabrication->hide();
    for (const DateField& f : kDateFields)
        m_entryCheck.Watch(named(f.sheet, f.name));
    m_entryCheck.OnExit = [this](QWidget* edit) { exit(edit); };
    attachHandlers();
}

QWidget* TDateChecks::named(int sheet, const char* name) const {
    return platform::Require<QWidget>(F.Sheets[sheet], name);
}

void TDateChecks::attachHandlers() {
    const auto attach = [this](int sheet, std::initializer_list<const char*> names,
                               std::function<void(QWidget*)> handler) {
        for (const char* name : names)
            platform::SetOnChange(named(sheet, name), handler);
    };
    // While a record is laid out the header and the order's dates wait for the end of the pass.
    const auto loading = [this] { return F.State.FlagLoading; };
    attach(0, {"cDateEntree", "cDateOrdre"}, [this, loading](QWidget* sender) {
        m_changes.EditChange(sender);
        if (!loading()) m_header.setInfoField3();
    });
    attach(2, {"cVNDateOrdre", "cVNMEC"}, [this, loading](QWidget* sender) {
        m_changes.EditChange(sender);
        if (!loading()) m_header.setInfoField3();
    });
    attach(2, {"cVNStatutVN"}, [this, loading](QWidget* sender) {
        cVNControlChange(sender);
        if (!loading()) m_header.setInfoField3();
    });
    attach(2, {"cVNDateCdeVW", "cVNDateDebutGarantie"},
           [this](QWidget* sender) { cVNControlChange(sender); });
    attach(2, {"cVNDateFabrication"}, [this](QWidget* sender) {
        cVNControlChange(sender);
        m_lbDateFabrication->setText(WeekCode(dateText(sender)));
        m_lbDateFabrication->show();
    });
    attach(2, {"cVNDateFacture"}, [this, loading](QWidget* sender) {
        cVNControlChange(sender);
        if (loading()) return;
        m_header.setInfoField3();
        if (UpdateDateEcheanceTresorerie) UpdateDateEcheanceTresorerie();
        // The purchase date follows the invoice date, and the purchase handler the other way round.
        const QString invoice = dateText(sender);
        if (m_cVNDateAchat && dateText(m_cVNDateAchat) != invoice && TypedDate(invoice) != 0)
            platform::SetControlText(m_cVNDateAchat, invoice);
    });
}

void TDateChecks::cVNControlChange(QWidget* sender) {
    const TsDesc* desc = BoundDescriptor(F.State.Pages, sender);
    if (!desc) return;
    if (desc->tControl == 109)
        m_changes.EditChange(sender);
    else if (CBoxChange)
        CBoxChange(sender);
    const auto& s = F.State;
    // Nothing is dated while the record is laid out, nor without the server's date.
    if (s.FlagLoading || s.ServerNow == 0) return;
    if (desc->CurValue != desc->OrigValue)
        platform::SetControlText(m_cVNDateUpdateCde, platform::DateToStr(s.ServerNow));
}

TDateChecks::Limits TDateChecks::limitsOf(const DateField& field) const {
    const auto& s = F.State;
    const auto value = [&](Bound b) -> platform::TDateTime {
        switch (b) {
        case Bound::None:
            return 0;
        case Bound::ServerNow:
            return s.ServerNow;
        case Bound::RecordStart:
            return s.LimiteDateDeb;
        case Bound::RecordEnd:
            return s.LimiteDateFin;
        case Bound::Adult: {
            const QDate adult = platform::ToQDateTime(platform::Date()).date().addYears(-18);
            return platform::EncodeDate(adult.year(), adult.month(), adult.day());
        }
        case Bound::VehicleStart: {
            const platform::TDateTime order = TypedDate(dateText(m_vDateOrdre));
            return order != 0 ? order : TypedDate(dateText(m_vMEC));
        }
        }
        return 0;
    };
    return {value(field.lower), value(field.upper)};
}

void TDateChecks::exit(QWidget* control) {
    for (const DateField& f : kDateFields)
        if (control->objectName() == QLatin1String(f.name) && control->parentWidget() == F.Sheets[f.sheet]) {
            const Limits limits = limitsOf(f);
            TestDateChange(control, limits.lower, limits.upper);
            return;
        }
}

bool TDateChecks::RefusedBeforeSave(int sheet) {
    for (const DateField& f : kDateFields) {
        if (f.sheet != sheet) continue;
        QWidget* control = named(f.sheet, f.name);
        const TsDesc* desc = BoundDescriptor(F.State.Pages, control);
        // An unchanged date is never refused, and an emptied one breaks no limit: it is stored empty.
        if (!desc || TypedText(*desc) == desc->OrigValue || platform::StrToDateDef(TypedValue(*desc), 0) == 0)
            continue;
        const Limits limits = limitsOf(f);
        if (TestDateChange(control, limits.lower, limits.upper)) return true;
    }
    return false;
}

bool TDateChecks::TestDateChange(QWidget* control, platform::TDateTime lower, platform::TDateTime upper) {
    F.WriteTrace(QStringLiteral("dans TestDateChange, nom du champ : ") + control->objectName());
    TsDesc* desc = BoundDescriptor(F.State.Pages, control);
    // The date as it would be stored ("1_/6_/26__" is the 1st of June 2026), not the mask's text.
    const QString text = desc ? TypedValue(*desc) : dateText(control);
    const platform::TDateTime d = platform::StrToDateDef(text, 0);
    // Only a date of the record is refused, and always with its message: the user is never held in
    // a field without being told why. No date (an emptied field) breaks no limit, it is stored as
    // no date; a text that is no date was refused with its reason before the limits are looked
    // at; a loaded date is never refused, even when today's limits would; a field bound to no
    // value is never stored.
    const bool outOfRange = desc && d != 0 && text != desc->OrigValue &&
                            ((lower != 0 && d < lower) || (upper != 0 && d > upper));
    if (outOfRange) {
        F.Dialogs.MessageBox(DateLimitMessage(FieldCaption(*desc), lower, upper),
                             QStringLiteral("Contrôle de la date saisie"));
        platform::SetControlText(control, desc->OrigValue);
    }
    m_changes.EditChange(control);
    if (outOfRange) m_entryCheck.ReturnFocus(control);
    return outOfRange;
}

} // namespace record
