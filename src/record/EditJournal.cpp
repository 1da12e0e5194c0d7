/*
 * Gathers a record's pending edits into an EditJournal, names them for the user, and moves the
 * journal to and from a JSON file. CollectPending walks the pages and the two grids of a
 * RecordState and leaves NewRecord and Queue empty for the caller to fill. WriteJournal turns the
 * journal into one compact JSON object holding "fields", "rows" and "queue" arrays, and
 * ReadJournal rebuilds it from that object. An empty journal is never kept: writing one removes
 * the file, and reading one gives none.
 */
#include "EditJournal.h"

#include "platform/Paths.h"
#include "record/PageStatement.h"
#include "record/TypedEntry.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace record {
namespace {

QJsonArray texts(const std::vector<QString>& values) {
    QJsonArray array;
    for (const QString& v : values)
        array.append(v);
    return array;
}

// Any entry that is not a string becomes an empty text, so the list keeps its length and order.
std::vector<QString> texts(const QJsonArray& array) {
    std::vector<QString> values;
    for (const QJsonValue& v : array)
        values.push_back(v.toString());
    return values;
}

void collectRows(const std::vector<TsLine>& lines, const QString& grid, EditJournal& journal) {
    for (int line = 1; line < int(lines.size()); ++line) {
        const TsLine& row = lines[line];
        if (row.PendingSql.isEmpty()) continue;
        JournalRow kept{grid, line, row.PendingSql, {}, {}};
        for (const TsDesc& cell : row.Desc) {
            kept.Loaded.push_back(cell.OrigValue);
            kept.Current.push_back(cell.CurValue);
        }
        journal.Rows.push_back(std::move(kept));
    }
}

// Any grid other than ngAction is named "Frais", including a name read back from a file.
QString gridName(const QString& grid) {
    return grid == u"ngAction" ? QStringLiteral("Actions") : QStringLiteral("Frais");
}

} // namespace

QString JournalFileName() {
    return platform::AppDataDir() + QStringLiteral("/Garvex/TAXGarvex.journal");
}

// Pages without a pending statement are passed over whole. On the others, a field is kept only
// when it has a value control, differs from its loaded value and is not skipped. When `typed`
// gives none, the field is treated as a computed value and is left out.
EditJournal CollectPending(const RecordState& state, const QString& idTVO, const QString& idClient,
                           int idTypeVO, int sheet, const TypedOf& typed) {
    EditJournal journal{idTVO, idClient, idTypeVO, sheet, {}, {}, {}};
    for (int page = 0; page < int(state.Pages.size()); ++page) {
        if (state.Pages[page].PendingSql.isEmpty()) continue;
        for (const TsDesc& desc : state.Pages[page].Descs) {
            if (!desc.ValueControl || desc.CurValue == desc.OrigValue || IsSkippedField(desc)) continue;
            if (const std::optional<QString> text = typed(desc))
                journal.Fields.push_back(
                    {page, desc.FieldName, desc.OrigValue, *text, desc.CurValue, FieldCaption(desc)});
        }
    }
    collectRows(state.FrevoRows, QStringLiteral("ngFrevo"), journal);
    collectRows(state.ActionLines, QStringLiteral("ngAction"), journal);
    return journal;
}

// A field with nothing typed shows as "(vide)". A row shows only its grid and line, for example
// "Actions, ligne 3".
QStringList JournalLines(const EditJournal& journal) {
    QStringList lines;
    for (const JournalField& f : journal.Fields)
        lines << f.Caption + QStringLiteral(" : ") + (f.Typed.isEmpty() ? QStringLiteral("(vide)") : f.Typed);
    for (const JournalRow& r : journal.Rows)
        lines << gridName(r.Grid) + QStringLiteral(", ligne ") + QString::number(r.Line);
    return lines;
}

