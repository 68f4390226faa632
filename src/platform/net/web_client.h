#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/frame_system.h"

namespace dd {

class World;

struct HttpRequest {
    std::string url;
    double timeoutSeconds = 10;         // whole transfer, connecting included
    double connectTimeoutSeconds = 10;  // capped by timeoutSeconds
    std::size_t maxBytes = 1 << 20;     // a longer body fails the transfer
    int maxRedirects = 3;               // never from https to plain http
};

struct HttpResponse {
    enum class Status { Ok, Failed };
    // What kind of failure, for a reader that tells the player's cases apart.
    enum class Failure {
        None,
        Unreachable,  // no connection: no network, a name that does not resolve, a refused port
        TimedOut,
        HttpStatus,  // an answer, but not a 2xx one
        Tls,         // the secure connection or its certificate check failed
        Other,
    };
    Status status = Status::Failed;
    Failure failure = Failure::Other;  // None when ok
    long httpCode = 0;                 // 0 when no response arrived
    std::string body;                  // the page as text (a 2xx page only)
    std::string error;                 // why it failed; empty when ok
    // Of the answer that came last (after redirects), whenever one came: its header fields in
    // order with their values trimmed, the scheme of its address in lower case ("http", "https"),
    // and whether it came over TLS with the server's certificate and name checked.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string scheme;
    bool certificateVerified = false;

    bool ok() const { return status == Status::Ok; }
    // The first field of that name, any case.
    std::optional<std::string_view> header(std::string_view name) const;
    bool overVerifiedHttps() const { return scheme == "https" && certificateVerified; }
};

// Whether an address is https (its scheme in any case): such a request is never answered over plain
// http, through a redirect or otherwise.
bool isHttpsAddress(std::string_view url);

// A transfer that gave no page, and why; with an HTTP code, the failure is HttpStatus.
HttpResponse httpFailure(std::string error, long httpCode = 0,
                         HttpResponse::Failure failure = HttpResponse::Failure::Other);

// Performs one blocking download. On the desktop it runs on the web client's worker thread, never on
// the frame thread; gives up soon after `cancelled` turns true.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    virtual HttpResponse fetch(const HttpRequest& request, const std::atomic<bool>& cancelled) = 0;
};

// The desktop's transport: libcurl, http and https only, certificates checked, loopback never proxied.
// A page in a browser has none: the browser's own fetch serves it.
class CurlTransport : public HttpTransport {
public:
    // Certificates are checked against the system's authorities, or, given `trustedCaPem`, against
    // those PEM certificates alone: a test's own server, never the game's.
    explicit CurlTransport(std::string trustedCaPem = {});
    HttpResponse fetch(const HttpRequest& request, const std::atomic<bool>& cancelled) override;

private:
    std::string trustedCaPem_;
};

// Where the transfers of a web client run: a worker thread with the transport on the desktop, the
// browser's asynchronous fetch in a page. Each backend defines makeDownloads() and the default
// transport (none in a page). Frame thread only.
class Downloads {
public:
    struct Finished {
        std::uint64_t id;
        HttpResponse response;
    };
    virtual ~Downloads() = default;
    // Starts one transfer, through `transport` when there is one; never blocks on the network.
    virtual void start(std::uint64_t id, HttpRequest request, std::shared_ptr<HttpTransport> transport) = 0;
    // The transfers that ended since the last call.
    virtual std::vector<Finished> takeFinished() = 0;
    // Blocks until every transfer started has ended or `limit` has passed; whether they all ended. A page
    // cannot block: it only tells.
    virtual bool awaitAll(std::chrono::milliseconds limit) = 0;
};
std::unique_ptr<Downloads> makeDownloads();
std::shared_ptr<HttpTransport> makeDefaultTransport();

// Downloads pages off the frame loop. get() only queues; the result comes back through the callback,
// called on the frame thread when the world advances its systems, never from inside get(). A request
// that has not finished when the client is destroyed is aborted and its callback is never called.
class WebClient : public FrameSystem {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    explicit WebClient(World& world);
    ~WebClient() override;
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    void get(HttpRequest request, Callback callback);
    void get(std::string url, Callback callback);

    // Requests whose callback has not been called yet.
    std::size_t pending() const { return callbacks_.size(); }
    // Blocks until every pending transfer has ended (its callback still waits for the next advance) or
    // `limit` has passed; whether they all ended. For runs that step time themselves and must not outrun
    // the network; a page cannot block and only tells.
    bool awaitTransfers(std::chrono::milliseconds limit);

    // Used by requests queued from now on; the ones already queued keep theirs.
    void setTransport(std::shared_ptr<HttpTransport> transport);

    void advance(World& world) override;

private:
    std::shared_ptr<HttpTransport> transport_;
    std::uint64_t nextId_ = 1;
    std::unordered_map<std::uint64_t, Callback> callbacks_;
    std::unique_ptr<Downloads> downloads_;
};

}  // namespace dd
