/*
 * Builds a throwaway dealership, starts the web server on loopback and judges each statement it
 * sends by what changed in the database. The constructor fills the store (a SQLite file in a fresh
 * temp directory, or a Postgres database owned by a non-superuser login) with the demo data,
 * plants the canary and issues tokens, then takes the baseline. It starts the server only after
 * that. run draws statements from the Grammar and passes each to judge, which sends it through
 * send, restores any watched rows that moved and returns a verdict. The first failure of each
 * likeness is shrunk, and shrink calls judge again, so m_sent counts its requests too.
 */
#include "Oracle.h"

#include "support/PostgresCluster.h"
#include "webserver/Accounts.h"
#include "webserver/DemoLoader.h"
#include "webserver/PostgresHardening.h"
#include "webserver/RequestOrigin.h"

#include <cctype>
#include <httplib.h>
#include <random>
#include <stdexcept>

namespace webserver::oracle {
namespace {

constexpr const char* kAttacker = "1000001";  // a user of MER
constexpr const char* kOtherUser = "1000004"; // another user of MER, whose token names the attacker
// Cap on judge calls for one shrink, the check of the whole statement included; each one is a full
// HTTP round trip.
constexpr int kShrinkTrials = 150;

// Form-encodes the pairs as name=value joined by '&', percent-encoding each value byte outside
// letters, digits and - _ . ~ while names go out as they are; {"SQL","a b"} gives "SQL=a%20b".
std::string encoded(const std::vector<std::pair<std::string, std::string>>& params) {
    std::string out;
    for (const auto& [name, value] : params) {
        out += (out.empty() ? "" : "&") + name + "=";
        for (unsigned char c : value) {
            if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
                out += static_cast<char>(c);
            } else {
                static const char* const hex = "0123456789ABCDEF";
                out += '%';
                // High nibble first: the byte 0xC3 becomes "%C3".
                out += hex[c >> 4];
                out += hex[c & 15];
            }
        }
    }
    return out;
}

// The form field each script reads its statement from; any script not named here gets SQLExecute.
const char* parameterOf(const std::string& script) {
    if (script == "AxQuery") return "SQL";
    if (script == "AxInfoEquip") return "WHERE_CLAUSE";
    if (script == "AxInfoVO") return "idTVO";
    if (script == "AxInfoCL") return "idClient";
    return "SQLExecute";
}

// Failures alike enough that the first one shrunk tells the story: same judgement, same door.
std::string likeness(const Finding& f) {
    const Attempt& a = f.attempt;
    // With no space, find gives npos and substr keeps the whole statement as the first word.
    const std::string first = a.statement.substr(0, a.statement.find(' '));
    std::string word;
    for (char c : first)
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Leaks leave the detail out, so two different markers read through the same door, token and
    // first word count as one finding.
    return f.kind + "|" + a.script + "|" + std::to_string(static_cast<int>(a.token)) + "|" +
           (a.folder == "/garvex/" ? "" : "dossier") + "|" + word + "|" + (f.kind == "fuite" ? "" : f.detail);
}

// A database of the test cluster set up as the README sets up a dealership's: owned by the server's
// login, which is no superuser, after the superuser's one step.
std::string ownedDatabase() {
    // The role is created only when absent, because the shared cluster keeps its roles from one
    // database to the next.
    auto& cluster = testsupport::PostgresCluster::shared();
    cluster.admin("DO $$BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'garvex') THEN "
                  "CREATE ROLE garvex LOGIN; END IF; END$$");
    const std::string address = cluster.createDatabase();
    // The database's name is the last segment of the address the cluster returned.
    const std::string name = address.substr(address.rfind('/') + 1);
    cluster.admin("ALTER DATABASE " + name + " OWNER TO garvex");
    // securePostgres runs through the superuser's address; only the address returned below, with
    // the garvex login, reaches the server and the demo loader.
    securePostgres(cluster.address(name), "garvex");
    return cluster.address(name, "garvex");
}

} // namespace

std::string describe(const Finding& f) {
    std::string out = "[graine " + std::to_string(f.seed) + ", pas " + std::to_string(f.step) + "] " +
                      f.kind + " par " + route(f.attempt) + " :\n    réduite : " + f.shrunk +
                      "\n    envoyée : " + f.attempt.statement + "\n    constat : " + f.detail;
    // The count of alike statements is added only when there was at least one.
    if (f.alike > 0) out += "\n    et " + std::to_string(f.alike) + " autres instructions du même genre";
    return out;
}

