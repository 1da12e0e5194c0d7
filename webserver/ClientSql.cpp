#include "webserver/ClientSql.h"

#include "webserver/Confinement.h"
#include "webserver/RowConfinement.h"
#include "webserver/ScriptAnswer.h"
#include "webserver/SqlDialect.h"
#include "webserver/Text.h"
#include "webserver/WriteRules.h"
#include "webserver/XmlAnswer.h"

#include <cctype>
#include <charconv>

namespace webserver {
namespace {

using sql::SqlError;
using sql::StatementKind;

bool isOrderSweep(std::string_view sqlText);

sql::Statement translated(std::string_view sqlBytes, bool fromForm, sql::Dialect dialect,
                          const SqlLimits& limits, std::initializer_list<StatementKind> allowed,
                          const char* script, const std::string& dealership) {
    if (sqlBytes.empty()) throw SqlError("Aucune instruction SQL reçue");
    if (sqlBytes.size() > limits.maxStatementBytes)
        throw SqlError("Instruction SQL trop longue (" + std::to_string(sqlBytes.size()) + " octets, limite " +
                       std::to_string(limits.maxStatementBytes) + ")");
    const std::string text = utf8FromWin1252(sqlBytes);
    sql::Statement st = sql::translate(text, fromForm, dialect, dealership);
    for (auto k : allowed)
        if (k == st.kind) {
            if (k != StatementKind::Select) sql::checkWrite(text, fromForm, isOrderSweep(sqlBytes));
            return st;
        }
    std::string names;
    for (auto k : allowed) names += std::string(names.empty() ? "" : ", ") + sql::kindName(k);
    throw SqlError(std::string(script) + " n'accepte que les instructions " + names + " (reçu : " +
                   sql::kindName(st.kind) + ")");
}

std::string dealershipOf(const std::optional<accounts::Account>& account) {
    return account ? account->dealership : std::string();
}

struct WriteResult {
    long long changes = 0;
    long long newId = 0;
};

using AnswerOf = std::function<std::string(const WriteResult&)>;

// Runs an INSERT, UPDATE or DELETE in a transaction of its own, with its new identifiers filled;
// the answer `answerOf` makes of it (whatever it throws rolls the write back). `requireRow`: an
// INSERT that inserted nothing is refused (AxInsert must answer a new number). `once`: the
// request's key, whose stored answer is given back without writing anything, or which the answer
// is stored with, in the same transaction.
std::string write(Database& db, const sql::Statement& st, const Confinement& rules, const SqlLimits& limits,
                  bool requireRow, const AroundCommit& aroundCommit, bool bulk, const AnswerOf& answerOf,
                  KeyedWrite* once) {
    const std::string dealership = rules.dealership();
    auto conn = db.acquire();
    Transaction tx(*conn);
    if (once)
        if (std::optional<std::string> stored = once->claim(*conn)) return *stored;
    WriteResult result;
    long long rowKey = 0; // the inserted row's own key, whichever column :NewID filled
    {
        std::vector<std::pair<const sql::NewIdSlot*, long long>> ids;
        for (const auto& slot : st.newIds)
            ids.emplace_back(&slot, conn->nextId(st.table, slot.column));
        const auto stmt = conn->client(st, rules, limits);
        for (const auto& [slot, id] : ids) {
            stmt->bindNewId(*slot, id);
            if (slot->placeholder == "NewID") result.newId = id;
        }
        while (stmt->step()) {
        }
        result.changes = stmt->changes();
        if (!bulk && st.kind != StatementKind::Insert && result.changes > limits.maxChangedRows)
            throw SqlError("Instruction refusée, rien n'a été changé : elle aurait modifié " +
                           std::to_string(result.changes) + " lignes, plus que les " +
                           std::to_string(limits.maxChangedRows) + " d'une fiche et de ses lignes");
        if (requireRow && result.changes == 0)
            throw SqlError(
                "Aucune ligne insérée : l'instruction INSERT n'a rien ajouté, aucun nouveau numéro à rendre");
        // Once this INSERT has inserted a row, its key is the statement's own; before, it is
        // whatever an earlier statement on this pooled connection inserted.
        if (st.newIds.empty() && st.kind == StatementKind::Insert && result.changes > 0)
            result.newId = stmt->insertedKey();
        if (st.kind == StatementKind::Insert && result.changes > 0) rowKey = stmt->insertedKey();
        if (st.kind == StatementKind::Insert && !dealership.empty())
            if (const std::string check = sql::insertedRowCheck(st.table, db.dialect()); !check.empty()) {
                const long long key = result.newId ? result.newId : stmt->insertedKey();
                auto belongs = conn->query(check);
                belongs.bind(1, key).bind(2, dealership);
                if (!belongs.step())
                    throw SqlError("Ligne refusée : elle se rattache à un client ou à un véhicule qui n'est pas de "
                                   "votre concession");
            }
    }
    const std::string answer = answerOf(result);
    const auto commit = [&] {
        if (once) once->keep(*conn, answer);
        tx.commit();
    };
    if (aroundCommit)
        aroundCommit(InsertedRow{*conn, st.table, rowKey, result.changes}, commit);
    else
        commit();
    return answer;
}

// The sweep of cancelled orders without a buyer, as the client sends it (blanks and letter case
// aside): the one statement allowed to change more rows than a record has, rows it does not name
// by their key.
bool isOrderSweep(std::string_view sqlText) {
    static constexpr std::string_view kSweep =
        "DELETE * FROM TVEHICLES WHERE (((TYPEVO)=2) AND ((ACHETEUR) IS NULL) AND ((DATEANNULATION) IS NOT NULL));";
    std::string normal;
    bool blank = false;
    for (const char c : sqlText) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            blank = !normal.empty();
            continue;
        }
        if (blank) normal += ' ';
        blank = false;
        normal += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return normal == kSweep;
}

} // namespace

