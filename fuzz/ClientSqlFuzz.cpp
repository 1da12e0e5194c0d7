// The web server's way with a client statement: the tokenizer, the translation of the dialect
// (with and without one dealership's row confinement, for SQLite and for PostgreSQL), then
// compiling and running it under the confinement rules of the writing scripts on a SQLite database
// with the schema, in a transaction that is rolled back. The PostgreSQL text is checked by the
// token confinement, the wall that back end has before its own.
#include "webserver/ClientStatement.h"
#include "webserver/EmbeddedData.h"
#include "webserver/SqlDialect.h"
#include "webserver/SqliteDatabase.h"
#include "webserver/Text.h"

#include <cstdint>

using namespace webserver;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static SqliteConnection db(":memory:", std::chrono::milliseconds(0));
    static const bool schema = [] {
        db.exec(std::string(embeddedFiles().at("schema.sql")));
        return true;
    }();
    (void)schema;
    static const SqlLimits limits = [] {
        SqlLimits l;
        l.maxDuration = std::chrono::milliseconds(200);
        return l;
    }();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.size() > limits.maxStatementBytes) return 0; // refused before the tokenizer
    const std::string text = utf8FromWin1252(bytes);
    const std::set<sql::StatementKind> writing{sql::StatementKind::Select, sql::StatementKind::Insert,
                                               sql::StatementKind::Update, sql::StatementKind::Delete};
    for (const bool fromForm : {true, false}) {
        try {
            sql::tokenize(text, fromForm);
        } catch (const sql::SqlError&) {
            continue;
        }
        for (const std::string dealership : {"", "MER"}) {
            std::optional<accounts::Account> account;
            if (!dealership.empty()) account = accounts::Account{"1000001", dealership, {"SUPERADMINS"}, "#"};
            const Confinement rules{writing, {}, account};
            try {
                const sql::Statement pg = sql::translate(text, fromForm, sql::Dialect::Postgres, dealership);
                confineTokens(pg, rules);
            } catch (const sql::SqlError&) {
            }
            try {
                const sql::Statement st = sql::translate(text, fromForm, sql::Dialect::Sqlite, dealership);
                db.exec("SAVEPOINT fuzz");
                try {
                    const auto stmt = db.client(st, rules, limits);
                    for (const auto& slot : st.newIds)
                        stmt->bindNewId(slot, 1000000);
                    for (long long rows = 0; rows < limits.maxRows && stmt->step(); ++rows) {
                        for (int c = 0; c < stmt->columns(); ++c)
                            stmt->text(c);
                    }
                } catch (const std::runtime_error&) {
                }
                db.exec("ROLLBACK TO fuzz");
                db.exec("RELEASE fuzz");
            } catch (const sql::SqlError&) {
            }
        }
    }
    return 0;
}
