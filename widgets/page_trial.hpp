// The confined trial every outside page passes before a view shows it: a
// child program (numelio-page-trial) parses the page with the view's own
// sanitiser, decodes its pictures, lays it out at the view's width with the
// same Qt, and answers with the sanitised page and its pictures re-encoded as
// plain PNG, or refuses it. The child runs with a CPU-time limit, an
// address-space limit and a core-file size of zero (set between fork and
// exec), and is killed at a wall-clock deadline; whatever it does, the caller
// waits no longer than the deadline and never parses, lays out or decodes
// the outside bytes itself.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <chrono>

namespace numelio::widgets {

// Name of the child program, found beside the window program.
inline constexpr char PageTrialProgramName[] = "numelio-page-trial";

struct PageTrialLimits {
    int cpuSeconds = 2;          // RLIMIT_CPU: SIGXCPU past it
    qint64 memoryMiB = 1024;     // RLIMIT_AS
    std::chrono::milliseconds deadline{5000};  // killed past it
    int maxPageHeight = 100000;  // pixels of the laid-out page
    qint64 maxOutputBytes = 24 * 1024 * 1024;  // the answer read back at most
};

struct PageTrialRequest {
    QString program;      // the child program
    QString workFolder;   // the working folder (absolute)
    QString allowed;      // the folder below it the page may read ("" for all)
    QString pagePath;     // the page's path, for its pictures' addresses
    QString placeholder;  // the picture for those that fail (relative; "" none)
    QByteArray bytes;     // the page as read
    QSize viewSize;       // the view's viewport
    PageTrialLimits limits;
    QStringList extraArguments;  // appended to the child's command line
};

struct PageTrialResult {
    bool accepted = false;
    QString html;                         // the sanitised page
    QHash<QString, QByteArray> pictures;  // address as written -> plain PNG
    QString reason;                       // why it was refused
};

// Runs the child and waits for it (blocking: call it on a worker thread).
PageTrialResult runPageTrial(const PageTrialRequest& request);

// The answer's wire form (child to caller); null when `bytes` is no answer.
QByteArray encodePageTrialAnswer(const QString& html, const QHash<QString, QByteArray>& pictures);
bool decodePageTrialAnswer(const QByteArray& bytes, PageTrialResult& result);

// `png` without any chunk but IHDR, PLTE, tRNS, IDAT and IEND (no text, no
// physical size, no profile); empty when it is not a well-formed PNG.
QByteArray plainPng(const QByteArray& png);

// `image` within `bounds` (never enlarged), as plain PNG bytes; empty when
// it cannot be written.
QByteArray plainPicture(const QImage& image, const QSize& bounds);
// A picture's bytes as the child passes them on: decoded by the view's own
// decoder for `fileName` (at most MaxPicturePixels), then as above; empty
// when refused.
QByteArray plainPicture(const QByteArray& bytes, const QString& fileName, const QSize& bounds);

// The child program next to the running program; empty when missing.
QString pageTrialProgram();

// Where the child is missing the window programs refuse every outside page
// (none is shown untried). Test programs that show pages without the child
// beside them allow untried pages, shown directly as before; no shipped
// program calls this.
void setUntriedPagesAllowed(bool allowed);
bool untriedPagesAllowed();

}  // namespace numelio::widgets
