#include "webserver/RequestOrigin.h"

#include "webserver/Server.h"

#include <arpa/inet.h>

namespace webserver {
namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// An address as a Host header writes it: IPv6 in brackets.
std::string asHost(const std::string& address) {
    const std::string a = lower(address);
    return a.find(':') != std::string::npos && a.front() != '[' ? "[" + a + "]" : a;
}

// An address written in figures: no name can be made to point to it (a rebinding needs a name).
bool isIpLiteral(const std::string& host) {
    in_addr v4{};
    in6_addr v6{};
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        return inet_pton(AF_INET6, host.substr(1, host.size() - 2).c_str(), &v6) == 1;
    return inet_pton(AF_INET, host.c_str(), &v4) == 1;
}

// What a refusal quotes of a header: enough for the IT person to recognise it.
std::string quoted(const std::string& value) {
    return "« " + value.substr(0, 120) + " »";
}

OriginRefusal otherSite(const std::string& what) {
    return {403, "Requête refusée : elle vient d'une page d'un autre site (" + what +
                     ") ; le serveur ne répond qu'au poste Garvex et aux fiches qu'il ouvre"};
}

} // namespace

RequestOrigin::RequestOrigin(const std::string& bindAddress, int port, bool tls,
                             const std::vector<std::string>& names)
    : m_port(std::to_string(port)), m_defaultPort(port == (tls ? 443 : 80)), m_scheme(tls ? "https" : "http") {
    const std::string bound = asHost(bindAddress);
    m_anyAddress = bound == "0.0.0.0" || bound == "[::]";
    if (isLoopback(bindAddress) || m_anyAddress) m_names.insert({"127.0.0.1", "localhost", "[::1]"});
    if (!m_anyAddress) m_names.insert(bound);
    for (const auto& name : names) m_names.insert(asHost(name));
}

bool RequestOrigin::isOurs(std::string_view authority) const {
    const std::string a = lower(authority);
    const auto hostEnd = a.front() == '[' ? a.find(']') + 1 : a.find(':');
    if (hostEnd == 0) return false; // "[" without its "]"
    const std::string host = a.substr(0, hostEnd);
    const std::string rest = hostEnd == std::string::npos ? std::string() : a.substr(hostEnd);
    const bool portOk = rest.empty() ? m_defaultPort : rest == ":" + m_port;
    return portOk && (m_names.count(host) || (m_anyAddress && isIpLiteral(host)));
}

bool RequestOrigin::isOurPage(std::string_view address) const {
    const auto scheme = address.find("://");
    if (scheme == std::string_view::npos || lower(address.substr(0, scheme)) != m_scheme) return false;
    const std::string_view rest = address.substr(scheme + 3);
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    return !authority.empty() && authority.find('@') == std::string_view::npos && isOurs(authority);
}

OriginRefusal RequestOrigin::check(const httplib::Request& req) const {
    const std::string host = req.get_header_value("Host");
    if (req.get_header_value_count("Host") != 1 || host.empty() || !isOurs(host))
        return {421, "Requête refusée : l'adresse " + quoted(host) +
                         " n'est pas celle de ce serveur (un autre nom de serveur se donne par --server-name)"};
    for (const char* header : {"Origin", "Referer"})
        if (req.has_header(header) && !isOurPage(req.get_header_value(header)))
            return otherSite(std::string(header) + " " + quoted(req.get_header_value(header)));
    // Sent by today's browsers, and never by a page itself: "none" for an address the user (or
    // the desk, for a sheet) opened, "same-origin" for a page of ours.
    const std::string site = req.get_header_value("Sec-Fetch-Site");
    if (req.has_header("Sec-Fetch-Site") && site != "same-origin" && site != "none")
        return otherSite("Sec-Fetch-Site " + quoted(site));
    return {};
}

OriginRefusal RequestOrigin::checkDesk(const httplib::Request& req) {
    if (req.get_header_value(kDeskHeader) == "1") return {};
    return {403, std::string("Requête refusée : seul le poste Garvex appelle les scripts (en-tête ") + kDeskHeader +
                     " absent)"};
}

} // namespace webserver
