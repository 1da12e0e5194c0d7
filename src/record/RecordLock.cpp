/*
 * Turns the record's lock state into a refusal: a test that explains on the warning line why the
 * record cannot be edited, and key handlers that swallow the key when that test fails.
 */
#include "RecordLock.h"

#include "app/AxGarvex.h"
#include "platform/DelphiDate.h"

namespace record {

// Checked in order, so a read-only user's message wins over the date lock, and a customer record
// is never called another site's vehicle.
QString LockMessage(const RecordState& s) {
    if (s.ReadOnlyUser) return QStringLiteral("Enregistrement verrouillé, accès en lecture seule");
    if (s.LockByDate)
        return QStringLiteral("Livré le ") + platform::DateToStr(s.DeliveredOn) +
               QStringLiteral(", avant la date de verrouillage du ") + platform::DateToStr(s.LimiteDateVerrouVNVO);
    if (!s.RecordInScope && s.RecordKind != KindCL) return QStringLiteral("Véhicule d'un autre site");
    return QStringLiteral("Enregistrement verrouillé");
}

bool TRecordLock::GoTestVerrou() {
    if (F.State.RecordEditable) return true;
    // It stays on the red band until the next request rewrites the warning line.
    F.SetWarningLine(LockMessage(F.State));
    return false;
}

void TRecordLock::GoOnKeyDown(QWidget*, int& key) {
    if (!GoTestVerrou()) key = 0;
}

void TRecordLock::GoOnKeyPress(QWidget*, QChar& key) {
    if (!GoTestVerrou()) key = QChar();
}

} // namespace record
