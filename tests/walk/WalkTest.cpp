// The walk from fixed seeds holds every invariant; each walk it found failing, shrunk, is replayed.
#include "Walk.h"

#include <gtest/gtest.h>

namespace {

using walk::Act;
using walk::Answer;
using walk::Walk;

void expectHolds(const Walk& w) {
    const auto failure = walk::Replay(w);
    EXPECT_FALSE(failure) << (failure ? (failure->invariant + " au pas " + QString::number(failure->step) +
                                         " : " + failure->detail + "\n" + walk::Describe(w))
                                            .toStdString()
                                      : std::string());
}

} // namespace

class FixedSeedWalk : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(FixedSeedWalk, HoldsEveryInvariant) {
    std::optional<walk::Failure> failure;
    walk::Figures figures;
    const Walk w = walk::Draw(GetParam(), 70, failure, &figures);
    EXPECT_FALSE(failure) << (failure ? (failure->invariant + " au pas " + QString::number(failure->step) +
                                         " : " + failure->detail +
                                         "\n(réduire : garvex_walk --seconds 1 --seed " +
                                         QString::number(GetParam()) + ")\n" + walk::Describe(w))
                                            .toStdString()
                                      : std::string());
    std::printf("graine %u : %d pas en %.1f s\n", GetParam(), figures.steps, figures.seconds);
}

INSTANTIATE_TEST_SUITE_P(Seeds, FixedSeedWalk, ::testing::Values(11u, 22u, 33u, 44u));
