// The advertisement rotation: one activation downloads the online index, its
// pages and their pictures and the replacement list, then rotates the pages in
// the panel every 15 seconds; when the server does not answer it rotates the
// local offline pages every 10 seconds and tries the server again after the
// last one.
//
// Downloads run one after another on the event loop (platform::HttpGet), never
// blocking the window, in the order one activation defines: the index, the
// index again, page 1 with its pictures from the page's end, page 2, ..., the
// replacement list, then the rotation or the offline path. While an activation
// runs the host hears setAdvertisementsDownloading(true), so that its
// presentation timer leaves the splash to the loader; a new activation cancels
// the one running.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QImage>

#include <array>
#include <chrono>
#include <functional>
#include <optional>

#include "publ/advertising.hpp"
#include "publ/rules.hpp"

class QTimer;

namespace numelio::widgets {
class TSupImagemIpHtml;
}
namespace numelio::platform {
class HttpGet;
}

namespace numelio::publ {

class AdvertisementRotation : public QObject, public Advertising {
    Q_OBJECT
public:
    static constexpr int OnLineInterval = 15000;
    static constexpr int OffLineInterval = 10000;
    // Restarts of one activation when the index answers once and then fails.
    static constexpr int MaxRestarts = 3;
    // Pictures requested for one page; the rest take the placeholder. With
    // the page itself, 20 pages stay within the 1000 recorded buffer names.
    static constexpr int MaxPicturesPerPage = 48;
    // Bytes one activation downloads at most (pages, pictures, the
    // replacement list and its files); past it, nothing more is requested.
    static constexpr qint64 DefaultActivationByteLimit = 64 * 1024 * 1024;

    // `panel` is IpHtmlPanel_Publicidade, owned by the main window.
    AdvertisementRotation(AdvertisingHost& host, widgets::TSupImagemIpHtml* panel, QObject* parent = nullptr);
    ~AdvertisementRotation() override;

    // Advertising
    void activate(const QString& enderecoPubl, const QString& caminhoPubl, const QString& codigoPubl) override;
    void stopTimers() override;
    void BufferExcluir() override;

    // Opens a web address in the system's browser (QDesktopServices::openUrl
    // unless replaced, as tests do).
    using UrlOpener = std::function<void(const QUrl&)>;
    void setUrlOpener(UrlOpener opener) { openUrl_ = std::move(opener); }

    // The time allowed for each download (10 s unless changed).
    void setTransferTimeout(std::chrono::milliseconds timeout);

    // The bytes one activation may download (DefaultActivationByteLimit
    // unless changed).
    void setActivationByteLimit(qint64 bytes) { activationByteLimit_ = bytes; }

    // Rotation ticks, run by the two timers.
    void HTML_Publ_On_Line_TimerTimer();
    void HTML_Publ_Off_Line_TimerTimer();

    // A link clicked in the panel: only http and https addresses are opened.
    void IpHtmlPanel_PublicidadeHotClick(const QUrl& url);

    // Shows a local page in the panel; a missing file changes nothing.
    void HTML_Publicidade_Abrir(const QString& path);

    // The panel refused the page at `path` after its trial: an online page
    // counts as failed from then on.
    void pageRefused(const QString& path);

    // The panel's picture supplier: the picture a page's address names inside
    // Publ, the placeholder picture for one that cannot be read.
    QImage HTML_Publicidade_NovoGetImage(const QString& address) const;

    QTimer* onLineTimer() const { return HTML_Publ_On_Line_Timer; }
    QTimer* offLineTimer() const { return HTML_Publ_Off_Line_Timer; }
    bool activationRunning() const { return running_; }

    // The rotation state, for the window's tests and for diagnosis.
    int QtdOnLine() const { return qtdOnLine_; }
    int PosOnLine() const { return posOnLine_; }
    bool PaginaOk(int page) const { return page >= 1 && page <= MaxOnlinePages && paginaOk_[page]; }
    int QtdOffLine() const { return qtdOffLine_; }
    int PosOffLine() const { return posOffLine_; }
    const QStringList& bufferNames() const { return listaBuffer_.names(); }

signals:
    // An activation has ended (online, offline or with nothing to show).
    void activationFinished();

private:
    // The steps of one activation, each started when the previous download
    // has answered.
    void requestIndex();
    void indexAnswered(bool ok);
    void secondIndexAnswered(bool ok, const QByteArray& body);
    void requestPage();
    void pageAnswered(bool ok, const QByteArray& body);
    void requestPicture();
    void pageDone(bool ok);
    void Substituir_Publ_Off_Line(const QByteArray& address);
    void requestReplacement();
    void replacementsDone();
    void goOffline();
    void finishOnlineBranch();
    void finishActivation();

    void HTML_Publ_Off_Line_Indice();
    void BufferIncluir(const QString& name);
    // Writes a buffer file (never through a link) when its name can be
    // recorded; false when it was not written.
    bool writeBufferFile(const QString& name, const QByteArray& bytes);
    void emptyBufferFile(const QString& name);
    // Empties the buffer files found in Publ/TMP (left by a run that was
    // killed before it could empty them).
    void emptyLeftoverBuffers();
    void setRunning(bool running);
    QUrl addressOf(const QByteArray& line) const;

    AdvertisingHost& host_;
    QPointer<widgets::TSupImagemIpHtml> panel_;
    platform::HttpGet* http_;
    QTimer* HTML_Publ_On_Line_Timer;
    QTimer* HTML_Publ_Off_Line_Timer;
    UrlOpener openUrl_;

    // The arguments of the last activation (used again after an offline cycle).
    QString enderecoPubl_, caminhoPubl_, codigoPubl_;

    // Rotation state.
    QList<QByteArray> indiceOnLine_;
    int qtdOnLine_ = 0;
    std::array<bool, MaxOnlinePages + 1> paginaOk_{};
    int posOnLine_ = 1;
    QList<QByteArray> indiceOffLine_;
    int qtdOffLine_ = 0;
    int posOffLine_ = 1;
    ListaBuffer listaBuffer_;

    // The activation in progress.
    bool running_ = false;
    int restarts_ = 0;
    int page_ = 0;
    int step_ = 0;
    int rest_ = 0;
    int picturesOfPage_ = 0;
    qint64 activationBytes_ = 0;
    qint64 activationByteLimit_ = DefaultActivationByteLimit;
    std::unique_ptr<ImageRewriter> rewriter_;
    QList<Replacement> replacements_;
    qsizetype replacementIndex_ = 0;

    // The placeholder picture as decoded for the page shown (none yet).
    mutable std::optional<QImage> placeholder_;
};

}  // namespace numelio::publ