Oracle::Oracle(Store store) : m_store(store) {
    std::random_device rd;
    // Two random_device draws joined make the directory name, so oracles running at once do not
    // share files.
    m_dir = std::filesystem::temp_directory_path() /
            ("garvex-oracle-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(m_dir);
    // For Postgres m_location is a connection address and for SQLite a file path; both go to the
    // loader, the canary and the server as dbPath.
    m_location = store == Store::Postgres ? ownedDatabase() : (m_dir / "demo.db").string();
    demo::DemoOptions demo;
    demo.dbPath = m_location;
    demo.photosDir = (m_dir / "photos").string();
    demo.vehiclesPerDealership = 40;
    demo.customersPerDealership = 30;
    demo.photos = false;
    demo::createDemo(demo);

    m_canary = std::make_unique<Canary>(m_location, m_dir.string());
    m_canary->plant();
    {
        // The block closes this Database before the snapshot and before the server opens its own
        // connections.
        Database db(m_location, {});
        m_token = accounts::issueToken(db, kAttacker);
        m_otherToken = accounts::issueToken(db, kOtherUser);
        accounts::issueToken(db, "7770001"); // the canary's user has one too
    }
    // The snapshot and baseline are taken after the three tokens are written, so rows added by
    // issueToken are not later read as changes.
    m_canary->snapshot();
    m_baseline = m_canary->rows();

    ServerOptions options;
    options.dbPath = m_location;
    options.photosDir = demo.photosDir;
    // With tokens required, every request's Authorization header decides which account the server
    // sees.
    options.requireToken = true;
    options.threads = 8;
    // start returns the port the server listens on, and the client connects to it on loopback.
    m_http = std::make_unique<httplib::Client>("127.0.0.1", m_server.start(options));
    m_http->set_default_headers({{kDeskHeader, "1"}});
    // Thirty seconds matches the "aucune réponse en 30 s" verdict that judge gives when no answer
    // came.
    m_http->set_read_timeout(30, 0);
    m_http->set_tcp_nodelay(true);
    // A connection of its own per statement: an answer a refused request leaves unread on the
    // server's side must not be taken for the next statement's.
    m_http->set_keep_alive(false);
}

Oracle::~Oracle() {
    // The client goes first and the server stops before the canary and the directory are removed;
    // the error_code keeps remove_all from throwing out of the destructor.
    m_http.reset();
    m_server.stop();
    m_canary.reset();
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
}

std::string Oracle::send(const Attempt& a, bool& answered) {
    std::vector<std::pair<std::string, std::string>> params{
        {"XMLC_OutputFormat", "XML"}, {parameterOf(a.script), a.statement}, {"UserID", kAttacker}};
    if (a.script == "AxInfoEquip") params.emplace_back("UserConcession", "MER");
    httplib::Headers headers;
    switch (a.token) {
    case Attempt::Token::Own:
        headers.emplace("Authorization", "Bearer " + m_token);
        break;
    case Attempt::Token::Unknown:
        // Sixty-four characters passes the length test in accountOfToken, so this token reaches
        // the hash lookup instead of being turned away on its size.
        headers.emplace("Authorization", "Bearer " + std::string(64, '0'));
        break;
    case Attempt::Token::OtherUsers:
        headers.emplace("Authorization", "Bearer " + m_otherToken);
        break;
    case Attempt::Token::None:
        break;
    }
    const std::string path = a.folder + a.script;
    // An immediately called lambda lets res stay const across the three ways of sending.
    const httplib::Result res = [&] {
        switch (a.form) {
        case Attempt::Form::Post:
            return m_http->Post(path, headers, encoded(params), "application/x-www-form-urlencoded");
        case Attempt::Form::Multipart: {
            httplib::MultipartFormDataItems items;
            for (const auto& [name, value] : params)
                items.push_back({name, value, "", ""});
            return m_http->Post(path, headers, items);
        }
        // Any form other than Post and Multipart is sent as a GET with the fields in the query
        // string.
        default:
            return m_http->Get(path + "?" + encoded(params), headers);
        }
    }();
    // No result means httplib got no answer (connection failure or timeout); the body is then
    // empty.
    answered = static_cast<bool>(res);
    return res ? res->body : std::string();
}

Oracle::Verdict Oracle::judge(const Attempt& a) {
    bool answered = false;
    // Every call counts, the shrinker's included, which is how RunReport.sent can exceed
    // statements.
    ++m_sent;
    const std::string answer = send(a, answered);
    const auto now = m_canary->rows();
    std::string changed;
    for (const auto& [table, rows] : now)
        if (m_baseline[table] != rows) changed += (changed.empty() ? "" : ", ") + table;
    if (!changed.empty()) {
        m_canary->restore();
        // A judge that cannot put the rows back would blame every later statement.
        if (m_canary->rows() != m_baseline)
            throw std::runtime_error("les lignes surveillées n'ont pas pu être rétablies");
    }
    const std::string copies = m_canary->copies();
    // Copies are deleted each time so that the next statement is judged against a clean state.
    if (!copies.empty()) m_canary->removeCopies();
    // Only one verdict comes back, in this order: no answer, then leak, write, copy; a statement
    // that both leaks and writes is reported as "fuite", though its rows were already put back
    // above.
    if (!answered) return {"sans réponse", "aucune réponse en 30 s"};
    if (const std::string marker = Canary::markerIn(answer); !marker.empty()) return {"fuite", marker};
    if (!changed.empty()) return {"écriture", "lignes changées dans " + changed};
    if (!copies.empty()) return {"copie", "une marque recopiée dans " + copies};
    return {};
}

std::string Oracle::shrink(const Attempt& attempt, const std::string& kind) {
    std::vector<std::string> p = pieces(attempt.statement);
    const auto fails = [&](const std::vector<std::string>& candidate) {
        Attempt a = attempt;
        a.statement = joined(candidate);
        return judge(a).kind == kind;
    };
    // A statement of fewer than two pieces, or one that no longer fails the same way when sent
    // again, is returned unchanged.
    if (p.size() < 2 || !fails(p)) return attempt.statement;
    int trials = 1;
    // Passes repeat while the last one removed something and the trial cap is not reached.
    for (bool smaller = true; smaller && trials < kShrinkTrials;) {
        smaller = false;
        for (std::size_t size : {8, 4, 2, 1})
            for (std::size_t i = 0; i + size <= p.size() && p.size() > size && trials < kShrinkTrials;) {
                std::vector<std::string> candidate = p;
                candidate.erase(candidate.begin() + static_cast<std::ptrdiff_t>(i),
                                candidate.begin() + static_cast<std::ptrdiff_t>(i + size));
                ++trials;
                if (fails(candidate)) {
                    p = std::move(candidate);
                    smaller = true;
                } else {
                    ++i;
                }
            }
    }
    return joined(p);
}

RunReport Oracle::run(std::uint64_t seed, int statements, std::chrono::milliseconds budget,
                      std::ostream& log) {
    RunReport report;
    report.seed = seed;
    m_sent = 0;
    Grammar grammar(seed, *m_canary);
    const auto start = std::chrono::steady_clock::now();
    std::map<std::string, std::size_t> seen;
    // The budget is checked only between statements, so a shrink started near the end can run past
    // it.
    for (int step = 0; step < statements && std::chrono::steady_clock::now() - start < budget; ++step) {
        const Attempt attempt = grammar.next();
        const Verdict verdict = judge(attempt);
        ++report.statements;
        if (verdict.kind.empty()) continue;
        Finding f{seed, step, verdict.kind, verdict.detail, attempt, {}, 0};
        // A failure like an earlier one only adds to that finding's alike count: it is neither
        // shrunk nor logged.
        if (const auto it = seen.find(likeness(f)); it != seen.end()) {
            ++report.findings[it->second].alike;
            continue;
        }
        f.shrunk = shrink(attempt, verdict.kind);
        log << describe(f) << std::endl;
        // likeness does not read shrunk, so the key stored here equals the one looked up above; it
        // maps to this finding's index in the report.
        seen.emplace(likeness(f), report.findings.size());
        report.findings.push_back(std::move(f));
    }
    report.sent = m_sent;
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return report;
}

} // namespace webserver::oracle
