#pragma once
// The statement that saves one row of a grid (costs, follow-up actions): an INSERT of a new row
// with the server's new identifier, an UPDATE of its changed cells, or its DELETE, keyed by the
// first cell left unchanged.
#include "record/RecordModel.h"

namespace record {

struct LineStatementContext {
    QString Table;       // in brackets already when it holds a blank
    QString ParentField; // "idVO", "idClient": the record the row belongs to
    QString ParentId;
    QString IdField; // "idFrevo", "idAction": filled by the server's ":NewID"
    bool Insert = false;
    bool Delete = false;
};

struct LineStatement {
    QString Sql;        // empty when nothing is to be sent
    int MissingCol = 0; // the first column from 2 on left empty, 0 when none
};

// Columns 1 to 10 of the line. An UPDATE or DELETE whose cells all changed has no key: it would
// reach every row of the table, so none is built.
LineStatement BuildLineStatement(const TsLine& line, const LineStatementContext& context);

} // namespace record
