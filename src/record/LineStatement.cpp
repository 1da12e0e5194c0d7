/*
 * Builds the SQL for one grid line from columns 1 to 10, skipping those without a field name. Each
 * changed value becomes a column, a value and an assignment, with an emptied value written as
 * NULL; the first unchanged column becomes the key condition, using isNull for an empty original.
 * The context's Delete or Insert flag picks the statement kind; otherwise it is an UPDATE.
 */
#include "LineStatement.h"

#include "record/PageStatement.h"

#include <QStringList>

namespace record {

LineStatement BuildLineStatement(const TsLine& line, const LineStatementContext& c) {
    LineStatement result;
    QStringList names, values, assignments;
    QString condition;
    for (int column = 1; column <= 10; ++column) {
        const TsDesc& d = line.Col(column);
        if (d.FieldName.isEmpty()) continue;
        // Column 1 never counts here; with columns 2 and 3 both empty, MissingCol is 2, the first
        // one found.
        if (d.CurValue.isEmpty() && result.MissingCol == 0 && column > 1) result.MissingCol = column;
        if (d.CurValue != d.OrigValue) {
            const QString value =
                d.CurValue.isEmpty() ? QStringLiteral("NULL") : SqlLiteral(d.tInfo, d.CurValue);
            names << d.FieldName;
            values << value;
            assignments << d.FieldName + u'=' + value;
        } else if (condition.isEmpty()) {
            condition = u'(' +
                        (d.OrigValue.isEmpty() ? QStringLiteral("isNull(") + d.FieldName + u')'
                                               : d.FieldName + u'=' + SqlLiteral(d.tInfo, d.OrigValue)) +
                        u')';
        }
    }
    if (c.Delete) {
        if (!condition.isEmpty())
            result.Sql = QStringLiteral("Delete * from ") + c.Table + QStringLiteral(" where ") + condition;
    } else if (c.Insert) {
        // The parent's id is written as given, and the row's own id is left to the server as
        // :NewID.
        if (!names.isEmpty())
            result.Sql = QStringLiteral("Insert into ") + c.Table + QStringLiteral(" (") + names.join(u',') +
                         QStringLiteral(", ") + c.ParentField + QStringLiteral(", ") + c.IdField +
                         QStringLiteral(" ) Values (") + values.join(u',') + QStringLiteral(", ") +
                         c.ParentId + QStringLiteral(", :NewID)");
    } else if (!assignments.isEmpty() && !condition.isEmpty()) {
        result.Sql = QStringLiteral("Update ") + c.Table + QStringLiteral(" set ") + assignments.join(u',') +
                     QStringLiteral(" where ") + condition;
    }
    return result;
}

} // namespace record
