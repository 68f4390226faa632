#include "services/real_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <thread>

#include "platform/core/world.h"
#include "platform/headless/test_world.h"
#include "platform/net/web_client.h"
#include "platform/resources/settings.h"
#include "support/loopback_http_server.h"
#include "support/step_until_done.h"

namespace dd {
namespace {

using test::stepUntilDone;

using test::LoopbackHttpServer;

constexpr std::int64_t kJune17At8Utc = 1623916800;

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz) {
        if (const char* old = std::getenv("TZ")) previous_ = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (previous_)
            setenv("TZ", previous_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> previous_;
};

std::string timePage(const std::string& value) {
    return "<html><body><form><input type=\"hidden\" name=\"stamp\" value=\"" + value +
           "\"></form></body></html>";
}

TEST(TimeStamp, ParsesOnlyAWellFormedStamp) {
    const struct {
        const char* name;
        std::string page;
        std::optional<std::int64_t> expected;
    } cases[] = {
        {"good", timePage("1623916800"), kJune17At8Utc},
        {"zero", timePage("0"), 0},
        {"largest", timePage("9223372036854775807"), INT64_MAX},
        {"first marker counts", timePage("12") + timePage("34"), 12},
        {"no marker", "<input name=\"stamp\" value='1623916800'>", std::nullopt},
        {"empty page", "", std::nullopt},
        {"marker at the very end", "name=\"stamp\" value=\"", std::nullopt},
        {"empty value", timePage(""), std::nullopt},
        {"quote missing", "name=\"stamp\" value=\"1623916800", std::nullopt},
        {"99 characters", timePage(std::string(99, '1')), std::nullopt},  // too big for 64 bits
        {"98 digits of zero, then 7", timePage(std::string(98, '0') + "7"), 7},
        {"100 characters", timePage(std::string(100, '1')), std::nullopt},
        {"quote beyond the window", timePage(std::string(150, '2')), std::nullopt},
        {"not a number", timePage("soon"), std::nullopt},
        {"trailing text", timePage("1623916800s"), std::nullopt},
        {"negative", timePage("-5"), std::nullopt},
        {"plus sign", timePage("+5"), std::nullopt},
        {"leading space", timePage(" 5"), std::nullopt},
        {"overflow", timePage("9223372036854775808"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseTimeStamp(c.page), c.expected);
    }
    // A stamp cut off by the end of the text is never read past it.
    const std::string text = timePage("1623916800");
    EXPECT_EQ(parseTimeStamp(std::string_view(text).substr(0, text.find("1623") + 4)), std::nullopt);
}

TEST(TimeStamp, LocalDateFollowsTheDeviceTimeZone) {
    const struct {
        const char* tz;
        std::int64_t seconds;
        std::optional<std::string> expected;
    } cases[] = {
        {"UTC0", kJune17At8Utc, "17:06:2021"},
        {"CST-8", kJune17At8Utc, "17:06:2021"},   // 8 hours ahead: 16:00 the same day
        {"CST-16", kJune17At8Utc, "18:06:2021"},  // past midnight ahead
        {"HST10", kJune17At8Utc, "16:06:2021"},   // 10 hours behind: 22:00 the day before
        {"UTC0", 0, "01:01:1970"},
        {"HST10", 0, "31:12:1969"},
        {"UTC0", 253402300799, "31:12:9999"},
        {"CST-8", 253402300799, std::nullopt},  // year 10000 locally
        {"UTC0", 253402300800, std::nullopt},
        {"UTC0", INT64_MAX, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tz) + " " + std::to_string(c.seconds));
        ScopedTimeZone tz(c.tz);
        EXPECT_EQ(localDateText(c.seconds), c.expected);
    }
}

class RealTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.route("/time", {200, timePage("1623916800"), {}, 0, true});
        server.route("/late-time", {200, timePage("1623916800"), {}, 0.3, true});
        server.route("/plain", {200, "<html>no stamp here</html>", {}, 0, true});
        server.route("/huge", {200, timePage(std::string(120, '1')), {}, 0, true});
        server.route("/stalled", {200, timePage("1623916800"), {}, -1, true});
        server.route("/error-with-stamp", {500, timePage("1623916800"), {}, 0, true});
    }

    RealTime& addService(headless::TestWorld& tw, const std::string& url, double timeout = 5) {
        Settings& settings = Settings::of(tw.world());
        settings.set("timePage", url);
        settings.set("timePageTimeoutSeconds", timeout);
        return tw.world().createObject("RealTime").addComponent<RealTime>();
    }

