#include "platform/http_get.hpp"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>

namespace numelio::platform {

struct HttpGet::Pending {
    QNetworkReply* reply = nullptr;  // null for a request refused before sending
    QTimer* timer = nullptr;         // the transfer time-out, or the deferred failure
    QByteArray body;
    qint64 maxBytes = 0;
    Callback done;
};

HttpGet::HttpGet(QObject* parent) : QObject(parent), manager_(new QNetworkAccessManager(this)) {
    manager_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

HttpGet::~HttpGet() { cancelAll(); }

bool HttpGet::isSuccess(int status, const QByteArray& reasonPhrase, bool http2) {
    if (status != 200) return false;
    return reasonPhrase == "OK" || (http2 && reasonPhrase.isEmpty());
}

bool HttpGet::isWebAddress(const QUrl& url) {
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool HttpGet::busy() const { return !pending_.empty(); }

void HttpGet::get(const QUrl& url, qint64 maxBytes, Callback done) {
    auto owned = std::make_unique<Pending>();
    Pending* pending = owned.get();
    pending->maxBytes = maxBytes;
    pending->done = std::move(done);
    pending->timer = new QTimer(this);
    pending->timer->setSingleShot(true);
    pending_.push_back(std::move(owned));

    if (!isWebAddress(url)) {
        // Not for the network (a file: address, a relative path, garbage):
        // fail on the next turn of the event loop.
        pending->timer->setInterval(0);
        connect(pending->timer, &QTimer::timeout, this, [this, pending] { finish(pending, false); });
        pending->timer->start();
        return;
    }

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Numelio"));
    QNetworkReply* reply = manager_->get(request);
    pending->reply = reply;

    connect(reply, &QNetworkReply::readyRead, this, [this, pending] {
        QNetworkReply* r = pending->reply;
        const qint64 room = pending->maxBytes - pending->body.size();
        if (r->bytesAvailable() > room) {
            finish(pending, false);
            return;
        }
        pending->body.append(r->readAll());
    });
    connect(reply, &QNetworkReply::finished, this, [this, pending] {
        QNetworkReply* r = pending->reply;
        if (r->error() != QNetworkReply::NoError) {
            finish(pending, false);
            return;
        }
        if (r->bytesAvailable() > pending->maxBytes - pending->body.size()) {
            finish(pending, false);
            return;
        }
        pending->body.append(r->readAll());
        const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray reason = r->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
        const bool http2 = r->attribute(QNetworkRequest::Http2WasUsedAttribute).toBool();
        finish(pending, isSuccess(status, reason, http2));
    });
    pending->timer->setInterval(timeout_);
    connect(pending->timer, &QTimer::timeout, this, [this, pending] { finish(pending, false); });
    pending->timer->start();
}

// Stops the request's timer and reply; both go at the next turn of the event
// loop, since either may be the sender of the signal being handled.
void HttpGet::release(Pending& pending) {
    pending.timer->stop();
    pending.timer->disconnect(this);
    pending.timer->deleteLater();
    if (QNetworkReply* r = pending.reply) {
        r->disconnect(this);
        r->abort();
        r->deleteLater();
    }
}

void HttpGet::finish(Pending* pending, bool ok) {
    const auto it = std::find_if(pending_.begin(), pending_.end(), [pending](const auto& p) { return p.get() == pending; });
    if (it == pending_.end()) return;
    std::unique_ptr<Pending> owned = std::move(*it);
    pending_.erase(it);
    release(*owned);
    HttpResult result;
    result.ok = ok;
    if (ok) result.body = std::move(owned->body);
    Callback done = std::move(owned->done);
    owned.reset();
    if (done) done(std::move(result));
}

void HttpGet::cancelAll() {
    std::vector<std::unique_ptr<Pending>> all = std::move(pending_);
    pending_.clear();
    for (auto& p : all) release(*p);
}

}  // namespace numelio::platform
