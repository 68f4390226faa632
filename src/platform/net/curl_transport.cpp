#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/core/log.h"
#include "platform/net/http_text.h"
#include "platform/net/web_client.h"

namespace dd {

// The desktop's transfers: libcurl, on one worker thread.

namespace {

// libcurl is opened at the first transfer rather than linked: it and the libraries it pulls in (TLS,
// LDAP, Kerberos, SSH) cost every start several milliseconds to map and link, and the game's first
// page is fetched on the worker thread well after its first frame.
struct Curl {
    decltype(&curl_easy_init) init = nullptr;
    decltype(&curl_easy_cleanup) cleanup = nullptr;
    decltype(&curl_easy_setopt) setopt = nullptr;
    decltype(&curl_easy_perform) perform = nullptr;
    decltype(&curl_easy_getinfo) getinfo = nullptr;
    decltype(&curl_easy_strerror) strerror = nullptr;
};

template <typename F>
bool bind(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

std::optional<Curl> openCurl() {
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);  // kept open for the process
    if (!library) {
        log::error(std::string("cannot load libcurl, so no web page is fetched: ") + dlerror());
        return std::nullopt;
    }
    Curl c;
    decltype(&curl_global_init) globalInit = nullptr;
    if (!bind(library, "curl_global_init", globalInit) || !bind(library, "curl_easy_init", c.init) ||
        !bind(library, "curl_easy_cleanup", c.cleanup) || !bind(library, "curl_easy_setopt", c.setopt) ||
        !bind(library, "curl_easy_perform", c.perform) || !bind(library, "curl_easy_getinfo", c.getinfo) ||
        !bind(library, "curl_easy_strerror", c.strerror)) {
        log::error("the libcurl found lacks a function the game calls, so no web page is fetched");
        return std::nullopt;
    }
    globalInit(CURL_GLOBAL_DEFAULT);
    return c;
}

// Loaded once, by whichever thread gets here first; nullptr when it cannot be (logged once).
const Curl* curl() {
    static const std::optional<Curl> loaded = openCurl();
    return loaded ? &*loaded : nullptr;
}

// Far above any real answer's head; a server streaming header lines forever fails the transfer.
constexpr std::size_t kMaxHeaderBytes = 64 * 1024;

struct Transfer {
    std::string body;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
    std::vector<std::pair<std::string, std::string>> headers;  // of the latest answer only
    std::size_t headerBytes = 0;
    bool headersTooLarge = false;
    const std::atomic<bool>* cancelled = nullptr;
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    if (n > t.maxBytes - t.body.size()) {
        t.tooLarge = true;
        return 0;  // any short count aborts the transfer
    }
    t.body.append(data, n);
    return n;
}

// Called once per header line of every answer, redirects and interim answers included.
std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    const std::string_view line(data, n);
    if (line.starts_with("HTTP/")) {  // a new answer begins: keep only its own fields
        t.headers.clear();
        t.headerBytes = 0;
    }
    t.headerBytes += n;
    if (t.headerBytes > kMaxHeaderBytes) {
        t.headersTooLarge = true;
        return 0;
    }
    addHeaderLine(t.headers, line);
    return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto& t = *static_cast<Transfer*>(user);
    return t.cancelled->load(std::memory_order_relaxed) ? 1 : 0;
}

// Why a finished transfer gives no page; nullopt when it gives one.
std::optional<std::string> transferError(CURLcode rc, long code, const Transfer& t,
                                         const HttpRequest& request, const char* errorText) {
    if (rc != CURLE_OK) {
        if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED)
            return "page larger than " + std::to_string(request.maxBytes) + " bytes";
        if (t.headersTooLarge) return "headers larger than " + std::to_string(kMaxHeaderBytes) + " bytes";
        if (rc == CURLE_ABORTED_BY_CALLBACK) return "cancelled";
        return errorText[0] ? errorText : curl()->strerror(rc);
    }
    if (code < 200 || code > 299) return "HTTP " + std::to_string(code);
    return std::nullopt;
}

HttpResponse::Failure failureOf(CURLcode rc, long code) {
    using Failure = HttpResponse::Failure;
    switch (rc) {
        case CURLE_OK:
            return code < 200 || code > 299 ? Failure::HttpStatus : Failure::None;
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
            return Failure::Unreachable;
        case CURLE_OPERATION_TIMEDOUT:
            return Failure::TimedOut;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
            return Failure::Tls;
        default:
            return Failure::Other;
    }
}

// What the last answer says about itself: its fields, its scheme and how it was secured.
void describeAnswer(CURL* h, Transfer& t, HttpResponse& r) {
    const Curl* api = curl();
    r.headers = std::move(t.headers);
    const char* scheme = nullptr;
    if (api->getinfo(h, CURLINFO_SCHEME, &scheme) == CURLE_OK && scheme) {
        r.scheme = scheme;
        for (char& c : r.scheme) c = lowerAscii(c);
    }
    // The checks are on for every transfer; the verify result (0: passed) confirms it for this one.
    long verifyResult = -1;
    r.certificateVerified = r.scheme == "https" &&
                            api->getinfo(h, CURLINFO_SSL_VERIFYRESULT, &verifyResult) == CURLE_OK &&
                            verifyResult == 0;
}

}  // namespace

