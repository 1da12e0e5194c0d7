// The HTTPS server against a real TLS client forcing one suite at a time: TLS 1.2 with forward
// secrecy and an AEAD cipher only, TLS 1.3 as OpenSSL offers it.
#include "WebServerFixture.h"

#include <array>
#include <cstdio>

namespace webserver::test {
namespace {

class Tls : public WebServerTest {
protected:
    void adjust(ServerOptions& o) override {
        o.certFile = (m_dir / "cert.pem").string();
        o.keyFile = (m_dir / "key.pem").string();
        const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " +
                                 o.keyFile + " -out " + o.certFile + " 2>/dev/null";
        ASSERT_EQ(std::system(make.c_str()), 0);
    }
    // The suite openssl s_client agreed on with these options; empty when the handshake failed.
    std::string handshake(const std::string& options) {
        const std::string command = "openssl s_client -connect 127.0.0.1:" + std::to_string(m_port) + " " + options +
                                    " </dev/null 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return "popen";
        std::string output;
        std::array<char, 4096> buf{};
        while (const std::size_t n = fread(buf.data(), 1, buf.size(), pipe))
            output.append(buf.data(), n);
        const int status = pclose(pipe);
        const std::string marker = "Cipher is ";
        const auto at = output.find(marker);
        if (status != 0 || at == std::string::npos) return {};
        const std::string cipher = output.substr(at + marker.size(), output.find('\n', at) - at - marker.size());
        return cipher == "(NONE)" ? std::string() : cipher;
    }
};

TEST_P(Tls, OnlyForwardSecretAeadSuitesAreAgreedOn) {
    const struct {
        const char* options;
        const char* agreed; // empty: refused
    } cases[] = {
        {"-tls1_2 -cipher ECDHE-RSA-AES128-GCM-SHA256", "ECDHE-RSA-AES128-GCM-SHA256"},
        {"-tls1_2 -cipher ECDHE-RSA-AES256-GCM-SHA384", "ECDHE-RSA-AES256-GCM-SHA384"},
        {"-tls1_2 -cipher ECDHE-RSA-CHACHA20-POLY1305", "ECDHE-RSA-CHACHA20-POLY1305"},
        {"-tls1_2 -cipher DHE-RSA-AES128-GCM-SHA256", "DHE-RSA-AES128-GCM-SHA256"},
        {"-tls1_3 -ciphersuites TLS_AES_256_GCM_SHA384", "TLS_AES_256_GCM_SHA384"},
        {"-tls1_3 -ciphersuites TLS_CHACHA20_POLY1305_SHA256", "TLS_CHACHA20_POLY1305_SHA256"},
        // RSA key exchange: a stolen key would open every recorded session.
        {"-tls1_2 -cipher AES128-SHA", ""},
        {"-tls1_2 -cipher AES256-GCM-SHA384", ""},
        // CBC with SHA-1 or SHA-256, forward secret or not.
        {"-tls1_2 -cipher ECDHE-RSA-AES128-SHA", ""},
        {"-tls1_2 -cipher ECDHE-RSA-AES256-SHA384", ""},
        {"-tls1_2 -cipher DHE-RSA-AES256-SHA", ""},
        // Older protocols, even with a suite the client would still offer there.
        {"-tls1_1 -cipher ECDHE-RSA-AES128-SHA:@SECLEVEL=0", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(handshake(c.options), c.agreed) << c.options;
}

INSTANTIATE_TEST_SUITE_P(Sqlite, Tls, ::testing::Values(Backend::Sqlite), backendName);

} // namespace
} // namespace webserver::test
