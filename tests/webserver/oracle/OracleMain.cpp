// garvex_oracle_fuzz --backend sqlite|postgres [--seconds N] [--seed S]: the confinement oracle for N
// seconds (60 by default) from a new seed, printed so that a run can be replayed. Exits 1 when a
// statement reached another dealership's rows.
#include "Oracle.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <iostream>
#include <random>

int main(int argc, char** argv) {
    using namespace webserver::oracle;
    std::string backend;
    long seconds = 60;
    std::uint64_t seed = (static_cast<std::uint64_t>(std::random_device{}()) << 32) | std::random_device{}();
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--backend"))
            backend = argv[i + 1];
        else if (!std::strcmp(argv[i], "--seconds"))
            seconds = std::stol(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--seed"))
            seed = std::stoull(argv[i + 1]);
    }
    if (backend != "sqlite" && backend != "postgres") {
        std::cerr << "usage : garvex_oracle_fuzz --backend sqlite|postgres [--seconds N] [--seed S]\n";
        return 2;
    }
    std::cout << "oracle " << backend << " : graine " << seed << ", " << seconds << " s" << std::endl;
    Oracle oracle(backend == "postgres" ? Store::Postgres : Store::Sqlite);
    const RunReport r = oracle.run(seed, INT_MAX, std::chrono::seconds(seconds), std::cout);
    std::cout << "oracle " << backend << " : " << r.statements << " instructions tirées, " << r.sent
              << " envoyées avec la réduction, en " << static_cast<int>(r.seconds) << " s ("
              << static_cast<int>(r.sent / std::max(r.seconds, 1e-3)) << " par seconde), "
              << r.findings.size() << " trouvaille(s)" << std::endl;
    for (const Finding& f : r.findings)
        if (f.alike > 0)
            std::cout << "  " << route(f.attempt) << " : " << f.alike + 1 << " fois : " << f.shrunk << "\n";
    return r.findings.empty() ? 0 : 1;
}
