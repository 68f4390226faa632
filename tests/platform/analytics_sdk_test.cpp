/*
 * Drives the SDK that AnalyticsSdks::get returns for a TestWorld and judges it by the files it
 * leaves in that world's data folder, by what it prints to stderr and by the status it reports.
 * Tests that change settings or plant a file in the sink's way do so before they look the SDK up.
 * Events are then logged one at a time and the files read back as lines, so escaping, rollover and
 * failures are checked on the real file system. The last test swaps the SDK for a recording one
 * and checks that the swap ends with its scope.
 */
#include "platform/analytics/analytics_sdk.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "platform/core/json.h"
#include "platform/core/world.h"
#include "platform/headless/test_world.h"
#include "platform/resources/settings.h"
#include "platform/testing/recording_analytics_sdk.h"

namespace dd {
namespace {

using headless::TestWorld;
namespace fs = std::filesystem;

// A file that cannot be opened gives an empty list, which lets the rollover test read the older
// file before it exists. The final line break adds no empty line.
std::vector<std::string> lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The search resumes one character after each match, so overlapping matches count too.
int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(LocalAnalyticsSdk, EachEventIsOneJsonLineBesideTheStore) {
    TestWorld tw;
    Settings::of(tw.world()).set("analyticsProject", "audit-project");
    AnalyticsSdk& sdk = AnalyticsSdks::get(tw.world());
    // The third name holds quotes and a line break. Unless both are escaped, it would spoil its
    // JSON or split into two lines and break the line count below.
    const std::vector<std::string> names{"A1_OpenGame_01", "B_PlayWinLv_009", "odd \"name\"\nwith a break"};
    for (const auto& n : names) sdk.logEvent(n);

    const auto written = lines(tw.dataDir() / "analytics.jsonl");
    ASSERT_EQ(written.size(), names.size());
    const std::regex iso(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z)");
    for (std::size_t i = 0; i < names.size(); ++i) {
        const Json line = Json::parse(written[i]);
        EXPECT_EQ(line.at("event"), names[i]);
        EXPECT_EQ(line.at("project"), "audit-project");
        EXPECT_TRUE(std::regex_match(line.at("time").get<std::string>(), iso)) << written[i];
    }
}

TEST(LocalAnalyticsSdk, DependencyCheckCompletesAFrameLater) {
    struct Case {
        const char* project;
        std::optional<DependencyStatus> status;
    };
    // Each case gets its own world, so a status or app from the first cannot leak into the second.
    for (const Case c : {Case{"audit-project", DependencyStatus::Available},
                         Case{"", DependencyStatus::UnavailableMissing}}) {
        SCOPED_TRACE(c.project);
        TestWorld tw;
        Settings::of(tw.world()).set("analyticsProject", c.project);
        AnalyticsSdk& sdk = AnalyticsSdks::get(tw.world());
        std::optional<DependencyStatus> got;
        // The callback writes to `got` by reference, so `got` has to outlive the steps below.
        sdk.checkAndFixDependencies([&](DependencyStatus s) { got = s; });
        EXPECT_FALSE(got.has_value()) << "asynchronous";
        tw.step(2);
        EXPECT_EQ(got, c.status);
        const bool available = c.status == DependencyStatus::Available;
        // The app has to exist exactly when the status is Available. ASSERT stops the test before
        // a null app is dereferenced.
        ASSERT_EQ(sdk.defaultApp() != nullptr, available);
        if (available) {
            EXPECT_EQ(sdk.defaultApp()->project, "audit-project");
        }
    }
}

// The sink's path taken by something that is not a file: a FIFO would hang the game at its first
// event (nobody reading) or swallow the lines (something reading).
TEST(LocalAnalyticsSdk, AWriteFailureIsLoggedOnceAndSwallowed) {
    for (const char* taker : {"a folder", "a FIFO nobody reads", "a FIFO something reads"}) {
        SCOPED_TRACE(taker);
        TestWorld tw;
        const fs::path sink = tw.dataDir() / "analytics.jsonl";
        int reader = -1;
        if (std::string(taker) == "a folder") {
            fs::create_directory(sink);
        } else {
            ASSERT_EQ(::mkfifo(sink.c_str(), 0600), 0);
            // O_NONBLOCK lets the read end open without waiting for a writer. With a reader
            // present, opening the FIFO for writing would succeed, so a failed open alone cannot
            // reveal this case.
            if (std::string(taker) == "a FIFO something reads")
                reader = ::open(sink.c_str(), O_RDONLY | O_NONBLOCK);
        }
        AnalyticsSdk& sdk = AnalyticsSdks::get(tw.world());
        testing::internal::CaptureStderr();
        EXPECT_NO_THROW(sdk.logEvent("A4_PlayWin"));
        EXPECT_NO_THROW(sdk.logEvent("A4_PlayLose"));
        std::optional<DependencyStatus> got;
        sdk.checkAndFixDependencies([&](DependencyStatus s) { got = s; });
        tw.step(2);
        const std::string err = testing::internal::GetCapturedStderr();
        // Two failed events and a dependency check together may print only one line.
        EXPECT_EQ(count(err, "\n"), 1) << err;
        EXPECT_EQ(got, DependencyStatus::UnavailablePermission);
        if (reader >= 0) {
            char none[8];
            // Zero means end of input and -1 means nothing to read, so anything below 1 shows that
            // no event text entered the FIFO.
            EXPECT_LT(::read(reader, none, sizeof none), 1);
            ::close(reader);
        }
    }
}

// Binary mode keeps the byte count exact, and the temporary stream closes at the end of the
// statement, so the text is in the file before the SDK looks at it.
void writeFile(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// A line from an earlier run, `bytes` long with its line break.
std::string earlierLine(std::size_t bytes) {
    const std::string head = R"({"event":"earlier","pad":")";
    // The 3 stands for the closing quote, the brace and the line break. For 900 bytes the head
    // takes 26, leaving 871 dots. `bytes` must be at least 29, or the unsigned subtraction wraps
    // around.
    return head + std::string(bytes - head.size() - 3, '.') + "\"}\n";
}

TEST(LocalAnalyticsSdk, TheSinkRollsOverToOneOlderFileBeforeALineWouldPassTheLimit) {
    constexpr std::uintmax_t kLimit = 1000;
    TestWorld tw;
    Settings::of(tw.world()).set("analyticsProject", "audit");
    Settings::of(tw.world()).set("analyticsFileLimitBytes", kLimit);
    const fs::path current = tw.dataDir() / "analytics.jsonl";
    const fs::path older = tw.dataDir() / "analytics.jsonl.1";
    // An earlier run left the file nearly full: one more event fits, the next does not.
    const std::string earlier = earlierLine(900);
    writeFile(current, earlier);
    std::vector<std::string> ever{earlier.substr(0, earlier.size() - 1)};  // every line, as read back
    AnalyticsSdk& sdk = AnalyticsSdks::get(tw.world());

    int rolls = 0;
    bool hadOlder = false;
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        const std::string name = "E" + std::to_string(100 + i);
        sdk.logEvent(name);
        const auto now = lines(current);
        ASSERT_FALSE(now.empty());
        EXPECT_EQ(Json::parse(now.back()).at("event"), name);
        ever.push_back(now.back());
        EXPECT_LE(fs::file_size(current), kLimit);
        if (fs::exists(older)) {
            EXPECT_LE(fs::file_size(older), kLimit);
        }
        if (i == 0) {
            EXPECT_FALSE(fs::exists(older)) << "the first event still fitted";
        }
        // A single line means the file was just started afresh. The first event does not count,
        // since it joins the earlier run's line and makes two.
        if (now.size() == 1) ++rolls;
        hadOlder = hadOlder || fs::exists(older);

        // The two files hold the latest lines ever written, in order, with none missing between them.
        std::vector<std::string> kept = lines(older);
        for (const auto& l : now) kept.push_back(l);
        ASSERT_LE(kept.size(), ever.size());
        // The kept lines must be the tail of everything written: with three in the older file and
        // two in the current one, they equal the last five of `ever`.
        EXPECT_TRUE(std::equal(kept.begin(), kept.end(), ever.end() - static_cast<long>(kept.size())));
        if (hadOlder) {
            EXPECT_GT(kept.size(), now.size()) << "the older file is kept until the next roll";
        }
    }
    EXPECT_GE(rolls, 2);
    EXPECT_NE(lines(older).front(), ever.front()) << "a second roll replaced the earlier run's lines";
    EXPECT_FALSE(fs::exists(tw.dataDir() / "analytics.jsonl.2"));
}

TEST(LocalAnalyticsSdk, AsShippedTheFileRollsOverAtOneMebibyte) {
    constexpr std::uintmax_t kMiB = 1 << 20;
    // With 400 bytes left the event fits, with 20 it does not, and a file already 5000 bytes over
    // the limit rolls at its next event.
    const struct {
        std::uintmax_t left;  // bytes an earlier run left
        bool rolls;
    } cases[] = {{kMiB - 400, false}, {kMiB - 20, true}, {kMiB + 5000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        TestWorld tw;
        const fs::path current = tw.dataDir() / "analytics.jsonl";
        writeFile(current, earlierLine(c.left));
        AnalyticsSdks::get(tw.world()).logEvent("A4_PlayWin");
        EXPECT_EQ(fs::exists(tw.dataDir() / "analytics.jsonl.1"), c.rolls);
        EXPECT_EQ(lines(current).size(), c.rolls ? 1u : 2u);
    }
}

TEST(LocalAnalyticsSdk, AnOlderFileThatCannotBeReplacedIsLoggedAndTheSinkStillStaysBounded) {
    constexpr std::uintmax_t kLimit = 300;
    TestWorld tw;
    Settings::of(tw.world()).set("analyticsFileLimitBytes", kLimit);
    // A file cannot be renamed onto a folder, so moving the current file aside fails. The 280
    // bytes written next leave too little room under the limit of 300 for another event.
    fs::create_directory(tw.dataDir() / "analytics.jsonl.1");
    writeFile(tw.dataDir() / "analytics.jsonl", earlierLine(280));
    testing::internal::CaptureStderr();
    AnalyticsSdks::get(tw.world()).logEvent("A4_PlayWin");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot move"), std::string::npos) << err;
    const auto now = lines(tw.dataDir() / "analytics.jsonl");
    // One line means the earlier content was dropped although it could not be moved.
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(Json::parse(now[0]).at("event"), "A4_PlayWin");
}

TEST(AnalyticsSdks, OverrideRoutesTheLookup) {
    TestWorld tw;
    RecordingAnalyticsSdk recording;
    {
        // The override holds a pointer to `recording`, which is declared outside the block so that
        // it outlives the route.
        AnalyticsSdks::Override route(&recording);
        AnalyticsSdks::get(tw.world()).logEvent("C1_OpenRateGame");
    }
    EXPECT_EQ(recording.events, std::vector<std::string>{"C1_OpenRateGame"});
    EXPECT_NE(&AnalyticsSdks::get(tw.world()), &recording);
}

}  // namespace
}  // namespace dd
