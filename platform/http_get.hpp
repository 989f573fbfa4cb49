// A small asynchronous HTTP GET client on libcurl.
//
// Every request runs on one worker thread of this client (a libcurl multi
// handle) and ends in exactly one call of its callback on the thread that owns
// the client, from its event loop, never from inside get() itself. A request
// succeeds only when the response's status is 200 with the reason phrase "OK"
// (or, over HTTP/2, which carries no reason phrase, status 200 alone).
// Everything else is a failure: an address that is not absolute http or https,
// a refused connection, a redirect (never followed), another status or reason,
// a malformed response (a bogus chunk size among them), a body above the
// request's byte limit, or a transfer that has not finished within the
// time-out.
//
// The limits hold against any server: the body is counted as it arrives, and
// the transfer is stopped the moment it passes the limit; the time-out covers
// the whole transfer, from the request to the body's end, however the server
// trickles it (endless chunks or chunk extensions included); a cancelled or
// failed transfer is torn down at once and costs nothing more. Qt Network was
// not used for this: it reads a chunk's size line, extension included, into
// an unbounded buffer on its own thread, where an abort cannot reach it, and
// takes an unreadable chunk size for the end of the body.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

namespace numelio::platform {

struct HttpResult {
    bool ok = false;  // status 200 "OK" and the whole body within the limit
    QByteArray body;  // the body when ok, empty otherwise
};

class HttpGet : public QObject {
    Q_OBJECT
public:
    using Callback = std::function<void(HttpResult)>;

    static constexpr std::chrono::milliseconds DefaultTimeout{10000};

    explicit HttpGet(QObject* parent = nullptr);
    ~HttpGet() override;

    // Time allowed for a whole transfer, from the request to the body's end.
    void setTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }
    std::chrono::milliseconds timeout() const { return timeout_; }

    // Starts a GET of `url`; `done` runs once on the event loop with the
    // outcome, unless cancelAll() comes first.
    void get(const QUrl& url, qint64 maxBytes, Callback done);

    // Aborts every request in flight; their callbacks never run.
    void cancelAll();

    // True while some request has not ended.
    bool busy() const;

    // The test that decides success, given what the response carried.
    static bool isSuccess(int status, const QByteArray& reasonPhrase, bool http2);

    // Absolute http or https address with a host.
    static bool isWebAddress(const QUrl& url);

    // The status code and reason phrase of a status line ("HTTP/1.1 200 OK").
    static bool parseStatusLine(QByteArrayView line, int& status, QByteArray& reason);

private:
    class Worker;
    void finished(quint64 id, HttpResult result);

    std::chrono::milliseconds timeout_ = DefaultTimeout;
    quint64 nextId_ = 1;
    std::map<quint64, Callback> pending_;
    std::unique_ptr<Worker> worker_;
};

}  // namespace numelio::platform
