/*
 * Escapes a message code point by code point, then writes it as one line under a process-wide
 * mutex.
 */
#include "webserver/LogLine.h"

#include "webserver/Text.h"

#include <cstdio>
#include <mutex>

namespace webserver {
namespace {

std::string hex(const char* format, unsigned value) {
    // Eight bytes fit the longest result: six characters for U+2029 plus the terminator.
    char buf[8];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

} // namespace

std::string escapedForLog(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t at = i;
        const char32_t c = nextCodePoint(text, i);
        // An invalid byte is escaped alone, so 0xFF becomes \xFF, while é stays as its two UTF-8
        // bytes.
        if (c == kNoCodePoint) out += hex("\\x%02X", static_cast<unsigned char>(text[at]));
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (c == '\\') out += "\\\\";
        else if (c < 0x20 || c == 0x7F) out += hex("\\x%02X", static_cast<unsigned>(c));
        else if ((c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029) out += hex("\\u%04X", static_cast<unsigned>(c));
        else out.append(text.substr(at, i - at));
    }
    return out;
}

void writeLogLine(std::ostream& out, std::string_view message) {
    static std::mutex writing;
    // The line is built before locking, so threads hold the lock only while writing.
    const std::string line = "garvex-webserver: " + escapedForLog(message) + "\n";
    const std::lock_guard lock(writing);
    out << line << std::flush;
}

} // namespace webserver
