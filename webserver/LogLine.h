#pragma once
// The program's log: one line per event on standard output or error. Whatever a message carries
// (a request's text, a database's error, an option given on the command line) stays on its line:
// no line break, cursor move or terminal sequence gets through unescaped.
#include <ostream>
#include <string>
#include <string_view>

namespace webserver {

// `text` with control characters written as escapes: \n, \r, \t, \\, \xHH for the other C0
// controls, DEL and bytes that are no valid UTF-8, \u0085-style for the C1 controls and the two
// Unicode line separators. Every other character, accented letters included, is kept as it is.
std::string escapedForLog(std::string_view text);

// Writes "garvex-webserver: " + the escaped message + a line feed in one piece, and flushes: lines
// written at once by several threads never mix.
void writeLogLine(std::ostream& out, std::string_view message);

} // namespace webserver
