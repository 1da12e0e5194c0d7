#pragma once
// The duplicate check of the customer tab: how many customers already have the last name, the
// name and first name, the mobile or the home telephone being typed. QtCore only.
#include <QString>

namespace search {

// The texts of the four checked fields, as typed.
struct DupFields {
    QString nom, prenom, mobile, telDom;
};

// The count query of a check ("Nom", "Ident", "Mobile" or "TelDom"), with the values in capitals and
// quoted as a saved value is; empty when the checked field is empty (for "Ident", the last name).
QString DupCountQuery(const QString& kind, const DupFields& fields);

} // namespace search
