#pragma once
// The program garvex-webserver started as a child process, its output read back.
#include <csignal>
#include <filesystem>
#include <random>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace webserver::test {

// A child process with its standard output and error read through one pipe.
class Program {
public:
    explicit Program(std::vector<std::string> args) {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        args.insert(args.begin(), GARVEX_WEBSERVER_BIN);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        m_out = fds[0];
    }
    ~Program() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        close(m_out);
    }
    // Reads output until `text` appears or the output ends; the output read so far.
    std::string readUntil(const std::string& text) {
        char buf[512];
        while (m_text.find(text) == std::string::npos) {
            const ssize_t n = read(m_out, buf, sizeof buf);
            if (n <= 0) break;
            m_text.append(buf, static_cast<std::size_t>(n));
        }
        return m_text;
    }
    int exitCode() {
        readUntil("\x01"); // to the end of the output
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void terminate() { kill(m_pid, SIGTERM); }
    void signal(int number) { kill(m_pid, number); }

private:
    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_text;
};

// The port the program reports it listens on; 0 before it does.
inline int portOf(const std::string& output, const std::string& address = "127.0.0.1") {
    const std::string marker = "listening on " + address + ":";
    const auto p = output.find(marker);
    return p == std::string::npos ? 0 : std::stoi(output.substr(p + marker.size()));
}

// A test of the real program: a folder of its own and the SQLite file it serves.
class ProgramFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        m_dir = std::filesystem::temp_directory_path() / ("garvex-prog-" + std::to_string(rd()));
        std::filesystem::create_directories(m_dir);
        m_db = (m_dir / "d.db").string();
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::filesystem::path m_dir;
    std::string m_db;
};

} // namespace webserver::test
