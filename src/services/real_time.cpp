#include "services/real_time.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <memory>
#include <set>
#include <variant>

#include "platform/core/frame_system.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/net/web_client.h"
#include "platform/resources/settings.h"

namespace dd {

namespace {
constexpr std::string_view kStampMarker = "name=\"stamp\" value=\"";
constexpr std::size_t kMaxStampScan = 100;
constexpr double kDefaultTimeoutSeconds = 8;

// The text after the first marker; nullopt without one.
std::optional<std::string_view> afterStampMarker(std::string_view page) {
    const std::size_t a = page.find(kStampMarker);
    if (a == std::string_view::npos) return std::nullopt;
    return page.substr(a + kStampMarker.size());
}

std::optional<std::int64_t> stampValue(std::string_view after) {
    const std::string_view window = after.substr(0, kMaxStampScan);
    const std::size_t quote = window.find('"');
    const std::size_t len = quote == std::string_view::npos ? 0 : quote;
    std::string_view digits = window.substr(0, len);
    // Blanks around the number are allowed; inside it, no sign, no space, nothing that does not fit.
    const std::size_t first = digits.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::nullopt;
    digits = digits.substr(first, digits.find_last_not_of(" \t") - first + 1);
    if (digits.front() < '0' || digits.front() > '9') return std::nullopt;
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

// Exactly the text's characters as decimal digits.
std::optional<int> fixedDigits(std::string_view text) {
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The 0-based position of `name` in `names`.
template <std::size_t N>
std::optional<int> indexIn(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name) return static_cast<int>(i);
    return std::nullopt;
}

int daysInMonth(int year, int month) {  // month 1..12
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to a date of the Gregorian calendar, from year 1970 on.
std::int64_t daysSinceEpoch(int year, int month, int day) {
    const int y = year - (month <= 2 ? 1 : 0);  // years counted from March, so a leap day ends one
    const int era = y / 400;
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return std::int64_t{era} * 146097 + dayOfEra - 719468;
}

// Why a fetch gave no time. Each kind is said once a run: the game scene, and its clock, is built
// again at every reload.
enum class ClockFault {
    Unreachable,
    TimedOut,
    HttpStatus,
    Tls,
    Transfer,
    Downgraded,
    PlainWithoutStamp,
    NoTime,
    BadStamp,
};

class ClockFaultsSaid : public FrameSystem {
public:
    explicit ClockFaultsSaid(World&) {}
    void advance(World&) override {}
    bool firstTime(ClockFault fault) { return said_.insert(fault).second; }

private:
    std::set<ClockFault> said_;
};

ClockFault faultOfTransfer(HttpResponse::Failure failure) {
    switch (failure) {
        case HttpResponse::Failure::Unreachable:
            return ClockFault::Unreachable;
        case HttpResponse::Failure::TimedOut:
            return ClockFault::TimedOut;
        case HttpResponse::Failure::HttpStatus:
            return ClockFault::HttpStatus;
        case HttpResponse::Failure::Tls:
            return ClockFault::Tls;
        case HttpResponse::Failure::None:
        case HttpResponse::Failure::Other:
            break;
    }
    return ClockFault::Transfer;
}

std::string describe(ClockFault fault, const HttpResponse& response) {
    switch (fault) {
        case ClockFault::Unreachable:
            return "cannot reach it (" + response.error + ")";
        case ClockFault::TimedOut:
            return "it did not answer in time (" + response.error + ")";
        case ClockFault::HttpStatus:
            return "it answered HTTP " + std::to_string(response.httpCode);
        case ClockFault::Tls:
            return "its secure connection failed (" + response.error + ")";
        case ClockFault::Transfer:
            return "the transfer failed (" + response.error + ")";
        case ClockFault::Downgraded:
            return "an https address answered over plain http, which anyone on the way could have sent";
        case ClockFault::PlainWithoutStamp:
            return "a plain http answer without a stamp; its Date header could come from anyone on the way";
        case ClockFault::NoTime:
            return "the answer has no stamp and no usable Date header";
        case ClockFault::BadStamp:
            return "its stamp is not a time";
    }
    return "";
}

// The time an answer gives, or why it gives none. A page with the marker is a time page: its stamp or
// nothing. Any other page's Date header counts only over verified HTTPS, as a plain answer may come
// from anyone on the way; and an https address answered over plain http is trusted for nothing.
std::variant<std::int64_t, ClockFault> onlineTimeOf(const std::string& url, const HttpResponse& response) {
    if (!response.ok()) return faultOfTransfer(response.failure);
    if (isHttpsAddress(url) && !response.overVerifiedHttps()) return ClockFault::Downgraded;
    if (const auto after = afterStampMarker(response.body)) {
        if (const auto stamp = stampValue(*after)) return *stamp;
        return ClockFault::BadStamp;
    }
    if (!response.overVerifiedHttps()) return ClockFault::PlainWithoutStamp;
    const auto date = response.header("Date");
    if (const auto seconds = date ? parseHttpDate(*date) : std::nullopt) return *seconds;
    return ClockFault::NoTime;
}

}  // namespace

RealTime* RealTime::instance = nullptr;

std::optional<std::int64_t> parseTimeStamp(std::string_view page) {
    const auto after = afterStampMarker(page);
    return after ? stampValue(*after) : std::nullopt;
}

std::optional<std::int64_t> parseHttpDate(std::string_view text) {
    // Weekdays counted from a Thursday, the weekday of 1970-01-01.
    constexpr std::array<std::string_view, 7> kWeekdays = {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"};
    constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // "Sun, 06 Nov 1994 08:49:37 GMT": every part at a fixed place.
    if (text.size() != 29 || text.substr(3, 2) != ", " || text[7] != ' ' || text[11] != ' ' ||
        text[16] != ' ' || text[19] != ':' || text[22] != ':' || text.substr(25) != " GMT")
        return std::nullopt;
    const auto weekday = indexIn(kWeekdays, text.substr(0, 3));
    const auto month = indexIn(kMonths, text.substr(8, 3));
    const auto day = fixedDigits(text.substr(5, 2));
    const auto year = fixedDigits(text.substr(12, 4));
    const auto hour = fixedDigits(text.substr(17, 2));
    const auto minute = fixedDigits(text.substr(20, 2));
    const auto second = fixedDigits(text.substr(23, 2));
    if (!weekday || !month || !day || !year || !hour || !minute || !second) return std::nullopt;
    // A leap second (:60) reads as the start of the next minute: Unix time has no place for it.
    if (*year < 1970 || *day < 1 || *day > daysInMonth(*year, *month + 1) || *hour > 23 || *minute > 59 ||
        *second > 60)
        return std::nullopt;
    const std::int64_t days = daysSinceEpoch(*year, *month + 1, *day);
    if (days % 7 != *weekday) return std::nullopt;
    return days * 86400 + *hour * 3600 + *minute * 60 + *second;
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
    // A second clock service removes itself and leaves its object be; the first keeps serving.
    if (!claimInstance(instance, this)) {
        destroy();
        return;
    }
    secondsOnline = 0;
}

void RealTime::onEnable() {
    if (fetchStarted_) return;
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
    const std::string url = request.url;

    // The answer may come after this routine died with its object: the callback only fills the
    // shared slot and never touches the component.
    auto result = std::make_shared<std::optional<HttpResponse>>();
    world().system<WebClient>().get(std::move(request),
                                    [result](const HttpResponse& response) { *result = response; });
    // Named first: g++ 12 destroys a lambda temporary inside a co_await expression twice.
    auto arrived = waitUntil([result] { return result->has_value(); });
    co_await arrived;
    apply(url, **result);
}

void RealTime::apply(const std::string& url, const HttpResponse& response) {
    const auto time = onlineTimeOf(url, response);
    const auto* stamp = std::get_if<std::int64_t>(&time);
    auto date = stamp ? localDateText(*stamp) : std::nullopt;
    if (!date) {
        const ClockFault fault = stamp ? ClockFault::BadStamp : std::get<ClockFault>(time);
        // A player without a network is no fault of the game: a warning, not an error.
        if (world().system<ClockFaultsSaid>().firstTime(fault))
            log::warn("clock: no online time from " + url + ": " + describe(fault, response) +
                      "; the daily reward waits for another run");
        return;
    }
    // Both or neither: the daily reward reads the date whenever the seconds are set.
    secondsOnline = *stamp;
    dateOnline = std::move(date);
}

}  // namespace dd