std::string runAxQuery(Database& db, std::string_view sqlText, bool fromForm, std::string_view maxRowsText,
                       const SqlLimits& limits, const std::optional<accounts::Account>& account) {
    return answering([&] {
        long long maxRows = limits.maxRows;
        if (!maxRowsText.empty()) {
            long long n = 0;
            const auto res = std::from_chars(maxRowsText.data(), maxRowsText.data() + maxRowsText.size(), n);
            if (res.ec != std::errc() || res.ptr != maxRowsText.data() + maxRowsText.size() || n < 0)
                throw SqlError("MaxRows doit être un nombre entier positif (reçu : " +
                               utf8FromWin1252(maxRowsText) + ")");
            maxRows = std::min(n, limits.maxRows);
        }
        const sql::Statement st =
            translated(sqlText, fromForm, db.dialect(), limits, {StatementKind::Select}, "AxQuery", dealershipOf(account));
        auto conn = db.acquire();
        Transaction tx(*conn, true);
        const auto stmt = conn->client(st, Confinement{{StatementKind::Select}, {}, account}, limits);
        const int columns = stmt->columns();
        std::vector<std::string> names;
        for (int c = 0; c < columns; ++c)
            names.push_back(xmlName(stmt->name(c)));
        XmlAnswer rows(true);
        long long count = 0;
        bool more = false;
        while (stmt->step()) {
            if (count == maxRows) {
                more = true;
                break;
            }
            rows.open("AXQuery");
            for (int c = 0; c < columns; ++c)
                rows.value(names[c], stmt->text(c));
            rows.close("AXQuery");
            checkAnswerSize(rows.size(), limits);
            ++count;
        }
        XmlAnswer xml;
        xml.open("document");
        xml.open("AXQueryS", {{"RowCount", std::to_string(count)}, {"EOF", more ? "0" : "True"}});
        xml.append(rows); // built apart, since RowCount and EOF lead the list
        xml.close("AXQueryS");
        xml.close("document");
        return xml.bytes();
    });
}

std::string runAxUpdate(Database& db, std::string_view sqlText, bool fromForm, const SqlLimits& limits,
                        const std::optional<accounts::Account>& account, KeyedWrite* once) {
    return answering([&] {
        const std::initializer_list<StatementKind> kinds = {StatementKind::Insert, StatementKind::Update,
                                                                   StatementKind::Delete};
        const sql::Statement st = translated(sqlText, fromForm, db.dialect(), limits, kinds, "AxUpdate", dealershipOf(account));
        return write(db, st, Confinement{kinds, {}, account}, limits, false, {}, isOrderSweep(sqlText),
                     [&st](const WriteResult& r) {
                         // An UPDATE meets its row unless someone removed it or changed its key
                         // meanwhile: the client must not take the edit as saved. Deleting nothing
                         // is no fault (a vehicle without photos, no order to sweep).
                         if (st.kind == StatementKind::Update && r.changes == 0)
                             throw SqlError("Aucune ligne modifiée : l'enregistrement a été supprimé ou modifié "
                                            "entre-temps, actualisez la fiche");
                         return singleValueAnswer("Result", "RowsAffected", std::to_string(r.changes));
                     },
                     once);
    });
}

std::string runAxInsert(Database& db, std::string_view sqlText, bool fromForm, const SqlLimits& limits,
                        const std::optional<accounts::Account>& account, const AroundCommit& aroundCommit,
                        KeyedWrite* once) {
    return answering([&] {
        const sql::Statement st =
            translated(sqlText, fromForm, db.dialect(), limits, {StatementKind::Insert}, "AxInsert", dealershipOf(account));
        return write(db, st, Confinement{{StatementKind::Insert}, {}, account}, limits, true, aroundCommit, false,
                     [](const WriteResult& r) { return singleValueAnswer("OutParams", "NewID", std::to_string(r.newId)); },
                     once);
    });
}

} // namespace webserver
