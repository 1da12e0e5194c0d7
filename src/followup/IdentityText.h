#pragma once
// The one-line identity of a customer: form of address, name in capitals, first name with a
// capital initial ("M. ABC Def").
#include <QString>

namespace followup {

QString IdentityText(const QString& civilite, const QString& nom, const QString& prenom);

} // namespace followup
