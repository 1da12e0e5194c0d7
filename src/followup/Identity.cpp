/*
 * Keeps the customer's identity line and the window caption up to date. It forwards each change of
 * the identity's contact fields to the record form's change tracking, to the header fields and to
 * the duplicate check. The constructor finds six controls on sheet 6 and styles that sheet's
 * controls. AttachHandlers then installs change handlers that read the std::function callbacks
 * only when a change occurs, so the callbacks may be assigned before or after it.
 */
#include "Identity.h"

#include "app/AxGarvex.h"
#include "followup/IdentityText.h"
#include "platform/Controls.h"
#include "platform/FormBuilder.h"
#include "record/SheetTables.h"

#include <QLineEdit>

namespace followup {
namespace {

// The identity controls' own look: their font, the lengths the form gives when the descriptors give
// none, and the birth date's light yellow.
void styleControls(QWidget* sheet) {
    // Every control listed for sheet 6 gets the Comic Sans MS family while keeping its own size
    // and style.
    for (const platform::ControlRow& row : record::SheetTable(6)) {
        QWidget* control = platform::Require<QWidget>(sheet, row.name);
        QFont font = control->font();
        font.setFamilies({QStringLiteral("Comic Sans MS")});
        control->setFont(font);
    }
    for (const char* name : {"aCliCP", "aCliVille"})
        platform::SetTypingLimit(platform::Require<QLineEdit>(sheet, name), 5);
    QWidget* birthDate = platform::Require<QWidget>(sheet, "aCliDateNaissance");
    QPalette p = birthDate->palette();
    p.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xC0));
    birthDate->setPalette(p);
}

} // namespace

TIdentity::TIdentity(app::TAxGarvex& form)
    : F(form), aCliCivilite(platform::Require<QWidget>(form.Sheets[6], "aCliCivilite")),
      aCliNom(platform::Require<QWidget>(form.Sheets[6], "aCliNom")),
      aCliPrenom(platform::Require<QWidget>(form.Sheets[6], "aCliPrenom")),
      aCliEmail(platform::Require<QWidget>(form.Sheets[6], "aCliEmail")),
      aCliMobile(platform::Require<QWidget>(form.Sheets[6], "aCliMobile")),
      aCliTelDom(platform::Require<QWidget>(form.Sheets[6], "aCliTelDom")) {
    styleControls(form.Sheets[6]);
}

void TIdentity::AttachHandlers() {
    platform::SetOnChange(aCliCivilite, [this](QWidget* sender) { aCliCiviliteChange(sender); });
    // The header shows these fields as they are typed, and the duplicate check looks for the
    // typed value among the other customers once the typing pauses.
    const auto hook = [](const std::function<void()>& header) {
        // Captures the member callback by reference, so a callback assigned after AttachHandlers
        // is still used; an unassigned one is skipped.
        return [&header] {
            if (header) header();
        };
    };
    const auto identity = [this] { ShowIdentity(); };
    const struct {
        QWidget* field;
        std::function<void()> header;
        const char* dupKind;
    } contacts[] = {{aCliNom, identity, "Nom"},
                    {aCliPrenom, identity, "Ident"},
                    {aCliEmail, hook(setInfoField1), nullptr},
                    {aCliMobile, hook(setInfoField2), "Mobile"},
                    {aCliTelDom, hook(setInfoField3), "TelDom"}};
    for (const auto& c : contacts)
        platform::SetOnChange(c.field, [this, header = c.header, kind = c.dupKind](QWidget* sender) {
            // The change is recorded even while a record loads; only the header update and the
            // duplicate check wait for loading to finish.
            if (EditChange) EditChange(sender);
            if (F.State.FlagLoading) return;
            header();
            // The e-mail has no kind, so its changes never reach the duplicate check.
            if (kind && setDblChange) setDblChange(QLatin1String(kind));
        });
}

void TIdentity::ShowIdentity() {
    const QString t = IdentityText(platform::ControlText(aCliCivilite), platform::ControlText(aCliNom),
                                   platform::ControlText(aCliPrenom));
    F.xcIdentity->setText(t);
    F.setWindowTitle(QStringLiteral("KundorII - ") + t);
}

void TIdentity::aCliCiviliteChange(QWidget* sender) {
    if (CBoxChange) CBoxChange(sender);
    if (!F.State.FlagLoading) ShowIdentity();
}

} // namespace followup
