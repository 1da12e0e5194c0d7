#pragma once
// A full disk for the life of the object: a file size limit makes every write past `bytes` fail
// (EFBIG, the signal ignored) as a full disk would, without touching any real disk.
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace photos::testing {

class FullDisk {
public:
    explicit FullDisk(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit tight = m_old;
        tight.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    }
    ~FullDisk() { setrlimit(RLIMIT_FSIZE, &m_old); }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit m_old{};
};

} // namespace photos::testing
