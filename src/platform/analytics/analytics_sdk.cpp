/*
 * Writes named events as JSON lines to a local file, answers dependency checks, and chooses which
 * SDK callers get. A check is queued and answered from the frame step, while logEvent writes at
 * once and opens the file itself, so it does not depend on an earlier check. Opening, rolling over
 * and failing all work on the same handle, path and fault text: an empty handle means no file is
 * open, and the next use tries to open it again.
 */
#include "platform/analytics/analytics_sdk.h"

#include <chrono>
#include <ctime>
#include <stdexcept>

#include "platform/core/json.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/resources/settings.h"
#include "platform/store/key_value_store.h"

namespace dd {

namespace {
// One pointer for the whole process, so an override applies to every world. It does not own the
// SDK, which must outlive the override.
AnalyticsSdk* gOverride = nullptr;

std::string utcNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Taken from the same clock reading as the seconds, because strftime has no field for
    // fractions. The remainder keeps only the part below a second: 12345 ms gives 345, and 7 ms is
    // printed as ".007Z".
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char buffer[32];
    const std::size_t n = std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &utc);
    char out[48];
    std::snprintf(out, sizeof out, "%.*s.%03dZ", static_cast<int>(n), buffer, static_cast<int>(millis));
    return out;
}
std::uintmax_t fileLimit(World& world) {
    const double set = Settings::of(world).getNumber(
        "analyticsFileLimitBytes", static_cast<double>(LocalAnalyticsSdk::kDefaultFileLimitBytes));
    // Anything below 1, and NaN too, fails this test and falls back to the default with a log
    // line. Fractions are cut off, so 1.9 becomes 1.
    if (set >= 1) return static_cast<std::uintmax_t>(set);
    log::error("analytics: analyticsFileLimitBytes " + std::to_string(set) + " is not a size; using " +
               std::to_string(LocalAnalyticsSdk::kDefaultFileLimitBytes));
    return LocalAnalyticsSdk::kDefaultFileLimitBytes;
}
}  // namespace

const char* toString(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "available";
        case DependencyStatus::UnavailableMissing:
            return "unavailable (missing)";
        case DependencyStatus::UnavailablePermission:
            return "unavailable (permission)";
        case DependencyStatus::UnavailableOther:
            return "unavailable (other)";
    }
    // Reached only by a value outside the enumerators, since the switch handles each of them.
    return "unknown";
}

// ---------------------------------------------------------------- local sink

LocalAnalyticsSdk::LocalAnalyticsSdk(World& world)
    : world_(world),
      project_(Settings::of(world).getString("analyticsProject")),
      fileLimit_(fileLimit(world)) {}

std::filesystem::path LocalAnalyticsSdk::file() const {
    if (!world_.hasStore()) return {};
    return world_.store().file().parent_path() / kFileName;
}

void LocalAnalyticsSdk::checkAndFixDependencies(CheckDone done) {
    // Due no earlier than the next frame, so the callback never runs inside this call: a check
    // asked for in frame 10 is answered from frame 11 on.
    pending_.push_back({std::move(done), world_.time().frameCount + 1});
}

void LocalAnalyticsSdk::advance(World& world) {
    if (pending_.empty()) return;
    const std::int64_t frame = world.time().frameCount;
    // Due checks are moved out of the queue before any callback runs, because a callback may ask
    // for another check and so change pending_ during the loop. The order of asking is kept.
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->dueFrame <= frame) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& check : due) {
        DependencyStatus status = DependencyStatus::Available;
        // The project and the store are tested first, so the file is opened, and a fault logged,
        // only when both are present.
        if (project_.empty())
            status = DependencyStatus::UnavailableMissing;
        else if (!world_.hasStore())
            status = DependencyStatus::UnavailableOther;
        else if (!open()) {
            status = DependencyStatus::UnavailablePermission;
            failed(openFault_);
        }
        // Nothing clears the app again, so it stays available even if a later check fails.
        if (status == DependencyStatus::Available) app_ = AnalyticsApp{"[DEFAULT]", project_};
        if (check.done) check.done(status);
    }
}

// Keeps the open handle as long as the path is the same and reopens when the store's location has
// changed. An empty path returns false without setting openFault_, so logEvent supplies its own
// message for that case.
bool LocalAnalyticsSdk::open() {
    const auto path = file();
    if (path.empty()) return false;
    if (out_ && path == outPath_) return true;
    // The size is kept in bounds by the roll-over, not refused.
    out_ = CheckedFile::openForAppend(path, UINTMAX_MAX, openFault_);
    outPath_ = path;
    return out_.has_value();
}

// Relies on outPath_, so open must have succeeded first. The handle is released before the rename
// so that no later line lands in the moved file. On return it may be empty, which the caller has
// to check.
void LocalAnalyticsSdk::rollOver() {
    out_.reset();
    const auto older = outPath_.parent_path() / kOlderFileName;
    std::error_code ec;
    std::filesystem::rename(outPath_, older, ec);
    // The bound matters more than the old lines: without the older file the sink starts afresh.
    if (ec)
        log::error("analytics: cannot move " + outPath_.string() + " to " + older.string() + " (" +
                   ec.message() + "); its events are dropped");
    out_ = CheckedFile::openTruncated(outPath_, openFault_);
}

void LocalAnalyticsSdk::failed(const std::string& why) {
    // Dropping the handle makes the next event try to open the file again; only the log line is
    // limited to the first failure.
    out_.reset();
    if (failureLogged_) return;
    failureLogged_ = true;
    log::error("analytics: " + why + "; events of this run are not recorded");
}

void LocalAnalyticsSdk::logEvent(std::string_view name) {
    if (!open())
        return failed(file().empty() ? std::string("cannot open a sink without a store") : openFault_);
    Json line = Json::object();
    line["time"] = utcNow();
    line["event"] = std::string(name);
    line["project"] = project_;
    // Names come from the game, but never let an odd byte break the line.
    const std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace) + '\n';
    // With a limit of 1000 and 950 bytes in the file, a line of 50 still fits and one of 60 rolls
    // over. An empty file is never rolled, so a single line longer than the limit is still
    // written.
    if (out_->size() > 0 && out_->size() + text.size() > fileLimit_) rollOver();
    if (!out_) return failed(openFault_);
    if (!out_->write(text)) failed("cannot write " + outPath_.string());
}

// ---------------------------------------------------------------- lookup

AnalyticsSdk& AnalyticsSdks::get(World& world) {
    if (gOverride) return *gOverride;
    return world.system<LocalAnalyticsSdk>();
}

// A null SDK leaves the current choice in place; the previous pointer is saved either way, so the
// destructor has something to restore.
AnalyticsSdks::Override::Override(AnalyticsSdk* sdk) : previous_(gOverride) {
    if (sdk) gOverride = sdk;
}

AnalyticsSdks::Override::~Override() {
    // Nested overrides must end in reverse order of creation, as scoped locals do; otherwise an
    // older pointer would be put back over a newer one.
    gOverride = previous_;
}

}  // namespace dd
