/*
 * Joins the form of address, the ASCII-upper-cased name and the first name with only its first
 * letter upper-cased, adding a space after each non-empty part: "M.", "dupont", "jEAN" gives "M.
 * DUPONT Jean".
 */
#include "IdentityText.h"

#include "platform/AsciiCase.h"

namespace followup {

QString IdentityText(const QString& civilite, const QString& nom, const QString& prenom) {
    QString t = civilite;
    if (!t.isEmpty()) t += u' ';
    t += platform::asciiUpper(nom);
    if (!t.isEmpty()) t += u' ';
    return t + platform::asciiUpper(QStringView(prenom).left(1)) +
           platform::asciiLower(QStringView(prenom).mid(1));
}

} // namespace followup
