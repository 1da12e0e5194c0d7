#include "Identity.h"

#include "app/AxGarvex.h"
#include "followup/IdentityText.h"
#include "platform/Controls.h"
#include "platform/FormBuilder.h"

#include <QLineEdit>

namespace followup {

TIdentity::TIdentity(app::TAxGarvex& form)
    : F(form), aCliCivilite(platform::Require<QWidget>(form.Sheets[6], "aCliCivilite")),
      aCliNom(platform::Require<QWidget>(form.Sheets[6], "aCliNom")),
      aCliPrenom(platform::Require<QWidget>(form.Sheets[6], "aCliPrenom")) {}

void TIdentity::AttachHandlers() {
    platform::SetOnChange(aCliCivilite, [this](QWidget* sender) { aCliCiviliteChange(sender); });
    // The name and first name show in the header as they are typed.
    for (QWidget* name : {aCliNom, aCliPrenom})
        platform::SetOnChange(name, [this](QWidget* sender) {
            if (EditChange) EditChange(sender);
            if (!F.State.FlagLoading) ShowIdentity();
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
