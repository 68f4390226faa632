/*
 * Hands page requests to a download backend and brings the answers back to the frame thread. get()
 * files the callback under a fresh id and starts the transfer; advance() collects the ended
 * transfers and finds each callback again by that id. The helpers build failed answers and compare
 * schemes and header names without regard to case.
 */
#include "platform/net/web_client.h"

#include <algorithm>

#include "platform/net/http_text.h"

namespace dd {

HttpResponse httpFailure(std::string error, long httpCode, HttpResponse::Failure failure) {
    HttpResponse r;
    r.status = HttpResponse::Status::Failed;
    r.failure = httpCode != 0 ? HttpResponse::Failure::HttpStatus : failure;
    r.httpCode = httpCode;
    r.error = std::move(error);
    return r;
}

bool isHttpsAddress(std::string_view url) {
    constexpr std::string_view kHttps = "https://";
    return url.size() >= kHttps.size() && std::equal(kHttps.begin(), kHttps.end(), url.begin(),
                                                     [](char a, char b) { return a == lowerAscii(b); });
}

std::optional<std::string_view> HttpResponse::header(std::string_view name) const {
    const auto same = [](char a, char b) { return lowerAscii(a) == lowerAscii(b); };
    for (const auto& [field, value] : headers) {
        if (field.size() == name.size() && std::equal(field.begin(), field.end(), name.begin(), same))
            return std::string_view(value);
    }
    return std::nullopt;
}

WebClient::WebClient(World&) : transport_(makeDefaultTransport()), downloads_(makeDownloads()) {}

// The downloads go first: a transfer in flight is aborted and its callback never called.
WebClient::~WebClient() = default;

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
    downloads_->start(id, std::move(request), transport_);
}

bool WebClient::awaitTransfers(std::chrono::milliseconds limit) {
    return callbacks_.empty() || downloads_->awaitAll(limit);
}

void WebClient::advance(World&) {
    for (Downloads::Finished& d : downloads_->takeFinished()) {
        auto it = callbacks_.find(d.id);
        if (it == callbacks_.end()) continue;
        Callback callback = std::move(it->second);
        // Erased before the call, so pending() no longer counts this request and a callback that
        // calls get() can grow the map without leaving a stale iterator in use here.
        callbacks_.erase(it);
        if (callback) callback(d.response);
    }
}

}  // namespace dd
