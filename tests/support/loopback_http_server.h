#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace dd::test {

// A tiny HTTP/1.1 server on 127.0.0.1 (ephemeral port, never another address) serving canned
// responses by path, one thread per connection. Unknown paths get 404. Over https it serves a
// certificate for 127.0.0.1 made fresh for this server, which a client trusts only when told to.
class LoopbackHttpServer {
public:
    enum class Scheme { Http, Https };

    struct Response {
        int status = 200;
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;
        double delaySeconds = 0;    // answer only after this long; below 0, never (until the server stops)
        bool contentLength = true;  // without it the body ends when the connection closes
    };

    explicit LoopbackHttpServer(Scheme scheme = Scheme::Http);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    void route(const std::string& path, Response response);

    int port() const { return port_; }
    // The server's certificate as PEM; empty over plain http.
    const std::string& certificatePem() const;
    std::string url(const std::string& path) const;
    // An address on 127.0.0.1 where nothing listens: the port stays bound (so nobody else takes it)
    // but not listening, so connections are refused.
    std::string closedUrl(const std::string& path = "/") const;

    // Requests read so far (answered or still waiting for their delay).
    int requestsReceived() const { return received_.load(); }

private:
    struct Tls;

    void acceptLoop();
    void serve(int fd);
    std::string scheme() const;

    int listenFd_ = -1;
    int closedFd_ = -1;
    int port_ = 0;
    int closedPort_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> received_{0};
    std::mutex mutex_;
    std::condition_variable stopped_;
    std::map<std::string, Response> routes_;
    std::unique_ptr<Tls> tls_;  // null over plain http
    std::thread acceptor_;
    std::vector<std::thread> connections_;
};

}  // namespace dd::test
