#pragma once
// A real FTP server for the photo tests: Debian's pyftpdlib on a free loopback port, one account
// with write access, its home a temporary folder (or the one given) holding www/voimages.
#include <QDir>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

class FtpServer {
public:
    static constexpr const char* Account = "garvex";
    static constexpr const char* Password = "Vo1mages";

    // False when the server did not come up within 10 s.
    bool Start(const QString& homeFolder = {}) {
        m_home = homeFolder.isEmpty() ? m_ownHome.path() : homeFolder;
        QDir(m_home).mkpath(QStringLiteral("www/voimages"));
        {
            QTcpServer probe; // a port free now, given back at once for the server to take
            if (!probe.listen(QHostAddress::LocalHost, 0)) return false;
            m_port = probe.serverPort();
        }
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {"-m", "pyftpdlib", "-i", "127.0.0.1", "-p", QString::number(m_port), "-w", "-d",
                         m_home, "-u", Account, "-P", Password});
        for (int i = 0; i < 200; ++i) {
            if (m_process.state() == QProcess::NotRunning) return false;
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, m_port);
            if (socket.waitForConnected(50) && socket.waitForReadyRead(1000) &&
                socket.readAll().startsWith("220"))
                return true;
            QThread::msleep(50);
        }
        return false;
    }
    ~FtpServer() { Stop(); }
    void Stop() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) m_process.kill();
        m_process.waitForFinished(3000);
    }

    int Port() const { return m_port; }
    QString Folder() const { return m_home + QStringLiteral("/www/voimages"); }

private:
    QTemporaryDir m_ownHome;
    QString m_home;
    QProcess m_process;
    quint16 m_port = 0;
};
