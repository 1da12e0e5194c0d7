// The SMS script: what it refuses before anything is recorded or logged, who may send, and the
// program's log, which nothing a request carries can break into forged lines.
#include "Program.h"
#include "WebServerFixture.h"
#include "webserver/LogLine.h"
#include "webserver/Text.h"

#include <mutex>
#include <sstream>

namespace webserver::test {
namespace {

TEST(LogLine, ControlCharactersAreEscapedAndEveryOtherCharacterKept) {
    const struct {
        const char* name;
        std::string text, logged;
    } cases[] = {
        {"accented letters and the euro sign", "Zoé à 5 € 😀", "Zoé à 5 € 😀"},
        {"line feed and carriage return", "a\nb\rc\r\nd", "a\\nb\\rc\\r\\nd"},
        {"tab", "a\tb", "a\\tb"},
        {"the backslash itself, so an escape cannot be faked", "a\\nb", "a\\\\nb"},
        {"a terminal sequence", "\x1b[2Jx", "\\x1B[2Jx"},
        {"NUL, BEL and DEL", std::string("a\0b\x07\x7f", 5), "a\\x00b\\x07\\x7F"},
        {"C1 controls", "a\xC2\x85" "b\xC2\x9B", "a\\u0085b\\u009B"},
        {"Unicode line and paragraph separators", "a\xE2\x80\xA8" "b\xE2\x80\xA9", "a\\u2028b\\u2029"},
        {"bytes that are no UTF-8", "a\xFF\xC3(\xE9", "a\\xFF\\xC3(\\xE9"},
        {"a sequence cut at the end", "a\xE2\x82", "a\\xE2\\x82"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(escapedForLog(c.text), c.logged) << c.name;

    std::ostringstream out;
    // writeLogLine prefixes the program name and ends with one newline. The embedded line feed is
    // escaped, so the forged "garvex-webserver:" stays inside the single line.
    writeLogLine(out, "SMS pour +33612345678 : x\ngarvex-webserver: faux");
    EXPECT_EQ(out.str(), "garvex-webserver: SMS pour +33612345678 : x\\ngarvex-webserver: faux\n");
}

// The server's log lines kept in order, with the rows they leave.
class SmsScript : public WebServerTest {
protected:
    void adjust(ServerOptions& o) override {
        // The server's worker threads may call this while the test thread reads, so every access
        // to m_logged takes the mutex.
        o.log = [this](const std::string& line) {
            const std::lock_guard lock(m_mutex);
            m_logged.push_back(line);
        };
    }
    httplib::Result send(const std::string& destinataire, const std::string& texte) {
        // The form fields go as multipart form data through m_http and its default headers; the
        // result is empty when no answer arrived.
        return m_http->Post("/tools/smssend/smssend.php5",
                            httplib::MultipartFormDataItems{{"destinataire", destinataire, "", ""},
                                                            {"texte", texte, "", ""}});
    }
    std::vector<std::string> logged() {
        const std::lock_guard lock(m_mutex);
        // A copy is returned under the lock, so callers can take size() and back() without racing
        // the log callback.
        return m_logged;
    }
    std::string rows() { return scalar("SELECT count(*) FROM SmsMessages"); }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_logged;
};

// All cases run in order on one server, so `sent` accumulates. After a successful case, the log
// size and the SmsMessages row count must both equal the successes so far; after a refusal,
// neither may grow.
TEST_P(SmsScript, RecipientAndTextAreCheckedBeforeAnythingIsRecordedOrLogged) {
    const std::string number = "+33612345678";
    const std::string forged = "garvex-webserver: SMS pour +33600000000 : faux";
    // 1022 letters and one emoji make 1023 code points but 1024 UTF-16 units. The refusal shows
    // the limit of 1023 counts UTF-16 units, not code points.
    std::string emoji1024 = std::string(1022, 'a') + "😀"; // two UTF-16 units, as the desk counts
    const struct {
        const char* name;
        std::string destinataire, texte;
        const char* refusal; // empty: sent
    } cases[] = {
        {"a recipient with a line feed", number + "\n" + forged, "x", "destinataire invalide"},
        {"a recipient with a carriage return", "+3361234567\r", "x", "destinataire invalide"},
        {"a recipient with a terminal sequence", "\x1b[2J+3361234", "x", "destinataire invalide"},
        {"an empty text", number, "", "message vide"},
        {"1024 characters", number, std::string(1024, 'a'), "message trop long (1024 caractères, 1023 au plus)"},
        {"1022 letters and a character beyond the BMP", number, emoji1024,
         "message trop long (1024 caractères, 1023 au plus)"},
        // Bigger bodies are the front's to refuse, before they are read.
        {"a text of 200 KB", number, std::string(200 * 1024, 'a'),
         "message trop long (204800 caractères, 1023 au plus)"},
        {"a terminal sequence in the text", number, "bonjour\x1b[2K", "caractère de contrôle (code 1B)"},
        {"a NUL in the text", number, std::string("a\0b", 3), "caractère de contrôle (code 00)"},
        {"a C1 control in the text", number, "a\xC2\x85" "b", "caractère de contrôle (code 85)"},
        {"the desk's message", number, "de Merisca LILLE,\r\n\r\npour un test d'envoi \xC3\xA0 M. DUPONT Jean", ""},
        {"1023 accented letters", number, [] {
             // 1023 copies of "é" take 2046 bytes but count 1023 characters, exactly at the limit,
             // so the case is accepted; the limit does not count bytes.
             std::string s;
             for (int i = 0; i < 1023; ++i) s += "\xC3\xA9";
             return s;
         }(), ""},
        {"a bare line feed in the text", number, "ligne\n" + forged, ""},
    };
    int sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto res = send(c.destinataire, c.texte);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        const std::string refusal = c.refusal;
        if (refusal.empty()) {
            ++sent;
            EXPECT_EQ(res->body, "telephonySmsSend successfull");
            ASSERT_EQ(logged().size(), static_cast<std::size_t>(sent));
            std::string shown = c.texte;
            // In the expected log text each CRLF is shown as " / ". A bare "\n" stays as it is,
            // because the callback receives the line before writeLogLine escapes it.
            for (std::size_t at = shown.find("\r\n"); at != std::string::npos; at = shown.find("\r\n", at))
                shown.replace(at, 2, " / ");
            EXPECT_EQ(logged().back(), "SMS pour " + number + " : " + shown);
            // The stored message keeps the text exactly as sent, CRLFs included.
            EXPECT_EQ(scalar("SELECT Texte FROM SmsMessages ORDER BY idSms DESC LIMIT 1"), c.texte);
        } else {
            EXPECT_EQ(res->body.find("successfull"), std::string::npos) << res->body;
            // The answer is Windows-1252; the reasons checked here are ASCII up to their accents.
            EXPECT_NE(utf8FromWin1252(res->body).find(refusal), std::string::npos) << res->body.substr(0, 200);
            // A refused request adds no log line.
            EXPECT_EQ(logged().size(), static_cast<std::size_t>(sent));
        }
        EXPECT_EQ(rows(), std::to_string(sent));
    }
}

// With accounts on, the gateway's bill is the SMS group's alone.
class SmsSenders : public SmsScript {
    void adjust(ServerOptions& o) override {
        SmsScript::adjust(o);
        o.requireToken = true;
    }
};

TEST_P(SmsSenders, OnlyTheSmsGroupSendsTheOthersAreRefusedInFrench) {
    const struct {
        const char* user;
        const char* who;
        bool sends;
    } cases[] = {
        {"1000006", "read-only (LECTURE)", false},
        {"1000001", "super-administrator", false},
        {"1000003", "follow-up user", false},
        {"1000007", "the developer (SMS)", true},
    };
    int sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        // signInAs replaces m_http's default headers, so each case sends only as its own user.
        signInAs(c.user);
        auto res = send("+33612345678", "test");
        ASSERT_TRUE(res);
        if (c.sends) {
            ++sent;
            EXPECT_EQ(res->status, 200);
            EXPECT_EQ(res->body, "telephonySmsSend successfull");
        } else {
            // Senders outside the SMS group get 403 and a French reason naming the user.
            EXPECT_EQ(res->status, 403);
            EXPECT_EQ(utf8FromWin1252(res->body),
                      std::string("Envoi de SMS refusé : l'utilisateur ") + c.user + " n'est pas du groupe SMS");
        }
        EXPECT_EQ(rows(), std::to_string(sent));
        EXPECT_EQ(logged().size(), static_cast<std::size_t>(sent));
    }
}

// Both suites run once on SQLite and once on PostgreSQL.
GARVEX_ON_BOTH_BACKENDS(SmsScript);
GARVEX_ON_BOTH_BACKENDS(SmsSenders);

// The real program's output, each line read back as an operator's tool reads it.
class ProgramLog : public ProgramFolder {
protected:
    static std::vector<std::string> lines(const std::string& output) {
        std::vector<std::string> out;
        std::istringstream in(output);
        // getline drops each '\n', and a last line without one is still kept.
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }
};

TEST_F(ProgramLog, NothingARequestOrAnOptionCarriesStartsALineOfItsOwn) {
    const std::string forged = "garvex-webserver: SMS pour +33600000000 : faux";
    // Port 0 lets the program choose a port. Output is read up to the startup line beginning with
    // URLImages, and portOf takes the port from it.
    Program server({"--db", m_db, "--init-demo", "--port", "0", "--demo-vehicles", "5", "--demo-customers", "5"});
    const int port = portOf(server.readUntil("\n" "garvex-webserver: URLImages"));
    ASSERT_GT(port, 0);
    httplib::Client http("127.0.0.1", port);
    http.set_default_headers(deskHeaders());
    const auto send = [&](const std::string& destinataire, const std::string& texte) {
        auto res = http.Post("/tools/smssend/smssend.php5",
                             httplib::MultipartFormDataItems{{"destinataire", destinataire, "", ""},
                                                             {"texte", texte, "", ""}});
        return res ? res->body : std::string("pas de réponse");
    };
    // The first two requests are refused (a recipient with a line feed, a 2000-character text);
    // only the third is sent.
    EXPECT_NE(send("+33612345678\n" + forged, "x").find("destinataire invalide"), std::string::npos);
    EXPECT_NE(send("+33612345678", std::string(2000, 'a') + "\n" + forged).find("trop long"), std::string::npos);
    EXPECT_EQ(send("+33612345678", "bonjour\n" + forged + "\r\ttabulé\\nfin"), "telephonySmsSend successfull");
    // Waiting for the end of the SMS line makes sure it was written before the program is
    // terminated.
    server.readUntil("fin\n");
    server.terminate();
    EXPECT_EQ(server.exitCode(), 0);
    const std::string all = server.readUntil("");

    int sms = 0;
    // Every line must carry the program's prefix and only one may contain "SMS pour". The refused
    // requests log nothing, and the accepted one stays on a single line.
    for (const std::string& line : lines(all)) {
        EXPECT_TRUE(line.starts_with("garvex-webserver: ")) << line;
        if (line.find("SMS pour") != std::string::npos) ++sms;
    }
    EXPECT_EQ(sms, 1) << all;
    // Escaping in the real output: the line feed becomes \n, the carriage return \r, the tab \t,
    // and the literal backslash is doubled; the accented letter is kept.
    EXPECT_NE(all.find("garvex-webserver: SMS pour +33612345678 : bonjour\\n" + forged + "\\r\\ttabulé\\\\nfin\n"),
              std::string::npos)
        << all;

    // A line of the program's own, with an option that carries a line break.
    Program usage({"--db", m_db, "--port\n" + forged});
    // An unknown option ends the program with exit code 2.
    EXPECT_EQ(usage.exitCode(), 2);
    const std::string refused = usage.readUntil("");
    // The option name is escaped in the refusal line, so no output line starts with the forged
    // text.
    EXPECT_NE(refused.find("garvex-webserver: option inconnue : --port\\n" + forged + "\n"), std::string::npos) << refused;
    for (const std::string& line : lines(refused))
        EXPECT_FALSE(line.starts_with(forged)) << line;
}

} // namespace
} // namespace webserver::test
