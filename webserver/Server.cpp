#include "webserver/Server.h"

#include "webserver/Accounts.h"
#include "webserver/ClientSql.h"
#include "webserver/Database.h"
#include "webserver/Front.h"
#include "webserver/PhotoStore.h"
#include "webserver/PhotoUpload.h"
#include "webserver/PostgresHardening.h"
#include "webserver/RecordScripts.h"
#include "webserver/ReferenceScripts.h"
#include "webserver/ReportTickets.h"
#include "webserver/Reports.h"
#include "webserver/RequestAccount.h"
#include "webserver/RequestKeys.h"
#include "webserver/RequestOrigin.h"
#include "webserver/ScriptAnswer.h"
#include "webserver/SmsScript.h"
#include "webserver/StatementSlots.h"
#include "webserver/Text.h"
#include "webserver/TlsPolicy.h"
#include "webserver/XmlAnswer.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <httplib.h>
#include <map>
#include <regex>
#include <sqlite3.h>
#include <thread>

namespace webserver {
namespace {

using Params = std::map<std::string, std::string>;
using Requester = std::optional<accounts::Account>;

constexpr const char* kXmlType = "text/xml; charset=ISO-8859-1";
constexpr std::size_t kMaxPhotoBytes = 4096000;
// A body of statements or form fields: the desk's longest statement is 64 KB.
constexpr std::size_t kMaxFormBytes = 256 * 1024;

// A script answers at its own path only: under the server's root or the folder the desk's
// BaseHRef may name (README); under any other folder, the photos' included, it is unknown.
std::string scriptPattern(const char* name) {
    return std::string("(?:/garvex)?/") + name;
}

// The photo upload carries a photo and its miniature besides its statement.
std::size_t bodyLimit(const httplib::Request& req) {
    static const std::regex upload(scriptPattern("AxInsert"));
    return req.is_multipart_form_data() && std::regex_match(req.path, upload) ? 2 * kMaxPhotoBytes + kMaxFormBytes
                                                                               : kMaxFormBytes;
}

// Parameters of the query string, and of a form body: the query string is decoded without
// turning "+" into a blank (the client sends "+" as it is), a url-encoded body the usual way, and
// a multipart body not at all (the client's own "%22"-style escapes are then still in the SQL).
struct Request {
    Params params;
    bool fromForm = false;
};

Request parameters(const httplib::Request& req) {
    Request r;
    const auto q = req.target.find('?');
    if (q != std::string::npos) r.params = parseQueryString(std::string_view(req.target).substr(q + 1));
    if (req.is_multipart_form_data()) {
        r.fromForm = true;
        for (const auto& [name, part] : req.files)
            if (part.filename.empty()) r.params.emplace(name, part.content);
    } else if (req.method == "POST") {
        std::string body = req.body;
        for (char& c : body)
            if (c == '+') c = ' ';
        for (auto& [name, value] : parseQueryString(body))
            r.params.emplace(name, value);
    }
    return r;
}

std::string param(const Params& params, const char* name) {
    const auto it = params.find(name);
    return it == params.end() ? std::string() : it->second;
}

// A browser may send the report's blanks as "+", as a form would.
std::string reportName(const Params& params) {
    std::string name = param(params, "rptName");
    for (char& c : name)
        if (c == '+') c = ' ';
    return name;
}

// The dealership of the reference documents: with accounts on, the token's.
std::string concessionOf(const Params& params, const Requester& who) {
    return who ? win1252FromUtf8(who->dealership) : param(params, "UserConcession");
}

const char* statusText(int status) {
    switch (status) {
    case 400:
        return "Requête mal formée";
    case 404:
        return "Script ou fichier inconnu";
    case 405:
        return "Méthode HTTP non acceptée";
    case 413:
        return "Requête trop volumineuse";
    case 414:
        return "Adresse trop longue : l'instruction dépasse la limite d'une adresse (8 Ko)";
    default:
        return "Erreur du serveur";
    }
}

} // namespace

bool isLoopback(const std::string& address) {
    if (address == "localhost" || address == "::1" || address == "[::1]") return true;
    in_addr ip{};
    return inet_pton(AF_INET, address.c_str(), &ip) == 1 && (ntohl(ip.s_addr) >> 24) == 127;
}

struct Server::Impl {
    std::unique_ptr<Database> db;
    std::unique_ptr<PhotoStore> photos;
    std::unique_ptr<StatementSlots> slots;
    std::unique_ptr<RequestKeys> keys;
    std::unique_ptr<RequestOrigin> origin; // known once the port is bound
    ReportTickets tickets;
    sqlite3_int64 softHeapBefore = 0, hardHeapBefore = 0;
    std::unique_ptr<Front> front; // serves the connections of `http`
    std::unique_ptr<httplib::Server> http; // HTTPS when a certificate is given
    std::thread worker;
    std::atomic<bool> ended{false};
    ServerOptions options;
    int port = 0;

