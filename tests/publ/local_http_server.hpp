// A scripted HTTP server on 127.0.0.1 for the rotation's tests: each path gets
// a list of answers (the last one repeats), and every request's path is kept in
// order. An answer is raw response bytes, a silence (the connection stays open
// and nothing comes back), a bare close, or a stream: raw bytes, then the same
// piece over and over for as long as the client reads (as fast as it drains,
// or one piece per interval), as a hostile server sends an endless body.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

class LocalHttpServer : public QObject {
public:
    struct Answer {
        enum Kind { Bytes, Silence, Close, Stream } kind = Bytes;
        QByteArray bytes;
        QByteArray repeat;    // Stream: sent again and again after `bytes`
        int intervalMs = 0;   // Stream: 0 as fast as the client reads
    };

    static Answer response(int status, const QByteArray& reason, const QByteArray& body,
                           const QByteArray& extraHeaders = {}) {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
        head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n" + extraHeaders +
                "Connection: close\r\n\r\n";
        return raw(head + body);
    }
    static Answer ok(const QByteArray& body) { return response(200, "OK", body); }
    static Answer raw(const QByteArray& bytes) { return {Answer::Bytes, bytes, {}, 0}; }
    static Answer silence() { return {Answer::Silence, {}, {}, 0}; }
    static Answer stream(const QByteArray& head, const QByteArray& repeat, int intervalMs = 0) {
        return {Answer::Stream, head, repeat, intervalMs};
    }
    // The head of a chunked 200 OK response.
    static QByteArray chunkedHead() { return "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"; }
    static Answer close() { return {Answer::Close, {}, {}, 0}; }

    LocalHttpServer() {
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            }
        });
        server_.listen(QHostAddress::LocalHost);
    }

    QByteArray base() const { return "http://127.0.0.1:" + QByteArray::number(server_.serverPort()) + '/'; }
    QByteArray url(const QByteArray& path) const { return base() + path; }

    void route(const QByteArray& path, QList<Answer> answers) { routes_[path] = std::move(answers); }
    void route(const QByteArray& path, Answer answer) { routes_[path] = {std::move(answer)}; }

    const QList<QByteArray>& requests() const { return requests_; }
    // Streams whose client is still connected, and bytes sent by all streams.
    int openStreams() const { return openStreams_; }
    qint64 streamedBytes() const { return streamed_; }
    qsizetype count(const QByteArray& path) const { return requests_.count(path); }
    void clearRequests() { requests_.clear(); }

private:
    void serve(QTcpSocket* socket) {
        QByteArray& buffer = pending_[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0) return;
        const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
        pending_.remove(socket);
        QByteArray path = requestLine.size() > 1 ? requestLine.at(1).mid(1) : QByteArray();
        requests_.append(path);
        Answer answer = response(404, "Not Found", "missing");
        auto it = routes_.find(path);
        if (it != routes_.end() && !it->isEmpty()) answer = it->size() > 1 ? it->takeFirst() : it->front();
        switch (answer.kind) {
        case Answer::Silence:
            return;
        case Answer::Close:
            socket->disconnectFromHost();
            return;
        case Answer::Bytes:
            socket->write(answer.bytes);
            socket->disconnectFromHost();
            return;
        case Answer::Stream:
            startStream(socket, answer);
            return;
        }
    }

    void startStream(QTcpSocket* socket, const Answer& answer) {
        ++openStreams_;
        socket->write(answer.bytes);
        const QByteArray repeat = answer.repeat;
        auto more = [this, socket, repeat] {
            if (socket->state() != QAbstractSocket::ConnectedState) return;
            while (socket->bytesToWrite() < 256 * 1024) {
                socket->write(repeat);
                streamed_ += repeat.size();
            }
        };
        connect(socket, &QTcpSocket::disconnected, this, [this] { --openStreams_; });
        if (answer.intervalMs > 0) {
            auto* timer = new QTimer(socket);
            connect(timer, &QTimer::timeout, socket, [this, socket, repeat] {
                if (socket->state() != QAbstractSocket::ConnectedState) return;
                socket->write(repeat);
                streamed_ += repeat.size();
            });
            timer->start(answer.intervalMs);
        } else {
            connect(socket, &QTcpSocket::bytesWritten, this, more);
            more();
        }
    }

    QTcpServer server_;
    QHash<QByteArray, QList<Answer>> routes_;
    QHash<QTcpSocket*, QByteArray> pending_;
    QList<QByteArray> requests_;
    int openStreams_ = 0;
    qint64 streamed_ = 0;
};
