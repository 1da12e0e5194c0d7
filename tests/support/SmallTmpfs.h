#pragma once
// A tmpfs of a few kilobytes mounted for the life of the object (the tests run as root), to fill
// up as a full disk. `mounted()` is false where mounting is not allowed.
#include <QDir>
#include <QFile>
#include <QString>
#include <sys/mount.h>

class SmallTmpfs {
public:
    SmallTmpfs(const QString& path, int kilobytes) : m_path(path) {
        QDir().mkpath(path);
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
        m_mounted =
            ::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallTmpfs() {
        if (m_mounted) ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool mounted() const { return m_mounted; }
    // Writes a file as large as the room left allows.
    void Fill() const {
        QFile filler(m_path + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly)) return;
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }

private:
    QString m_path;
    bool m_mounted = false;
};
