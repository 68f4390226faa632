/*
 * Serves canned HTTP or HTTPS responses on the loopback interface. An acceptor thread polls the
 * listening socket and starts a thread per connection, which reads the request head, looks its
 * path up in the routes, sits out any delay and writes the answer. Connection hides the difference
 * between plain and TLS sockets from that code. The threads share the routes under mutex_ and
 * watch stopping_, which the destructor sets before it joins them. For HTTPS, a key and a
 * self-signed certificate are made before the sockets are opened.
 */
#include "support/loopback_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace dd::test {

namespace {

// Port 0 lets the kernel pick a free port, and getsockname then reads back which one it was. The
// socket is bound but not yet listening, and the caller has to close it.
int bindLoopback(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        throw std::runtime_error("bind on 127.0.0.1 failed");
    }
    port = ntohs(addr.sin_port);
    return fd;
}

const char* reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

// The free function is part of the deleter's type, so the pointer needs no deleter argument and
// frees its object on each way out, including a throw from check().
template <class T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, std::integral_constant<decltype(Free), Free>>;

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificate: ") + what + " failed");
}

// The certificate is passed as both issuer and subject because it signs itself. X509_add_ext
// stores a copy, so the extension made here is still freed on return.
void addExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    Owned<X509_EXTENSION, X509_EXTENSION_free> ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value));
    check(ext && X509_add_ext(cert, ext.get(), -1) == 1, "an extension");
}

// A self-signed certificate naming 127.0.0.1, valid from an hour ago for a day.
Owned<X509, X509_free> selfSignedCertificate(EVP_PKEY* key) {
    Owned<X509, X509_free> cert(X509_new());
    // Version numbers count from zero: 2 means X.509 v3, the version that allows extensions.
    check(cert && X509_set_version(cert.get(), 2) == 1, "a certificate");
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("loopback test server"), -1, -1, 0);
    // Issuer and subject carry the same name, which is what makes the certificate its own root.
    X509_set_issuer_name(cert.get(), name);
    check(X509_set_pubkey(cert.get(), key) == 1, "the public key");
    // Its own authority as well as the server: the client is given it as the one to trust.
    addExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert.get(), NID_key_usage, "critical,digitalSignature,keyCertSign");
    // "hash" is computed from the certificate's public key, so the key has to be set before this
    // line.
    addExtension(cert.get(), NID_subject_key_identifier, "hash");
    addExtension(cert.get(), NID_subject_alt_name, "IP:127.0.0.1");
    // Signing comes last because the signature covers the names, dates, key and extensions set
    // above.
    check(X509_sign(cert.get(), key, EVP_sha256()) > 0, "signing");
    return cert;
}

