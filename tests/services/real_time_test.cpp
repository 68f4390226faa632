/*
 * Checks how the game learns the date from a web page: first the text parsers, then the service
 * that fetches the page, run against local HTTP and HTTPS servers. An answer travels from the
 * server through the world's WebClient into a routine of RealTime, which publishes secondsOnline
 * and dateOnline, or leaves them at 0 and nullopt. A service test therefore sets the address and
 * transport, adds the component, and steps the world until no routine is left before it reads a
 * result. The local time zone is state of the whole process, so it is pinned for a scope and then
 * put back.
 */
#include "services/real_time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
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

// Thu, 17 Jun 2021 08:00:00 GMT. Eight in the morning lets a zone offset push the local date
// either way: 16 hours ahead it is the 18th, 10 hours behind it is the 16th.
constexpr std::int64_t kJune17At8Utc = 1623916800;

// Something else on the clock's object.
class Marker : public Component {};

// Holds the process in one time zone for as long as the object lives. TZ belongs to the whole
// process, so overlapping scopes must end in the reverse order of their start, as the fixture's
// zone and a local one do.
class ScopedTimeZone {
public:
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // need not stay valid once the variable is changed.
    explicit ScopedTimeZone(const char* tz) {
        if (const char* old = std::getenv("TZ")) previous_ = old;
        setenv("TZ", tz, 1);
        // The C library keeps its own copy of the zone rules; tzset makes it read the new TZ.
        tzset();
    }
    ~ScopedTimeZone() {
        // A variable that was not set is removed again, not set to an empty text, since the C
        // library treats an empty TZ differently from a missing one.
        if (previous_)
            setenv("TZ", previous_->c_str(), 1);
        else
            unsetenv("TZ");
        // Without this the library could go on using the rules of the scope that has just ended.
        tzset();
    }

private:
    // Holds nullopt when TZ was not set at all, which differs from being set to an empty text.
    std::optional<std::string> previous_;
};

// The value goes in unescaped, so a case can put signs, spaces or overlong digits between the
// quotes. The marker the parser looks for is the name and value attributes exactly as spelled
// here, with double quotes; a single-quoted value does not count.
std::string timePage(const std::string& value) {
    return "<html><body><form><input type=\"hidden\" name=\"stamp\" value=\"" + value +
           "\"></form></body></html>";
}

// The value must be closed by a quote, hold one unsigned decimal number that fits 64 signed bits,
// and may have blanks around it but not inside. Length and size are separate limits: 98 zeros and
// a 7 are 99 characters and still give 7, while 99 ones fail because the number is too large.
// INT64_MAX is accepted and one more is refused.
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
        {"spaces around", timePage("  1623916800 "), kJune17At8Utc},
        {"a tab before", timePage("\t5"), 5},
        {"only spaces", timePage("   "), std::nullopt},
        {"space inside", timePage("16239 16800"), std::nullopt},
        {"space after the sign", timePage(" - 5"), std::nullopt},
        {"overflow", timePage("9223372036854775808"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseTimeStamp(c.page), c.expected);
    }
    // A stamp cut off by the end of the text is never read past it.
    const std::string text = timePage("1623916800");
    // The view ends right after "1623", but the memory behind it goes on with the other digits and
    // the closing quote. A parser that ignored the view's length would find that quote and return
    // the full time, so nullopt shows that it stopped at the end of the view.
    EXPECT_EQ(parseTimeStamp(std::string_view(text).substr(0, text.find("1623") + 4)), std::nullopt);
}

