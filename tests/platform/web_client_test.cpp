/*
 * Exercises HTTP fetching through WebClient, lookups in a JSON settings file, and the check an
 * address passes before it is handed to a browser. The network tests talk to a loopback server: a
 * request is queued with get, the transfer runs apart from the frames, and its callback fires only
 * when the test steps its world. Tests that look only at the answer go through fetchThrough, which
 * hides that stepping. The settings tests point a world at a temporary assets folder and count
 * what is logged. The installed url opener is process-wide state, so the test that replaces it
 * also puts the default back.
 */
#include "platform/net/web_client.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/core/world.h"
#include "platform/headless/test_world.h"
#include "platform/net/url_opener.h"
#include "platform/resources/settings.h"
#include "platform/testing/recording_url_opener.h"
#include "support/loopback_http_server.h"
#include "support/step_until_done.h"

namespace dd {
namespace {

using test::stepUntilDone;

namespace fs = std::filesystem;
using test::LoopbackHttpServer;

// Each test gets a new fixture, so added routes and the count of received requests start fresh.
// The server is a member and so outlives the worlds created in a test body: a client still
// transferring is torn down before its peer is.
class WebClientTest : public ::testing::Test {
protected:
    // A route holds the status, body, header fields, delay in seconds and whether the body's
    // length is announced. A delay of -1 means the answer does not come, so a request to "/slow"
    // ends only by its time-out or by being aborted.
    void SetUp() override {
        server.route("/page", {200, "<html>hello</html>", {}, 0, true});
        server.route("/slow", {200, "late", {}, -1, true});
        server.route("/big", {200, std::string(5000, 'x'), {}, 0, true});
        server.route("/big-unsized", {200, std::string(5000, 'x'), {}, 0, false});
        server.route("/moved", {302, "", {{"Location", "/page"}}, 0, true});
        server.route("/loop", {302, "", {{"Location", "/loop"}}, 0, true});
        server.route("/to-file", {302, "", {{"Location", "file:///etc/hostname"}}, 0, true});
    }

