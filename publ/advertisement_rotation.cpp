#include "publ/advertisement_rotation.hpp"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTimer>

#include <string>

#include "widgets/html_view.hpp"
#include "localisation/lc_ini.hpp"
#include "platform/confined_files.hpp"
#include "platform/file_names.hpp"
#include "platform/http_get.hpp"
#include "platform/text_files.hpp"
#include "platform/working_folder.hpp"

namespace numelio::publ {

namespace {

// A name in the program's spelling (relative to the working folder) as a path
// of this system.
QString workingPath(const QString& name) {
    return platform::workingFilePath(toLocalPath(name));
}

}  // namespace

AdvertisementRotation::AdvertisementRotation(AdvertisingHost& host, widgets::TSupImagemIpHtml* panel, QObject* parent)
    : QObject(parent),
      host_(host),
      panel_(panel),
      http_(new platform::HttpGet(this)),
      HTML_Publ_On_Line_Timer(new QTimer(this)),
      HTML_Publ_Off_Line_Timer(new QTimer(this)),
      openUrl_([](const QUrl& url) { QDesktopServices::openUrl(url); }) {
    // Buffer files that a killed or crashed run could not empty.
    emptyLeftoverBuffers();
    HTML_Publ_On_Line_Timer->setObjectName(QStringLiteral("HTML_Publ_On_Line_Timer"));
    HTML_Publ_On_Line_Timer->setInterval(OnLineInterval);
    HTML_Publ_Off_Line_Timer->setObjectName(QStringLiteral("HTML_Publ_Off_Line_Timer"));
    HTML_Publ_Off_Line_Timer->setInterval(OffLineInterval);
    connect(HTML_Publ_On_Line_Timer, &QTimer::timeout, this, &AdvertisementRotation::HTML_Publ_On_Line_TimerTimer);
    connect(HTML_Publ_Off_Line_Timer, &QTimer::timeout, this, &AdvertisementRotation::HTML_Publ_Off_Line_TimerTimer);
    if (panel_) {
        // The panel reads pages and pictures inside Publ only.
        panel_->setConfinement(platform::workingFolder().absolutePath(), QLatin1String(PublFolder));
        panel_->setImageSupplier([this](const QString& address) { return HTML_Publicidade_NovoGetImage(address); });
        connect(panel_, &QTextBrowser::anchorClicked, this, &AdvertisementRotation::IpHtmlPanel_PublicidadeHotClick);
        // Pages are tried by the child program beside the window program,
        // which stands the placeholder in for pictures that fail; a page it
        // refuses is a failed page, and so is every page without the child.
        panel_->usePageTrialBesideProgram(toLocalPath(QLatin1String(PlaceholderImage)));
        connect(panel_, &widgets::TSupImagemIpHtml::pageRefused, this, &AdvertisementRotation::pageRefused);
    }
}

AdvertisementRotation::~AdvertisementRotation() {
    http_->cancelAll();
    if (panel_) panel_->setImageSupplier([panel = panel_.data()](const QString& address) { return panel->confinedImage(address); });
}

void AdvertisementRotation::setTransferTimeout(std::chrono::milliseconds timeout) { http_->setTimeout(timeout); }

void AdvertisementRotation::setRunning(bool running) {
    if (running_ == running) return;
    running_ = running;
    host_.setAdvertisementsDownloading(running);
}

QUrl AdvertisementRotation::addressOf(const QByteArray& line) const {
    return QUrl(platform::decode1252(line).trimmed(), QUrl::StrictMode);
}

// ---- Activation -----------------------------------------------------------

void AdvertisementRotation::activate(const QString& enderecoPubl, const QString& caminhoPubl, const QString& codigoPubl) {
    http_->cancelAll();
    rewriter_.reset();
    HTML_Publ_Off_Line_Timer->stop();
    HTML_Publ_On_Line_Timer->stop();
    enderecoPubl_ = enderecoPubl;
    caminhoPubl_ = caminhoPubl;
    codigoPubl_ = codigoPubl;
    restarts_ = 0;
    activationBytes_ = 0;
    setRunning(true);
    requestIndex();
}

void AdvertisementRotation::requestIndex() {
    const QUrl index(enderecoPubl_ + caminhoPubl_ + codigoPubl_ + QStringLiteral(".htm"));
    http_->get(index, TextLimit, [this](platform::HttpResult r) { indexAnswered(r.ok); });
}

void AdvertisementRotation::indexAnswered(bool ok) {
    if (!ok) {
        goOffline();
        // A restart is an activation started from the loader: the loader's
        // own ending (the language window when it is pending) follows it.
        if (restarts_ > 0) finishOnlineBranch();
        else finishActivation();
        return;
    }
    // HTML_Publ_On_Line_Indice: the same index again, this time read.
    const QUrl index(enderecoPubl_ + caminhoPubl_ + codigoPubl_ + QStringLiteral(".htm"));
    http_->get(index, TextLimit, [this](platform::HttpResult r) { secondIndexAnswered(r.ok, r.body); });
}

void AdvertisementRotation::secondIndexAnswered(bool ok, const QByteArray& body) {
    if (!ok) {
        // The server answered a moment ago: start over, a few times at most.
        if (restarts_ < MaxRestarts) {
            ++restarts_;
            requestIndex();
        } else {
            goOffline();
            finishOnlineBranch();
        }
        return;
    }
    indiceOnLine_ = platform::splitLines(body);
    const std::optional<int> n = onlinePageCount(indiceOnLine_);
    if (!n) {
        goOffline();
        finishOnlineBranch();
        return;
    }
    qtdOnLine_ = *n;
    paginaOk_.fill(false);
    step_ = qtdOnLine_ > 0 ? 100 / qtdOnLine_ : 0;
    rest_ = qtdOnLine_ > 0 ? 100 % qtdOnLine_ : 0;
    page_ = 1;
    requestPage();
}

void AdvertisementRotation::requestPage() {
    picturesOfPage_ = 0;
    if (page_ > qtdOnLine_) {
        Substituir_Publ_Off_Line(lineAt(indiceOnLine_, 2));
        return;
    }
    const int line = 2 + page_;
    if (line > indiceOnLine_.size() || activationBytes_ >= activationByteLimit_) {
        // A page the index does not list: failed without a request.
        pageDone(false);
        return;
    }
    http_->get(addressOf(indiceOnLine_.at(line - 1)), TextLimit,
               [this](platform::HttpResult r) { pageAnswered(r.ok, r.body); });
}

void AdvertisementRotation::pageAnswered(bool ok, const QByteArray& body) {
    if (!ok) {
        pageDone(false);
        return;
    }
    activationBytes_ += body.size();
    rewriter_ = std::make_unique<ImageRewriter>(textOfLines(platform::splitLines(body)), page_);
    requestPicture();
}

void AdvertisementRotation::requestPicture() {
    while (rewriter_->next()) {
        // Past the cap of one page, or once the activation has used its
        // bytes: the placeholder without a request.
        if (picturesOfPage_ >= MaxPicturesPerPage || activationBytes_ >= activationByteLimit_) {
            rewriter_->replace(false);
            continue;
        }
        ++picturesOfPage_;
        // Every address is requested (the server counts its impressions so);
        // only the five picture types get a local name and are stored.
        http_->get(addressOf(rewriter_->address()), FileLimit, [this](platform::HttpResult r) {
            bool stored = false;
            if (r.ok) {
                activationBytes_ += r.body.size();
                if (!rewriter_->localName().isEmpty())
                    stored = writeBufferFile(QString::fromLatin1(rewriter_->localName()), r.body);
            }
            rewriter_->replace(stored);
            requestPicture();
        });
        return;
    }
    const QByteArray page = rewriter_->text();
    rewriter_.reset();
    // A page that its new picture names made larger than the panel reads
    // would never be shown: it is not written, and counts as failed.
    pageDone(page.size() <= TextLimit && writeBufferFile(bufferPageName(page_), page));
}

bool AdvertisementRotation::writeBufferFile(const QString& name, const QByteArray& bytes) {
    // Only a file that can be recorded is written, so that every buffer file
    // is emptied at close.
    const QString local = toLocalPath(name);
    if (!listaBuffer_.canRecord(local)) return false;
    if (!platform::replaceInside(platform::workingFolder().absolutePath(), local, bytes).ok()) return false;
    BufferIncluir(local);
    return true;
}

void AdvertisementRotation::emptyBufferFile(const QString& name) {
    platform::emptyInside(platform::workingFolder().absolutePath(), toLocalPath(name));
}

void AdvertisementRotation::emptyLeftoverBuffers() {
    const QString folder = platform::workingFolder().filePath(toLocalPath(QLatin1String(BufferFolder)));
    const QDir dir(folder);
    if (!dir.exists()) return;
    const QStringList names = dir.entryList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& file : names)
        if (isBufferFileName(file)) emptyBufferFile(toLocalPath(QLatin1String(BufferFolder)) + u'/' + file);
}