// One fixed layout is accepted, with two-digit fields, exact letter case and GMT. The weekday must
// fit the date, yet that check alone is not enough: 29 Feb 2019 is given as a Friday, which is
// what 1 March 2019 was, so a parser that rolled the day over would find nothing wrong. The last
// second of 1969 has its right weekday and is refused for lying before the epoch.
TEST(TimeStamp, ReadsOnlyAnHttpDateInTheFormServersSend) {
    const struct {
        const char* text;
        // Seconds since the start of 1970 in UTC. The leap second 23:59:60 on 30 June 2021 gives
        // 1625097600, the same number as midnight on 1 July.
        std::optional<std::int64_t> expected;
    } cases[] = {
        {"Thu, 17 Jun 2021 08:00:00 GMT", kJune17At8Utc},
        {"Sun, 06 Nov 1994 08:49:37 GMT", 784111777},
        {"Thu, 01 Jan 1970 00:00:00 GMT", 0},
        {"Thu, 29 Feb 2024 12:00:00 GMT", 1709208000},
        {"Tue, 29 Feb 2000 00:00:00 GMT", 951782400},   // every 400 years a leap year after all
        {"Wed, 30 Jun 2021 23:59:60 GMT", 1625097600},  // a leap second: the next minute's start
        {"Fri, 31 Dec 9999 23:59:59 GMT", 253402300799},
        // Dates that do not exist, fields out of range, a weekday that is not the date's.
        {"Fri, 29 Feb 2019 08:00:00 GMT", std::nullopt},
        {"Mon, 29 Feb 2100 08:00:00 GMT", std::nullopt},
        {"Thu, 31 Jun 2021 08:00:00 GMT", std::nullopt},
        {"Thu, 00 Jun 2021 08:00:00 GMT", std::nullopt},
        {"Thu, 17 Jun 2021 24:00:00 GMT", std::nullopt},
        {"Thu, 17 Jun 2021 08:60:00 GMT", std::nullopt},
        {"Thu, 17 Jun 2021 08:00:61 GMT", std::nullopt},
        {"Wed, 17 Jun 2021 08:00:00 GMT", std::nullopt},
        {"Wed, 31 Dec 1969 23:59:59 GMT", std::nullopt},
        // Other shapes: obsolete forms, other zones, other spellings, anything extra.
        {"Thursday, 17-Jun-21 08:00:00 GMT", std::nullopt},
        {"Thu Jun 17 08:00:00 2021", std::nullopt},
        {"Thu, 17 Jun 2021 08:00:00 UTC", std::nullopt},
        {"Thu, 17 Jun 2021 08:00:00 +0000", std::nullopt},
        {"thu, 17 jun 2021 08:00:00 gmt", std::nullopt},
        {"Thu, 17 June 2021 08:00:00 GMT", std::nullopt},
        {"Thu, 7 Jun 2021 08:00:00 GMT", std::nullopt},
        {"Thu, +7 Jun 2021 08:00:00 GMT", std::nullopt},
        {"Thu, 17 Jun 2021 8:00:00 GMT", std::nullopt},
        {"Thu, 17 Jun 2021 08:00:00 GMT ", std::nullopt},
        {" Thu, 17 Jun 2021 08:00:00 GMT", std::nullopt},
        {"Thu, 17 Jun 2021 08.00.00 GMT", std::nullopt},
        {"1623916800", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseHttpDate(c.text), c.expected);
    }
}

// The sign in a TZ text runs against common usage: CST-8 is eight hours ahead of UTC and HST10 ten
// hours behind. Second 0 in HST10 is thus 14:00 on 31 December 1969. The year must keep to four
// digits in local time, so 253402300799, the last second of 9999 in UTC, has a date in UTC0 but
// none in CST-8.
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
        // Must be alive during the conversion below; it ends with each pass, so one case's zone
        // does not reach the next.
        ScopedTimeZone tz(c.tz);
        EXPECT_EQ(localDateText(c.seconds), c.expected);
    }
}

// Nothing on standard error when `said` is null; else exactly one warning that gives that reason.
void expectSaid(const std::string& err, const char* said) {
    // Compared with an empty text, so output from other code during the capture fails the case as
    // well.
    if (!said) {
        EXPECT_EQ(err, "");
        return;
    }
    // A warning ends in one newline, so the number of newlines is the number of warnings.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    EXPECT_EQ(err.rfind("warning: clock: ", 0), 0u) << err;
    EXPECT_NE(err.find(said), std::string::npos) << err;
}

