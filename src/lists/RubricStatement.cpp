/*
 * Builds the one SQL insert or delete statement for a ListRubrics, ListModels or ListVersions
 * entry from a RubricEntry. Values pass through the server's quoting helpers: Q gives a quoted
 * literal, while D gives text that is placed between the statement's own quotes.
 */
#include "RubricStatement.h"

#include "platform/AsciiCase.h"
#include "server/SqlLiterals.h"

namespace lists {
namespace {

// The result already carries its quotes, which is why the statements add none around Q.
QString Q(const QString& text) {
    return server::QuoteSqlText(text);
}
// The make goes between quotes of the statement itself, untrimmed, escaped as in Q.
QString D(const QString& text) {
    // An apostrophe is doubled, so "l'an" comes out as "l''an".
    return server::AddressText(text).replace(u'\'', QStringLiteral("''"));
}

} // namespace

QString RubricStatement(const RubricEntry& e, bool deletion) {
    // Upper-casing makes the table name match in any letter case.
    const QString table = platform::asciiUpper(e.RubricTable);
    if (table == u"LISTRUBRICS")
        return deletion ? QStringLiteral("Delete * From ListRubrics where RubricType='") + e.ListName +
                              QStringLiteral("' and RubricText=") + Q(e.Value)
                        : QStringLiteral("Insert into ListRubrics (RubricType, RubricIndex, RubricItem, "
                                         "RubricText) Values ('") +
                              e.ListName + QStringLiteral("', 0, '..' ,") + Q(e.Value) + u')';
    if (table == u"LISTMODELS")
        return deletion ? QStringLiteral("Delete * From ListModels where VMarque='") + D(e.Make) +
                              QStringLiteral("' and VModele=") + Q(e.Model)
                        : QStringLiteral("Insert into ListModels (VMarque, VModele) Values (") + Q(e.Make) +
                              QStringLiteral(", ") + Q(e.Model) + u')';
    if (table == u"LISTVERSIONS")
        return deletion
                   ? QStringLiteral("Delete * From ListVersions where VMarque='") + D(e.Make) +
                         QStringLiteral("' and VModele=") + Q(e.Model) + QStringLiteral(" and VVersion=") +
                         Q(e.Version) + QStringLiteral(" and VConcession=") + Q(e.Concession)
                   : QStringLiteral("Insert into ListVersions (VMarque, VModele, VVersion, VConcession) "
                                    "Values ('") +
                         D(e.Make) + QStringLiteral("', ") + Q(e.Model) + QStringLiteral(", ") +
                         Q(e.Version) + QStringLiteral(", ") + Q(e.Concession) + u')';
    return {};
}

} // namespace lists
