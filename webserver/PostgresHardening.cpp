/*
 * Sets up and checks the PostgreSQL rights that confine the client's statements to their two
 * roles. securePostgres runs once as a superuser, all in one transaction. It creates or resets the
 * two client roles and grants them to the server's login. It takes EXECUTE on every schema's
 * routines, and SELECT on the catalogs, away from PUBLIC and gives them to the login. It then
 * grants the client roles only the functions matched by kAllowed. postgresWeakness reads the same
 * conditions back over the server's own connection and turns each failed one into a French clause;
 * kAllowed is shared so that what is granted and what is checked agree.
 */
#include "webserver/PostgresHardening.h"

#include "webserver/PostgresDatabase.h"

#include <libpq-fe.h>
#include <vector>

namespace webserver {
namespace {

// The functions the client's roles may call, as a condition on pg_proc p: the support of
// operators, casts and types' text forms (PostgreSQL asks for the right to run them too), the
// aggregates and functions the dialect lets through, and the schema's own functions written for
// the client's role (each refusing what it must on its own).
constexpr const char* kAllowed =
    "(p.oid IN (SELECT oprcode FROM pg_catalog.pg_operator) OR p.oid IN (SELECT castfunc FROM "
    "pg_catalog.pg_cast) OR p.oid IN (SELECT typinput FROM pg_catalog.pg_type UNION SELECT typoutput FROM "
    "pg_catalog.pg_type UNION SELECT typreceive FROM pg_catalog.pg_type UNION SELECT typsend FROM "
    "pg_catalog.pg_type) OR (p.pronamespace IN ('pg_catalog'::regnamespace, 'public'::regnamespace) AND "
    "p.proname IN ('count', 'sum', 'avg', 'min', 'max', 'upper', 'lower', 'length', 'substr', 'substring', "
    "'btrim', 'ltrim', 'rtrim', 'abs', 'round')) OR (p.pronamespace = 'public'::regnamespace AND p.proname "
    "IN "
    "('garvex_replace', 'garvex_account', 'garvex_dealership', 'garvex_other_dealerships', "
    "'garvex_vehicle_refusal')))";

// The client roles as an SQL list for IN; postgresWeakness expects its query to return exactly
// these two, in this alphabetical order.
constexpr const char* kClientRoles = "('garvex_client', 'garvex_client_all')";

// Quotes a login or schema name as an SQL identifier so it can be spliced into GRANT and REVOKE
// text; libpq allocates the result, which is copied and then freed with PQfreemem, and a null
// return becomes a DatabaseError.
std::string quotedName(PGconn* c, const std::string& name) {
    char* q = PQescapeIdentifier(c, name.data(), name.size());
    if (!q) throw DatabaseError("Nom de rôle invalide : " + name);
    std::string out = q;
    PQfreemem(q);
    return out;
}

} // namespace

void securePostgres(const std::string& address, const std::string& login) {
    // A private connection with a five-second busy time-out, used only for this call.
    PostgresConnection c(address, std::chrono::milliseconds(5000));
    {
        // Checked before anything changes, since only the owner of the catalogs and built-in
        // functions, a superuser, can take them from PUBLIC.
        auto q = c.query("SELECT count(*) FROM pg_roles WHERE rolname = current_user AND rolsuper");
        if (!q.step() || q.integer(0) == 0)
            throw DatabaseError("--secure-postgres se lance en superutilisateur PostgreSQL (postgres)");
    }
    {
        // The login must already exist, because it receives the client roles and the rights taken
        // from PUBLIC; its name is bound as a parameter here, and quoted only afterwards.
        auto q = c.query("SELECT count(*) FROM pg_roles WHERE rolname = ?");
        q.bind(1, login);
        if (!q.step() || q.integer(0) == 0) throw DatabaseError("Rôle PostgreSQL inconnu : " + login);
    }
    const std::string who = quotedName(c.handle(), login);
    // Nothing below is committed unless every step succeeds, since commit comes last.
    c.begin(false);
    // CREATE ROLE has no IF NOT EXISTS, hence the DO block; a second run skips creation and only
    // resets.
    c.exec(R"(DO $body$ BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'garvex_client') THEN CREATE ROLE garvex_client; END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'garvex_client_all') THEN CREATE ROLE garvex_client_all; END IF;
END $body$)");
    for (const char* role : {"garvex_client", "garvex_client_all"}) {
        // Resets roles that may predate this run, so a role made earlier with LOGIN or BYPASSRLS
        // loses those attributes.
        c.exec(std::string("ALTER ROLE ") + role +
               " NOLOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOREPLICATION NOBYPASSRLS");
        // A client role member of another would hold that role's rights too.
        c.exec(std::string("DO $body$ DECLARE r name; BEGIN FOR r IN SELECT g.rolname FROM pg_auth_members m "
                           "JOIN pg_roles g ON g.oid = m.roleid JOIN pg_roles u ON u.oid = m.member WHERE "
                           "u.rolname = '") +
               role + "' LOOP EXECUTE format('REVOKE %I FROM " + role + "', r); END LOOP; END $body$");
        // The login must be a member to run client statements under these roles; postgresWeakness
        // checks this with pg_has_role.
        c.exec(std::string("GRANT ") + role + " TO " + who);
    }
    // Made before the revoking loop, so its functions are taken from PUBLIC too; those behind its
    // operators, casts and type input and output are given back to the client roles through
    // kAllowed.
    c.exec("CREATE EXTENSION IF NOT EXISTS citext");
    // Every schema's functions and the catalogs: PUBLIC's no more, the login's still.
    std::vector<std::string> schemas;
    // Every schema except TOAST and temporary ones, each name quoted, collected before any REVOKE
    // runs.
    for (auto q = c.query("SELECT nspname FROM pg_namespace WHERE nspname NOT LIKE 'pg_toast%' AND nspname "
                          "NOT LIKE 'pg_temp%'");
         q.step();)
        schemas.push_back(quotedName(c.handle(), q.text(0)));
    for (const auto& schema : schemas) {
        // PUBLIC loses EXECUTE in every schema, pg_catalog included; the login gets it directly,
        // so the server keeps its functions while the client roles get only the final grant.
        c.exec("REVOKE EXECUTE ON ALL ROUTINES IN SCHEMA " + schema + " FROM PUBLIC");
        c.exec("GRANT EXECUTE ON ALL ROUTINES IN SCHEMA " + schema + " TO " + who);
    }
    // Routines the login creates later also start without PUBLIC's EXECUTE; those created by other
    // roles are not covered.
    c.exec("ALTER DEFAULT PRIVILEGES FOR ROLE " + who + " REVOKE EXECUTE ON ROUTINES FROM PUBLIC");
    c.exec("REVOKE SELECT ON ALL TABLES IN SCHEMA pg_catalog, information_schema FROM PUBLIC");
    c.exec("GRANT SELECT ON ALL TABLES IN SCHEMA pg_catalog, information_schema TO " + who);
    // The allow-list is granted last, function by function: regprocedure renders each as a name
    // with argument types, so every overload gets its own GRANT.
    c.exec(
        std::string("DO $body$ DECLARE f regprocedure; BEGIN FOR f IN SELECT p.oid FROM pg_proc p WHERE ") +
        kAllowed +
        " LOOP EXECUTE format('GRANT EXECUTE ON FUNCTION %s TO garvex_client, garvex_client_all', f); END "
        "LOOP; END $body$");
    c.commit();
}

// The values of the first column of `sql`, ", " apart.
std::string listed(Connection& c, const std::string& sql) {
    // Empty when the query returns no row; a single count(*) row comes back as its digits, e.g.
    // "0".
    std::string out;
    for (auto q = c.query(sql); q.step();)
        out += (out.empty() ? "" : ", ") + q.text(0);
    return out;
}

std::string postgresWeakness(Connection& c) {
    // One clause per failed check, " ; " apart; missing ignores empty text.
    std::string what;
    const auto missing = [&what](const std::string& text) {
        if (!text.empty()) what += (what.empty() ? "" : " ; ") + text;
    };
    // Lists only roles with no superuser, RLS bypass, login or membership in any other role, that
    // the current user belongs to; both must pass for the string to match.
    const std::string roles =
        listed(c, std::string("SELECT rolname FROM pg_roles WHERE rolname IN ") + kClientRoles +
                      " AND NOT rolsuper AND NOT rolbypassrls AND NOT rolcanlogin AND NOT "
                      "EXISTS (SELECT 1 FROM pg_auth_members m WHERE m.member = pg_roles.oid) "
                      "AND pg_has_role(current_user, oid, 'MEMBER') ORDER BY 1");
    if (roles != "garvex_client, garvex_client_all") {
        missing("rôles garvex_client et garvex_client_all absents, non accordés au serveur ou dotés d'autres "
                "droits");
    } else {
        // Checked only when both roles exist, since has_function_privilege raises an error for an
        // unknown role name.
        const std::string privilege = "(has_function_privilege('garvex_client', p.oid, 'EXECUTE') OR "
                                      "has_function_privilege('garvex_client_all', p.oid, 'EXECUTE'))";
        // Up to three functions the client roles can run outside kAllowed, for instance one still
        // granted to PUBLIC, which every role inherits.
        if (const std::string f = listed(c, "SELECT p.oid::regprocedure::text FROM pg_proc p WHERE " +
                                                privilege + " AND NOT " + kAllowed + " ORDER BY 1 LIMIT 3");
            !f.empty())
            missing("fonctions permises au client : " + f + "...");
        if (const std::string t =
                listed(c, "SELECT c.oid::regclass::text FROM pg_class c WHERE c.relnamespace IN "
                          "('pg_catalog'::regnamespace, "
                          "'information_schema'::regnamespace) AND c.relkind IN ('r', 'v', 'm') AND "
                          "(has_table_privilege('garvex_client', c.oid, 'SELECT') OR "
                          "has_table_privilege('garvex_client_all', c.oid, 'SELECT')) ORDER BY 1 LIMIT 3");
            !t.empty())
            missing("catalogue lisible par le client : " + t + "...");
    }
    // Zero public row policies for the client role whose condition calls the dealership function
    // means the policies come from an older schema.
    if (listed(
            c,
            "SELECT count(*) FROM pg_policies WHERE schemaname = 'public' AND 'garvex_client' = ANY (roles) "
            "AND qual LIKE '%garvex_dealership()%'") == "0")
        missing("règles de lignes d'une version antérieure : recharger le schéma");
    if (what.empty()) return {};
    // Ends with the login the server runs under, the one to pass to --secure-postgres.
    return "Base PostgreSQL non protégée pour les comptes (" + what +
           ") : un superutilisateur doit lancer une fois garvex-webserver --db "
           "postgresql://postgres@HOTE/BASE "
           "--secure-postgres " +
           listed(c, "SELECT current_user");
}

} // namespace webserver
