#include "webserver/SmsScript.h"

#include "webserver/Text.h"

#include <cstdio>
#include <ctime>

namespace webserver {
namespace {

bool isRecipient(std::string_view number) {
    bool ok = number.size() == 12 && number[0] == '+';
    for (std::size_t i = 1; ok && i < number.size(); ++i) ok = number[i] >= '0' && number[i] <= '9';
    return ok;
}

// Why the text (UTF-8) cannot go to the gateway; empty when it can. The desk's paragraph breaks
// (CR LF) and tabs are text; any other control character is not.
std::string textRefusal(std::string_view text) {
    if (text.empty()) return "Erreur : message vide (un message de 1024 caractères ou plus arrive vide)";
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = nextCodePoint(text, i);
        units += c > 0xFFFF ? 2 : 1;
        if ((c < 0x20 && c != '\r' && c != '\n' && c != '\t') || (c >= 0x7F && c <= 0x9F)) {
            char code[8];
            std::snprintf(code, sizeof code, "%02X", static_cast<unsigned>(c));
            return std::string("Erreur : caractère de contrôle (code ") + code + ") dans le message";
        }
    }
    if (units > kSmsMaxLength)
        return "Erreur : message trop long (" + std::to_string(units) + " caractères, " +
               std::to_string(kSmsMaxLength) + " au plus)";
    return {};
}

// The log tells the message on one line, its paragraph breaks as " / ".
std::string logLineOf(std::string_view destinataire, std::string text) {
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
        text.replace(at, 2, " / ");
    return "SMS pour " + std::string(destinataire) + " : " + text;
}

} // namespace

SmsOutcome runSmsSend(Database& db, const std::optional<accounts::Account>& who, std::string_view destinataire,
                      std::string_view texte) {
    if (who && !who->inGroup(kSmsGroup))
        return {403,
                "Envoi de SMS refusé : l'utilisateur " + who->user + " n'est pas du groupe " +
                    std::string(kSmsGroup),
                {}};
    if (!isRecipient(destinataire)) return {200, "Erreur : destinataire invalide (attendu : + suivi de 11 chiffres)", {}};
    // The client sends UTF-8; anything else is taken as Windows-1252 rather than stored broken.
    const std::string text = isValidUtf8(texte) ? std::string(texte) : utf8FromWin1252(texte);
    if (std::string why = textRefusal(text); !why.empty()) return {200, std::move(why), {}};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    try {
        auto conn = db.acquire();
        auto q = conn->query("INSERT INTO SmsMessages (Destinataire, Texte, DateEnvoi) VALUES (?, ?, ?)");
        q.bind(1, destinataire).bind(2, text).bind(3, std::string_view(stamp));
        q.step();
    } catch (const DatabaseError& e) {
        return {200, std::string("Erreur : message non enregistré (") + e.what() + ")", {}};
    }
    return {200, std::string(kSmsSuccess), logLineOf(destinataire, text)};
}

} // namespace webserver
