/*
 * Builds the SQL that counts customers sharing a typed value: tClients is grouped by the checked
 * columns and only the group matching the value is kept.
 */
#include "DupCheck.h"

#include "platform/AsciiCase.h"
#include "server/SqlLiterals.h"

namespace search {
namespace {

// The value as it would be saved: a field of blanks is saved empty, so it is no value to count.
bool filled(const QString& text) {
    return !text.trimmed().isEmpty();
}

// For "Dupont" this gives "(CliNom=" + the quoted "DUPONT" + ")", with the value put in ASCII
// capitals.
QString equals(const char* column, const QString& value) {
    return u'(' + QLatin1String(column) + u'=' + server::QuoteSqlText(platform::asciiUpper(value)) + u')';
}

QString countQuery(const char* groupBy, const QString& having) {
    return QStringLiteral("select count(idClient) as cpt from tClients group by ") + QLatin1String(groupBy) +
           QStringLiteral(" having ") + having;
}

} // namespace

// An unknown kind or an empty checked field gives an empty query. For "Ident" only the last name
// must be filled; the first name is compared even when empty.
QString DupCountQuery(const QString& kind, const DupFields& f) {
    const struct {
        const char* kind;
        const char* column;
        const QString& value;
    } single[] = {
        {"Nom", "CliNom", f.nom}, {"Mobile", "CliMobile", f.mobile}, {"TelDom", "CliTelDom", f.telDom}};
    for (const auto& check : single)
        if (kind == QLatin1String(check.kind))
            return filled(check.value) ? countQuery(check.column, equals(check.column, check.value))
                                       : QString();
    if (kind == u"Ident" && filled(f.nom))
        return countQuery("CliNom, CliPrenom",
                          equals("CliNom", f.nom) + QStringLiteral(" and ") + equals("CliPreNom", f.prenom));
    return {};
}

} // namespace search
