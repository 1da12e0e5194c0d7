#pragma once
// The judge's view of the database: the SQLite file opened read-only, its values in one form, and
// the demo database every run copies with the records the walk opens.
#include "Walk.h"

#include <QStringList>
#include <vector>

namespace walk {

// The rows of a query, each column as text ("<null>" for none).
std::vector<QStringList> rows(const QString& db, const QString& sql, const QStringList& binds = {});
// The first column of the first row, "" when none.
QString one(const QString& db, const QString& sql, const QStringList& binds = {});
// A value as stored or typed, in one form: dates as yyyymmdd, numbers with two decimals, texts
// without case, line-break kind or surrounding blanks.
QString normal(int tInfo, const QString& value);

// The demo database all runs copy (made once per process), and records of each kind it holds.
QString DemoTemplate();
std::vector<Record> DemoRecords();

} // namespace walk
