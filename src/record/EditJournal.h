#pragma once
// The journal of pending edits: what is typed and not yet stored, written to the user's data
// folder whenever it changes and before each save, so that a crash or a kill loses nothing. A
// start that finds one reopens its record and offers to bring the typed values back.
#include "record/RecordState.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace record {

// A value the user typed or chose; the values the program computes from it are not kept, they
// follow it again when it is restored.
struct JournalField {
    int Page = 0;
    QString FieldName;
    QString Loaded;  // the value the record had when it was loaded
    QString Typed;   // the control's text as typed, or the items chosen in a list box
    QString Value;   // the value the field holds for it, as its statement writes it
    QString Caption; // the field's caption, to name it to the user
};

// A grid row with a pending statement: its cells' loaded and current values (columns 1 to 10).
struct JournalRow {
    QString Grid; // the grid's control name: ngFrevo or ngAction
    int Line = 0;
    QString PendingSql;
    std::vector<QString> Loaded, Current;
};

// A write kept while the server could not be reached, sent in its turn when it answers again,
// always with the request key it was given when it was first kept.
struct QueuedWrite {
    bool Insert = false; // AxInsert, else AxUpdate
    QString Statement;
    QByteArray Key;
    QString idTVO, idClient; // the record it belongs to, to name it
};

struct EditJournal {
    QString idTVO, idClient;
    int idTypeVO = 0;
    int Sheet = 0; // the tab page on screen
    // The kind of a new record not yet stored ("VO", "VD", "VN", "CL"), empty for a stored one: a
    // new vehicle keeps the number of the record shown before it, which the values are not for.
    QString NewRecord;
    std::vector<JournalField> Fields;
    std::vector<JournalRow> Rows;
    std::vector<QueuedWrite> Queue; // in the order they are to be sent

    // Nothing typed waits: only the queue, if anything.
    bool NothingTyped() const { return Fields.empty() && Rows.empty(); }
    bool Empty() const { return NothingTyped() && Queue.empty(); }
};

// $APPDATA/Garvex/TAXGarvex.journal
QString JournalFileName();

// What the user typed on a field's control; none for a value the program computed.
using TypedOf = std::function<std::optional<QString>(const TsDesc&)>;

// What waits to be saved in `state`: the changed fields of the pages whose statement is pending
// and that their statement writes, with what the user typed (`typed`), and the grid rows with a
// pending statement.
EditJournal CollectPending(const RecordState& state, const QString& idTVO, const QString& idClient,
                           int idTypeVO, int sheet, const TypedOf& typed);
// The lines that name the journal's values to the user, one per field ("Prix : 777") or grid row.
QStringList JournalLines(const EditJournal& journal);

// Replaces the file whole (written beside it, then renamed over it), or removes it when the
// journal is empty. False when it could not be written (a full disk leaves the old one).
bool WriteJournal(const QString& file, const EditJournal& journal);
// None when there is no file, or one that cannot be read as a journal.
std::optional<EditJournal> ReadJournal(const QString& file);

} // namespace record