    ScopedTimeZone utc{"UTC0"};
    LoopbackHttpServer server;
};

TEST_F(RealTimeTest, PublishesTheStampAndDateOnlyForAGoodPage) {
    const struct {
        const char* name;
        std::string url;
        double timeout;
        std::int64_t seconds;
        std::optional<std::string> date;
    } cases[] = {
        {"good page", server.url("/time"), 5, kJune17At8Utc, "17:06:2021"},
        {"no marker", server.url("/plain"), 5, 0, std::nullopt},
        {"value too long", server.url("/huge"), 5, 0, std::nullopt},
        {"not found", server.url("/missing"), 5, 0, std::nullopt},
        {"server error", server.url("/error-with-stamp"), 5, 0, std::nullopt},
        {"closed port", server.closedUrl("/time"), 5, 0, std::nullopt},
        {"no address", "", 5, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        headless::TestWorld tw;
        RealTime& clock = addService(tw, c.url, c.timeout);
        EXPECT_EQ(RealTime::instance, &clock);
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(stepUntilDone(tw, [&] { return tw.world().routineCount() == 0; }));
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");  // failures stay silent
        EXPECT_EQ(clock.secondsOnline, c.seconds);
        EXPECT_EQ(clock.dateOnline, c.date);
    }
    EXPECT_EQ(RealTime::instance, nullptr);
}

TEST_F(RealTimeTest, ATimedOutFetchNeverHeldUpTheFrames) {
    headless::TestWorld tw;
    RealTime& clock = addService(tw, server.url("/stalled"), 1);
    ASSERT_TRUE(stepUntilDone(tw, [&] { return server.requestsReceived() == 1; }));
    const std::int64_t askedAt = tw.world().time().frameCount;
    tw.step(5);
    EXPECT_EQ(tw.world().time().frameCount, askedAt + 5);
    EXPECT_EQ(tw.world().routineCount(), 1u);  // still waiting, while the frames went on
    EXPECT_EQ(tw.world().system<WebClient>().pending(), 1u);

    ASSERT_TRUE(stepUntilDone(tw, [&] { return tw.world().routineCount() == 0; }));
    EXPECT_GT(tw.world().time().frameCount, askedAt + 5);
    EXPECT_EQ(clock.secondsOnline, 0);
    EXPECT_FALSE(clock.dateOnline.has_value());
}

TEST_F(RealTimeTest, OneFetchPerRunAndASecondServiceStaysInert) {
    headless::TestWorld tw;
    RealTime& first = addService(tw, server.url("/time"));
    RealTime& second = tw.world().createObject("RealTime (2)").addComponent<RealTime>();
    EXPECT_EQ(RealTime::instance, &first);
    ASSERT_TRUE(stepUntilDone(tw, [&] { return first.secondsOnline > 0; }));

    // Switching the service off and on again does not ask again.
    first.gameObject().setActive(false);
    first.gameObject().setActive(true);
    tw.step(120);
    EXPECT_EQ(server.requestsReceived(), 1);
    EXPECT_EQ(first.dateOnline, "17:06:2021");
    EXPECT_EQ(second.secondsOnline, 0);
    EXPECT_FALSE(second.dateOnline.has_value());
    EXPECT_EQ(RealTime::instance, &first);
}

TEST_F(RealTimeTest, AServiceDestroyedMidFetchIgnoresTheLateAnswer) {
    headless::TestWorld tw;
    RealTime& clock = addService(tw, server.url("/late-time"));
    ASSERT_TRUE(stepUntilDone(tw, [&] { return server.requestsReceived() == 1; }));
    clock.gameObject().destroy();
    tw.step();
    EXPECT_EQ(RealTime::instance, nullptr);

    WebClient& client = tw.world().system<WebClient>();
    ASSERT_TRUE(stepUntilDone(tw, [&] { return client.pending() == 0; }));
    tw.step(3);
    EXPECT_EQ(tw.world().routineCount(), 0u);

    // A fresh service in the same run works as the first one would have.
    RealTime& again = addService(tw, server.url("/time"));
    ASSERT_TRUE(stepUntilDone(tw, [&] { return again.secondsOnline > 0; }));
    EXPECT_EQ(again.secondsOnline, kJune17At8Utc);
}

}  // namespace
}  // namespace dd