void AdvertisementRotation::pageDone(bool ok) {
    paginaOk_[page_] = ok;
    if (host_.emApresentacao()) host_.advanceSplash(step_ + (page_ == qtdOnLine_ ? rest_ : 0));
    ++page_;
    requestPage();
}

void AdvertisementRotation::Substituir_Publ_Off_Line(const QByteArray& address) {
    replacements_.clear();
    replacementIndex_ = 0;
    if (address.trimmed().isEmpty()) {
        replacementsDone();
        return;
    }
    http_->get(addressOf(address), TextLimit, [this](platform::HttpResult r) {
        if (r.ok) activationBytes_ += r.body.size();
        if (r.ok) replacements_ = replacementPairs(platform::splitLines(r.body));
        requestReplacement();
    });
}

void AdvertisementRotation::requestReplacement() {
    while (replacementIndex_ < replacements_.size()) {
        const Replacement& item = replacements_.at(replacementIndex_++);
        // Only a path inside Publ is ever written; anything else is skipped
        // before it is downloaded, and so is everything once the activation
        // has used its bytes.
        const std::optional<QString> target = safePublTarget(platform::decode1252(item.target));
        if (!target || activationBytes_ >= activationByteLimit_) continue;
        http_->get(addressOf(item.address), FileLimit, [this, name = *target](platform::HttpResult r) {
            if (r.ok) {
                activationBytes_ += r.body.size();
                // Never through a link, never over a folder or a device; a
                // target that cannot be written is skipped.
                platform::replaceInside(platform::workingFolder().absolutePath(), name, r.body);
            }
            requestReplacement();
        });
        return;
    }
    replacements_.clear();
    replacementsDone();
}

