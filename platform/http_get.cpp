/*
 * Runs HTTP GETs on a worker thread and reports each outcome on the owner's thread. get() files
 * the callback under a rising id and queues the request; the worker's loop drives libcurl, judges
 * the finished transfer and posts the result to finished(), which looks the callback up again. The
 * mutex guards only the queue, the cancel bound and the stop flag, while the callbacks stay with
 * the owner's thread. An id no longer in the map counts as cancelled, so a late outcome is dropped
 * there.
 */
#include "platform/http_get.hpp"

#include <QMetaObject>

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

namespace numelio::platform {

namespace {

// libcurl's global set-up runs once per process, before the first multi handle is made; call_once
// holds back a second thread until it is done.
void initialiseCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// The transfers of one client, on a thread of their own. The owner's thread
// hands requests and cancellations over under the mutex and wakes the loop;
// the loop posts each outcome back to the owner's event loop.
class HttpGet::Worker {
public:
    explicit Worker(HttpGet* owner) : owner_(owner), multi_(curl_multi_init()) {
        // Started in the body, when the members declared after thread_ are initialised too,
        // because run() uses them at once.
        thread_ = std::thread([this] { run(); });
    }

    ~Worker() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        curl_multi_wakeup(multi_);
        // After the join no other thread uses the transfers, so they can be torn down here. Each
        // easy handle leaves the multi handle before it is freed, and the multi handle goes last.
        thread_.join();
        for (auto& t : active_) {
            curl_multi_remove_handle(multi_, t->easy);
            curl_easy_cleanup(t->easy);
        }
        curl_multi_cleanup(multi_);
    }

    void add(quint64 id, const QByteArray& url, qint64 maxBytes, long timeoutMs) {
        {
            std::lock_guard lock(mutex_);
            incoming_.push_back({id, url, maxBytes, timeoutMs});
        }
        curl_multi_wakeup(multi_);
    }

    // Every request up to `id` is dropped, running or not.
    void cancelUpTo(quint64 id) {
        {
            std::lock_guard lock(mutex_);
            // The bound never moves back, and since ids only rise, one number is enough to
            // describe every cancelled request.
            cancelUpTo_ = std::max(cancelUpTo_, id);
        }
        curl_multi_wakeup(multi_);
    }

private:
    struct Request {
        quint64 id;
        QByteArray url;
        qint64 maxBytes;
        long timeoutMs;
    };
    struct Transfer {
        quint64 id = 0;
        CURL* easy = nullptr;
        QByteArray body;
        qint64 maxBytes = 0;
        bool tooLarge = false;
        QByteArray statusLine;
        char error[CURL_ERROR_SIZE] = {};
    };

    static size_t onBody(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        // Compares with the room left: with a limit of 10 and 8 bytes stored, a piece of 3 is
        // refused and a piece of 2 still fits.
        if (qint64(bytes) > t->maxBytes - t->body.size()) {
            t->tooLarge = true;
            return 0;  // stops the transfer at once
        }
        t->body.append(data, qsizetype(bytes));
        return bytes;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        // Only the status line is kept (the last one: after a "100 Continue"
        // comes the real one).
        if (bytes >= 5 && std::equal(data, data + 5, "HTTP/")) t->statusLine = QByteArray(data, qsizetype(std::min<size_t>(bytes, 1024)));
        // Any other count would make libcurl abort the transfer.
        return bytes;
    }

