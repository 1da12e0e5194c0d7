// garvex-webserver --db FILE|postgresql://... [--port N] [--bind ADDR] [--photos DIR] [--photo-quota MB] [--init-demo]
//                  [--demo-vehicles N] [--demo-customers N] [--cert FILE --key FILE] [--insecure]
//                  [--server-name NAME] | --help | --version
#include "webserver/Accounts.h"
#include "webserver/Database.h"
#include "webserver/DemoLoader.h"
#include "webserver/LogLine.h"
#include "webserver/PostgresHardening.h"
#include "webserver/Server.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

enum Exit { Ok = 0, Usage = 2, NoDatabase = 3, NoPort = 4, DemoFailed = 5, AccountFailed = 6 };

const char* kUsage =
    "usage : garvex-webserver --db FICHIER|postgresql://UTILISATEUR@HOTE:PORT/BASE [--port N] [--bind "
    "ADRESSE]\n"
    "                         [--photos DOSSIER] [--init-demo]\n"
    "                         [--demo-vehicles N] [--demo-customers N]\n"
    "  --db FICHIER      la base SQLite de la concession, ou l'adresse d'une base PostgreSQL partagée\n"
    "  --port N          port d'écoute (8080 par défaut, 0 : un port libre)\n"
    "  --bind ADRESSE    adresse d'écoute (127.0.0.1 par défaut ; une autre demande --cert et --key)\n"
    "  --cert FICHIER, --key FICHIER : certificat et clé (PEM) : le serveur répond en HTTPS\n"
    "  --server-name NOM un nom sous lequel les postes joignent le serveur (répétable) ; toute\n"
    "                    requête qui en nomme un autre est refusée\n"
    "  --insecure        accepte une adresse autre que 127.0.0.1 sans TLS (réseau sûr seulement)\n"
    "  --require-token   chaque requête doit porter le jeton d'un utilisateur (par défaut dès que\n"
    "                    --bind n'est pas une adresse locale)\n"
    "  --issue-token UTILISATEUR   crée un jeton pour cet utilisateur, l'affiche une fois et s'arrête\n"
    "  --revoke-token UTILISATEUR  met fin aux jetons de cet utilisateur et s'arrête\n"
    "  --secure-postgres RÔLE  (en superutilisateur, une fois par base) retire à PUBLIC les fonctions et\n"
    "                    le catalogue de PostgreSQL, les rend au rôle RÔLE du serveur et prépare les\n"
    "                    rôles du client ; sans cela le serveur refuse les comptes sur PostgreSQL\n"
    "  --max-changed-rows N  lignes qu'une instruction UPDATE ou DELETE peut changer (500 par défaut)\n"
    "  --photos DOSSIER  dossier des photos (par défaut : photos/ à côté de la base SQLite,\n"
    "                    photos/ dans le dossier courant pour PostgreSQL)\n"
    "  --photo-quota MO  place que les photos d'une concession peuvent prendre, en mégaoctets (2048 par\n"
    "                    défaut) ; au-delà, l'envoi d'une photo est refusé\n"
    "  --init-demo       crée la base (nouveau fichier) et y charge la concession de démonstration\n"
    "  --demo-vehicles N, --demo-customers N : nombre de véhicules et de clients générés par concession\n"
    "  --version         affiche la version\n";

// The database as the log names it: a SQLite file by its full path, a PostgreSQL address without
// the password it may hold.
std::string describedDatabase(const std::string& location) {
    if (!webserver::isPostgresAddress(location)) return std::filesystem::absolute(location).string();
    const auto scheme = location.find("://");
    const auto at = location.find('@', scheme);
    const auto colon = location.find(':', scheme + 3);
    if (at == std::string::npos || colon == std::string::npos || colon > at) return location;
    return location.substr(0, colon) + location.substr(at);
}

// --issue-token and --revoke-token: the token is printed once, on standard output alone, so that
// it can be piped into the desk's INI file.
int manageAccounts(const std::string& location, const std::string& issueFor, const std::string& revokeFor) {
    try {
        webserver::Database db(location, {});
        if (!revokeFor.empty()) {
            const int ended = webserver::accounts::revokeTokens(db, revokeFor);
            webserver::writeLogLine(std::cerr, std::to_string(ended) + " jeton(s) de l'utilisateur " + revokeFor +
                                                   " révoqué(s)");
        }
        if (!issueFor.empty()) {
            std::cout << webserver::accounts::issueToken(db, issueFor) << std::endl;
            webserver::writeLogLine(std::cerr, "jeton créé pour l'utilisateur " + issueFor +
                                                   " ; à mettre dans ServerToken du fichier INI du poste, il ne "
                                                   "sera plus affiché");
        }
        return Ok;
    } catch (const webserver::DatabaseError& e) {
        webserver::writeLogLine(std::cerr, e.what());
        return NoDatabase;
    } catch (const std::exception& e) {
        webserver::writeLogLine(std::cerr, e.what());
        return AccountFailed;
    }
}

// --secure-postgres: the superuser's step, once per database.
int securePostgres(const std::string& location, const std::string& login) {
    try {
        webserver::securePostgres(location, login);
        webserver::writeLogLine(std::cerr,
                                "base " + describedDatabase(location) + " protégée pour le rôle " + login);
        return Ok;
    } catch (const std::exception& e) {
        webserver::writeLogLine(std::cerr, e.what());
        return NoDatabase;
    }
}

int usage(const std::string& message) {
    webserver::writeLogLine(std::cerr, message);
    std::cerr << kUsage;
    return Usage;
}

