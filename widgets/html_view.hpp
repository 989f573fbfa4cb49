// TSupImagemIpHtml: the HTML view of the help window and of the advertising
// panel. It shows local HTML files only, and only after they have passed the
// sanitiser (html_sanitizer.hpp), which bounds the work the page can cost.
//
// Every resource the document asks for goes through this view and nothing
// else: pictures through the owning window's supplier (NovoGetImage), which
// reads regular files inside the window's allowed folder, never through a
// link, and at most a set size; style sheets are never loaded (a page keeps
// its inline <style>); nothing is ever fetched from the network, and no
// request falls through to Qt's own file loading. No script runs (QTextBrowser
// has no script engine). Clicked links are not followed by the view: they are
// reported through anchorClicked for the window to decide, and through
// linkActivated with the address exactly as the page writes it (anchorClicked's
// QUrl has its scheme already folded to lower case).
#pragma once

#include <QImage>
#include <QString>
#include <QTextBrowser>
#include <QUrl>

#include <functional>

#include "widgets/html_sanitizer.hpp"
#include "widgets/page_trial.hpp"

namespace numelio::widgets {

// Most bytes of one picture file, most pixels of one decoded picture, and
// most pixels decoded for one page (its pictures together): decoding is what
// costs time, and it runs on the window's thread.
inline constexpr qint64 MaxPictureBytes = 16 * 1024 * 1024;
inline constexpr qint64 MaxPicturePixels = 4 * 1024 * 1024;
inline constexpr qint64 MaxPagePixels = 4 * 1024 * 1024;
// Most colours of an XPM picture: its colour table is read colour by colour.
inline constexpr qint64 MaxXpmColours = 4096;

class TSupImagemIpHtml : public QTextBrowser {
    Q_OBJECT
public:
    // Answers a picture request: `address` is the picture's address as the
    // page writes it (percent-encoding undone, backslashes kept); a null image
    // for none. Remote addresses never reach it.
    using ImageSupplier = std::function<QImage(const QString& address)>;

    explicit TSupImagemIpHtml(QWidget* parent = nullptr);

    void setImageSupplier(ImageSupplier supplier) { supplier_ = std::move(supplier); }

    // The folder the view may read from: `workFolder` (absolute), and below
    // it only what lies inside `allowed` (a folder relative to it, such as
    // "Publ"; empty for the whole working folder). Pages and pictures outside
    // it are never read.
    void setConfinement(const QString& workFolder, const QString& allowed);

    // The limits the sanitiser applies to every page shown.
    void setLimits(const SanitizerLimits& limits) { limits_ = limits; }

    // Shows the HTML file at `path` (a page outside the allowed folder, above
    // `maxBytes`, reached through a link, or one that cannot be read shows
    // nothing and returns false).
    bool showFile(const QString& path, qint64 maxBytes = 4 * 1024 * 1024);

    // Shows `bytes` as the page at `path` (already read by the caller).
    void showBytes(const QString& path, const QByteArray& bytes);

    // Pages from outside pass the confined trial (page_trial.hpp) first:
    // showFile and showBytes then show an empty page at once, run the child
    // `program` on a worker thread, and show what it answers (pageShown) or
    // nothing (pageRefused). Pictures come from the trial's plain PNGs only;
    // `placeholder` (relative to the working folder) stands for those that
    // fail. An empty program (the child missing) refuses every page.
    void setPageTrial(const QString& program, const QString& placeholder, const PageTrialLimits& limits = {});
    bool pageTrialOn() const { return trialOn_; }
    // The window programs' rule: pages pass the child beside the program, and
    // are all refused when it is missing (unless a test program allowed
    // untried pages, page_trial.hpp).
    void usePageTrialBesideProgram(const QString& placeholder);

    // The page's bytes decoded (its own charset, else Windows-1252) and
    // sanitised within the view's limits.
    QString sanitizedPage(const QByteArray& bytes) const;
    // Shows a page already sanitised.
    void showSanitized(const QString& path, const QString& html);

    // The page shown last, as given to showFile.
    const QString& currentFile() const { return currentFile_; }

    // The picture an address of the shown page names, looked for relative to
    // the working folder and then relative to the page's folder; only a
    // regular file inside the allowed folder, reached without links, of at
    // most MaxPictureBytes and MaxPicturePixels, whose format its extension
    // names and its bytes confirm (.png, .jpg/.jpeg, .gif, .bmp, .xpm), while the page's
    // pictures stay within MaxPagePixels together. Null otherwise.
    QImage confinedImage(const QString& address) const;

    // The path of the regular file inside the allowed folder that `path`
    // (absolute, or relative to the working folder) names, relative to the
    // working folder with "/"; empty when it lies elsewhere.
    QString allowedName(const QString& path) const;

    // The formats a page's pictures may have: PNG, JPEG, GIF and BMP, and XPM
    // (the pictures' rules name it; built into QtGui, no plug-in). The format
    // the file name's extension names ("png", "jpg", "gif", "bmp", "xpm"),
    // when the bytes begin as that format does; empty otherwise.
    static QByteArray pictureFormat(const QByteArray& bytes, const QString& fileName);

    // A picture decoded from bytes by the decoder of pictureFormat() alone
    // (Qt never probes the bytes for another one, so an installed image
    // plug-in for SVG, TIFF, WebP, ... is never given outside bytes); null
    // for any other format, one above `maxPixels`, or an XPM picture with
    // more than MaxXpmColours colours. A PNG's text chunks are never read.
    static QImage decodePicture(const QByteArray& bytes, const QString& fileName,
                                qint64 maxPixels = MaxPicturePixels);

signals:
    // A link was clicked or activated with the keyboard: its address as
    // written in the page.
    void linkActivated(const QString& href);
    // The trial of the page at `path` has ended: shown, or refused.
    void pageShown(const QString& path);
    void pageRefused(const QString& path, const QString& reason);

protected:
    QVariant loadResource(int type, const QUrl& name) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ImageSupplier supplier_;
    QString workFolder_;
    QString allowed_;
    SanitizerLimits limits_;
    QString currentFile_;
    QString pageFolder_;
    mutable qint64 pagePixels_ = 0;  // decoded for the page shown
    QString trialProgram_;
    bool trialOn_ = false;
    QString trialPlaceholder_;
    PageTrialLimits trialLimits_;
    quint64 trialGeneration_ = 0;               // the trial whose answer is awaited
    QHash<QString, QByteArray> trialPictures_;  // the shown page's plain PNGs
    bool trialPage_ = false;                    // the shown page came from a trial
    void startTrial(const QString& path, const QByteArray& bytes);
    QString activatedHref_;  // the address under the mouse or the keyboard's link
};

}  // namespace numelio::widgets
