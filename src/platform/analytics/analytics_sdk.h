#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/checked_file.h"
#include "platform/core/frame_system.h"

namespace dd {

class World;

// The analytics SDK as the game sees it: an asynchronous dependency check, the default app handle
// once the check succeeded, and named events without parameters. Everything on the game thread.

enum class DependencyStatus { Available, UnavailableMissing, UnavailablePermission, UnavailableOther };

const char* toString(DependencyStatus status);

struct AnalyticsApp {
    std::string name;
    std::string project;
};

class AnalyticsSdk {
public:
    using CheckDone = std::function<void(DependencyStatus)>;

    virtual ~AnalyticsSdk() = default;
    // Checks and, where it can, fixes what the SDK needs; `done` runs a frame or so later.
    virtual void checkAndFixDependencies(CheckDone done) = 0;
    // nullptr until a check reported Available.
    virtual const AnalyticsApp* defaultApp() const = 0;
    // May throw; the caller decides what a failure means.
    virtual void logEvent(std::string_view name) = 0;
};

// This build's analytics: no service is reachable, so events go to a local sink that a run can be
// audited with. Each event is one JSON line {"time": UTC ISO 8601, "event": name, "project":
// analyticsProject} appended to analytics.jsonl beside the save store, flushed per line. A line that
// would take the file past analyticsFileLimitBytes (1 MiB unless set) first moves the file to
// analytics.jsonl.1, replacing the older one there, so the sink never holds more than two files. A
// write failure is logged once and swallowed. The check is available when a project is configured
// and the file can be opened. Obtained through AnalyticsSdks::get; one per world.
class LocalAnalyticsSdk final : public AnalyticsSdk, public FrameSystem {
public:
    static constexpr const char* kFileName = "analytics.jsonl";
    static constexpr const char* kOlderFileName = "analytics.jsonl.1";
    static constexpr std::uintmax_t kDefaultFileLimitBytes = 1 << 20;

    explicit LocalAnalyticsSdk(World& world);

    void checkAndFixDependencies(CheckDone done) override;
    const AnalyticsApp* defaultApp() const override { return app_ ? &*app_ : nullptr; }
    void logEvent(std::string_view name) override;
    void advance(World& world) override;

    // The sink file; empty when the world has no store.
    std::filesystem::path file() const;

private:
    bool open();
    void rollOver();
    void failed(const std::string& why);
    std::string openFault_;

    World& world_;
    std::string project_;
    std::uintmax_t fileLimit_;
    struct Pending {
        CheckDone done;
        std::int64_t dueFrame;
    };
    std::vector<Pending> pending_;
    std::optional<AnalyticsApp> app_;
    std::optional<CheckedFile> out_;  // a regular file, so an append never waits
    std::filesystem::path outPath_;
    bool failureLogged_ = false;
};

// Where AnalyticsLogger finds its SDK: the world's local sink, unless a test routes it elsewhere.
class AnalyticsSdks {
public:
    static AnalyticsSdk& get(World& world);

    class Override {
    public:
        explicit Override(AnalyticsSdk* sdk);
        ~Override();
        Override(const Override&) = delete;
        Override& operator=(const Override&) = delete;

    private:
        AnalyticsSdk* previous_;
    };
};

}  // namespace dd
