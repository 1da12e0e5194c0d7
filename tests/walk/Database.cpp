/*
 * Gives the judge read-only access to the SQLite file and puts values into one form for comparing.
 * It also builds the demo database once per process. `rows` does all reading and `one` takes its
 * first cell. `DemoRecords` queries the file `DemoTemplate` makes, so its first call triggers that
 * build.
 */
#include "Database.h"

#include "webserver/DemoLoader.h"

#include <QDate>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace walk {

std::vector<QStringList> rows(const QString& db, const QString& sql, const QStringList& binds) {
    std::vector<QStringList> out;
    sqlite3* handle = nullptr;
    // A failed open or prepare yields an empty result rather than an error. The 5 s busy timeout
    // lets a read wait while a writer holds the file.
    if (sqlite3_open_v2(db.toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(handle, 5000);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(handle, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
            // SQLite numbers parameters from 1. SQLITE_TRANSIENT makes it copy each UTF-8 text,
            // whose temporary buffer is gone at the end of the statement.
            for (int i = 0; i < binds.size(); ++i)
                sqlite3_bind_text(st, i + 1, binds[i].toUtf8().constData(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(st) == SQLITE_ROW) {
                QStringList row;
                for (int c = 0; c < sqlite3_column_count(st); ++c) {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                    row << (text ? QString::fromUtf8(text) : QStringLiteral("<null>"));
                }
                out.push_back(row);
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(handle);
    return out;
}

QString one(const QString& db, const QString& sql, const QStringList& binds) {
    const auto r = rows(db, sql, binds);
    return r.empty() || r.front().isEmpty() ? QString() : r.front().front();
}

QString normal(int tInfo, const QString& value) {
    // A null from `rows` and a text of blanks both end as empty, so a missing value and an emptied
    // field compare equal.
    const QString v = value == u"<null>" ? QString() : value.trimmed();
    if (v.isEmpty()) return {};
    if (tInfo == 1) {
        // Only the first ten characters are read, so a time part is dropped. For example,
        // "25/12/2009 14:03" fails the ISO form, matches dd/MM/yyyy and gives "20091225". An
        // unreadable date is returned trimmed.
        QDate d = QDate::fromString(v.left(10), QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid()) d = QDate::fromString(v.left(10), QStringLiteral("dd/MM/yyyy"));
        return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : v;
    }
    if (tInfo == 4 || tInfo == 5) {
        bool ok = false;
        const double d = v.toDouble(&ok);
        // "12.5" becomes "12.50" and "3" becomes "3.00". Text that is not a number is returned
        // trimmed.
        return ok ? QString::number(d, 'f', 2) : v;
    }
    QString text = v;
    // A text stored with CR LF line breaks and the same text with LF alone end identical.
    text.remove(u'\r');
    return text.toUpper();
}

QString DemoTemplate() {
    // Both statics live until the process exits. The lambda builds the demo on the first call
    // only, and later calls return the same path.
    static QTemporaryDir dir;
    static const QString path = [] {
        webserver::demo::DemoOptions demo;
        demo.dbPath = dir.filePath("demo.sqlite").toStdString();
        demo.photosDir = dir.filePath("photos").toStdString();
        demo.photos = false;
        demo.vehiclesPerDealership = 40;
        demo.customersPerDealership = 20;
        webserver::demo::createDemo(demo);
        return dir.filePath("demo.sqlite");
    }();
    return path;
}

std::vector<Record> DemoRecords() {
    const QString db = DemoTemplate();
    std::vector<Record> out;
    const auto add = [&](const QString& kind, const QString& sql) {
        for (const QStringList& r : rows(db, sql))
            out.push_back({kind, r.front()});
    };
    // Of each kind, some open to anyone and some locked by their delivery date.
    for (const char* locked : {"<", ">="}) {
        // `coalesce` turns a missing delivery date into '9999', which sorts after '2025-01-01' as
        // text, so undated records count as locked.
        const QString delivery =
            QStringLiteral(" AND coalesce(DateLivraison, '9999') %1 '2025-01-01'").arg(QLatin1String(locked));
        // This picks one open record and up to three locked ones per kind. The result comes in the
        // order VO, VN, VD open, then the same three kinds locked, then up to three customers:
        // fifteen records at most.
        const QString limit =
            QLatin1String(locked) == u"<" ? QStringLiteral(" LIMIT 1") : QStringLiteral(" LIMIT 3");
        add("VO", "SELECT idTVO FROM tVehicles WHERE Concession='MER' AND TypeVO=1" + delivery +
                      " ORDER BY idTVO" + limit);
        add("VN", "SELECT idTVO FROM tVehicles WHERE Concession='MER' AND TypeVO=2 AND StatutVD IS NULL" +
                      delivery + " ORDER BY idTVO" + limit);
        add("VD", "SELECT idTVO FROM tVehicles WHERE Concession='MER' AND TypeVO=2 AND StatutVD IS NOT NULL" +
                      delivery + " ORDER BY idTVO" + limit);
    }
    add("CL", "SELECT idClient FROM tClients WHERE Concession='MER' ORDER BY idClient LIMIT 3");
    return out;
}

} // namespace walk