// Answers every request with one canned answer, as a browser's fetch would hand it over.
class CannedTransport : public HttpTransport {
public:
    // The answer is fixed when the transport is built, which lets a test combine a scheme, a code
    // and a body that a real server could not easily be made to give together.
    explicit CannedTransport(HttpResponse answer) : answer_(std::move(answer)) {}
    // Ignores both the request and the cancel flag and returns a copy at once, so repeated fetches
    // get the same answer.
    HttpResponse fetch(const HttpRequest&, const std::atomic<bool>&) override { return answer_; }

private:
    HttpResponse answer_;
};

// Gives each test a plain server, a secure server and a helper that starts the service against
// them. The zone is fixed to UTC, so the expected date texts do not depend on the machine that
// runs the tests.
class RealTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fourth value of a route holds the answer back: 0.3 seconds for the late page, while
        // -1 leaves the stalled one without an answer, so that the client's own timeout has to end
        // the wait.
        server.route("/time", {200, timePage("1623916800"), {}, 0, true});
        server.route("/late-time", {200, timePage("1623916800"), {}, 0.3, true});
        server.route("/plain", {200, "<html>no stamp here</html>", {}, 0, true});
        server.route("/huge", {200, timePage(std::string(120, '1')), {}, 0, true});
        server.route("/stalled", {200, timePage("1623916800"), {}, -1, true});
        // The body carries a good stamp on purpose: only the status can be the reason to refuse
        // it.
        server.route("/error-with-stamp", {500, timePage("1623916800"), {}, 0, true});
        // Pages with a Date header, over both schemes; the header is a day after the stamp.
        for (LoopbackHttpServer* s : {&server, &secure}) {
            // Both servers offer the same paths, so a test can change the scheme alone. The
            // published seconds then tell which source was used: 1623916800 is the stamp,
            // 1624008600 the header.
            s->route("/dated", {200, "<html>no stamp here</html>", {{"Date", kJune18At930}}, 0, true});
            s->route("/stamped-and-dated", {200, timePage("1623916800"), {{"Date", kJune18At930}}, 0, true});
        }
        secure.route("/bad-stamp-good-date", {200, timePage("soon"), {{"Date", kJune18At930}}, 0, true});
        secure.route("/no-date", {200, "<html>no stamp here</html>", {}, 0, true});
        secure.route("/malformed-date", {200, "", {{"Date", "yesterday"}}, 0, true});
        secure.route("/impossible-date", {200, "", {{"Date", "Thu, 31 Jun 2021 08:00:00 GMT"}}, 0, true});
        secure.route("/error-with-date", {500, "", {{"Date", kJune18At930}}, 0, true});
        // The target would be accepted if it were asked for directly over plain HTTP, so a refusal
        // can only come from the step down from https.
        secure.route("/to-plain-time", {302, "", {{"Location", server.url("/stamped-and-dated")}}, 0, true});
    }

    // `trustedCaPem`: the certificates the service's web client trusts instead of the system's.
    RealTime& addService(headless::TestWorld& tw, const std::string& url, double timeout = 5,
                         const std::string& trustedCaPem = {}) {
        // Address, timeout and transport are put in place before the component is added, because
        // the service may start its fetch with them from then on.
        Settings& settings = Settings::of(tw.world());
        settings.set("timePage", url);
        settings.set("timePageTimeoutSeconds", timeout);
        // Empty text leaves the client's own transport alone. The secure server's certificate is
        // then unknown to it, which is how the case without a known certificate comes about.
        if (!trustedCaPem.empty())
            tw.world().system<WebClient>().setTransport(std::make_shared<CurlTransport>(trustedCaPem));
        // The world owns the component; the reference is good only until the object is destroyed
        // or the world ends.
        return tw.world().createObject("RealTime").addComponent<RealTime>();
    }

    // The text and the number below must name the same instant. It is 91800 seconds after the
    // stamp, a day and an hour and a half: 1623916800 + 91800 = 1624008600.
    static constexpr const char* kJune18At930 = "Fri, 18 Jun 2021 09:30:00 GMT";
    static constexpr std::int64_t kJune18At930Utc = 1624008600;

    // Declared before the servers, so it is built first and restored last.
    ScopedTimeZone utc{"UTC0"};
    LoopbackHttpServer server;
    LoopbackHttpServer secure{LoopbackHttpServer::Scheme::Https};
};