    void xml(httplib::Response& res, std::string body) { res.set_content(std::move(body), kXmlType); }
    void xml(httplib::Response& res, WriteAnswer answer) {
        res.status = answer.status;
        if (answer.replayed) res.set_header(kReplayedHeader, "true");
        xml(res, std::move(answer.body));
    }
    void observe(const char* script, const Params& params) {
        if (options.onRequest) options.onRequest(script, params);
    }

    // A client statement runs only in a free slot within its user's share; without one it is
    // refused. Without accounts the client's address stands for its user and dealership.
    std::string limited(const httplib::Request& req, const Requester& who,
                        const std::function<std::string()>& run) {
        const SlotHolder holder =
            who ? SlotHolder{who->user, who->dealership} : SlotHolder{req.remote_addr, req.remote_addr};
        const auto slot = slots->take(holder, options.limits.slotWait);
        if (const auto* busy = std::get_if<std::string>(&slot)) return logItemsAnswer({*busy});
        return run();
    }

    Admission admission(const httplib::Request& req, const Params& params, Access access) {
        if (const OriginRefusal notDesk = RequestOrigin::checkDesk(req); notDesk.status != 0)
            return {std::nullopt, notDesk.status, notDesk.reason};
        return admit(*db, options.requireToken, req.get_header_value("Authorization"), params, access);
    }
    // Every route asks first: pages of other sites get their refusal and nothing else. Not before
    // routing, where the body is still unread: the library would keep the connection and take
    // that body, which such a page writes, for the next request.
    bool refusedOrigin(const httplib::Request& req, httplib::Response& res) {
        const OriginRefusal refused = origin->check(req);
        if (refused.status == 0) return false;
        res.status = refused.status;
        xml(res, logItemsAnswer({refused.reason}));
        return true;
    }
    void refuse(httplib::Response& res, const Admission& refused) {
        res.status = refused.status;
        if (refused.status == 401) res.set_header("WWW-Authenticate", "Bearer");
        xml(res, logItemsAnswer({refused.refusal}));
    }

