#pragma once
// A throw-away PostgreSQL 15 cluster for tests: made with initdb in a temporary folder and started
// with pg_ctl on a free loopback port, run by the user "postgres" when the tests run as root
// (PostgreSQL refuses to run as root). One per test process, stopped when the process ends;
// each test takes a new database of its own in it.
#include <arpa/inet.h>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

class PostgresCluster {
public:
    static PostgresCluster& shared() {
        static PostgresCluster cluster;
        return cluster;
    }

    // A new empty database; its libpq address.
    std::string createDatabase() {
        const std::string name = "garvex_" + std::to_string(getpid()) + "_" + std::to_string(++m_databases);
        admin("CREATE DATABASE " + name);
        return address(name);
    }
    std::string address(const std::string& database, const std::string& user = "postgres") const {
        return "postgresql://" + user + "@127.0.0.1:" + std::to_string(m_port) + "/" + database;
    }
    // The server stopped and started again, on the same port and data.
    void stop() {
        if (!ctl("stop -m fast")) throw std::runtime_error("pg_ctl stop");
    }
    void start() {
        if (!ctl("start -w -t 60"))
            throw std::runtime_error("pg_ctl start, see " + (m_dir / "server.log").string());
    }
    // One statement as the cluster's superuser; throws with PostgreSQL's message.
    void admin(const std::string& sql, const std::string& database = "postgres") const {
        PGconn* c = PQconnectdb(address(database).c_str());
        PGresult* r = PQexec(c, sql.c_str());
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        const std::string message = PQerrorMessage(c);
        PQclear(r);
        PQfinish(c);
        if (!ok) throw std::runtime_error(sql + " : " + message);
    }

private:
    PostgresCluster() {
        char pattern[] = "/tmp/garvex-pg-XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp");
        m_dir = pattern;
        m_port = freePort();
        if (geteuid() == 0) {
            const passwd* pg = getpwnam("postgres");
            if (!pg) throw std::runtime_error("no user postgres: install postgresql-15");
            if (chown(m_dir.c_str(), pg->pw_uid, pg->pw_gid) != 0)
                throw std::runtime_error("chown " + m_dir.string());
        }
        if (!run(bin("initdb") + " -D " + data() + " -U postgres -A trust -E UTF8 --locale=C -N >" +
                 (m_dir / "initdb.log").string() + " 2>&1"))
            throw std::runtime_error("initdb failed, see " + (m_dir / "initdb.log").string());
        start();
    }
    ~PostgresCluster() {
        ctl("stop -m immediate");
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    static int freePort() {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
        close(s);
        return ntohs(a.sin_port);
    }
    static std::string bin(const char* tool) { return std::string("/usr/lib/postgresql/15/bin/") + tool; }
    std::string data() const { return (m_dir / "data").string(); }
    bool ctl(const std::string& action) const {
        return run(bin("pg_ctl") + " -D " + data() + " -l " + (m_dir / "server.log").string() + " -o '-p " +
                   std::to_string(m_port) + " -k " + m_dir.string() +
                   " -c listen_addresses=127.0.0.1 -c fsync=off' " + action + " >/dev/null 2>&1");
    }
    static bool run(const std::string& command) {
        const std::string line =
            geteuid() == 0 ? "runuser -u postgres -- sh -c \"" + command + "\"" : command;
        return std::system(line.c_str()) == 0;
    }

    std::filesystem::path m_dir;
    int m_port = 0;
    std::atomic<int> m_databases{0};
};

} // namespace testsupport
