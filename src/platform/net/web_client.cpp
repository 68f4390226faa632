#include "platform/net/web_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <exception>

namespace dd {

// ---------------------------------------------------------------- curl transport

namespace {

std::once_flag gCurlInit;

struct Transfer {
    std::string body;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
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

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto& t = *static_cast<Transfer*>(user);
    return t.cancelled->load(std::memory_order_relaxed) ? 1 : 0;
}

long toMillis(double seconds) {
    if (!(seconds > 0)) return 1;  // curl reads 0 as "no time-out"; a non-positive setting fails fast
    return static_cast<long>(std::min(std::ceil(seconds * 1000.0), 24.0 * 3600 * 1000));
}

HttpResponse failed(std::string error, long code = 0) {
    HttpResponse r;
    r.status = HttpResponse::Status::Failed;
    r.httpCode = code;
    r.error = std::move(error);
    return r;
}

}  // namespace

CurlTransport::CurlTransport() {
    // Global set-up is not thread-safe; do it once, from the thread that creates the first transport.
    std::call_once(gCurlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpResponse CurlTransport::fetch(const HttpRequest& request, const std::atomic<bool>& cancelled) {
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) return failed("cannot start a transfer");

    Transfer t;
    t.maxBytes = request.maxBytes;
    t.cancelled = &cancelled;
    char errorText[CURL_ERROR_SIZE] = {};
    const long total = toMillis(request.timeoutSeconds);
    const long connect = std::min(total, toMillis(request.connectTimeoutSeconds));

    CURL* h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, request.maxRedirects)));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, connect);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, total);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);  // signals would hit whichever thread; time-outs still work
    curl_easy_setopt(h, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(h, CURLOPT_USERAGENT, "DotDuel/1.0");
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode rc = curl_easy_perform(h);
    long code = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &code);

    if (rc != CURLE_OK) {
        if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED)
            return failed("page larger than " + std::to_string(request.maxBytes) + " bytes", code);
        if (rc == CURLE_ABORTED_BY_CALLBACK) return failed("cancelled", code);
        return failed(errorText[0] ? errorText : curl_easy_strerror(rc), code);
    }
    if (code < 200 || code > 299) return failed("HTTP " + std::to_string(code), code);

    HttpResponse r;
    r.status = HttpResponse::Status::Ok;
    r.httpCode = code;
    r.body = std::move(t.body);
    return r;
}

// ---------------------------------------------------------------- web client

WebClient::WebClient(World&) : transport_(std::make_shared<CurlTransport>()) {}

WebClient::~WebClient() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    // The transfer in flight sees the flag in its progress callback and returns.
    if (worker_.joinable()) worker_.join();
}

void WebClient::setTransport(std::shared_ptr<HttpTransport> transport) {
    transport_ = std::move(transport);
}

void WebClient::get(std::string url, Callback callback) {
    HttpRequest request;
    request.url = std::move(url);
    get(std::move(request), std::move(callback));
}

void WebClient::get(HttpRequest request, Callback callback) {
    const std::uint64_t id = nextId_++;
    callbacks_.emplace(id, std::move(callback));
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({id, std::move(request), transport_});
    }
    wake_.notify_one();
    if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
}

void WebClient::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        HttpResponse response;
        try {
            response = job.transport ? job.transport->fetch(job.request, stopping_) : failed("no transport");
        } catch (const std::exception& e) {
            response = failed(e.what());
        } catch (...) {
            response = failed("transport failed");
        }
        job.transport.reset();
        lock.lock();
        done_.push_back({job.id, std::move(response)});
    }
}

void WebClient::advance(World&) {
    std::vector<Done> finished;
    {
        std::lock_guard lock(mutex_);
        finished.swap(done_);
    }
    for (Done& d : finished) {
        auto it = callbacks_.find(d.id);
        if (it == callbacks_.end()) continue;
        Callback callback = std::move(it->second);
        callbacks_.erase(it);
        if (callback) callback(d.response);
    }
}

}  // namespace dd