void AdvertisementRotation::replacementsDone() {
    for (int i = 1; i <= qtdOnLine_; ++i) {
        if (!paginaOk_[i]) continue;
        posOnLine_ = i;
        HTML_Publ_On_Line_Timer->start();
        if (host_.emApresentacao()) host_.closeSplash();
        finishOnlineBranch();
        return;
    }
    goOffline();
    finishOnlineBranch();
}

// Going offline from the loader: the offline rotation, and the presentation
// timer ends the splash.
void AdvertisementRotation::goOffline() {
    HTML_Publ_Off_Line_Indice();
    if (host_.emApresentacao()) host_.enablePresentationTimer();
}

void AdvertisementRotation::finishOnlineBranch() {
    if (host_.idiomaPendente()) host_.openLanguageWindow();
    finishActivation();
}

void AdvertisementRotation::finishActivation() {
    host_.setEmApresentacao(false);
    setRunning(false);
    emit activationFinished();
}

// ---- Offline index and rotation ---------------------------------------------

void AdvertisementRotation::HTML_Publ_Off_Line_Indice() {
    const QString lcPath = platform::workingFilePath(QLatin1String(localisation::LanguageFileName));
    const localisation::LcIni lc = localisation::readLcIni(QFile::encodeName(lcPath).toStdString());
    if (lc.lines.empty()) return;
    const std::string& language = lc.lines.front();
    if (language != "EN" && language != "ES" && language != "PT") return;
    const QString index = platform::workingFilePath(
        QLatin1String(PublFolder) + QStringLiteral("/Index%1.INI").arg(QString::fromStdString(language)));
    // Read without following links, and only up to the text limit.
    const std::optional<QString> name = platform::relativeInside(platform::workingFolder().absolutePath(), index);
    if (!name) return;
    const platform::ConfinedRead read = platform::readInside(platform::workingFolder().absolutePath(), *name, TextLimit);
    if (read.status != platform::ConfinedStatus::Ok) return;
    QList<QByteArray> lines = platform::splitLines(read.bytes);
    const std::optional<int> n = offlinePageCount(lines);
    if (!n) return;
    indiceOffLine_ = lines;
    qtdOffLine_ = *n;
    posOffLine_ = 1;
    if (qtdOffLine_ > 0) HTML_Publ_Off_Line_Timer->start();
}

