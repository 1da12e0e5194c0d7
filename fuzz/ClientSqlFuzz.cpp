// The web server's way with a client statement: the tokenizer, the translation of the dialect,
// then compiling and running it under the confinement rules of the writing scripts on a database
// with the schema, in a transaction that is rolled back.
#include "webserver/ClientStatement.h"
#include "webserver/EmbeddedData.h"
#include "webserver/SqlDialect.h"
#include "webserver/Text.h"

#include <cstdint>
#include <sqlite3.h>

using namespace webserver;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static Connection db(":memory:", std::chrono::milliseconds(0));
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
    for (const bool fromForm : {true, false}) {
        try {
            sql::tokenize(utf8FromWin1252(bytes), fromForm);
            const sql::Statement st = sql::translate(utf8FromWin1252(bytes), fromForm);
            db.exec("SAVEPOINT fuzz");
            try {
                ClientStatement stmt(db, st.sql,
                                     Confinement{{sql::StatementKind::Select, sql::StatementKind::Insert,
                                                  sql::StatementKind::Update, sql::StatementKind::Delete},
                                                 {}},
                                     limits);
                for (long long rows = 0; rows < limits.maxRows && stmt.step(); ++rows) {
                }
            } catch (const std::runtime_error&) {
            }
            db.exec("ROLLBACK TO fuzz");
            db.exec("RELEASE fuzz");
        } catch (const sql::SqlError&) {
        }
    }
    return 0;
}