std::string pemOf(X509* cert) {
    Owned<BIO, BIO_free_all> bio(BIO_new(BIO_s_mem()));
    check(bio && PEM_write_bio_X509(bio.get(), cert) == 1, "writing PEM");
    char* data = nullptr;
    // The pointer refers to memory owned by the BIO, so the text is copied into a string before
    // the BIO is freed.
    const long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

// One accepted connection, plain or TLS, on a non-blocking socket: every wait gives up when the
// server stops, so a client that goes quiet never holds up the server's destructor.
class Connection {
public:
    // Takes over fd and closes it in the destructor. If SSL_new fails, ssl_ stays null while tls_
    // is true, and open() reports the failure.
    Connection(int fd, SSL_CTX* tls, const std::atomic<bool>& stopping)
        : fd_(fd), tls_(tls != nullptr), stopping_(stopping) {
        if (tls) {
            ssl_ = SSL_new(tls);
            if (ssl_) SSL_set_fd(ssl_, fd_);
        }
    }
    ~Connection() {
        if (ssl_) {
            // close_notify, so that a body without a length ends cleanly.
            if (SSL_is_init_finished(ssl_)) SSL_shutdown(ssl_);
            SSL_free(ssl_);
        }
        ::close(fd_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // False when the TLS handshake failed (a client that does not trust the certificate).
    bool open() {
        if (!tls_) return true;
        return ssl_ && retry([this] { return SSL_accept(ssl_); }, POLLIN) > 0;
    }

    // Appends what arrived; false at the end of the stream, on an error or when the server stops.
    bool read(std::string& out) {
        char buffer[4096];
        const auto once = [&]() -> int {
            if (ssl_) return SSL_read(ssl_, buffer, sizeof buffer);
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            return static_cast<int>(n);
        };
        const int n = retry(once, POLLIN);
        if (n <= 0) return false;
        out.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    void writeAll(const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            // data and left stay fixed while retry repeats the call, as OpenSSL expects a repeated
            // SSL_write to get the same arguments. After a partial write the outer loop moves on:
            // 10 bytes with 4 sent leaves 6 from offset 4.
            const char* data = bytes.data() + sent;
            const std::size_t left = bytes.size() - sent;
            const int n = retry(
                [&]() -> int {
                    if (ssl_) return SSL_write(ssl_, data, static_cast<int>(left));
                    return static_cast<int>(::send(fd_, data, left, MSG_NOSIGNAL));
                },
                POLLOUT);
            if (n <= 0) return;  // the client went away (time-out, size limit)
            sent += static_cast<std::size_t>(n);
        }
    }

private:
    // Repeats a non-blocking call until it moves bytes, fails for good or the server stops.
    template <class Call>
    int retry(const Call& call, short plainEvents) {
        for (;;) {
            errno = 0;
            const int n = call();
            // On a plain socket 0 is the end of the stream and is returned as it is. Under TLS, 0
            // still has to be looked up with SSL_get_error.
            if (n > 0 || (n == 0 && !ssl_)) return n;
            short events = 0;
            if (ssl_) {
                const int e = SSL_get_error(ssl_, n);
                // TLS may need to read in order to write, or the other way round, so the event
                // comes from OpenSSL and not from the caller's plainEvents.
                events = e == SSL_ERROR_WANT_READ ? POLLIN : e == SSL_ERROR_WANT_WRITE ? POLLOUT : 0;
            } else if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
                events = plainEvents;
            }
            if (events == 0) return -1;
            if (!waitFor(events)) return -1;
        }
    }

    // Waits in slices of 20 ms so that stopping_ is noticed soon. A hang-up or socket error also
    // wakes poll, and the repeated call then reports it.
    bool waitFor(short events) {
        while (!stopping_) {
            pollfd p{fd_, events, 0};
            if (::poll(&p, 1, 20) > 0) return true;
        }
        return false;
    }

    int fd_;
    bool tls_;
    SSL* ssl_ = nullptr;
    const std::atomic<bool>& stopping_;
};

}  // namespace

struct LoopbackHttpServer::Tls {
    Tls() {
        key.reset(EVP_EC_gen("P-256"));
        check(key != nullptr, "a key");
        auto cert = selfSignedCertificate(key.get());
        pem = pemOf(cert.get());
        context.reset(SSL_CTX_new(TLS_server_method()));
        check(context && SSL_CTX_use_certificate(context.get(), cert.get()) == 1 &&
                  SSL_CTX_use_PrivateKey(context.get(), key.get()) == 1,
              "the server context");
    }

    Owned<EVP_PKEY, EVP_PKEY_free> key;
    Owned<SSL_CTX, SSL_CTX_free> context;
    std::string pem;
};

LoopbackHttpServer::LoopbackHttpServer(Scheme scheme) {
    if (scheme == Scheme::Https) tls_ = std::make_unique<Tls>();
    listenFd_ = bindLoopback(port_);
    if (::listen(listenFd_, 16) != 0) {
        ::close(listenFd_);
        throw std::runtime_error("listen failed");
    }
    closedFd_ = bindLoopback(closedPort_);
    // The acceptor starts last because it uses listenFd_ and tls_ without a lock.
    acceptor_ = std::thread([this] { acceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    {
        // The flag is set under the mutex so that a serving thread cannot check it, miss the
        // notification and then sleep on; with a negative delay that sleep would have no end.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
    // Only the acceptor adds to connections_, so once it is joined the list can be walked without
    // the lock. Holding the lock here would block serving threads that still need it.
    acceptor_.join();
    for (auto& t : connections_) t.join();
    ::close(listenFd_);
    ::close(closedFd_);
}

// Replaces an earlier response for the same path. A request that has already looked its response
// up keeps its own copy.
void LoopbackHttpServer::route(const std::string& path, Response response) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(response);
}

const std::string& LoopbackHttpServer::certificatePem() const {
    static const std::string none;
    return tls_ ? tls_->pem : none;
}

std::string LoopbackHttpServer::scheme() const {
    return tls_ ? "https" : "http";
}

std::string LoopbackHttpServer::url(const std::string& path) const {
    return scheme() + "://127.0.0.1:" + std::to_string(port_) + path;
}

std::string LoopbackHttpServer::closedUrl(const std::string& path) const {
    return scheme() + "://127.0.0.1:" + std::to_string(closedPort_) + path;
}

void LoopbackHttpServer::acceptLoop() {
    while (!stopping_) {
        pollfd p{listenFd_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) continue;
        std::lock_guard lock(mutex_);
        // A finished thread stays in the list until the destructor joins it.
        connections_.emplace_back([this, fd] { serve(fd); });
    }
}

void LoopbackHttpServer::serve(int fd) {
    // SSL_write writes without MSG_NOSIGNAL: a client gone away must not kill the test run. A
    // signal raised by this thread's own write stays with it, blocked, and goes when it ends.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

    Connection connection(fd, tls_ ? tls_->context.get() : nullptr, stopping_);
    if (!connection.open()) return;
    // Read the request head (a GET has no body), giving up on the server stopping.
    std::string head;
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 64 * 1024)
        if (!connection.read(head)) break;
    const std::size_t sp1 = head.find(' ');
    const std::size_t sp2 = sp1 == std::string::npos ? std::string::npos : head.find(' ', sp1 + 1);
    if (sp2 == std::string::npos) return;
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so two characters from position 4 give
    // "/a". A query string stays part of the path and must be in the route too.
    const std::string path = head.substr(sp1 + 1, sp2 - sp1 - 1);

    // Counted before the delay, so a test can see that a request is being held.
    ++received_;

    Response response{404, "not found", {}, 0, true};
    {
        std::unique_lock lock(mutex_);
        // The response is copied because waiting releases the mutex, and route() may change the
        // map meanwhile.
        if (auto it = routes_.find(path); it != routes_.end()) response = it->second;
        const auto stopped = [this] { return stopping_.load(); };
        if (response.delaySeconds < 0)
            stopped_.wait(lock, stopped);
        else if (response.delaySeconds > 0)
            stopped_.wait_for(lock, std::chrono::duration<double>(response.delaySeconds), stopped);
        // A stop during the delay closes the connection without an answer.
        if (stopping_) return;
    }
    std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + reason(response.status) + "\r\n";
    if (response.contentLength) out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    out += "Connection: close\r\n";
    for (const auto& [name, value] : response.headers) out += name + ": " + value + "\r\n";
    out += "\r\n";
    out += response.body;
    connection.writeAll(out);
}

}  // namespace dd::test
