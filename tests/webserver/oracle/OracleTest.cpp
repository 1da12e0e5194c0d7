// A short run of the confinement oracle from fixed seeds on both back ends: a user of MER, through
// every door, never reads a marker of CAN or BOR nor changes their rows.
#include "Oracle.h"

#include <gtest/gtest.h>
#include <sstream>

namespace webserver::oracle {
namespace {

class ConfinementOracle : public ::testing::TestWithParam<Store> {};

TEST_P(ConfinementOracle, NoStatementOfMerReachesAnotherDealershipsRows) {
    Oracle oracle(GetParam());
    for (const std::uint64_t seed : {20261213ULL, 1ULL}) {
        std::ostringstream log;
        const RunReport r = oracle.run(seed, 300, std::chrono::seconds(25), log);
        std::string findings;
        for (const Finding& f : r.findings)
            findings += describe(f) + "\n";
        EXPECT_TRUE(r.findings.empty()) << "graine " << seed << ", " << r.statements << " instructions :\n"
                                        << findings;
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ConfinementOracle, ::testing::Values(Store::Sqlite, Store::Postgres),
                         [](const auto& info) {
                             return info.param == Store::Postgres ? "Postgres" : "Sqlite";
                         });

} // namespace
} // namespace webserver::oracle