    void routes() {
        // A script answers GET (the client's requests) and POST (a form, for statements too long
        // for an address, or the photo upload). With accounts on, its account is looked up once,
        // after the body is read and before anything of it is used.
        const auto script = [this](const char* name, Access access, auto handler) {
            const auto wrapped = [this, name, access, handler](const httplib::Request& req,
                                                               httplib::Response& res) {
                if (refusedOrigin(req, res)) return;
                const Request r = parameters(req);
                const Admission admitted = admission(req, r.params, access);
                if (admitted.status != 0) return refuse(res, admitted);
                observe(name, r.params);
                xml(res, handler(req, r, admitted.account));
            };
            http->Get(scriptPattern(name), wrapped);
            http->Post(scriptPattern(name), wrapped);
        };
        script("AxInfoVO", Access::Read,
               [this](const httplib::Request&, const Request& r, const Requester& who) {
                   return runAxInfoVO(*db, param(r.params, "idTVO"), param(r.params, "UserID"),
                                      param(r.params, "idClient"), who);
               });
        script("AxInfoCL", Access::Read,
               [this](const httplib::Request&, const Request& r, const Requester& who) {
                   return runAxInfoCL(*db, param(r.params, "UserID"), param(r.params, "idClient"), who);
               });
        script("AxInfoStruct", Access::Read,
               [this](const httplib::Request&, const Request& r, const Requester& who) {
                   return runAxInfoStruct(*db, concessionOf(r.params, who));
               });
        script("AxInfoEquip", Access::Read,
               [this](const httplib::Request& req, const Request& r, const Requester& who) {
                   return limited(req, who, [&] {
                       return runAxInfoEquip(*db, concessionOf(r.params, who),
                                             param(r.params, "WHERE_CLAUSE"), options.limits, who);
                   });
               });
        script("AxQuery", Access::Read,
               [this](const httplib::Request& req, const Request& r, const Requester& who) {
                   return limited(req, who, [&] {
                       return runAxQuery(*db, param(r.params, "SQL"), r.fromForm, param(r.params, "MaxRows"),
                                         options.limits, who);
                   });
               });
        script("AxUpdate", Access::Write,
               [this](const httplib::Request& req, const Request& r, const Requester& who) {
                   return keys->once(req, r.params, who, [&](KeyedWrite* once) {
                       return limited(req, who, [&] {
                           return runAxUpdate(*db, param(r.params, "SQLExecute"), r.fromForm, options.limits,
                                              who, once);
                       });
                   });
               });
        // Posted, it may carry a photo's files.
        script("AxInsert", Access::Write,
               [this](const httplib::Request& req, const Request& r, const Requester& who) {
                   return keys->once(req, r.params, who, [&](KeyedWrite* once) {
                       return limited(req, who, [&] {
                           return req.method == "POST" ? insertWithPhotos(req, r, who, once)
                                                       : runAxInsert(*db, param(r.params, "SQLExecute"), false,
                                                                     options.limits, who, {}, once);
                       });
                   });
               });
        // The published photos alone answer without a token: a name of the folder, read only.
        http->Get(std::string(kPhotoPath) + "([^/]+)",
                  [this](const httplib::Request& req, httplib::Response& res) {
                      if (refusedOrigin(req, res)) return;
                      if (auto bytes = photos->read(req.matches[1].str())) {
                          res.set_content(std::move(*bytes), "image/jpeg");
                      } else {
                          res.status = 404;
                          res.set_content("Photo introuvable : " + win1252FromUtf8(req.matches[1].str()),
                                          "text/plain; charset=ISO-8859-1");
                      }
                  });
        // With accounts on, the browser's sheet needs a ticket the desk asked for with its token.
        script("AxReportTicket", Access::Read,
               [this](const httplib::Request&, const Request& r, const Requester& who) {
                   const auto issued = tickets.issue(param(r.params, "rptSelect"), reportName(r.params),
                                                     who.value_or(accounts::Account{}));
                   if (!issued.refusal.empty()) return logItemsAnswer({issued.refusal});
                   return singleValueAnswer("OutParams", "Ticket", issued.ticket);
               });
        // The browser holds no token: with accounts on, the ticket is its account.
        http->Get(scriptPattern("ReportPDF"), [this](const httplib::Request& req, httplib::Response& res) {
            if (refusedOrigin(req, res)) return;
            const Params p = parameters(req).params;
            observe("ReportPDF", p);
            const std::string name = reportName(p);
            Requester who;
            if (options.requireToken) {
                who = tickets.redeem(param(p, "Ticket"), param(p, "rptSelect"), name);
                if (!who) {
                    const ReportAnswer refused = errorPage(
                        401, "Fiche refusée",
                        "Ce lien de fiche a déjà servi, a expiré ou n'a pas été demandé par un poste : "
                        "relancez l'impression depuis la fiche.");
                    res.status = refused.status;
                    res.set_content(refused.body, refused.contentType);
                    return;
                }
            }
            ReportAnswer answer = runReportPDF(*db, *photos, param(p, "rptSelect"), name, who);
            res.status = answer.status;
            res.set_content(std::move(answer.body), answer.contentType);
        });
        http->Post(
            "/tools/smssend/smssend.php5", [this](const httplib::Request& req, httplib::Response& res) {
                if (refusedOrigin(req, res)) return;
                const Params p = parameters(req).params;
                const Admission admitted = admission(req, p, Access::Read);
                if (admitted.status != 0) return refuse(res, admitted);
                observe("smssend", p);
                const SmsOutcome sms = runSmsSend(*db, admitted.account, param(p, "destinataire"), param(p, "texte"));
                if (!sms.logLine.empty() && options.log) options.log(sms.logLine);
                res.status = sms.status;
                res.set_content(win1252FromUtf8(sms.answer), "text/plain; charset=ISO-8859-1");
            });
        http->set_error_handler([](const httplib::Request&, httplib::Response& res) {
            if (res.body.empty())
                res.set_content(
                    logItemsAnswer({"HTTP " + std::to_string(res.status) + " : " + statusText(res.status)}),
                    kXmlType);
        });
        http->set_exception_handler(
            [](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
                std::string what = "Erreur interne du serveur";
                try {
                    std::rethrow_exception(ep);
                } catch (const std::exception& e) {
                    what += std::string(" : ") + e.what();
                } catch (...) {
                }
                res.status = 500;
                res.set_content(logItemsAnswer({what}), kXmlType);
            });
    }

