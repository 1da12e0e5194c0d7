/*
 * Decides whether record data may be edited by matching each group name in the record answer
 * against a ';'-delimited rights tag.
 */
#include "Rights.h"

#include "platform/AsciiCase.h"

namespace record {

bool GetDataRights(const server::TXml& XmlRecord, bool RecordInScope, const QString& groups) {
    if (!RecordInScope) return false;
    server::TXml names = XmlRecord;
    server::XmlSelect(names, QStringLiteral("GNames"));
    while (server::XmlNext(names, QStringLiteral("GName")) != 0) {
        QString group = platform::asciiUpper(names.Item);
        // Example: "user_atelier" upper-cases to "USER_ATELIER", loses its prefix, and matches a
        // tag ";ATELIER;".
        group.remove(QStringLiteral("USER_"), Qt::CaseInsensitive);
        if (groups.contains(u';' + group + u';')) return true;
    }
    return false;
}

bool FieldRight(const RecordState& state, int page, const QString& RightsTag) {
    // Page 0 has no statement of its own: its fields are shown, never edited.
    if (page == 0) return false;
    // Page 8 stays read-only while the customer has no vehicle.
    if (page == 8 && state.VehicleCount == 0) return false;
    return GetDataRights(state.XmlRecord, state.RecordInScope, RightsTag);
}

} // namespace record
