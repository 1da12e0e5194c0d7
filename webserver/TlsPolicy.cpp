#include "webserver/TlsPolicy.h"

namespace webserver {

std::string applyTlsPolicy(SSL_CTX* context) {
    if (!context) return "Contexte TLS absent";
    if (SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION) != 1)
        return "Version minimale TLS 1.2 refusée par OpenSSL";
    if (SSL_CTX_set_cipher_list(context, kTls12Suites) != 1)
        return "Suites TLS 1.2 refusées par OpenSSL";
    // DHE needs parameters: OpenSSL's built-in groups, sized to the certificate's key.
    if (SSL_CTX_set_dh_auto(context, 1) != 1) return "Paramètres Diffie-Hellman refusés par OpenSSL";
    SSL_CTX_set_options(context, SSL_OP_CIPHER_SERVER_PREFERENCE);
    return {};
}

} // namespace webserver
