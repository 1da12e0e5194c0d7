// Short statements that would tie up the server or its memory: each is refused or stopped with a
// French LogItems, its answer stays small, and the server goes on answering everyone else.
#include "WebServerFixture.h"
#include "platform/Win1252.h"

#include <future>
#include <sqlite3.h>
#include <thread>

namespace webserver::test {
namespace {

using server::TXml;

// 'aaaaaaaaaa' in `levels` nested replace calls, each making the text ten times longer.
std::string nestedReplace(int levels) {
    std::string text = "'aaaaaaaaaa'";
    for (int i = 0; i < levels; ++i)
        text = "replace(" + text + ",'a','aaaaaaaaaa')";
    return text;
}

// 1+1+...+1: an expression tree as deep as its number of terms.
std::string sumOfOnes(int terms) {
    std::string sum = "1";
    for (int i = 1; i < terms; ++i)
        sum += "+1";
    return sum;
}

// The 232-byte statement that asks for a text of 10^9 characters.
const std::string kAttack = "SELECT " + nestedReplace(8) + " AS v";

class Limits : public WebServerTest {
protected:
    void adjust(ServerOptions& o) override { o.limits.maxDuration = std::chrono::milliseconds(300); }

    // A parameter sent as a multipart form, as the client sends long statements; the raw answer.
    std::string posted(const std::string& script, const std::string& name, const std::string& value) {
        const QByteArray bytes = platform::toWin1252(QString::fromStdString(value));
        auto res =
            m_http->Post("/" + script, httplib::MultipartFormDataItems{{name, bytes.toStdString(), "", ""}});
        return res ? res->body : std::string();
    }
};

TEST_P(Limits, StatementsAskingForTooMuchAreRefusedWithASmallAnswer) {
    ASSERT_EQ(kAttack.size(), 232u);
    // A text of 900,000 letters, and one of 450,000 with a "b" at its end: looking for the second
    // in the first compares letters 2 x 10^11 times within one function call.
    const std::string big = "substr(" + nestedReplace(5) + ",1,900000)";
    const std::string needle = "substr(" + nestedReplace(5) + ",1,450000) & 'b'";
    // PostgreSQL has no group_concat nor instr (refused as unknown to the confinement), bounds the
    // depth of an expression by its stack, far above 300 terms, and its replace skips along the
    // text instead of comparing the needle at each letter: that sum and that replace are answered.
    struct Case {
        std::string script, sql;
        const char* message;
        const char* postgresMessage;
        // What a slow machine (a sanitized build on loaded cores) may answer first: the time limit
        // stops the statement before its text outgrows the size limit.
        const char* slowMessage = nullptr;
    } cases[] = {
        {"AxQuery", kAttack, "Texte trop long", "Texte trop long"},
        {"AxQuery", "SELECT group_concat(" + nestedReplace(4) + ") AS v FROM tClients a, tClients b",
         "Texte trop long", "Fonction non autorisée : group_concat", "Requête interrompue"},
        {"AxQuery", "SELECT " + sumOfOnes(300) + " AS n", "Expression trop complexe", nullptr},
        {"AxQuery", "SELECT " + nestedReplace(5) + " AS v FROM tClients", "Réponse trop volumineuse",
         "Réponse trop volumineuse", "Requête interrompue"},
        {"AxQuery",
         "SELECT count(*) AS n FROM tClients WHERE " + nestedReplace(3) + " LIKE '" + std::string(300, '_') +
             "b'",
         "Motif LIKE trop long", "Motif LIKE trop long"},
        {"AxQuery", "SELECT replace(" + big + "," + needle + ",'c') AS v", "Requête interrompue", nullptr},
        {"AxQuery", "SELECT instr(" + big + "," + needle + ") AS v", "Requête interrompue",
         "Fonction non autorisée : instr"},
        // Its form is over the body limit of a statement, refused before it is read.
        {"AxInfoEquip", "Where RubricText='" + std::string(300000, 'x') + "'", "Requête trop volumineuse",
         "Requête trop volumineuse"},
    };
    const std::string before = fingerprint();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql.substr(0, 120));
        const bool equip = c.script == "AxInfoEquip";
        const std::string answer =
            equip ? posted("garvex/AxInfoEquip?UserConcession=MER", "WHERE_CLAUSE", c.sql)
                  : posted("garvex/AxQuery", "SQL", c.sql);
        EXPECT_LT(answer.size(), 1100000u) << answer.substr(0, 200);
        const char* expected = postgres() ? c.postgresMessage : c.message;
        const QString said = warning(reader(answer));
        if (expected)
            EXPECT_TRUE(said.contains(QString::fromUtf8(expected)) ||
                        (c.slowMessage && said.contains(QString::fromUtf8(c.slowMessage))))
                << answer.substr(0, 300);
        else
            EXPECT_EQ(said, "");
    }
    EXPECT_EQ(fingerprint(), before);
    EXPECT_EQ(child(query("select count(*) as n from tClients"), "AXQuery", "n").toStdString(),
              scalar("SELECT count(*) FROM tClients"));
}

