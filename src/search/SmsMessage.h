#pragma once
// The test text message: its words, its bytes on the wire and what the warning line says of the
// SMS script's answer. QtCore only.
#include <QByteArray>
#include <QString>
#include <optional>

namespace search {

// A text of this many characters or more goes out empty.
inline constexpr qsizetype SmsMaxLength = 1024;
inline constexpr QStringView SmsSuccessMarker = u"telephonySmsSend successfull";

// Who sends the test, from which site, for which customer.
QString SmsText(const QString& site, const QString& identity);
// The text in UTF-8, as the SMS script reads it; empty for a text of SmsMaxLength characters or more.
QByteArray SmsEncoded(const QString& text);
// The warning line after sending a text of `length` characters: empty when the script's answer
// holds the success marker, otherwise the whole answer (an empty one said in words), or the transfer
// failure when there was no answer. A text that went out empty says so, whatever the script answered.
QString SmsWarning(const std::optional<QString>& answer, qsizetype length);

} // namespace search
