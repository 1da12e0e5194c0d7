#pragma once
// The dealership web server, for the program garvex-webserver and for tests that start it
// in-process on an ephemeral loopback port.
#include "webserver/ClientSql.h"
#include "webserver/FrontLimits.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace webserver {

// The server could not start; what() is a French message for the console.
struct StartError : std::runtime_error {
    enum class Cause { Database, Listen, Options };
    StartError(Cause c, const std::string& message) : std::runtime_error(message), cause(c) {}
    Cause cause;
};

struct ServerOptions {
    std::string dbPath;
    std::string photosDir;
    std::string bindAddress = "127.0.0.1";
    int port = 0; // 0: a free port chosen by the system
    // Names the desks reach the server by, besides its address (and on loopback 127.0.0.1,
    // localhost, [::1]): a request naming any other host is refused.
    std::vector<std::string> serverNames;
    // HTTPS with this certificate and key (PEM); without them an address other than loopback is
    // refused unless `insecure` says the network is trusted.
    std::string certFile, keyFile;
    bool insecure = false;
    // Every request but the photo files' (and a sheet's, on its ticket) must carry a token of the
    // UserTokens table (Authorization: Bearer) of a user with a dealership, and the UserID it names
    // must be the token's user; a user of the read-only group cannot write.
    bool requireToken = false;
    SqlLimits limits;
    std::chrono::milliseconds busyTimeout{2000}; // a writer waits this long for another one
    // SQLite's memory in the whole process (these limits are SQLite's own, shared by every
    // connection; stop() gives back the previous ones).
    long long softHeapBytes = 32 * 1024 * 1024;
    long long hardHeapBytes = 64 * 1024 * 1024;
    std::size_t threads = 64; // workers, each serving one connection at a time
    FrontLimits front;
    // Room each dealership's photo files may take in the photo folder; an upload past it is refused.
    std::uintmax_t photoQuotaBytes = 2048ULL * 1024 * 1024;
    // Called on the server's threads with each script request (its name and decoded parameters)
    // before it runs: an operator's log, or a test watching what the client sends.
    std::function<void(const std::string& script, const std::map<std::string, std::string>& params)>
        onRequest;
    // The server's own log lines (a message the SMS script recorded), as they are: the program
    // escapes them as it writes them (LogLine.h).
    std::function<void(const std::string& line)> log;
    // Called with each step of storing a posted photo (each rename, then "commit" just before the
    // link row commits): a test makes one fail by throwing. Unset in production.
    std::function<void(std::string_view step)> onPhotoStep;
    // How long the answer of a write sent with a request key is kept, and how often the older ones
    // are removed (besides at start).
    std::chrono::seconds requestKeyLife = std::chrono::hours(7 * 24);
    std::chrono::seconds requestKeyPurgeEvery = std::chrono::hours(1);
};

// True for an address only this machine can reach (127.0.0.0/8, ::1, localhost).
bool isLoopback(const std::string& address);

// The path under which the photo files are served: URLImages is the server root + this.
inline constexpr const char* kPhotoPath = "/voimages/";

class Server {
public:
    Server();
    ~Server(); // stops
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Opens the database, binds and starts answering; returns the bound port.
    int start(const std::string& dbPath, const std::string& photosDir,
              const std::string& bindAddress = "127.0.0.1", int port = 0);
    int start(const ServerOptions& options);
    // Waits for the requests under way; connections waiting for their next request are closed.
    void stop();
    int port() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace webserver
