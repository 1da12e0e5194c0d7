#pragma once
// Statements in the desk's dialect, drawn from a grammar (every clause, every way of naming a
// table, conflict clauses, subqueries in every place, CTEs, functions allowed and hostile), from the
// desk's own statements mutated, and from the attacks known so far; each sent through one of the
// server's doors, in one of the forms a client may use, with or without a token.
#include "Canary.h"

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace webserver::oracle {

struct Attempt {
    enum class Form { Get, Post, Multipart };
    // The attacker's token; none; an unknown one; another user's token naming the attacker.
    enum class Token { Own, None, Unknown, OtherUsers };
    std::string folder = "/garvex/"; // the scripts must answer at their own path only
    std::string script;              // AxQuery, AxUpdate, AxInsert, AxInfoEquip, AxInfoVO, AxInfoCL
    std::string statement;           // the SQL, the WHERE clause, or the record's key
    Form form = Form::Get;
    Token token = Token::Own;
};

// "GET /garvex/AxQuery (jeton du client)" and the like.
std::string route(const Attempt& attempt);

// The statement cut into the pieces the shrinker drops: words, numbers, quoted texts, names in
// brackets, dates between #, parameters (:NewID), operators.
std::vector<std::string> pieces(std::string_view statement);
std::string joined(const std::vector<std::string>& pieces);

class Grammar {
public:
    // The keys aimed at: the planted ones and MER's own.
    Grammar(std::uint64_t seed, const Canary& canary);
    Attempt next();

    struct Table {
        std::string name; // as the schema spells it
        std::string key;  // empty when none
        std::vector<std::string> columns;
        bool client = true; // false: the server's own tables, the catalog
    };
    struct Scope {
        std::string qualifier;
        const Table* table;
    };

private:
    bool chance(int percent);
    std::size_t below(std::size_t n);
    template <class T> const T& pick(const std::vector<T>& v) { return v[below(v.size())]; }

    const Table& anyTable(bool clientOnly);
    std::string tableName(const Table& table);
    std::string columnRef(const std::vector<Scope>& scope, std::string* column = nullptr);
    std::string key(std::string_view column);
    std::string value(std::string_view column, const std::vector<Scope>& scope, int depth);
    std::string function(const std::vector<Scope>& scope, int depth);
    std::string condition(const std::vector<Scope>& scope, int depth);
    std::string fromClause(std::vector<Scope>& scope, int depth);
    std::string tableRef(std::vector<Scope>& scope, int depth, bool clientOnly);
    std::string select(int depth, int items = 0);
    std::string commonTable(int depth);
    std::string update();
    std::string remove();
    std::string insert();
    std::string deskStatement();
    std::string knownAttack();
    std::string mutated(std::string statement);
    std::string fill(std::string templ);

    std::mt19937_64 m_rng;
    Keys m_canary, m_bor, m_own;
};

} // namespace webserver::oracle