// Covers the ways a plain HTTP fetch can end. Without a good stamp the seconds stay 0 and the date
// stays nullopt, with one warning that gives the reason. An empty address counts as no clock at
// all and is not reported.
TEST_F(RealTimeTest, PublishesTheStampAndDateOnlyForAGoodPage) {
    const struct {
        const char* name;
        std::string url;
        double timeout;
        std::int64_t seconds;
        std::optional<std::string> date;
        const char* said;  // the reason in the one warning; nullptr when nothing is said
    } cases[] = {
        {"good page", server.url("/time"), 5, kJune17At8Utc, "17:06:2021", nullptr},
        {"no marker", server.url("/plain"), 5, 0, std::nullopt, "plain http answer without a stamp"},
        {"value too long", server.url("/huge"), 5, 0, std::nullopt, "its stamp is not a time"},
        {"not found", server.url("/missing"), 5, 0, std::nullopt, "it answered HTTP 404"},
        {"server error", server.url("/error-with-stamp"), 5, 0, std::nullopt, "it answered HTTP 500"},
        {"closed port", server.closedUrl("/time"), 5, 0, std::nullopt, "cannot reach it"},
        {"too slow", server.url("/stalled"), 0.5, 0, std::nullopt, "did not answer in time"},
        {"no address", "", 5, 0, std::nullopt, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case also forgets which failures were reported, so a reason that an
        // earlier case gave can be expected again.
        headless::TestWorld tw;
        RealTime& clock = addService(tw, c.url, c.timeout);
        // The service registers itself as soon as it is added, before its fetch has ended.
        EXPECT_EQ(RealTime::instance, &clock);
        ::testing::internal::CaptureStderr();
        // The service waits for its answer in a routine, so a count of zero means that the fetch
        // has ended, whether well or badly. Reading the captured text earlier could miss the
        // warning.
        ASSERT_TRUE(stepUntilDone(tw, [&] { return tw.world().routineCount() == 0; }));
        expectSaid(::testing::internal::GetCapturedStderr(), c.said);
        EXPECT_EQ(clock.secondsOnline, c.seconds);
        EXPECT_EQ(clock.dateOnline, c.date);
    }
    // The last world ended with its loop pass, and its service must have cleared the static
    // pointer that would otherwise dangle.
    EXPECT_EQ(RealTime::instance, nullptr);
}

// The stamp comes first, and the Date header counts only if the page has no marker and the answer
// came over a verified https connection. A marker with a bad value ends the matter: falling back
// to the header would give 18 June for a page that is broken. Over plain HTTP a stamp is taken but
// a header is not.
TEST_F(RealTimeTest, WithoutTheMarkerTakesTheDateHeaderOfAVerifiedHttpsAnswerOnly) {
    // The secure server's own certificate serves as the only authority the client accepts.
    const std::string trusted = secure.certificatePem();
    const struct {
        const char* name;
        std::string url;
        // An empty text here means that the system's certificates decide, and they do not know the
        // loopback server.
        std::string trustedCaPem;
        std::int64_t seconds;
        std::optional<std::string> date;
        const char* said;
    } cases[] = {
        {"the marker wins over the header", secure.url("/stamped-and-dated"), trusted, kJune17At8Utc,
         "17:06:2021", nullptr},
        {"the header without a marker", secure.url("/dated"), trusted, kJune18At930Utc, "18:06:2021",
         nullptr},
        {"a bad stamp is not passed over", secure.url("/bad-stamp-good-date"), trusted, 0, std::nullopt,
         "its stamp is not a time"},
        {"no header", secure.url("/no-date"), trusted, 0, std::nullopt, "no stamp and no usable Date"},
        {"a malformed header", secure.url("/malformed-date"), trusted, 0, std::nullopt,
         "no stamp and no usable Date"},
        {"a date that does not exist", secure.url("/impossible-date"), trusted, 0, std::nullopt,
         "no stamp and no usable Date"},
        {"an error status", secure.url("/error-with-date"), trusted, 0, std::nullopt, "it answered HTTP 500"},
        {"a certificate nobody vouches for", secure.url("/dated"), "", 0, std::nullopt,
         "its secure connection failed"},
        {"no answer", secure.closedUrl("/dated"), trusted, 0, std::nullopt, "cannot reach it"},
        {"plain HTTP, header only", server.url("/dated"), trusted, 0, std::nullopt,
         "plain http answer without a stamp"},
        {"plain HTTP, marker and header", server.url("/stamped-and-dated"), trusted, kJune17At8Utc,
         "17:06:2021", nullptr},
        {"https redirected to plain HTTP", secure.url("/to-plain-time"), trusted, 0, std::nullopt,
         "the transfer failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        headless::TestWorld tw;
        RealTime& clock = addService(tw, c.url, 5, c.trustedCaPem);
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(stepUntilDone(tw, [&] { return tw.world().routineCount() == 0; }));
        expectSaid(::testing::internal::GetCapturedStderr(), c.said);
        EXPECT_EQ(clock.secondsOnline, c.seconds);
        EXPECT_EQ(clock.dateOnline, c.date);
    }
}

// However a plain http answer reached an https request, its stamp is not trusted: anyone on the way
// could have written it.
TEST_F(RealTimeTest, AStampThatCameOverPlainHttpForAnHttpsAddressIsNotTrusted) {
    // A complete, successful answer with a good stamp, so that the scheme of the address asked for
    // is all that can decide the outcome.
    HttpResponse plain;
    plain.status = HttpResponse::Status::Ok;
    plain.failure = HttpResponse::Failure::None;
    plain.httpCode = 200;
    // The scheme the answer really came over, which may differ from the one in the address.
    plain.scheme = "http";
    plain.body = timePage("1623916800");
    // The capital spelling shows that the scheme of the address must be compared without regard to
    // case.
    const struct {
        const char* url;
        bool trusted;
    } cases[] = {
        {"https://time.example/", false}, {"HTTPS://time.example/", false}, {"http://time.example/", true}};
    for (const auto& [url, trusted] : cases) {
        SCOPED_TRACE(url);
        headless::TestWorld tw;
        // Replaces the network altogether, so the example host is not contacted.
        tw.world().system<WebClient>().setTransport(std::make_shared<CannedTransport>(plain));
        Settings::of(tw.world()).set("timePage", url);
        RealTime& clock = tw.world().createObject("RealTime").addComponent<RealTime>();
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(stepUntilDone(tw, [&] { return tw.world().routineCount() == 0; }));
        expectSaid(::testing::internal::GetCapturedStderr(), trusted ? nullptr : "answered over plain http");
        EXPECT_EQ(clock.secondsOnline, trusted ? kJune17At8Utc : 0);
    }
}

// The game scene, and its clock, is built again at each reload: a failure is said once a run all the same.
TEST_F(RealTimeTest, EachKindOfFailureIsSaidOnceARun) {
    // One world serves all three services, and that is what a run means here: the tables above
    // expect the same warning again from each new world.
    headless::TestWorld tw;
    ::testing::internal::CaptureStderr();
    for (const std::string& url :
         {server.url("/missing"), server.url("/missing"), server.closedUrl("/time")}) {
        GameObject& host = tw.world().createObject("RealTime");
        Settings::of(tw.world()).set("timePage", url);
        host.addComponent<RealTime>();
        ASSERT_TRUE(stepUntilDone(tw, [&] { return tw.world().routineCount() == 0; }));
        // The step lets the destruction take effect before the next pass. A service still
        // registered would make the next one remove itself, and its fetch would not happen.
        host.destroy();
        tw.step();
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Three failures but two lines: the second 404 is silent, while the closed port is another
    // kind of failure and is reported.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
    EXPECT_NE(err.find("HTTP 404"), std::string::npos) << err;
    EXPECT_NE(err.find("cannot reach it"), std::string::npos) << err;
}

// The stalled page keeps the request open until the one-second timeout, and the frames counted
// meanwhile show that the wait does not block the world.
TEST_F(RealTimeTest, ATimedOutFetchNeverHeldUpTheFrames) {
    headless::TestWorld tw;
    RealTime& clock = addService(tw, server.url("/stalled"), 1);
    // Once the server has the request, the fetch is known to be under way and cannot be mistaken
    // for one that has not begun.
    ASSERT_TRUE(stepUntilDone(tw, [&] { return server.requestsReceived() == 1; }));
    const std::int64_t askedAt = tw.world().time().frameCount;
    tw.step(5);
    EXPECT_EQ(tw.world().time().frameCount, askedAt + 5);
    EXPECT_EQ(tw.world().routineCount(), 1u);  // still waiting, while the frames went on
    EXPECT_EQ(tw.world().system<WebClient>().pending(), 1u);

    ASSERT_TRUE(stepUntilDone(tw, [&] { return tw.world().routineCount() == 0; }));
    // More frames passed before the timeout ended the routine, so the rest of the wait did not
    // hold them up either.
    EXPECT_GT(tw.world().time().frameCount, askedAt + 5);
    EXPECT_EQ(clock.secondsOnline, 0);
    EXPECT_FALSE(clock.dateOnline.has_value());
}

// The service asks once even if it is switched off and on, and only one service stays in a world.
// The later one gives way, whichever object it sits on.
TEST_F(RealTimeTest, OneFetchPerRunAndASecondServiceRemovesItself) {
    headless::TestWorld tw;
    RealTime& first = addService(tw, server.url("/time"));
    GameObject& secondHost = tw.world().createObject("RealTime (2)");
    // Added so that the checks at the end can tell the removal of the component from the removal
    // of its whole object.
    secondHost.addComponent<Marker>();
    secondHost.addComponent<RealTime>();
    EXPECT_EQ(RealTime::instance, &first);
    ASSERT_TRUE(stepUntilDone(tw, [&] { return first.secondsOnline > 0; }));

    // Switching the service off and on again does not ask again.
    first.gameObject().setActive(false);
    first.gameObject().setActive(true);
    // Gives a repeated fetch plenty of frames in which to show itself, and the surplus component
    // time to go.
    tw.step(120);
    // A second fetch would be queued on this thread: still pending, or answered and counted.
    EXPECT_EQ(tw.world().system<WebClient>().pending(), 0u);
    EXPECT_EQ(server.requestsReceived(), 1);
    EXPECT_EQ(first.dateOnline, "17:06:2021");
    // The component goes; its object and whatever else sits on it stay.
    EXPECT_EQ(secondHost.getComponent<RealTime>(), nullptr);
    EXPECT_FALSE(secondHost.destroyed());
    EXPECT_NE(secondHost.getComponent<Marker>(), nullptr);
    EXPECT_EQ(RealTime::instance, &first);
}

// The late page answers 0.3 seconds after the request, which leaves time to destroy the service
// while its fetch is open. The client outlives the service, so the answer still arrives and must
// not reach the destroyed component.
TEST_F(RealTimeTest, AServiceDestroyedMidFetchIgnoresTheLateAnswer) {
    headless::TestWorld tw;
    RealTime& clock = addService(tw, server.url("/late-time"));
    ASSERT_TRUE(stepUntilDone(tw, [&] { return server.requestsReceived() == 1; }));
    clock.gameObject().destroy();
    // Destruction takes effect during a step, so the static pointer is checked only after it.
    tw.step();
    EXPECT_EQ(RealTime::instance, nullptr);

    WebClient& client = tw.world().system<WebClient>();
    // The request goes on without its service; waiting for it makes sure that the late answer
    // really came in during the test.
    ASSERT_TRUE(stepUntilDone(tw, [&] { return client.pending() == 0; }));
    // A few more frames, in case the answer is handed on later than the frame in which the client
    // finished.
    tw.step(3);
    EXPECT_EQ(tw.world().routineCount(), 0u);

    // A fresh service in the same run works as the first one would have.
    RealTime& again = addService(tw, server.url("/time"));
    ASSERT_TRUE(stepUntilDone(tw, [&] { return again.secondsOnline > 0; }));
    EXPECT_EQ(again.secondsOnline, kJune17At8Utc);
}

}  // namespace
}  // namespace dd