void AdvertisementRotation::HTML_Publ_Off_Line_TimerTimer() {
    if (posOffLine_ > qtdOffLine_) {
        HTML_Publ_Off_Line_Timer->stop();
        activate(enderecoPubl_, caminhoPubl_, codigoPubl_);
        return;
    }
    const QByteArray line = lineAt(indiceOffLine_, 1 + posOffLine_);
    if (!line.trimmed().isEmpty()) HTML_Publicidade_Abrir(workingPath(platform::decode1252(line).trimmed()));
    ++posOffLine_;
}

void AdvertisementRotation::HTML_Publ_On_Line_TimerTimer() {
    if (posOnLine_ > qtdOnLine_) {
        posOnLine_ = 1;
        return;
    }
    if (paginaOk_[posOnLine_]) HTML_Publicidade_Abrir(workingPath(bufferPageName(posOnLine_)));
    ++posOnLine_;
}

// ---- Panel ------------------------------------------------------------------

void AdvertisementRotation::HTML_Publicidade_Abrir(const QString& path) {
    // Only a page inside Publ, reached without links (an offline index line
    // naming anything else shows nothing).
    if (!panel_) return;
    const QString name = panel_->allowedName(path);
    if (name.isEmpty() || !platform::regularFileInside(platform::workingFolder().absolutePath(), name)) return;
    // Each page reads the placeholder afresh (a replacement list may have
    // changed it), once.
    placeholder_.reset();
    panel_->showFile(path, TextLimit);
}

QImage AdvertisementRotation::HTML_Publicidade_NovoGetImage(const QString& address) const {
    // Pages name their pictures relative to the working folder, in the
    // program's spelling ("Publ\TMP\Buffer(1)Img(-2).png"), or beside the
    // page; only files inside Publ are read.
    QImage image;
    if (panel_) image = panel_->confinedImage(address);
    if (image.isNull()) {
        // Decoded once for the page shown: every picture that fails shares
        // that one copy.
        if (!placeholder_) {
            const platform::ConfinedRead read = platform::readInside(
                platform::workingFolder().absolutePath(), toLocalPath(QLatin1String(PlaceholderImage)), widgets::MaxPictureBytes);
            placeholder_ = read.status == platform::ConfinedStatus::Ok
                               ? widgets::TSupImagemIpHtml::decodePicture(read.bytes, QLatin1String(PlaceholderImage))
                               : QImage();
        }
        image = *placeholder_;
    }
    return image;
}

void AdvertisementRotation::pageRefused(const QString& path) {
    for (int i = 1; i <= qtdOnLine_; ++i)
        if (QFileInfo(path) == QFileInfo(workingPath(bufferPageName(i)))) paginaOk_[i] = false;
}

void AdvertisementRotation::IpHtmlPanel_PublicidadeHotClick(const QUrl& url) {
    if (!platform::HttpGet::isWebAddress(url)) return;
    if (openUrl_) openUrl_(url);
}

// ---- Timers and buffer files ------------------------------------------------

void AdvertisementRotation::stopTimers() {
    HTML_Publ_Off_Line_Timer->stop();
    HTML_Publ_On_Line_Timer->stop();
    http_->cancelAll();
    rewriter_.reset();
    setRunning(false);
}

void AdvertisementRotation::BufferIncluir(const QString& name) { listaBuffer_.BufferIncluir(name); }

void AdvertisementRotation::BufferExcluir() {
    for (const QString& name : listaBuffer_.names())
        emptyBufferFile(name);  // one that cannot be written is skipped
}

}  // namespace numelio::publ
