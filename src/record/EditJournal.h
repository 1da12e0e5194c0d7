#pragma once
// The journal of pending edits: what is typed and not yet stored, written to the user's data
// folder whenever it changes and before each save, so that a crash or a kill loses nothing. A
// start that finds one reopens its record and offers to bring the typed values back.
#include "record/RecordState.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace record {

struct JournalField {
    int Page = 0;
    QString FieldName;
    QString Loaded; // the value the record had when it was loaded
    QString Typed;  // the control's text as typed
};

// A grid row with a pending statement: its cells' loaded and current values (columns 1 to 10).
struct JournalRow {
    QString Grid; // the grid's control name: ngFrevo or ngAction
    int Line = 0;
    QString PendingSql;
    std::vector<QString> Loaded, Current;
};

struct EditJournal {
    QString idTVO, idClient;
    int idTypeVO = 0;
    int Sheet = 0; // the tab page on screen
    std::vector<JournalField> Fields;
    std::vector<JournalRow> Rows;

    bool Empty() const { return Fields.empty() && Rows.empty(); }
};

// $APPDATA/Garvex/TAXGarvex.journal
QString JournalFileName();

// What waits to be saved in `state`: the changed fields of the pages whose statement is pending,
// with the text their control shows (`typed`), and the grid rows with a pending statement.
EditJournal CollectPending(const RecordState& state, const QString& idTVO, const QString& idClient,
                           int idTypeVO, int sheet, const std::function<QString(const TsDesc&)>& typed);

// Replaces the file whole (written beside it, then renamed over it), or removes it when the
// journal is empty. False when it could not be written (a full disk leaves the old one).
bool WriteJournal(const QString& file, const EditJournal& journal);
// None when there is no file, or one that cannot be read as a journal.
std::optional<EditJournal> ReadJournal(const QString& file);

} // namespace record