    LoopbackHttpServer server;
};

// Runs each kind of ending through the same checks: nothing is delivered inside get, then exactly
// one callback on the stepping thread, with ok, error text and failure kind agreeing.
TEST_F(WebClientTest, DeliversEachOutcomeOnceOnTheFrameThreadAfterGetReturns) {
    struct Case {
        const char* name;
        std::string url;
        double timeout;
        std::size_t maxBytes;
        bool ok;
        long code;
        const char* body;
        HttpResponse::Failure failure;
    };
    using F = HttpResponse::Failure;
    // The code tells how far a transfer got: 0 when no answer arrived, 302 when a redirect was
    // given up, 200 when the status was fine but the body passed maxBytes. The limit is inclusive:
    // 5000 bytes pass with maxBytes 5000 and fail with 1000. A null body means the text is not
    // compared.
    const Case cases[] = {
        {"page", server.url("/page"), 10, 1 << 20, true, 200, "<html>hello</html>", F::None},
        {"not found", server.url("/missing"), 10, 1 << 20, false, 404, "", F::HttpStatus},
        {"closed port", server.closedUrl(), 10, 1 << 20, false, 0, "", F::Unreachable},
        {"slower than the time-out", server.url("/slow"), 0.5, 1 << 20, false, 0, "", F::TimedOut},
        {"too large, announced", server.url("/big"), 10, 1000, false, 200, "", F::Other},
        {"too large, streamed", server.url("/big-unsized"), 10, 1000, false, 200, "", F::Other},
        {"exactly the limit", server.url("/big"), 10, 5000, true, 200, nullptr, F::None},
        {"redirect followed", server.url("/moved"), 10, 1 << 20, true, 200, "<html>hello</html>", F::None},
        {"redirect loop", server.url("/loop"), 10, 1 << 20, false, 302, "", F::Other},
        {"redirect to a file", server.url("/to-file"), 10, 1 << 20, false, 302, "", F::Other},
        {"file address", "file:///etc/hostname", 10, 1 << 20, false, 0, "", F::Other},
        {"not an address", "", 10, 1 << 20, false, 0, "", F::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A world for each case keeps pending() at exactly 1 after a single get; nothing is
        // carried over from the case before.
        headless::TestWorld tw;
        WebClient& client = tw.world().system<WebClient>();
        int calls = 0;
        HttpResponse got;
        std::thread::id thread;
        HttpRequest request;
        request.url = c.url;
        request.timeoutSeconds = c.timeout;
        request.maxBytes = c.maxBytes;
        client.get(request, [&](const HttpResponse& r) {
            ++calls;
            got = r;
            thread = std::this_thread::get_id();
        });
        // Holds even for an empty address or a closed port: failures found at once must also wait
        // for a frame, so callers never have their callback run inside get.
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(client.pending(), 1u);
        ASSERT_TRUE(stepUntilDone(tw, [&] { return calls > 0; }));
        // Three more frames give a wrongly repeated delivery the chance to show up before the
        // count is checked.
        tw.step(3);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(client.pending(), 0u);
        // The callback noted its own thread. Equality with the test's thread proves it ran inside
        // step, so callbacks may touch world state without locking.
        EXPECT_EQ(thread, std::this_thread::get_id());
        EXPECT_EQ(got.ok(), c.ok) << got.error;
        EXPECT_EQ(got.httpCode, c.code);
        EXPECT_EQ(got.error.empty(), c.ok) << got.error;
        EXPECT_EQ(got.failure, c.failure) << got.error;
        if (c.body) {
            EXPECT_EQ(got.body, c.body);
        }
        // A failed answer carries no body, even where bytes had already arrived, as in the
        // streamed case that runs past 1000 bytes.
        if (!c.ok) {
            EXPECT_TRUE(got.body.empty());
        }
    }
}

// Three requests are queued before the first step. The answers must arrive in the order asked, and
// the 404 in the middle must neither stop nor displace the ones around it.
TEST_F(WebClientTest, RequestsQueuedTogetherAllComeBack) {
    headless::TestWorld tw;
    WebClient& client = tw.world().system<WebClient>();
    std::vector<std::string> bodies;
    for (const char* path : {"/page", "/missing", "/page"})
        client.get(server.url(path),
                   [&](const HttpResponse& r) { bodies.push_back(r.ok() ? r.body : r.error); });
    ASSERT_TRUE(stepUntilDone(tw, [&] { return client.pending() == 0; }));
    EXPECT_EQ(bodies, (std::vector<std::string>{"<html>hello</html>", "HTTP 404", "<html>hello</html>"}));
}

// A run that steps its own clock waits for the network instead of outrunning it: after the wait the
// answer comes back at the very next frame, and a transfer that never ends lets the wait go at its limit.
TEST_F(WebClientTest, AwaitingTransfersHoldsTheCallerUntilEachHasEnded) {
    // Answers after 0.3 seconds, long enough that "/page" would overtake it if answers were
    // delivered as they finish rather than in request order.
    server.route("/late", {200, "late but there", {}, 0.3, true});
    headless::TestWorld tw;
    WebClient& client = tw.world().system<WebClient>();
    EXPECT_TRUE(client.awaitTransfers(std::chrono::milliseconds(0))) << "nothing pending";

    std::vector<std::string> bodies;
    for (const char* path : {"/late", "/page"})
        client.get(server.url(path), [&](const HttpResponse& r) { bodies.push_back(r.body); });
    // The 30 seconds are only a ceiling; the call returns once both transfers have ended. It runs
    // no callbacks itself, which the empty vector below confirms.
    ASSERT_TRUE(client.awaitTransfers(std::chrono::seconds(30)));
    EXPECT_TRUE(bodies.empty()) << "answers wait for the frame";
    // A single step must deliver both answers, since both transfers had ended before it.
    tw.step();
    EXPECT_EQ(bodies, (std::vector<std::string>{"late but there", "<html>hello</html>"}));

    HttpRequest never;
    never.url = server.url("/slow");
    // Far longer than the 200 ms wait below, so the false result comes from the wait's own limit
    // and not from the transfer timing out. The request stays pending afterwards: giving up the
    // wait does not cancel it.
    never.timeoutSeconds = 60;
    client.get(never, [](const HttpResponse&) {});
    EXPECT_FALSE(client.awaitTransfers(std::chrono::milliseconds(200)));
    EXPECT_EQ(client.pending(), 1u);
}

// Destroys the world while its client is in the middle of a transfer. The teardown must finish
// early and drop the callback, which captures a local of the caller.
TEST_F(WebClientTest, DestroyingTheClientAbortsATransferInFlightWithoutCallingBack) {
    bool called = false;
    auto tw = std::make_unique<headless::TestWorld>();
    HttpRequest request;
    request.url = server.url("/slow");
    request.timeoutSeconds = 60;
    tw->world().system<WebClient>().get(request, [&](const HttpResponse&) { called = true; });
    // Waiting until the server has seen the request makes sure the transfer is really under way;
    // otherwise the teardown might only discard a request that was still queued.
    ASSERT_TRUE(stepUntilDone(*tw, [&] { return server.requestsReceived() == 1; }));

    // The transfer's own time-out is a minute; shutting down must not wait for it.
    auto teardown = std::async(std::launch::async, [&] { tw.reset(); });
    // 20 seconds is generous for a slow machine yet well below the request's 60, so a teardown
    // that sat out the time-out would fail here. The future's destructor still joins the thread,
    // so the world is gone before the test's locals are.
    ASSERT_EQ(teardown.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_FALSE(called);
}

// A transport swap affects only requests made after it: the first get is still pending when the
// transport changes, yet it succeeds through the earlier one. An exception thrown by fetch becomes
// a failed response whose error is the exception's text.
TEST_F(WebClientTest, AnInjectedTransportServesLaterRequestsAndItsFailuresComeBackAsResults) {
    struct Throwing : HttpTransport {
        HttpResponse fetch(const HttpRequest&, const std::atomic<bool>&) override {
            throw std::runtime_error("wire cut");
        }
    };
    headless::TestWorld tw;
    WebClient& client = tw.world().system<WebClient>();
    std::vector<HttpResponse> got;
    client.get(server.url("/page"), [&](const HttpResponse& r) { got.push_back(r); });
    client.setTransport(std::make_shared<Throwing>());
    client.get(server.url("/page"), [&](const HttpResponse& r) { got.push_back(r); });
    ASSERT_TRUE(stepUntilDone(tw, [&] { return got.size() == 2; }));
    EXPECT_TRUE(got[0].ok());
    EXPECT_FALSE(got[1].ok());
    EXPECT_EQ(got[1].error, "wire cut");
}

// Fetches one address through `transport` and steps until the answer is back.
HttpResponse fetchThrough(std::shared_ptr<HttpTransport> transport, const std::string& url) {
    headless::TestWorld tw;
    WebClient& client = tw.world().system<WebClient>();
    // Must come before get, because a request keeps the transport that was set when it was made.
    client.setTransport(std::move(transport));
    std::optional<HttpResponse> got;
    client.get(url, [&](const HttpResponse& r) { got = r; });
    // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function returning
    // void. If no answer came, the caller gets a default response and its own checks go on.
    EXPECT_TRUE(stepUntilDone(tw, [&] { return got.has_value(); }));
    return got.value_or(HttpResponse{});
}

// Header lookup ignores case but needs the whole name, so "Dat" does not find "Date". The trailing
// spaces sent with the date are stripped.
TEST_F(WebClientTest, TheLastAnswersHeaderFieldsComeBackTrimmedAndFoundInAnyCase) {
    server.route("/dated",
                 {200, "ok", {{"Date", "Thu, 17 Jun 2021 08:00:00 GMT  "}, {"X-Hop", "last"}}, 0, true});
    server.route("/hop",
                 {302, "", {{"Location", "/dated"}, {"X-Hop", "first"}, {"X-Only-First", "1"}}, 0, true});
    // A value continued on a second line, here by a line break and a tab, is joined with one
    // space: "one" and "two" become "one two".
    server.route("/folded", {200, "ok", {{"X-Long", "one\r\n\ttwo"}}, 0, true});
    server.route("/missing-dated", {404, "", {{"Date", "Thu, 17 Jun 2021 08:00:00 GMT"}}, 0, true});
    // 70 * 1024 is 71680 bytes, more than the 65536 allowed for headers, so the fetch fails
    // although the status is 200.
    server.route("/endless-head", {200, "ok", {{"X-Filler", std::string(70 * 1024, 'h')}}, 0, true});
    const auto curl = std::make_shared<CurlTransport>();

    const HttpResponse direct = fetchThrough(curl, server.url("/dated"));
    ASSERT_TRUE(direct.ok()) << direct.error;
    EXPECT_EQ(direct.header("date"), "Thu, 17 Jun 2021 08:00:00 GMT");
    EXPECT_EQ(direct.header("DATE"), direct.header("Date"));
    EXPECT_EQ(direct.header("X-Hop"), "last");
    EXPECT_EQ(direct.header("Dat"), std::nullopt);
    EXPECT_EQ(direct.scheme, "http");
    EXPECT_FALSE(direct.certificateVerified);
    EXPECT_FALSE(direct.overVerifiedHttps());

    // After a redirect only the answer that ended it speaks.
    const HttpResponse redirected = fetchThrough(curl, server.url("/hop"));
    ASSERT_TRUE(redirected.ok()) << redirected.error;
    EXPECT_EQ(redirected.header("X-Hop"), "last");
    EXPECT_EQ(redirected.header("X-Only-First"), std::nullopt);

    const HttpResponse folded = fetchThrough(curl, server.url("/folded"));
    EXPECT_EQ(folded.header("X-Long"), "one two");

    // A failed answer still says what it was, without a body.
    const HttpResponse missing = fetchThrough(curl, server.url("/missing-dated"));
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(missing.header("Date"), "Thu, 17 Jun 2021 08:00:00 GMT");

    const HttpResponse endless = fetchThrough(curl, server.url("/endless-head"));
    EXPECT_FALSE(endless.ok());
    EXPECT_EQ(endless.error, "headers larger than 65536 bytes");

    // Without a connection there was no answer to describe, so both the headers and the scheme
    // stay empty.
    const HttpResponse none = fetchThrough(curl, server.closedUrl());
    EXPECT_TRUE(none.headers.empty());
    EXPECT_EQ(none.scheme, "");
}

// The certificate must chain to the given authorities and also cover the host in the address.
// Missing either one ends the fetch before any HTTP is exchanged.
TEST_F(WebClientTest, HttpsAnswersOnlyWithATrustedCertificateForTheAddressedName) {
    LoopbackHttpServer secure(LoopbackHttpServer::Scheme::Https);
    // Lends only its certificate, which "secure" does not present. No case fetches from it, hence
    // the zero requests expected at the end.
    LoopbackHttpServer stranger(LoopbackHttpServer::Scheme::Https);
    secure.route("/page", {200, "<html>secret</html>", {{"Date", "Thu, 17 Jun 2021 08:00:00 GMT"}}, 0, true});
    secure.route("/to-plain", {302, "", {{"Location", server.url("/page")}}, 0, true});
    server.route("/to-secure", {302, "", {{"Location", secure.url("/page")}}, 0, true});
    // Reaches the same server and port under another host name. The certificate is the accepted
    // one, so only the name can make this case fail.
    const std::string byName = "https://localhost:" + std::to_string(secure.port()) + "/page";
    ASSERT_NE(secure.certificatePem().find("BEGIN CERTIFICATE"), std::string::npos);
    EXPECT_EQ(server.certificatePem(), "");

    const struct {
        const char* name;
        std::string url;
        std::string trustedCaPem;  // empty: the system's authorities
        bool ok;
        const char* scheme;
        bool verified;
    } cases[] = {
        {"trusted", secure.url("/page"), secure.certificatePem(), true, "https", true},
        {"the system's authorities only", secure.url("/page"), "", false, "", false},
        {"another server's certificate", secure.url("/page"), stranger.certificatePem(), false, "", false},
        {"a name the certificate does not hold", byName, secure.certificatePem(), false, "", false},
        {"redirected from plain http", server.url("/to-secure"), secure.certificatePem(), true, "https",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The authorities are given when the transport is built, so each case needs a transport of
        // its own.
        const HttpResponse got = fetchThrough(std::make_shared<CurlTransport>(c.trustedCaPem), c.url);
        EXPECT_EQ(got.ok(), c.ok) << got.error;
        EXPECT_EQ(got.scheme, c.scheme);
        EXPECT_EQ(got.certificateVerified, c.verified);
        EXPECT_EQ(got.overVerifiedHttps(), c.verified);
        if (c.ok) {
            EXPECT_EQ(got.body, c.verified ? "<html>secret</html>" : "<html>hello</html>");
        } else {
            // Code 0 and no headers show that the failure came during the handshake, before a
            // status line could be read.
            EXPECT_EQ(got.httpCode, 0);
            EXPECT_TRUE(got.headers.empty());
            EXPECT_EQ(got.failure, HttpResponse::Failure::Tls) << got.error;
        }
    }
    EXPECT_EQ(stranger.requestsReceived(), 0);
}

// Anyone on the way could answer a plain http request: an https one is never redirected to one, in any
// spelling of the scheme, while plain http may still move to plain http or to https.
TEST_F(WebClientTest, AnHttpsRequestIsNeverRedirectedToPlainHttp) {
    LoopbackHttpServer secure(LoopbackHttpServer::Scheme::Https);
    secure.route("/to-plain", {302, "", {{"Location", server.url("/page")}}, 0, true});
    secure.route("/to-secure", {302, "", {{"Location", secure.url("/page")}}, 0, true});
    secure.route("/page", {200, "<html>secret</html>", {}, 0, true});
    const auto curl = std::make_shared<CurlTransport>(secure.certificatePem());
    // substr(5) cuts off "https" and "HTTPS" takes its place, giving the same address with the
    // scheme in capitals. A check that compared the scheme by exact case would let this one
    // through.
    for (const std::string& url : {secure.url("/to-plain"), "HTTPS" + secure.url("/to-plain").substr(5)}) {
        SCOPED_TRACE(url);
        const HttpResponse got = fetchThrough(curl, url);
        EXPECT_FALSE(got.ok());
        EXPECT_TRUE(got.body.empty());
        EXPECT_NE(got.error, "");
    }
    // Shows that the redirect was refused before connecting, not merely that its answer was
    // dropped. It has to stand before the "/moved" fetch below, which does reach the plain server.
    EXPECT_EQ(server.requestsReceived(), 0);
    EXPECT_EQ(fetchThrough(curl, secure.url("/to-secure")).body, "<html>secret</html>");
    EXPECT_EQ(fetchThrough(curl, server.url("/moved")).body, "<html>hello</html>");
}

// ---------------------------------------------------------------- settings

class TempAssets {
public:
    // mkdtemp replaces the six X characters in place with a unique suffix, which is why the
    // pattern is a writable string and root_ is taken from it only afterwards.
    TempAssets() {
        std::string pattern = (fs::temp_directory_path() / "dd-settings-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        fs::create_directories(root_ / "Config");
    }
    ~TempAssets() {
        // The error_code overload reports a failed removal through ec instead of throwing, which
        // matters in a destructor.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // can be read straight away.
    void writeSettings(const std::string& text) { std::ofstream(root_ / "Config" / "settings.json") << text; }
    const fs::path& root() const { return root_; }

private:
    fs::path root_;
};

// Moves on by one character after each match, so overlapping matches count: "aa" occurs twice in
// "aaa".
int occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(Settings, ReadsTheShippedFile) {
    headless::TestWorld tw;
    Settings& settings = Settings::of(tw.world());
    // rfind with position 0 can match only at the start, so a result of 0 means the value begins
    // with the scheme. A missing key fails too, and so does the time-out below, whose default of
    // -1 is not above 0.
    EXPECT_EQ(settings.getString("timePage").rfind("https://", 0), 0u);
    EXPECT_EQ(settings.getString("storePage").rfind("https://", 0), 0u);
    EXPECT_GT(settings.getNumber("timePageTimeoutSeconds", -1), 0);
    ASSERT_TRUE(settings.get("adNetworkOne").has_value());
    EXPECT_TRUE(settings.get("adNetworkOne")->is_object());
}

// Whatever is wrong with the file, each lookup falls back to its default, and the three lookups
// together log the problem once rather than once each.
TEST(Settings, BadFilesGiveDefaultsAndOneLogLine) {
    const struct {
        const char* name;
        const char* text;  // nullptr: no file
        const char* logged;
    } cases[] = {
        {"missing", nullptr, "Config/settings"},
        {"malformed", "{\"timePage\": \"https://a.example\"", "Config/settings"},
        {"not an object", "[\"timePage\"]", "Config/settings"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempAssets assets;
        if (c.text) assets.writeSettings(c.text);
        headless::TestWorld::Options options;
        options.assets = assets.root();
        headless::TestWorld tw(options);
        Settings& settings = Settings::of(tw.world());
        ::testing::internal::CaptureStderr();
        // Capturing starts after the world and its Settings exist, so the single expected line has
        // to come from these lookups, where the file is first needed.
        const std::string page = settings.getString("timePage", "fallback");
        const double timeout = settings.getNumber("timePageTimeoutSeconds", 4);
        const bool absent = !settings.get("storePage").has_value();
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(page, "fallback");
        EXPECT_EQ(timeout, 4);
        EXPECT_TRUE(absent);
        EXPECT_EQ(occurrences(log, c.logged), 1) << log;
    }
}

// A value of the wrong kind is not converted: the string "8" does not serve as a number, so the
// default 3 is returned. Values given through set win whether they come before or after the file
// is read.
TEST(Settings, WrongKindsFallBackAndOverridesWinOverTheFile) {
    TempAssets assets;
    assets.writeSettings(
        R"({"timePage": 5, "timePageTimeoutSeconds": "8", "storePage": "https://s.example"})");
    headless::TestWorld::Options options;
    options.assets = assets.root();
    headless::TestWorld tw(options);
    Settings& settings = Settings::of(tw.world());
    settings.set("storePage", "https://override.example");  // before the file is read

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(settings.getString("timePage", "d"), "d");
    // Asked a second time on purpose: the complaint about a key is logged once, not at each
    // lookup.
    EXPECT_EQ(settings.getString("timePage", "d"), "d");
    EXPECT_EQ(settings.getNumber("timePageTimeoutSeconds", 3), 3);
    const std::string log = ::testing::internal::GetCapturedStderr();
    // The quotes are part of the searched text; without them "timePage" would also match inside
    // "timePageTimeoutSeconds" and the count would be wrong.
    EXPECT_EQ(occurrences(log, "\"timePage\""), 1) << log;
    EXPECT_EQ(occurrences(log, "\"timePageTimeoutSeconds\""), 1) << log;

    EXPECT_EQ(settings.getString("storePage"), "https://override.example");
    settings.set("timePageTimeoutSeconds", 1.5);  // after
    EXPECT_EQ(settings.getNumber("timePageTimeoutSeconds", 3), 1.5);
    EXPECT_EQ(&Settings::of(tw.world()), &settings);
}

// ---------------------------------------------------------------- url opener

TEST(UrlOpener, PassesOnlyHttpAddressesToTheBrowser) {
    // Besides the scheme, which may be in any case, an address needs a host and must hold no
    // spaces, control characters or bytes outside ASCII. The explicit length 22 keeps the embedded
    // zero byte and the "x" after it; built from the literal alone, the string would end at 20
    // characters and be a valid address.
    const struct {
        std::string url;
        bool opened;
    } cases[] = {
        {"https://play.example.com/store/apps/details?id=com.dotduel.game", true},
        {"http://example.com", true},
        {"HTTPS://Example.com/a#b", true},
        {"ftp://example.com/file", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.com", false},
        {"example.com", false},
        {"https://", false},
        {"http:///etc/passwd", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--flag", false},
        {"https://example.com/\xc3\xa9", false},
        {std::string("https://example.com/\0x", 22), false},
        {"", false},
    };
    RecordingUrlOpener recorder;
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(recorder.open(c.url), c.opened);
        if (c.opened) expected.push_back(c.url);
    }
    // Rejected addresses must leave no trace in the recorder, and accepted ones are passed on
    // unchanged and in order, capitals included.
    EXPECT_EQ(recorder.opened(), expected);
}

// install takes a plain pointer to a local, so it must be removed before the recorder goes out of
// scope. Installing null brings back the SDL opener, and the recorder keeps what it saw.
TEST(UrlOpener, TheInstalledOpenerIsUsedUntilRemoved) {
    EXPECT_NE(dynamic_cast<SdlUrlOpener*>(&UrlOpener::active()), nullptr);
    RecordingUrlOpener recorder;
    UrlOpener::install(&recorder);
    EXPECT_TRUE(UrlOpener::active().open("https://example.com/rate"));
    UrlOpener::install(nullptr);
    EXPECT_NE(dynamic_cast<SdlUrlOpener*>(&UrlOpener::active()), nullptr);
    EXPECT_EQ(recorder.opened(), std::vector<std::string>{"https://example.com/rate"});
}

}  // namespace
}  // namespace dd