// For an empty journal the result is true when there was no file, or when the file could be
// removed.
bool WriteJournal(const QString& file, const EditJournal& journal) {
    if (journal.Empty()) return !QFile::exists(file) || QFile::remove(file);
    QJsonArray fields, rows, queue;
    for (const JournalField& f : journal.Fields)
        fields.append(QJsonObject{{"page", f.Page},
                                  {"field", f.FieldName},
                                  {"loaded", f.Loaded},
                                  {"typed", f.Typed},
                                  {"value", f.Value},
                                  {"caption", f.Caption}});
    for (const JournalRow& r : journal.Rows)
        rows.append(QJsonObject{{"grid", r.Grid},
                                {"line", r.Line},
                                {"sql", r.PendingSql},
                                {"loaded", texts(r.Loaded)},
                                {"current", texts(r.Current)}});
    for (const QueuedWrite& w : journal.Queue)
        queue.append(QJsonObject{{"insert", w.Insert},
                                 {"sql", w.Statement},
                                 {"key", QString::fromLatin1(w.Key)},
                                 {"idTVO", w.idTVO},
                                 {"idClient", w.idClient}});
    const QJsonObject root{{"idTVO", journal.idTVO},
                           {"idClient", journal.idClient},
                           {"idTypeVO", journal.idTypeVO},
                           {"sheet", journal.Sheet},
                           {"newRecord", journal.NewRecord},
                           {"fields", fields},
                           {"rows", rows},
                           {"queue", queue}};
    // Written over the old journal in one write, padded with blanks to its length (blanks after the
    // text are still the same journal), then cut to its own length: a kill at any moment leaves
    // the old journal or the new one. Neither a new file nor a flush to the disk: what a killed
    // process wrote is in the system's cache all the same, and both would cost each keystroke
    // milliseconds.
    QByteArray text = QJsonDocument(root).toJson(QJsonDocument::Compact);
    QFile out(file);
    // ReadWrite opens an existing file without truncating it, so the old bytes stay until they are
    // overwritten. For example, an old journal of 500 bytes and a new one of 420 gives 80 blanks,
    // 500 bytes written, then a resize to 420.
    if (!out.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) return false;
    const qint64 length = text.size();
    // When the new text is longer than the old file, nothing is padded and the write itself grows
    // the file.
    if (out.size() > length) text.append(QByteArray(out.size() - length, ' '));
    return out.write(text) == text.size() && out.flush() && out.resize(length);
}

// A missing key reads as 0 or as empty text, because of the QJsonValue conversions. Fields and
// rows are taken as they are, and only queued writes are filtered.
std::optional<EditJournal> ReadJournal(const QString& file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(in.readAll());
    if (!document.isObject()) return std::nullopt;
    const QJsonObject root = document.object();
    EditJournal journal{root["idTVO"].toString(),
                        root["idClient"].toString(),
                        root["idTypeVO"].toInt(),
                        root["sheet"].toInt(),
                        root["newRecord"].toString(),
                        {},
                        {},
                        {}};
    for (const QJsonValue& v : root["fields"].toArray()) {
        const QJsonObject f = v.toObject();
        const QString field = f["field"].toString(), typed = f["typed"].toString();
        // A journal written before values and captions were kept: the text is the value.
        journal.Fields.push_back({f["page"].toInt(), field, f["loaded"].toString(), typed,
                                  f.contains("value") ? f["value"].toString() : typed,
                                  f.contains("caption") ? f["caption"].toString() : field});
    }
    for (const QJsonValue& v : root["rows"].toArray()) {
        const QJsonObject r = v.toObject();
        journal.Rows.push_back({r["grid"].toString(), r["line"].toInt(), r["sql"].toString(),
                                texts(r["loaded"].toArray()), texts(r["current"].toArray())});
    }
    for (const QJsonValue& v : root["queue"].toArray()) {
        const QJsonObject w = v.toObject();
        // The key was written as Latin-1 text, so it comes back byte for byte.
        const QByteArray key = w["key"].toString().toLatin1();
        // A write without its statement or its key cannot be sent safely once more.
        if (w["sql"].toString().isEmpty() || key.isEmpty()) continue;
        journal.Queue.push_back(
            {w["insert"].toBool(), w["sql"].toString(), key, w["idTVO"].toString(), w["idClient"].toString()});
    }
    // A file whose only queued writes were all dropped reads as no journal at all.
    if (journal.Empty()) return std::nullopt;
    return journal;
}

} // namespace record
