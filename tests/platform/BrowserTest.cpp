// The user's browser is the desktop's handler of web pages, xdg-open, given the address as it is;
// whether it opened the page is told when xdg-open ends, and the window goes on meanwhile.
#include "platform/QtDialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <optional>

namespace {

// A stand-in xdg-open in a folder of its own, first in PATH for the life of the fixture.
class Browser : public ::testing::Test {
protected:
    void SetUp() override { qputenv("PATH", dir.path().toUtf8() + ":/usr/bin:/bin"); }
    void TearDown() override { qputenv("PATH", path); }

    void standIn(const QByteArray& body) {
        QFile script(dir.filePath("xdg-open"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n" + body + "\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // Opens the address; the answer once xdg-open has ended (nothing after five seconds).
    std::optional<bool> open(const QString& address) {
        std::optional<bool> opened;
        dialogs.OpenBrowser(address, [&opened](bool ok) { opened = ok; });
        QElapsedTimer waited;
        waited.start();
        while (!opened && waited.elapsed() < 5000) {
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
        return opened;
    }

    QTemporaryDir dir;
    const QByteArray path = qgetenv("PATH");
    platform::QtDialogs dialogs;
    const QString address =
        "http://127.0.0.1:8080/ReportPDF?rptSelect=idVO=12&rptName=VO - Fiche Commerciale";
};

} // namespace

TEST_F(Browser, TheAddressGoesToXdgOpenAsItIsAndAMissingOneIsSaid) {
    const QString recorded = dir.filePath("opened.txt");
    standIn("printf '%s' \"$*\" > '" + recorded.toUtf8() + "'");
    EXPECT_EQ(open(address), true);
    QFile got(recorded);
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(got.readAll()), address);

    qputenv("PATH", dir.filePath("nothing").toUtf8()); // no xdg-open anywhere
    EXPECT_EQ(open(address), false);
}

// xdg-open's exit status says whether a browser took the page: 3 no handler, 4 the handler failed.
TEST_F(Browser, XdgOpensFailureIsAFailure) {
    const struct {
        const char* script;
        bool opened;
    } cases[] = {
        {"exit 0", true},
        {"echo 'xdg-open: no method available for opening' >&2; exit 3", false},
        {"exit 4", false},
        {"kill -KILL $$", false},
    };
    for (const auto& c : cases) {
        standIn(c.script);
        EXPECT_EQ(open(address), c.opened) << c.script;
    }
}

// A handler that keeps xdg-open running as long as the browser does leaves the window free.
TEST_F(Browser, TheWindowDoesNotWaitForTheBrowser) {
    standIn("sleep 1");
    std::optional<bool> opened;
    QElapsedTimer took;
    took.start();
    dialogs.OpenBrowser(address, [&opened](bool ok) { opened = ok; });
    EXPECT_LT(took.elapsed(), 500);
    EXPECT_FALSE(opened.has_value());
    while (!opened && took.elapsed() < 5000) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    EXPECT_EQ(opened, true);
}
