#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <unordered_map>

#include "platform/net/http_text.h"
#include "platform/net/web_client.h"

namespace dd {

// A page's transfers: the browser's own fetch, asynchronous, its answers arriving between frames on
// the one thread a page has. The browser follows redirects and checks certificates itself.

namespace {

std::string schemeOf(const std::string& url) {
    std::string scheme = url.substr(0, std::min(url.find(':'), url.size()));
    for (char& c : scheme) c = lowerAscii(c);
    return scheme;
}

std::vector<std::pair<std::string, std::string>> headersOf(emscripten_fetch_t* fetch) {
    std::vector<std::pair<std::string, std::string>> headers;
    const std::size_t length = emscripten_fetch_get_response_headers_length(fetch);
    if (length == 0) return headers;
    std::string text(length + 1, '\0');
    emscripten_fetch_get_response_headers(fetch, text.data(), text.size());
    text.resize(std::strlen(text.c_str()));
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        addHeaderLine(headers, std::string_view(text).substr(start, end - start));
        start = end + 1;
    }
    return headers;
}

class FetchDownloads : public Downloads {
public:
    ~FetchDownloads() override {
        // Closing a transfer in flight calls its error handler at once; it finds no owner and stops.
        for (auto& [fetch, pending] : inFlight_) fetch->userData = nullptr;
        for (auto& [fetch, pending] : inFlight_) emscripten_fetch_close(fetch);
    }

    void start(std::uint64_t id, HttpRequest request, std::shared_ptr<HttpTransport> transport) override {
        if (transport) {
            // A transport given by a test runs here and now; its answer still waits for the next frame.
            finished_.push_back({id, run(*transport, request)});
            return;
        }
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, "GET");
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.timeoutMSecs = static_cast<unsigned long>(timeoutMillis(request.timeoutSeconds));
        attr.userData = this;
        attr.onsuccess = &FetchDownloads::ended;
        attr.onerror = &FetchDownloads::ended;
        if (emscripten_fetch_t* fetch = emscripten_fetch(&attr, request.url.c_str()))
            inFlight_.emplace(fetch, Pending{id, request.maxBytes, schemeOf(request.url)});
        else
            finished_.push_back({id, httpFailure("cannot start a transfer")});
    }

    std::vector<Finished> takeFinished() override {
        std::vector<Finished> finished;
        finished.swap(finished_);
        return finished;
    }

    // The browser answers between frames only.
    bool awaitAll(std::chrono::milliseconds) override { return inFlight_.empty(); }

private:
    struct Pending {
        std::uint64_t id;
        std::size_t maxBytes;
        std::string scheme;
    };

    static HttpResponse run(HttpTransport& transport, const HttpRequest& request) {
        const std::atomic<bool> never{false};
        try {
            return transport.fetch(request, never);
        } catch (const std::exception& e) {
            return httpFailure(e.what());
        } catch (...) {
            return httpFailure("transport failed");
        }
    }

    static void ended(emscripten_fetch_t* fetch) {
        auto* self = static_cast<FetchDownloads*>(fetch->userData);
        if (self == nullptr) return;
        const auto it = self->inFlight_.find(fetch);
        self->finished_.push_back({it->second.id, answerOf(fetch, it->second)});
        self->inFlight_.erase(it);
        emscripten_fetch_close(fetch);
    }

    static HttpResponse answerOf(emscripten_fetch_t* fetch, const Pending& pending) {
        const long code = fetch->status;
        // Status 0: no answer came (refused, unreachable, timed out, or blocked by the page's origin).
        if (code == 0)
            return httpFailure(fetch->statusText[0] ? fetch->statusText : "no answer", 0,
                               HttpResponse::Failure::Unreachable);
        HttpResponse r = httpFailure("", code);
        r.headers = headersOf(fetch);
        r.scheme = pending.scheme;
        r.certificateVerified = r.scheme == "https";
        if (code < 200 || code > 299) {
            r.error = "HTTP " + std::to_string(code);
        } else if (fetch->numBytes > pending.maxBytes) {
            r.error = "page larger than " + std::to_string(pending.maxBytes) + " bytes";
            r.failure = HttpResponse::Failure::Other;
        } else {
            r.status = HttpResponse::Status::Ok;
            r.failure = HttpResponse::Failure::None;
            r.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
        }
        return r;
    }

    std::unordered_map<emscripten_fetch_t*, Pending> inFlight_;
    std::vector<Finished> finished_;
};

}  // namespace

std::unique_ptr<Downloads> makeDownloads() {
    return std::make_unique<FetchDownloads>();
}

// No transport: the browser's fetch serves the page.
std::shared_ptr<HttpTransport> makeDefaultTransport() {
    return nullptr;
}

}  // namespace dd