    void start(const Request& r) {
        auto t = std::make_unique<Transfer>();
        t->id = r.id;
        t->maxBytes = r.maxBytes;
        CURL* easy = curl_easy_init();
        if (!easy) {
            // Without a handle there is no transfer to finish later, so the failure is posted here
            // and the callback still gets its call.
            post(r.id, {});
            return;
        }
        t->easy = easy;
        curl_easy_setopt(easy, CURLOPT_URL, r.url.constData());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        // Straight to the server, as before with Qt Network: no proxy from
        // the environment.
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
        // Keeps libcurl from using signals for its time-outs, which would affect the whole process
        // and its other threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, r.timeoutMs);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, r.timeoutMs);
        // Ends the transfer early when the server announces a larger body; onBody counts the bytes
        // when no size is announced.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(r.maxBytes));
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "Numelio");
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Worker::onBody);
        // libcurl keeps this raw pointer. It stays valid while active_ grows or shrinks, because
        // the vector moves the unique_ptr and not the Transfer.
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Worker::onHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, t.get());
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->error);
        curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());
        curl_multi_add_handle(multi_, easy);
        active_.push_back(std::move(t));
    }

    void drop(std::vector<std::unique_ptr<Transfer>>::iterator it) {
        curl_multi_remove_handle(multi_, (*it)->easy);
        curl_easy_cleanup((*it)->easy);
        active_.erase(it);
    }

    void post(quint64 id, HttpResult result) {
        HttpGet* owner = owner_;
        // Called on the worker thread, but queued to the owner's, so the map of callbacks needs no
        // lock.
        QMetaObject::invokeMethod(
            owner, [owner, id, result = std::move(result)]() mutable { owner->finished(id, std::move(result)); },
            Qt::QueuedConnection);
    }

    // The result starts as a failure and receives the body only after every test has passed, so a
    // partial body is never handed out.
    void complete(Transfer& t, CURLcode code) {
        HttpResult result;
        if (code == CURLE_OK && !t.tooLarge) {
            int status = 0;
            QByteArray reason;
            long version = 0;
            curl_easy_getinfo(t.easy, CURLINFO_HTTP_VERSION, &version);
            const bool http2 = version == CURL_HTTP_VERSION_2_0 || version == CURL_HTTP_VERSION_3;
            if (parseStatusLine(t.statusLine, status, reason) && isSuccess(status, reason, http2)) {
                result.ok = true;
                result.body = std::move(t.body);
            }
        }
        post(t.id, std::move(result));
    }

    void run() {
        for (;;) {
            std::vector<Request> incoming;
            quint64 cancelUpTo = 0;
            {
                std::lock_guard lock(mutex_);
                if (stop_) return;
                // Takes the whole queue and the cancel bound under one lock, then lets go of it,
                // so get() and cancelAll() do not wait while libcurl works.
                incoming.swap(incoming_);
                cancelUpTo = cancelUpTo_;
            }
            for (auto it = active_.begin(); it != active_.end();) {
                if ((*it)->id <= cancelUpTo) {
                    curl_multi_remove_handle(multi_, (*it)->easy);
                    curl_easy_cleanup((*it)->easy);
                    it = active_.erase(it);
                } else {
                    ++it;
                }
            }
            // A request cancelled before the loop saw it is never started: with a bound of 4, ids
            // 3 and 4 are skipped and 5 starts.
            for (const Request& r : incoming)
                if (r.id > cancelUpTo) start(r);

            int running = 0;
            curl_multi_perform(multi_, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                const auto it = std::find_if(active_.begin(), active_.end(),
                                             [easy = msg->easy_handle](const auto& t) { return t->easy == easy; });
                if (it == active_.end()) continue;
                // Must come before drop(): removing the easy handle invalidates msg, and the
                // Transfer is freed with it.
                complete(**it, msg->data.result);
                drop(it);
            }
            // Wakes for the network, for a new request or a cancellation, or
            // at the latest after a second (libcurl's own time-outs are checked
            // by curl_multi_perform).
            int timeoutMs = 1000;
            // Stays -1 when libcurl has no timer set, and the wait is then the full second. A
            // timer of 250 ms gives 250, one of 5000 ms gives 1000.
            long curlTimeout = -1;
            curl_multi_timeout(multi_, &curlTimeout);
            if (curlTimeout >= 0) timeoutMs = int(std::min<long>(curlTimeout, 1000));
            // A wakeup sent before this call is remembered and ends the wait at once, so a request
            // queued just after the swap is not delayed.
            curl_multi_poll(multi_, nullptr, 0, timeoutMs, nullptr);
        }
    }

    HttpGet* owner_;
    CURLM* multi_;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Request> incoming_;
    quint64 cancelUpTo_ = 0;
    bool stop_ = false;
    std::vector<std::unique_ptr<Transfer>> active_;  // touched by the worker thread only
};

HttpGet::HttpGet(QObject* parent) : QObject(parent) {
    initialiseCurl();
    worker_ = std::make_unique<Worker>(this);
}

HttpGet::~HttpGet() {
    pending_.clear();
    worker_.reset();  // stops and joins the thread; posted outcomes die with this object
}

bool HttpGet::isSuccess(int status, const QByteArray& reasonPhrase, bool http2) {
    if (status != 200) return false;
    return reasonPhrase == "OK" || (http2 && reasonPhrase.isEmpty());
}

bool HttpGet::isWebAddress(const QUrl& url) {
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool HttpGet::parseStatusLine(QByteArrayView line, int& status, QByteArray& reason) {
    while (!line.isEmpty() && (line.back() == '\n' || line.back() == '\r')) line.chop(1);
    if (!line.startsWith("HTTP/")) return false;
    const qsizetype space = line.indexOf(' ');
    // Needs three characters after the space. In "HTTP/1.1 200 OK" the space is at 8, the code at
    // 9 to 11 and the rest is " OK"; "HTTP/2 200" just fits and leaves an empty reason.
    if (space < 0 || line.size() < space + 4) return false;
    const QByteArrayView code = line.sliced(space + 1, 3);
    status = 0;
    for (char c : code) {
        if (c < '0' || c > '9') return false;
        status = status * 10 + (c - '0');
    }
    const QByteArrayView rest = line.sliced(space + 4);
    // Refuses a longer code such as "2000", whose first three digits would otherwise read as 200.
    if (!rest.isEmpty() && rest.front() != ' ') return false;
    reason = rest.isEmpty() ? QByteArray() : rest.sliced(1).toByteArray();
    return true;
}

bool HttpGet::busy() const { return !pending_.empty(); }

void HttpGet::get(const QUrl& url, qint64 maxBytes, Callback done) {
    const quint64 id = nextId_++;
    // Also done for an address that is refused below, so busy() is true until its failure has been
    // delivered and cancelAll() can still drop it.
    pending_.emplace(id, std::move(done));
    if (!isWebAddress(url)) {
        // Not for the network (a file: address, a relative path, garbage):
        // fail on the next turn of the event loop.
        QMetaObject::invokeMethod(this, [this, id] { finished(id, {}); }, Qt::QueuedConnection);
        return;
    }
    worker_->add(id, url.toEncoded(), maxBytes, long(timeout_.count()));
}

void HttpGet::finished(quint64 id, HttpResult result) {
    const auto it = pending_.find(id);
    if (it == pending_.end()) return;  // cancelled
    // Moved out and erased before the call, so the callback may itself call get() or cancelAll(),
    // and busy() no longer counts this request.
    Callback done = std::move(it->second);
    pending_.erase(it);
    if (done) done(std::move(result));
}

void HttpGet::cancelAll() {
    pending_.clear();
    // The bound is the last id given out: after three requests nextId_ is 4 and ids up to 3 are
    // dropped. Later requests have higher ids and are not affected.
    if (nextId_ > 1) worker_->cancelUpTo(nextId_ - 1);
}

}  // namespace numelio::platform
