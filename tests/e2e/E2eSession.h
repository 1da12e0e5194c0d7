#pragma once
// What every end-to-end test starts from: the built web server on a fresh demo database, with
// accounts on (the desk's token in its INI file), its photos in the FTP layout (ftp/www/voimages),
// and the built client started on a parameter folder of its own on the virtual X display, driven
// by xdotool.
#include "platform/ScriptedDialogs.h"
#include "server/Requests.h"
#include "support/DemoWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>

namespace e2e {

inline bool waitFor(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > milliseconds) return false;
        QCoreApplication::processEvents();
        QThread::msleep(100);
    }
    return true;
}

inline QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(15000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// One value of the SQLite file, "" when none.
inline std::string value(const QString& db, const std::string& sql) {
    sqlite3* handle = nullptr;
    std::string value;
    if (sqlite3_open_v2(db.toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
            value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(handle);
    return value;
}

inline constexpr const char* kVehicle = "1001";
inline constexpr const char* kUser = "1000001"; // the demo's super-administrator

class Session : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QProcess server, client;
    QString base, token;

    QString Db() const { return dir.filePath("demo.sqlite"); }
    QString Photos() const { return dir.filePath("ftp/www/voimages"); }

    void SetUp() override {
        ASSERT_FALSE(qgetenv("DISPLAY").isEmpty()) << "runs under xvfb-run";
        QDir().mkpath(Photos());
        server.setProcessChannelMode(QProcess::MergedChannels);
        server.start(GARVEX_WEBSERVER_BIN,
                     {"--db", Db(), "--photos", Photos(), "--port", "0", "--init-demo", "--require-token"});
        QString log;
        const QRegularExpression listening("listening on 127\\.0\\.0\\.1:(\\d+)");
        ASSERT_TRUE(waitFor(
            [&] {
                server.waitForReadyRead(100);
                log += QString::fromUtf8(server.readAll());
                if (const auto m = listening.match(log); m.hasMatch())
                    base = QStringLiteral("http://127.0.0.1:%1/").arg(m.captured(1));
                return !base.isEmpty() || server.state() == QProcess::NotRunning;
            },
            60000));
        ASSERT_FALSE(base.isEmpty()) << log.toStdString();
        token = run(GARVEX_WEBSERVER_BIN, {"--db", Db(), "--issue-token", kUser});
        ASSERT_EQ(token.size(), 64) << token.toStdString();
    }

    void TearDown() override {
        for (QProcess* p : {&client, &server}) {
            p->terminate();
            if (!p->waitForFinished(5000)) p->kill();
        }
    }

    // The record the windows open: the demo's first used vehicle unless a test names another.
    QString idTVO = QString::fromLatin1(kVehicle), idClient;

    // A parameter folder opening that record, with the trace on and `extra` INI lines
    // ("Key=value\r\n"): APPDATA and TEMP of one client.
    QString Folder(const QString& name, const QString& extra = {}) {
        const QString root = dir.filePath(name);
        QDir().mkpath(root + "/Garvex");
        QDir().mkpath(root + "/temp");
        QFile ini(root + "/Garvex/TAXGarvex.ini");
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(("[Options]\r\nHttpRoot=" + base + "\r\nBaseHRef=" + base + "\r\nidTVO=" + idTVO +
                   "\r\nidClient=" + idClient + "\r\nidTypeVO=1\r\nidUser=" + kUser +
                   "\r\nUserConcession=MER\r\nUserSite=#\r\nTrace=1\r\nURLImages=" + base + "voimages/\r\nServerToken=" +
                   token + "\r\n" +
                   extra)
                      .toUtf8());
        return root;
    }

    // The client started on its own parameter folder, its record laid out: its window id.
    QString OpenWindow(const QString& extra = {}) {
        const QString root = Folder("client", extra);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("APPDATA", root);
        env.insert("TEMP", root + "/temp");
        env.insert("QT_QPA_PLATFORM", "xcb");
        client.setProcessEnvironment(env);
        client.setProcessChannelMode(QProcess::MergedChannels);
        client.start(GARVEX_CLIENT_BIN, {});
        EXPECT_TRUE(client.waitForStarted());

        // The window, once its record is laid out: the trace's last line of the layout pass.
        const auto laidOut = [&] {
            QFile trace(root + "/temp/TAXGarvex.log");
            return trace.open(QIODevice::ReadOnly) && trace.readAll().contains("UpdateTabDesc FlagNewEnreg");
        };
        QString window;
        EXPECT_TRUE(waitFor(
            [&] {
                window =
                    run("xdotool", {"search", "--onlyvisible", "--pid", QString::number(client.processId())})
                        .section('\n', -1);
                return !window.isEmpty() && laidOut();
            },
            30000))
            << client.readAll().toStdString();
        QThread::msleep(300); // the end of the pass: header, lists, splash
        run("xdotool", {"windowfocus", "--sync", window});
        return window;
    }

    // Where to click in the client's window: `measure` reads places off the same window built
    // here, composed as the program composes it, on the same record and parameters.
    void Probe(const QString& extra, const std::function<void(DemoWindow& shown)>& measure) {
        const QString root = Folder("probe", extra);
        qputenv("APPDATA", root.toUtf8());
        qputenv("TEMP", (root + "/temp").toUtf8());
        platform::ScriptedDialogs dialogs;
        {
            DemoWindow shown(dialogs);
            QCoreApplication::processEvents();
            EXPECT_EQ(shown.window.WarningLine(), "");
            measure(shown);
            shown.window.Http().DropConnection();
        }
        qunsetenv("APPDATA");
        qunsetenv("TEMP");
    }
    // The centre of `r` (in `widget`'s coordinates) in the window's.
    static QPoint Centre(const DemoWindow& shown, const QWidget* widget, QRect r) {
        return widget->mapTo(&shown.window, r.center());
    }

    void Click(const QString& window, QPoint at, int times = 1) {
        run("xdotool", {"mousemove", "--window", window, QString::number(at.x()), QString::number(at.y()),
                        "click", "--repeat", QString::number(times), "1"});
    }
    void Type(const QString& window, const QString& text) {
        run("xdotool", {"type", "--window", window, "--delay", "30", text});
    }
};

} // namespace e2e
