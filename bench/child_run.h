#pragma once

// Child programs for the start-up and memory benchmarks: started with posix_spawn, their output kept
// off the benchmark's own.
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

extern char** environ;

namespace dd::bench {

// Starts `args` (the program's path first) with its standard output on /dev/null and its standard
// error on `errorTo` (/dev/null when -1); `headless` gives it SDL's dummy video and audio drivers over
// whatever the environment says. The child's pid, or -1 when it cannot be started.
inline pid_t spawn(std::vector<std::string> args, int errorTo = -1, bool headless = false) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The first of two same-named variables wins.
    std::vector<std::string> env;
    if (headless) env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (errorTo >= 0)
        posix_spawn_file_actions_adddup2(&actions, errorTo, STDERR_FILENO);
    else
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

// The sample at fraction `p` (0 to 1) of the sorted samples, the nearest rank; `samples` not empty.
inline double percentile(std::vector<double> samples, double p) {
    const auto index = static_cast<std::size_t>(p * static_cast<double>(samples.size() - 1) + 0.5);
    std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(index), samples.end());
    return samples[index];
}

}  // namespace dd::bench
