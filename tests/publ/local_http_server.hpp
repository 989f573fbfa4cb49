// A scripted HTTP server on 127.0.0.1 for the rotation's tests: each path gets
// a list of answers (the last one repeats), and every request's path is kept in
// order. An answer is raw response bytes, a silence (the connection stays open
// and nothing comes back) or a bare close.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

class LocalHttpServer : public QObject {
public:
    struct Answer {
        enum Kind { Bytes, Silence, Close } kind = Bytes;
        QByteArray bytes;
    };

    static Answer response(int status, const QByteArray& reason, const QByteArray& body,
                           const QByteArray& extraHeaders = {}) {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
        head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n" + extraHeaders +
                "Connection: close\r\n\r\n";
        return {Answer::Bytes, head + body};
    }
    static Answer ok(const QByteArray& body) { return response(200, "OK", body); }
    static Answer silence() { return {Answer::Silence, {}}; }
    static Answer close() { return {Answer::Close, {}}; }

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
        }
    }

    QTcpServer server_;
    QHash<QByteArray, QList<Answer>> routes_;
    QHash<QTcpSocket*, QByteArray> pending_;
    QList<QByteArray> requests_;
};
