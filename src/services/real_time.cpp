#include "services/real_time.h"

#include <charconv>
#include <cstdio>
#include <ctime>
#include <memory>

#include "platform/core/world.h"
#include "platform/net/web_client.h"
#include "platform/resources/settings.h"

namespace dd {

namespace {
constexpr std::string_view kStampMarker = "name=\"stamp\" value=\"";
constexpr std::size_t kMaxStampScan = 100;
constexpr double kDefaultTimeoutSeconds = 8;
}  // namespace

RealTime* RealTime::instance = nullptr;

std::optional<std::int64_t> parseTimeStamp(std::string_view page) {
    const std::size_t a = page.find(kStampMarker);
    if (a == std::string_view::npos) return std::nullopt;
    const std::string_view after = page.substr(a + kStampMarker.size());
    const std::string_view window = after.substr(0, kMaxStampScan);
    const std::size_t quote = window.find('"');
    const std::size_t len = quote == std::string_view::npos ? 0 : quote;
    const std::string_view digits = window.substr(0, len);
    // Plain decimal digits only: no sign, no spaces, nothing that does not fit.
    if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

std::optional<std::string> localDateText(std::int64_t secondsSinceEpoch) {
    // Beyond year 9999 "yyyy" would not be four digits; this also keeps time_t and tm_year in range.
    constexpr std::int64_t kLimit = 253402300799;  // 9999-12-31 23:59:59 UTC
    if (secondsSinceEpoch < -62135596800 || secondsSinceEpoch > kLimit) return std::nullopt;
    const auto t = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm local{};
    if (!localtime_r(&t, &local)) return std::nullopt;
    const int year = local.tm_year + 1900;
    if (year < 1 || year > 9999) return std::nullopt;
    char text[40];
    std::snprintf(text, sizeof text, "%02d:%02d:%04d", local.tm_mday, local.tm_mon + 1, year);
    return std::string(text);
}

RealTime::~RealTime() {
    releaseInstance(instance, this);
}

void RealTime::awake() {
    // A second clock service stays inert; the first keeps serving.
    if (!claimInstance(instance, this)) {
        duplicate_ = true;
        return;
    }
    secondsOnline = 0;
}

void RealTime::onEnable() {
    if (duplicate_ || fetchStarted_) return;
    fetchStarted_ = true;
    startRoutine(getTimeOnline());
}

void RealTime::onDestroy() {
    releaseInstance(instance, this);
}

Routine RealTime::getTimeOnline() {
    co_await endOfFrame();

    Settings& settings = Settings::of(world());
    HttpRequest request;
    request.url = settings.getString("timePage");
    request.timeoutSeconds = settings.getNumber("timePageTimeoutSeconds", kDefaultTimeoutSeconds);
    request.connectTimeoutSeconds = request.timeoutSeconds;
    if (request.url.empty()) co_return;

    // The answer may come after this routine died with its object: the callback only fills the
    // shared slot and never touches the component.
    auto result = std::make_shared<std::optional<HttpResponse>>();
    world().system<WebClient>().get(std::move(request),
                                    [result](const HttpResponse& response) { *result = response; });
    // Named first: g++ 12 destroys a lambda temporary inside a co_await expression twice.
    auto arrived = waitUntil([result] { return result->has_value(); });
    co_await arrived;
    apply(**result);
}

void RealTime::apply(const HttpResponse& response) {
    if (!response.ok()) return;
    const auto stamp = parseTimeStamp(response.body);
    if (!stamp) return;
    auto date = localDateText(*stamp);
    if (!date) return;
    // Both or neither: the daily reward reads the date whenever the seconds are set.
    secondsOnline = *stamp;
    dateOnline = std::move(date);
}

}  // namespace dd