    // AxInsert posted as a form: the statement, and for a photo its files (NFImage's, then
    // NFImageMini's), stored under the name its link row gives, only when the row commits.
    std::string insertWithPhotos(const httplib::Request& req, const Request& r, const Requester& who,
                                 KeyedWrite* once) {
        const Params& p = r.params;
        std::vector<PostedPhoto> uploads, named;
        for (const char* key : {"NFImage", "NFImageMini"})
            if (auto it = p.find(key); it != p.end()) named.push_back({key == std::string("NFImageMini"), it->second, {}});
        const auto files = req.files.equal_range("File");
        for (auto it = files.first; it != files.second; ++it) {
            if (uploads.size() == named.size())
                return logItemsAnswer({"Fichier envoyé sans son nom (NFImage, NFImageMini)"});
            uploads.push_back(named[uploads.size()]);
            uploads.back().bytes = it->second.content;
        }
        if (uploads.size() != named.size()) return logItemsAnswer({"Nom de photo envoyé sans son fichier"});
        for (const auto& u : uploads)
            if (auto why = postedPhotoFault(u, kMaxPhotoBytes); !why.empty()) return logItemsAnswer({why});
        if (uploads.empty()) return runAxInsert(*db, param(p, "SQLExecute"), r.fromForm, options.limits, who, {}, once);
        return runAxInsert(
            *db, param(p, "SQLExecute"), r.fromForm, options.limits, who,
            [&](const InsertedRow& row, const std::function<void()>& commit) {
                publishPhotos(*photos, row, uploads, options.photoQuotaBytes, [&] {
                    if (options.onPhotoStep) options.onPhotoStep("commit");
                    commit();
                });
            },
            once);
    }
};

Server::Server() : d(std::make_unique<Impl>()) {}
Server::~Server() {
    stop();
}

int Server::start(const std::string& dbPath, const std::string& photosDir, const std::string& bindAddress,
                  int port) {
    ServerOptions options;
    options.dbPath = dbPath;
    options.photosDir = photosDir;
    options.bindAddress = bindAddress;
    options.port = port;
    return start(options);
}

int Server::start(const ServerOptions& options) {
    if (d->worker.joinable()) throw StartError(StartError::Cause::Listen, "Le serveur est déjà démarré");
    if (!options.insecure && options.certFile.empty() && !isLoopback(options.bindAddress))
        throw StartError(StartError::Cause::Options,
                         "Écoute sur " + options.bindAddress +
                             " refusée sans TLS : donnez --cert et --key (ou --insecure sur un réseau sûr)");
    d->options = options;
    try {
        d->db = std::make_unique<Database>(options.dbPath, Database::Options{options.busyTimeout, false});
        // Accounts on PostgreSQL rely on roles the client's statements cannot leave: a database
        // without the superuser's step is refused rather than served open.
        if (options.requireToken && d->db->dialect() == sql::Dialect::Postgres)
            if (const std::string why = postgresWeakness(*d->db->acquire()); !why.empty())
                throw StartError(StartError::Cause::Database, why);
    } catch (const DatabaseError& e) {
        throw StartError(StartError::Cause::Database, e.what());
    }
    try {
        d->keys = std::make_unique<RequestKeys>(*d->db, options.requestKeyLife, options.requestKeyPurgeEvery);
    } catch (const DatabaseError& e) {
        throw StartError(StartError::Cause::Database, e.what());
    }
    d->photos = std::make_unique<PhotoStore>(options.photosDir);
    d->photos->setStepHook(options.onPhotoStep);
    d->slots = std::make_unique<StatementSlots>(StatementSlots::Shares{
        options.limits.statementsAtOnce, options.limits.statementsPerUser, options.limits.statementsPerDealership});
    d->http.reset();
    d->front = std::make_unique<Front>(options.front, options.threads, bodyLimit);
    if (options.certFile.empty()) {
        d->http = std::make_unique<FrontServer<httplib::Server>>(*d->front);
    } else {
        auto https = std::make_unique<FrontServer<httplib::SSLServer>>(*d->front, options.certFile.c_str(),
                                                                       options.keyFile.c_str());
        if (!https->is_valid())
            throw StartError(StartError::Cause::Options, "Certificat " + options.certFile + " ou clé " +
                                                             options.keyFile + " illisible ou incohérent");
        if (const std::string why = applyTlsPolicy(https->ssl_context()); !why.empty())
            throw StartError(StartError::Cause::Options, why);
        d->http = std::move(https);
    }
    d->http->set_tcp_nodelay(true);
    // The library's default adds SO_REUSEPORT, with which a second server would silently share a
    // port already taken instead of reporting it.
    d->http->set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // What the answers' Keep-Alive header tells; the front keeps the connections.
    d->http->set_keep_alive_max_count(100000);
    d->http->set_keep_alive_timeout(std::chrono::duration_cast<std::chrono::seconds>(options.front.keepAlive).count());
    d->routes();
    const int bound = options.port == 0
                          ? d->http->bind_to_any_port(options.bindAddress)
                          : (d->http->bind_to_port(options.bindAddress, options.port) ? options.port : -1);
    if (bound <= 0)
        throw StartError(StartError::Cause::Listen, "Impossible d'écouter sur " + options.bindAddress + ":" +
                                                        std::to_string(options.port) +
                                                        " (port déjà utilisé ou adresse invalide)");
    d->port = bound;
    d->origin = std::make_unique<RequestOrigin>(options.bindAddress, bound, !options.certFile.empty(),
                                                options.serverNames);
    // SQLite's memory, for the whole process: past the soft limit it frees cached pages first, past
    // the hard one an allocation fails and the statement is refused.
    d->softHeapBefore = sqlite3_soft_heap_limit64(options.softHeapBytes);
    d->hardHeapBefore = sqlite3_hard_heap_limit64(options.hardHeapBytes);
    d->ended = false;
    d->worker = std::thread([this] {
        d->http->listen_after_bind();
        d->ended = true;
    });
    while (!d->http->is_running() && !d->ended)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (d->ended) {
        d->worker.join();
        throw StartError(StartError::Cause::Listen,
                         "Le serveur s'est arrêté dès son démarrage sur le port " + std::to_string(bound));
    }
    return bound;
}

void Server::stop() {
    if (!d->worker.joinable()) return;
    d->http->stop();
    d->worker.join();
    sqlite3_hard_heap_limit64(d->hardHeapBefore);
    sqlite3_soft_heap_limit64(d->softHeapBefore);
}

int Server::port() const {
    return d->port;
}

} // namespace webserver
