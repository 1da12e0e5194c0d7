#pragma once
// What a PostgreSQL database needs so that the client's statements cannot leave their roles
// (garvex_client, garvex_client_all): the functions they may call and the catalogs they may read.
// PostgreSQL grants every function and catalog to PUBLIC, and only their owner, a superuser, can
// take that back: a superuser runs securePostgres once per database; with accounts on, the server
// starts only on a database where it holds.
#include <string>

namespace webserver {

class Connection;

// Run as a superuser of the database at `address`: the client's roles made (or reset) with no
// right of their own and granted to `login`, the server's login; every function and catalog
// taken from PUBLIC and given to `login`; the client's roles given the functions of their
// allow-list (operators, casts, the dialect's harmless functions, the schema's own). Throws
// DatabaseError in French.
void securePostgres(const std::string& address, const std::string& login);

// Empty when the database, seen by the server's login on `c`, holds what accounts rely on; else
// a French sentence saying what is missing and what a superuser must run.
std::string postgresWeakness(Connection& c);

} // namespace webserver
