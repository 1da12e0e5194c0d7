#pragma once
// What the client may write, judged on its statement's own tokens before any rewrite: an UPDATE or
// DELETE names its rows by equality on the table's key (or on the parent key the desk deletes by),
// keys come from the server (:NewID, :NewIDbis) and never from the statement, and no UPDATE moves a
// row through its key, its parent key or its dealership. The same on both databases, accounts on
// or off.
#include <string_view>

namespace webserver::sql {

// Throws SqlError with a French message when the INSERT, UPDATE or DELETE `utf8Sql` breaks a rule.
// `decodeClientEscapes` as for tokenize(). `bulk`: the one statement allowed to change rows that it
// does not name one by one (the sweep of cancelled orders).
void checkWrite(std::string_view utf8Sql, bool decodeClientEscapes, bool bulk);

} // namespace webserver::sql
