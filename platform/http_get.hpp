// A small asynchronous HTTP GET client on Qt Network.
//
// Every request runs on the event loop and ends in exactly one call of its
// callback, never from inside get() itself. A request succeeds only when the
// response's status is 200 with the reason phrase "OK" (or, over HTTP/2, which
// carries no reason phrase, status 200 alone). Everything else is a failure:
// an address that is not absolute http or https, a refused connection, a
// redirect (never followed), another status or reason, a body above the
// request's byte limit, or a transfer that has not finished within the time-out.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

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

private:
    struct Pending;
    void finish(Pending* pending, bool ok);
    void release(Pending& pending);

    QNetworkAccessManager* manager_;
    std::chrono::milliseconds timeout_ = DefaultTimeout;
    std::vector<std::unique_ptr<Pending>> pending_;
};

}  // namespace numelio::platform
