/*
 * Starts a program with posix_spawn and follows its pid until waitpid has reaped it. Signals go
 * through ended() first, which polls and records the reaping, so a pid the system may have reused
 * is not signalled. The exit status is kept from whichever call reaps the child, and the
 * destructor kills before it waits.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

extern char** environ;

namespace dd::test {

HeadlessChild::HeadlessChild(const std::filesystem::path& program, std::vector<std::string> args,
                             const std::filesystem::path& folder, const std::filesystem::path& out,
                             const std::filesystem::path& err, const std::vector<std::string>& environment) {
    const std::string path = program.string();
    args.insert(args.begin(), path);
    // argv and envp point into the strings of args and env, so neither list may change once its
    // pointers are taken.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The first of two entries with one name is the one a program sees.
    std::vector<std::string> env(environment);
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.emplace_back("SDL_VIDEODRIVER=dummy");
    env.emplace_back("SDL_AUDIODRIVER=dummy");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File actions run in order, so relative output paths are resolved inside the new folder.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // Sharing one descriptor shares the file offset; opening the file twice would let the two
    // streams overwrite each other.
    if (err == out)
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    pid_t pid = -1;
    if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) pid_ = pid;
    posix_spawn_file_actions_destroy(&actions);
}

HeadlessChild::~HeadlessChild() {
    kill();
    wait();
}

bool HeadlessChild::ended() {
    // A child that never started counts as ended, which keeps pid -1, meaning every process, away
    // from ::kill.
    if (!started() || reaped_) return true;
    reaped_ = waitpid(pid_, &status_, WNOHANG) == pid_;
    return reaped_;
}

bool HeadlessChild::kill() {
    if (ended()) return false;
    return ::kill(pid_, SIGKILL) == 0;
}

bool HeadlessChild::send(int signal) {
    if (ended()) return false;
    return ::kill(pid_, signal) == 0;
}

int HeadlessChild::wait() {
    if (!started()) return -1;
    // A reaped child cannot be waited for again, so later calls reuse status_. Exit code 3 gives
    // 3; death by SIGKILL gives -1.
    if (!reaped_) reaped_ = waitpid(pid_, &status_, 0) == pid_;
    if (!reaped_) return -1;
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

int runHeadless(const std::filesystem::path& program, std::vector<std::string> args,
                const std::filesystem::path& folder, const std::filesystem::path& out,
                const std::filesystem::path& err, const std::vector<std::string>& environment) {
    return HeadlessChild(program, std::move(args), folder, out, err, environment).wait();
}

std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace dd::test
