// The user's browser is the desktop's handler of web pages, xdg-open, given the address as it is.
#include "platform/QtDialogs.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

TEST(Browser, TheAddressGoesToXdgOpenAsItIsAndAMissingOneIsSaid) {
    QTemporaryDir dir;
    const QString recorded = dir.filePath("opened.txt");
    QFile standIn(dir.filePath("xdg-open"));
    ASSERT_TRUE(standIn.open(QIODevice::WriteOnly));
    standIn.write(("#!/bin/sh\nprintf '%s' \"$*\" > '" + recorded + "'\n").toUtf8());
    standIn.close();
    standIn.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", dir.path().toUtf8() + ":/usr/bin:/bin");
    platform::QtDialogs dialogs;
    const QString address =
        "http://127.0.0.1:8080/ReportPDF?rptSelect=idVO=12&rptName=VO - Fiche Commerciale";
    EXPECT_TRUE(dialogs.OpenBrowser(address));
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(recorded) && waited.elapsed() < 5000)
        QThread::msleep(20);
    QThread::msleep(50);
    QFile got(recorded);
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(got.readAll()), address);

    qputenv("PATH", dir.filePath("nothing").toUtf8()); // no xdg-open anywhere
    EXPECT_FALSE(dialogs.OpenBrowser(address));
    qputenv("PATH", path);
}
