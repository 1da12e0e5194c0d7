#pragma once
// What the HTTPS server accepts: TLS 1.2 with forward-secret AEAD suites only (ECDHE or DHE key
// exchange, AES-GCM or ChaCha20-Poly1305), TLS 1.3 with its own suites, nothing older.
#include <openssl/ssl.h>

#include <string>

namespace webserver {

// The TLS 1.2 suites, strongest first.
inline constexpr const char* kTls12Suites =
    "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:ECDHE-ECDSA-AES256-GCM-SHA384:"
    "ECDHE-RSA-AES256-GCM-SHA384:ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305:"
    "DHE-RSA-AES128-GCM-SHA256:DHE-RSA-AES256-GCM-SHA384:DHE-RSA-CHACHA20-POLY1305";

// Applies the policy to the server's context; the French reason when the library refuses it,
// empty when it is in force.
std::string applyTlsPolicy(SSL_CTX* context);

} // namespace webserver
