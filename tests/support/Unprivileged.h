#pragma once
// Root reads and writes every file whatever its permissions, and the tests run as root in CI: a
// test of a file no one may read, or of a folder no one may write, would prove nothing there.
// AsUnprivileged runs the calling thread as "nobody" for its life, then as root again; for any
// other user it changes nothing, the permissions already apply. Only the calling thread changes:
// the raw system calls, unlike the C library's wrappers, leave the process's other threads alone.
#include <QFile>
#include <QStringList>
#include <grp.h>
#include <pwd.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

class AsUnprivileged {
public:
    // `handedOver`: files and folders made before, given to "nobody" so that the test still owns them.
    explicit AsUnprivileged(const QStringList& handedOver = {}) {
        if (geteuid() != 0) return;
        const passwd* nobody = getpwnam("nobody");
        const uid_t uid = nobody ? nobody->pw_uid : 65534;
        const gid_t gid = nobody ? nobody->pw_gid : 65534;
        for (const QString& path : handedOver)
            if (::chown(QFile::encodeName(path).constData(), uid, gid) != 0) return;
        m_groups.resize(static_cast<std::size_t>(getgroups(0, nullptr)));
        getgroups(static_cast<int>(m_groups.size()), m_groups.data());
        // Groups first, while this thread may still change them; the saved user id stays root's,
        // which is what allows coming back.
        m_switched = syscall(SYS_setgroups, 0, nullptr) == 0 && syscall(SYS_setresgid, gid, gid, 0) == 0 &&
                     syscall(SYS_setresuid, uid, uid, 0) == 0;
    }
    ~AsUnprivileged() {
        if (!m_switched) return;
        syscall(SYS_setresuid, 0, 0, 0);
        syscall(SYS_setresgid, 0, 0, 0);
        syscall(SYS_setgroups, m_groups.size(), m_groups.data());
    }
    AsUnprivileged(const AsUnprivileged&) = delete;
    AsUnprivileged& operator=(const AsUnprivileged&) = delete;

private:
    std::vector<gid_t> m_groups;
    bool m_switched = false;
};
