#pragma once
// Any page open in a browser of the desk's machine (or of the dealership's network) can send
// requests to this server: an <img> or a form of another site, or a site whose name it makes
// point to our address (DNS rebinding), whose page then reads our answers as its own. What stops
// them, on every request:
// - the Host must be a name of this server (a rebinding page's is its own name);
// - an Origin, a Referer or the browser's Sec-Fetch-Site naming another site is refused;
// - the scripts want the desk's header `kDeskHeader`: a page of another site cannot send it
//   without asking the server first (a CORS preflight), which this server never grants.
#include <httplib.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace webserver {

// Sent by the desk with every request to a script ("X-Garvex: 1").
inline constexpr const char* kDeskHeader = "X-Garvex";

struct OriginRefusal {
    int status = 0; // 0: accepted; 421 a Host of another server, 403 a request of another site
    std::string reason; // French
};

class RequestOrigin {
public:
    // `bindAddress` and `port`: where the server listens; `names`: further names the desks reach
    // it by (--server-name). On loopback, 127.0.0.1, localhost and [::1] are its names too; on
    // every address (0.0.0.0, ::), any address written in figures is.
    RequestOrigin(const std::string& bindAddress, int port, bool tls, const std::vector<std::string>& names);

    // The Host, Origin, Referer and Sec-Fetch-Site of any request.
    OriginRefusal check(const httplib::Request& req) const;
    // The scripts: the desk's header as well.
    static OriginRefusal checkDesk(const httplib::Request& req);

private:
    // "host:port" (or "host" alone on the scheme's own port) names this server.
    bool isOurs(std::string_view authority) const;
    // "scheme://host:port/..." is a page of this server.
    bool isOurPage(std::string_view address) const;

    std::set<std::string> m_names; // lower case, IPv6 in brackets
    bool m_anyAddress = false;
    std::string m_port;
    bool m_defaultPort = false;
    std::string m_scheme;
};

} // namespace webserver
