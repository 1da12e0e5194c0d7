/*
 * Turns the changed descriptors of the record's pages into SQL text. collectChanges walks a page's
 * descriptors in order: those before the first one with a value control give the key condition,
 * and the rest give the changed columns, values and assignments. BuildPageStatement makes an
 * UPDATE keyed by those conditions, or for an insert passes the columns to insertStatement, which
 * adds the ids and owner the context calls for. BuildRecordInsert gathers several pages into one
 * INSERT.
 */
#include "PageStatement.h"

#include "platform/AsciiCase.h"
#include "platform/DelphiDate.h"
#include "server/SqlLiterals.h"

namespace record {

bool IsSkippedField(const TsDesc& desc) {
    // Names and rights tags are compared upper-cased, so case does not matter. A FREVO field
    // cleared from 0.00 is left out, and so is any descriptor with an XmlTag.
    const QString name = platform::asciiUpper(desc.FieldName);
    return name.contains(QStringLiteral("FDM")) ||
           (name.startsWith(QStringLiteral("FREVO")) && desc.OrigValue == u"0.00" &&
            desc.CurValue.isEmpty()) ||
           platform::asciiUpper(desc.RightsTag).contains(QStringLiteral("READONLY")) ||
           !desc.XmlTag.isEmpty();
}

QString SqlLiteral(int tInfo, const QString& value) {
    // Only tInfo 1, 2 and 5 are formatted; any other value goes into the statement unchanged.
    switch (tInfo) {
    case 1:
        return server::SqlDateText(value);
    case 2:
        return server::QuoteSqlText(value);
    case 5:
        return server::SqlFloatText(value);
    default:
        return value;
    }
}

QString StatementTable(const TsPages& pages, int page) {
    // Page 8 has a table of its own, and every other page writes page 0's table, bracketed when
    // its name holds a blank.
    const QString table = page == 8 ? QStringLiteral("TVehiclesKundor") : pages[0].TableName;
    return table.contains(u' ') ? u'[' + table + u']' : table;
}

namespace {

// The changed fields of a page: for an insert its columns and values, else its assignments and
// the condition of its key fields.
struct PageChanges {
    QStringList columns, values, changes, keys;
};

void collectChanges(const TsPage& page, PageChanges& out,
                    const std::function<bool(const TsDesc&)>& typed = {}) {
    bool keyMode = true;
    for (const TsDesc& d : page.Descs) {
        if (d.ValueControl) {
            keyMode = false;
            // A field already collected is not written twice, which matters when several pages
            // feed one insert.
            if (IsSkippedField(d) || d.CurValue == d.OrigValue || out.columns.contains(d.FieldName) ||
                (typed && !typed(d)))
                continue;
            // An emptied value is written NULL whatever its type.
            const QString literal =
                d.CurValue.isEmpty() ? QStringLiteral("NULL") : SqlLiteral(d.tInfo, d.CurValue);
            out.columns << d.FieldName;
            out.values << literal;
            out.changes << d.FieldName + u'=' + literal;
        } else if (keyMode) {
            out.keys << (d.OrigValue.isEmpty()
                             ? QStringLiteral("(isNull(") + d.FieldName + QStringLiteral("))")
                             : u'(' + d.FieldName + u'=' + SqlLiteral(d.tInfo, d.OrigValue) + u')');
        }
    }
}

QString insertStatement(const TsPages& pages, const PageChanges& changed, const StatementContext& c) {
    QString sql = QStringLiteral("Insert into ") + StatementTable(pages, c.Page) + QStringLiteral(" (") +
                  changed.columns.join(u',');
    QString tail = QStringLiteral(") Values (") + changed.values.join(u',');
    if (c.KindLabel != u"CL") {
        sql += QStringLiteral(", idTVO, TypeVO, idVO");
        tail += QStringLiteral(", :NewID, ") + c.RecordTypeVO + QStringLiteral(", :NewIDbis");
    }
    if (c.Page == 7) {
        sql += QStringLiteral(", idClient, DateCreation");
        tail += QStringLiteral(", :NewID, ") + server::SqlDateText(platform::DateToStr(platform::Date()));
    }
    if (c.Page == 8) {
        sql += QStringLiteral(", idClient, idTVO, NVO");
        tail += u',' + c.idClient + QStringLiteral(", :NewID, :NewIDbis");
    }
    // Every insert ends with the user as idOwner and the user's concession, quoted.
    return sql + QStringLiteral(", idOwner, Concession") + tail + u',' + c.idUser + QStringLiteral(", '") +
           c.UserConcession + QStringLiteral("')");
}

} // namespace

QString BuildPageStatement(const TsPages& pages, const StatementContext& c) {
    // Page 0 describes the record as a whole: the pages save it, page 0 itself has nothing to send.
    if (c.Page == 0) return {};
    PageChanges changed;
    collectChanges(pages[c.Page], changed);
    // A page with no changed field gives no statement, inserts included.
    if (changed.changes.isEmpty()) return {};
    if (c.Insert) return insertStatement(pages, changed, c);
    return QStringLiteral("Update ") + StatementTable(pages, c.Page) + QStringLiteral(" set ") +
           changed.changes.join(u',') + QStringLiteral(" where ") + changed.keys.join(QStringLiteral(" and "));
}

QString BuildRecordInsert(const TsPages& pages, const std::vector<int>& pageNumbers, StatementContext c,
                          const std::function<bool(const TsDesc&)>& typed) {
    PageChanges changed;
    for (int page : pageNumbers)
        collectChanges(pages[page], changed, page == pageNumbers.front() ? nullptr : typed);
    if (pageNumbers.empty() || changed.columns.isEmpty()) return {};
    // c is a copy, so setting Page here picks the table and the page 7 and page 8 columns without
    // changing the caller's context.
    c.Page = pageNumbers.front();
    return insertStatement(pages, changed, c);
}

} // namespace record
