#include "SmsMessage.h"

namespace search {

QString SmsText(const QString& site, const QString& identity) {
    return QStringLiteral("de Merisca ") + site + QStringLiteral(",\r\n\r\npour un test d'envoi à ") +
           identity;
}

QByteArray SmsEncoded(const QString& text) {
    // Every Latin-1 character becomes its two UTF-8 bytes; the characters Windows-1252 adds (€, Œ,
    // ...) get their own UTF-8 form too, where reading their code-page byte as Latin-1 would send
    // control characters.
    return text.size() >= SmsMaxLength ? QByteArray() : text.toUtf8();
}

QString SmsWarning(const std::optional<QString>& answer, qsizetype length) {
    // An empty answer confirms nothing: it must not read as a success.
    QString warning = !answer ? QStringLiteral(" - Erreur de transfert sur le serveur ")
                      : answer->contains(SmsSuccessMarker) ? QString()
                      : answer->isEmpty()
                          ? QStringLiteral("Le service SMS n'a rien répondu : envoi non confirmé")
                          : *answer;
    if (length >= SmsMaxLength)
        warning.prepend(
            QStringLiteral("Message trop long (%1 caractères, %2 au plus) : le SMS est parti sans texte")
                .arg(length)
                .arg(SmsMaxLength - 1) +
            (warning.isEmpty() ? QString() : QStringLiteral(" - ")));
    return warning;
}

} // namespace search
