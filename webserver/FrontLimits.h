#pragma once
// The bounds the front (Front.h) puts on connections and requests.
#include <chrono>
#include <cstddef>

namespace webserver {

struct FrontLimits {
    // Headers and body must arrive within requestTime of the request's first byte, each body byte
    // adding 1/minBodyRate s.
    std::chrono::milliseconds requestTime{10000};
    std::size_t minBodyRate = 32 * 1024; // bytes a second
    std::size_t headerBytes = 64 * 1024; // request line and headers
    std::chrono::milliseconds keepAlive{5000};
    std::chrono::milliseconds writeTime{5000}; // for each part of an answer
    // Connections open from one client address; connections waiting for a worker.
    std::size_t perAddress = 16;
    std::size_t queued = 64;
};

} // namespace webserver
