/*
 * Decides whether a request may run, and as which account. The checks run in a fixed order and the
 * first failure is returned as a refusal with its status and French reason; an admitted request
 * carries the token's account.
 */
#include "webserver/RequestAccount.h"

#include "webserver/Text.h"

namespace webserver {
namespace {

std::string param(const std::map<std::string, std::string>& params, const char* name) {
    const auto it = params.find(name);
    return it == params.end() ? std::string() : it->second;
}

Admission refused(int status, std::string why) {
    return {std::nullopt, status, std::move(why)};
}

} // namespace

Admission admit(Database& db, bool requireToken, const std::string& authorization,
                const std::map<std::string, std::string>& params, Access access) {
    // With tokens not required the account stays unset and status 0, which reads as admitted.
    if (!requireToken) return {};
    constexpr std::string_view kBearer = "Bearer ";
    accounts::Account account;
    try {
        // Only a header starting exactly with "Bearer " is looked up; any other leaves the account
        // empty and falls to the 401 below.
        if (authorization.starts_with(kBearer))
            account = accounts::accountOfToken(db, std::string_view(authorization).substr(kBearer.size()));
    } catch (const std::exception& e) {
        return refused(401, std::string("Accès refusé : les jetons ne peuvent pas être vérifiés (") +
                                e.what() + ")");
    }
    if (account.user.empty())
        return refused(401, "Accès refusé : jeton absent, inconnu ou révoqué (clé ServerToken du poste)");
    // Without a dealership the user would reach no row, or every row: neither is a request to run.
    if (account.dealership.empty())
        return refused(401, "Accès refusé : l'utilisateur " + account.user + " n'a pas de concession");
    // The names are the client's Windows-1252 bytes.
    const std::string named = utf8FromWin1252(param(params, "UserID"));
    // A parameter left out or empty is not checked; only a named user or dealership must match,
    // the dealership regardless of ASCII case.
    if (!named.empty() && named != account.user)
        return refused(401, "Accès refusé : le jeton du poste n'est pas celui de l'utilisateur " + named);
    const std::string concession = utf8FromWin1252(param(params, "UserConcession"));
    if (!concession.empty() && asciiUpper(concession) != asciiUpper(account.dealership))
        return refused(401, "Accès refusé : l'utilisateur " + account.user + " n'est pas de la concession " +
                                concession);
    if (access == Access::Write && account.readOnly())
        return refused(403, "Modification refusée : l'utilisateur " + account.user +
                                " est en lecture seule (groupe LECTURE)");
    return {std::move(account), 0, {}};
}

} // namespace webserver
