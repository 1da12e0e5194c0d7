#pragma once
// The statement that adds an entry to, or deletes one from, a reference table behind a pick list.
#include <QString>

namespace lists {

struct RubricEntry {
    QString RubricTable; // ListRubrics, ListModels or ListVersions, any letter case
    QString ListName;    // the generic list (RubricType)
    QString Value;       // the text added or deleted
    QString Make, Model, Version;
    QString Concession; // the user's dealership
};

// Empty for a table that is none of the three.
QString RubricStatement(const RubricEntry& entry, bool deletion);

} // namespace lists