TEST_P(Limits, ThreeAttacksAtOnceWhileAFourthClientReadsARecord) {
    const std::string idTVO = scalar("SELECT min(idTVO) FROM tVehicles");
    std::vector<std::future<std::string>> attacks;
    for (int i = 0; i < 3; ++i)
        attacks.push_back(std::async(std::launch::async, [this] {
            httplib::Client http("127.0.0.1", m_port);
            http.set_default_headers(deskHeaders());
            http.set_read_timeout(60, 0);
            auto res =
                http.Post("/garvex/AxQuery", httplib::MultipartFormDataItems{{"SQL", kAttack, "", ""}});
            return res ? res->body : std::string("no answer");
        }));
    const TXml record = get("AxInfoVO", "idTVO=" + idTVO + "&UserID=1000001");
    EXPECT_EQ(warning(record), "");
    EXPECT_EQ(child(record, "tVO", "NVO").toStdString(),
              scalar("SELECT NVO FROM tVehicles WHERE idTVO=" + idTVO));
    for (auto& a : attacks) {
        const std::string answer = a.get();
        EXPECT_LT(answer.size(), 10000u);
        // Refused by the length limit, or not even started while the others held every slot.
        const QString why = warning(reader(answer));
        EXPECT_TRUE(why.contains("Texte trop long") || why.contains("Serveur occupé"))
            << answer.substr(0, 300);
    }
}

TEST_P(Limits, TextFunctionsAnswerWhatSqliteAnswers) {
    if (postgres()) GTEST_SKIP() << "the server's own versions of SQLite's functions";
    // The server's own replace, instr and trim family stop at the limits; within them they answer
    // as SQLite's do, characters counted as characters.
    const std::string expressions[] = {
        "replace('abcabc','bc','x')",
        "replace('aaaa','aa','b')",
        "replace('abc','','x')",
        "replace(NULL,'a','b')",
        "replace('abc',NULL,'b')",
        "replace('abc','b',NULL)",
        "replace('été été','é','e')",
        "replace(12.5,'.',',')",
        "instr('abcabc','ca')",
        "instr('été','t')",
        "instr('abc','')",
        "instr('abc','z')",
        "instr(NULL,'a')",
        "instr(1234,23)",
        "trim('  a  ')",
        "ltrim('xxabcxx','x')",
        "rtrim('xxabcxx','x')",
        "trim('ééaéé','é')",
        "trim('abcba','ab')",
        "trim('abc','')",
        "trim(NULL)",
        "ltrim('  a')",
        "rtrim(' a ')",
        "length(" + nestedReplace(4) + " & " + nestedReplace(4) + ")",
        "upper(replace(lower('ABC'),'b','x'))",
    };
    for (const auto& e : expressions) {
        SCOPED_TRACE(e.substr(0, 120));
        const std::string answer = posted("garvex/AxQuery", "SQL", "SELECT " + e + " AS v");
        EXPECT_EQ(warning(reader(answer)), "");
        // The client joins texts with "&", SQLite with "||".
        std::string sqlite = e;
        for (auto at = sqlite.find(" & "); at != std::string::npos; at = sqlite.find(" & ", at))
            sqlite.replace(at, 3, " || ");
        EXPECT_EQ(child(reader(answer), "AXQuery", "v").toStdString(), scalar("SELECT " + sqlite));
    }
}

class OneStatementAtOnce : public WebServerTest {
protected:
    void adjust(ServerOptions& o) override {
        o.limits.statementsAtOnce = 1;
        o.limits.slotWait = std::chrono::milliseconds(20);
        o.busyTimeout = std::chrono::milliseconds(20000);
    }
};

TEST_P(OneStatementAtOnce, AStatementBeyondTheBoundIsRefusedAndRecordsAreStillRead) {
    // Another writer holds the database: the update waits inside its slot until it lets go.
    OtherWriter other(m_dbPath);
    const auto startUpdate = [this] {
        return std::async(std::launch::async, [this] {
            httplib::Client http("127.0.0.1", m_port);
            http.set_default_headers(deskHeaders());
            http.set_read_timeout(60, 0);
            auto res = http.Get(escapedAsClient("/AxUpdate?XMLC_OutputFormat=XML&SQLExecute=Update tClients set "
                                                "CliNom='ATTENTE' where (idClient=1)&idClient="));
            return res ? res->body : std::string("no answer");
        });
    };
    auto waiting = startUpdate();
    QString refused;
    for (int attempt = 0; attempt < 2000 && refused.isEmpty(); ++attempt) {
        if (waiting.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready) {
            // A read of this loop held the slot when the update came: the update is sent again.
            const std::string early = waiting.get();
            if (!warning(reader(early)).startsWith("Serveur occupé")) {
                ADD_FAILURE() << "the update did not wait for the other writer: " << early;
                return;
            }
            waiting = startUpdate();
            continue;
        }
        refused = warning(query("select count(*) as n from tClients"));
        if (refused.isEmpty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(refused.startsWith("Serveur occupé")) << refused.toStdString();
    const TXml record = get("AxInfoVO", "idTVO=1001&UserID=1000001");
    EXPECT_EQ(child(record, "tVO", "idtVO"), "1001");
    other.release();
    EXPECT_EQ(warning(reader(waiting.get())), "");
    EXPECT_EQ(scalar("SELECT CliNom FROM tClients WHERE idClient=1"), "ATTENTE");
    EXPECT_EQ(warning(query("select count(*) as n from tClients")), "");
}

GARVEX_ON_BOTH_BACKENDS(Limits);
GARVEX_ON_BOTH_BACKENDS(OneStatementAtOnce);

} // namespace
} // namespace webserver::test