bool readInt(const std::string& text, int low, int high, int& out) {
    try {
        std::size_t used = 0;
        const long v = std::stol(text, &used);
        if (used != text.size() || v < low || v > high) return false;
        out = static_cast<int>(v);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

int main(int argc, char** argv) {
    webserver::ServerOptions options;
    options.port = 8080;
    bool initDemo = false;
    bool requireToken = false;
    std::string issueFor, revokeFor, secureFor;
    webserver::demo::DemoOptions demo;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return Ok;
        } else if (arg == "--version") {
            std::cout << "garvex-webserver " << GARVEX_VERSION << "\n";
            return Ok;
        } else if (arg == "--init-demo") {
            initDemo = true;
        } else if (arg == "--db") {
            if (!value(options.dbPath)) return usage("--db attend un nom de fichier");
        } else if (arg == "--photos") {
            if (!value(options.photosDir)) return usage("--photos attend un dossier");
        } else if (arg == "--cert") {
            if (!value(options.certFile)) return usage("--cert attend un fichier de certificat");
        } else if (arg == "--key") {
            if (!value(options.keyFile)) return usage("--key attend un fichier de clé");
        } else if (arg == "--server-name") {
            if (!value(v) || v.empty()) return usage("--server-name attend un nom de serveur");
            options.serverNames.push_back(v);
        } else if (arg == "--insecure") {
            options.insecure = true;
        } else if (arg == "--max-changed-rows") {
            int rows = 0;
            if (!value(v) || !readInt(v, 1, 100000000, rows)) return usage("--max-changed-rows attend un nombre positif");
            options.limits.maxChangedRows = rows;
        } else if (arg == "--photo-quota") {
            int megabytes = 0;
            if (!value(v) || !readInt(v, 1, 100000000, megabytes)) return usage("--photo-quota attend un nombre de mégaoctets positif");
            options.photoQuotaBytes = static_cast<std::uintmax_t>(megabytes) * 1024 * 1024;
        } else if (arg == "--require-token") {
            requireToken = true;
        } else if (arg == "--issue-token") {
            if (!value(issueFor)) return usage("--issue-token attend un identifiant d'utilisateur");
        } else if (arg == "--revoke-token") {
            if (!value(revokeFor)) return usage("--revoke-token attend un identifiant d'utilisateur");
        } else if (arg == "--secure-postgres") {
            if (!value(secureFor)) return usage("--secure-postgres attend le rôle PostgreSQL du serveur");
        } else if (arg == "--bind") {
            if (!value(options.bindAddress)) return usage("--bind attend une adresse");
        } else if (arg == "--port") {
            if (!value(v) || !readInt(v, 0, 65535, options.port)) return usage("--port attend un nombre de 0 à 65535");
        } else if (arg == "--demo-vehicles") {
            if (!value(v) || !readInt(v, 0, 1000000, demo.vehiclesPerDealership)) return usage("--demo-vehicles attend un nombre");
        } else if (arg == "--demo-customers") {
            if (!value(v) || !readInt(v, 0, 1000000, demo.customersPerDealership)) return usage("--demo-customers attend un nombre");
        } else {
            return usage("option inconnue : " + arg);
        }
    }
    if (options.dbPath.empty()) return usage("--db est obligatoire");
    if (options.certFile.empty() != options.keyFile.empty()) return usage("--cert et --key vont ensemble");
    if (options.photosDir.empty())
        options.photosDir =
            webserver::isPostgresAddress(options.dbPath)
                ? std::filesystem::absolute("photos").string()
                : (std::filesystem::absolute(options.dbPath).parent_path() / "photos").string();

    options.requireToken = requireToken || !webserver::isLoopback(options.bindAddress);
    if (!issueFor.empty() || !revokeFor.empty()) return manageAccounts(options.dbPath, issueFor, revokeFor);
    if (!secureFor.empty()) {
        if (!webserver::isPostgresAddress(options.dbPath))
            return usage("--secure-postgres ne vaut que pour PostgreSQL");
        return securePostgres(options.dbPath, secureFor);
    }

    if (initDemo) {
        demo.dbPath = options.dbPath;
        demo.photosDir = options.photosDir;
        try {
            webserver::demo::createDemo(demo);
        } catch (const std::exception& e) {
            webserver::writeLogLine(std::cerr, e.what());
            return DemoFailed;
        }
        webserver::writeLogLine(std::cout, "démonstration chargée dans " + options.dbPath + ", photos dans " +
                                               options.photosDir);
    }

    // The signals are waited for below; blocked before any thread starts so that none takes them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    // The SMS script has no gateway behind it: each message it records is also told in the log.
    options.log = [](const std::string& line) { webserver::writeLogLine(std::cout, line); };

    webserver::Server server;
    int port = 0;
    try {
        port = server.start(options);
    } catch (const webserver::StartError& e) {
        webserver::writeLogLine(std::cerr, e.what());
        switch (e.cause) {
        case webserver::StartError::Cause::Listen: return NoPort;
        case webserver::StartError::Cause::Options: return Usage;
        default: return NoDatabase;
        }
    }
    const std::string address = options.bindAddress + ":" + std::to_string(port);
    webserver::writeLogLine(std::cout, "listening on " + address);
    webserver::writeLogLine(std::cout, "base " + describedDatabase(options.dbPath));
    if (options.requireToken) webserver::writeLogLine(std::cout, "jeton exigé à chaque requête (comptes)");
    const std::string root = (options.certFile.empty() ? "http://" : "https://") + address;
    webserver::writeLogLine(std::cout, root + "/");
    webserver::writeLogLine(std::cout, "URLImages " + root + webserver::kPhotoPath + " (dossier " + options.photosDir + ")");
    int received = 0;
    sigwait(&signals, &received);
    server.stop();
    webserver::writeLogLine(std::cout, "arrêté");
    return Ok;
}
