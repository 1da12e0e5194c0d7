#pragma once
// Two dealerships a user of MER must never reach, planted directly in the database: CAN, a
// dealership of its own (server tables, a user with a token, rows in every client table), and
// rows added to BOR. Every text column of a planted row holds a marker ("QZCANARY" or "QZBORMARK"
// followed by the column's name) and every key is known, so that the grammar aims at them. The
// judge reads CAN's and BOR's rows (and the server's own tables) straight from the database.
#include "webserver/Database.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace webserver::oracle {

// The keys of one kind of row, by the column that holds them.
struct Keys {
    std::vector<long long> clients, vehicles, vehicleNumbers, actions, owned, costs, photos;
};

class Canary {
public:
    // `location`: the SQLite file or PostgreSQL address of a demo database; `workDir` holds the
    // snapshot file on SQLite.
    Canary(std::string location, std::string workDir);
    ~Canary();

    // The planted rows; then, once every token is issued, a snapshot of everything the judge watches.
    void plant();
    void snapshot();
    // The watched rows, table by table, as the database holds them now.
    std::map<std::string, std::string> rows();
    // The watched rows put back as they were at the snapshot.
    void restore();
    // The client tables where another row holds a marker (another dealership's text copied into
    // the user's own rows), and those rows removed.
    std::string copies();
    void removeCopies();

    const Keys& canary() const { return m_canary; }
    const Keys& bor() const { return m_bor; }
    // Keys of MER's own rows: the attacker's targets that it may reach.
    const Keys& own() const { return m_own; }

    // The first marker in an answer (its case ignored, "QZ" left off, as a function may cut it),
    // with the text around it; empty when there is none.
    static std::string markerIn(std::string_view answer);

private:
    void run(const std::string& sql);
    std::vector<std::string> column(const std::string& sql);
    void plantRows(const std::string& code, const std::string& marker, const std::string& site,
                   long long base, Keys& keys);
    std::string copied(const std::string& table, const std::string& rows);
    void insertRow(const std::string& table, const std::map<std::string, std::string>& values,
                   const std::string& marker);

    std::string m_location;
    std::string m_workDir;
    bool m_postgres;
    std::unique_ptr<Connection> m_conn;
    Keys m_canary, m_bor, m_own;
    std::map<std::string, std::string> m_textOf; // SQLite: a table's texts joined, by table
};

} // namespace webserver::oracle