CurlTransport::CurlTransport(std::string trustedCaPem) : trustedCaPem_(std::move(trustedCaPem)) {}

HttpResponse CurlTransport::fetch(const HttpRequest& request, const std::atomic<bool>& cancelled) {
    const Curl* api = dd::curl();
    if (!api) return httpFailure("cannot load libcurl");
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(api->init(), api->cleanup);
    if (!curl) return httpFailure("cannot start a transfer");

    Transfer t;
    t.maxBytes = request.maxBytes;
    t.cancelled = &cancelled;
    char errorText[CURL_ERROR_SIZE] = {};
    const long total = timeoutMillis(request.timeoutSeconds);
    const long connect = std::min(total, timeoutMillis(request.connectTimeoutSeconds));

    CURL* h = curl.get();
    api->setopt(h, CURLOPT_URL, request.url.c_str());
    api->setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect from https to plain http would let anyone on the way answer for the secure page.
    api->setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, isHttpsAddress(request.url) ? "https" : "http,https");
    api->setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    api->setopt(h, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, request.maxRedirects)));
    api->setopt(h, CURLOPT_CONNECTTIMEOUT_MS, connect);
    api->setopt(h, CURLOPT_TIMEOUT_MS, total);
    api->setopt(h, CURLOPT_NOSIGNAL, 1L);  // signals would hit whichever thread; time-outs still work
    api->setopt(h, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    api->setopt(h, CURLOPT_ACCEPT_ENCODING, "");
    api->setopt(h, CURLOPT_USERAGENT, "DotDuel/1.0");
    api->setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    api->setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!trustedCaPem_.empty()) {
        curl_blob ca{trustedCaPem_.data(), trustedCaPem_.size(), CURL_BLOB_COPY};
        api->setopt(h, CURLOPT_CAINFO_BLOB, &ca);
        api->setopt(h, CURLOPT_CAPATH, nullptr);  // these certificates alone, not the system's too
    }
    api->setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes));
    api->setopt(h, CURLOPT_WRITEFUNCTION, &onBody);
    api->setopt(h, CURLOPT_WRITEDATA, &t);
    api->setopt(h, CURLOPT_HEADERFUNCTION, &onHeader);
    api->setopt(h, CURLOPT_HEADERDATA, &t);
    api->setopt(h, CURLOPT_NOPROGRESS, 0L);
    api->setopt(h, CURLOPT_XFERINFOFUNCTION, &onProgress);
    api->setopt(h, CURLOPT_XFERINFODATA, &t);
    api->setopt(h, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode rc = api->perform(h);
    long code = 0;
    api->getinfo(h, CURLINFO_RESPONSE_CODE, &code);

    HttpResponse r;
    r.httpCode = code;
    if (code != 0) describeAnswer(h, t, r);
    if (auto error = transferError(rc, code, t, request, errorText)) {
        r.error = std::move(*error);
        r.failure = failureOf(rc, code);
        return r;
    }
    r.status = HttpResponse::Status::Ok;
    r.failure = HttpResponse::Failure::None;
    r.body = std::move(t.body);
    return r;
}

// ---------------------------------------------------------------- worker thread

namespace {

// One worker thread, started by the first transfer, runs the transports one after the other.
class ThreadDownloads : public Downloads {
public:
    ~ThreadDownloads() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            queue_.clear();
        }
        wake_.notify_all();
        // The transfer in flight sees the flag in its progress callback and returns.
        if (worker_.joinable()) worker_.join();
    }

    void start(std::uint64_t id, HttpRequest request, std::shared_ptr<HttpTransport> transport) override {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back({id, std::move(request), std::move(transport)});
        }
        wake_.notify_one();
        if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
    }

    std::vector<Finished> takeFinished() override {
        std::vector<Finished> finished;
        std::lock_guard lock(mutex_);
        finished.swap(done_);
        return finished;
    }

    bool awaitAll(std::chrono::milliseconds limit) override {
        std::unique_lock lock(mutex_);
        return ended_.wait_for(lock, limit, [this] { return queue_.empty() && !busy_; });
    }

private:
    struct Job {
        std::uint64_t id;
        HttpRequest request;
        std::shared_ptr<HttpTransport> transport;
    };

    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            Job job = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
            lock.unlock();
            HttpResponse response;
            try {
                response = job.transport ? job.transport->fetch(job.request, stopping_)
                                         : httpFailure("no transport");
            } catch (const std::exception& e) {
                response = httpFailure(e.what());
            } catch (...) {
                response = httpFailure("transport failed");
            }
            job.transport.reset();
            lock.lock();
            done_.push_back({job.id, std::move(response)});
            busy_ = false;
            ended_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable ended_;  // a transfer ended
    std::deque<Job> queue_;
    bool busy_ = false;  // a transfer is running
    std::vector<Finished> done_;
    std::atomic<bool> stopping_{false};
    std::thread worker_;
};

}  // namespace

std::unique_ptr<Downloads> makeDownloads() {
    return std::make_unique<ThreadDownloads>();
}

std::shared_ptr<HttpTransport> makeDefaultTransport() {
    return std::make_shared<CurlTransport>();
}

}  // namespace dd
