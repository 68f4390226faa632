#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace dd::test {

// A program started under SDL's dummy video and audio drivers in `folder`, its standard output written
// to `out` and its standard error to `err` (the same file takes both). Variables in `environment`
// ("NAME=value") win over the inherited ones and the dummy drivers. A child still running when this
// goes is killed and reaped, so a failed test leaves none behind.
class HeadlessChild {
public:
    HeadlessChild(const std::filesystem::path& program, std::vector<std::string> args,
                  const std::filesystem::path& folder, const std::filesystem::path& out,
                  const std::filesystem::path& err, const std::vector<std::string>& environment = {});
    ~HeadlessChild();
    HeadlessChild(const HeadlessChild&) = delete;
    HeadlessChild& operator=(const HeadlessChild&) = delete;

    bool started() const { return pid_ > 0; }
    // Whether it has ended (reaped), without waiting.
    bool ended();
    // SIGKILL, as a crash or a pulled battery would end it; false when it had already ended.
    bool kill();
    // Any other signal (SIGSTOP freezes it, SIGCONT lets it go on); false when it had already ended.
    bool send(int signal);
    // Waits for the end: the exit status, or -1 when it could not start or did not exit normally.
    int wait();

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    int status_ = 0;
};

// Runs a HeadlessChild to its end: its exit status, or -1 when it could not start or did not exit
// normally.
int runHeadless(const std::filesystem::path& program, std::vector<std::string> args,
                const std::filesystem::path& folder, const std::filesystem::path& out,
                const std::filesystem::path& err, const std::vector<std::string>& environment = {});

// A file's text; empty when it cannot be read.
std::string readText(const std::filesystem::path& file);

}  // namespace dd::test
