#pragma once
// The window's side of the request layer, for tests that use the layer without a window: it keeps
// the warning line and the trace lines, and counts the event pumps.
#include "server/RequestHost.h"

#include <QStringList>

struct RecordingHost : server::RequestHost {
    QString warning = "not set";
    QStringList traces;
    int idle = 0;
    bool ctrl = false;
    QString client;
    QString temp;
    int pumps = 0;

    void SetWarningLine(const QString& text) override { warning = text; }
    QString WarningLine() const override { return warning; }
    void WriteTrace(const QString& message) override { traces << message; }
    int& IdleSeconds() override { return idle; }
    bool CtrlHeld() const override { return ctrl; }
    void ProcessEvents() override { ++pumps; }
    QString idClient() const override { return client; }
    QString TempDir() const override { return temp; }
};
