// garvex_walk --seconds N [--seed S] [--steps K]: walks new seeds (from S, or from the clock) for
// N seconds; each failing walk is shrunk and printed as the steps a regression test replays.
// Exits 1 when a walk failed.
#include "Walk.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QStyleFactory>
#include <cstdio>
#include <map>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    double seconds = 60;
    int steps = 200;
    auto seed = static_cast<std::uint32_t>(QDateTime::currentMSecsSinceEpoch());
    const QStringList args = QApplication::arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--seconds")
            seconds = args[i + 1].toDouble();
        else if (args[i] == "--seed")
            seed = args[i + 1].toUInt();
        else if (args[i] == "--steps")
            steps = args[i + 1].toInt();
        else {
            std::fprintf(stderr, "usage: garvex_walk --seconds N [--seed S] [--steps K]\n");
            return 2;
        }
    }
    std::printf("garvex_walk : graine de départ %u, %d pas par marche, %.0f s\n", seed, steps, seconds);
    QElapsedTimer clock;
    clock.start();
    int walks = 0, walked = 0;
    double walking = 0;
    std::map<QString, int> alike; // failures by invariant and failing action: each is shrunk once
    for (; clock.elapsed() < seconds * 1000; ++seed) {
        std::printf("graine %u\n", seed); // the last one printed replays a crash
        std::fflush(stdout);
        std::optional<walk::Failure> failure;
        walk::Figures figures;
        walk::Walk drawn = walk::Draw(seed, steps, failure, &figures);
        ++walks;
        walked += figures.steps;
        walking += figures.seconds;
        if (!failure) continue;
        const QString kind =
            failure->invariant + " / " + walk::Describe(drawn.steps[failure->step]).section(',', 0, 0);
        if (alike[kind]++) {
            std::printf("graine %u : %s (déjà vu)\n", seed, qPrintable(kind));
            continue;
        }
        std::printf("graine %u, pas %d : %s\n  %s\n", seed, failure->step, qPrintable(failure->invariant),
                    qPrintable(failure->detail));
        const walk::Walk shrunk = walk::Shrink(drawn, *failure);
        const auto again = walk::Replay(shrunk);
        std::printf("réduite à %d pas (%s) :\n%s\n\n", int(shrunk.steps.size()),
                    again ? qPrintable(again->detail) : "ne rejoue plus", qPrintable(walk::Describe(shrunk)));
        std::fflush(stdout);
    }
    int failures = 0;
    for (const auto& [name, count] : alike)
        failures += count;
    std::printf("%d marches, %d pas, %.1f pas/s, %d échecs (%d sortes)\n", walks, walked,
                walking > 0 ? walked / walking : 0.0, failures, int(alike.size()));
    return failures ? 1 : 0;
}
