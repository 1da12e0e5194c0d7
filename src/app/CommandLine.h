#pragma once
// What the terminal asks of garvex before any window: --help and --version answer there, and a
// start without a display says so in French instead of Qt's abort.
#include <optional>

namespace app {

struct CommandLine {
    bool actualize = false; // --actualize: the open window re-reads its parameters and reloads
};

// Reads the arguments; --help, --version and a wrong option are answered on the terminal, and give
// the exit code the program ends with.
struct CommandLineResult {
    CommandLine line;
    std::optional<int> exitCode;
};
CommandLineResult ReadCommandLine(int argc, char** argv);

// False, with the reason on stderr, when no window can open: no display for the platform Qt would
// use.
bool DisplayAvailable();

} // namespace app
