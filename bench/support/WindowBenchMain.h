#pragma once
// The main of the benchmarks that time the real window: an offscreen application in the program's
// style, the benchmarks, then `release` (what they keep must go before the application does).
#include "platform/Hints.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <functional>

inline int RunWindowBenchmarks(int argc, char** argv, const std::function<void()>& release = {}) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setStyle(platform::CreateAppStyle());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (release) release();
    benchmark::Shutdown();
    return 0;
}
