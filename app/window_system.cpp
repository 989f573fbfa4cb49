/*
 * Holds Qt's messages in memory while the application object is being built and turns a fatal one
 * in that time into a single line and an exit. guardWindowSystemStart installs holdOrFail as the
 * message handler and registers windowSystemStarted; whichever event comes first, a fatal message
 * or the finished start, decides the outcome. The functions share the one StartGuard returned by
 * guard().
 */
#include "app/window_system.hpp"

#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace numelio::app {

namespace {

// Owns copies of the context's strings, since QMessageLogContext holds bare pointers that need not
// outlive the handler call.
struct HeldMessage {
    QtMsgType type;
    int line;
    QByteArray file, function, category;
    QString text;
};

struct StartGuard {
    std::string program = "numelio-gui";
    QtMessageHandler previous = nullptr;
    std::vector<HeldMessage> held;
    bool started = false;
};

StartGuard& guard() {
    static StartGuard g;
    return g;
}

bool isSet(const char* value) { return value != nullptr && *value != '\0'; }

// The application has started its window system: the held messages go out.
void windowSystemStarted() {
    StartGuard& g = guard();
    if (g.started) return;
    g.started = true;
    // Put back before the replay, so new messages go directly to the earlier handler.
    qInstallMessageHandler(g.previous);
    // A QByteArray made from a null pointer is null, so a context without a file name gets its
    // null pointer back and not an empty string.
    auto orNull = [](const QByteArray& b) { return b.isNull() ? nullptr : b.constData(); };
    for (const HeldMessage& m : g.held) {
        const QMessageLogContext context(orNull(m.file), m.line, orNull(m.function), orNull(m.category));
        g.previous(m.type, context, m.text);
    }
    g.held.clear();
}

void holdOrFail(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    StartGuard& g = guard();
    if (g.started) {
        g.previous(type, context, text);
        return;
    }
    if (type == QtFatalMsg) {
        // Qt could not start a window system: one line, status 1.
        std::string first;
        // Takes the first held warning or worse; the text of the fatal message itself is not used.
        for (const HeldMessage& m : g.held)
            if (m.type != QtDebugMsg && m.type != QtInfoMsg) {
                first = m.text.toStdString();
                break;
            }
        const std::string reason = windowSystemFailureReason(
            std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"), first);
        std::fprintf(stderr, "%s: cannot open the window: %s\n", g.program.c_str(), reason.c_str());
        std::fflush(stderr);
        // Ends the process without returning to Qt, which aborts after a fatal message, and
        // without running destructors on a half-built application.
        std::_Exit(1);
    }
    g.held.push_back(HeldMessage{type, context.line, QByteArray(context.file), QByteArray(context.function),
                                 QByteArray(context.category), text});
}

}  // namespace

std::string windowSystemFailureReason(const char* platform, const char* display, const char* waylandDisplay,
                                      std::string_view firstMessage) {
    std::string reason;
    if (isSet(platform))
        reason = std::string("the window system \"") + platform + "\" named by QT_QPA_PLATFORM cannot be started";
    else if (!isSet(display) && !isSet(waylandDisplay))
        reason = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    else
        reason = "the display cannot be reached";
    // Qt's own words, on the same line.
    std::string detail;
    // Line breaks become spaces and trailing ones are cut: "no\nscreen\n" is shown as "(no
    // screen)".
    for (char c : firstMessage) detail += (c == '\n' || c == '\r') ? ' ' : c;
    while (!detail.empty() && detail.back() == ' ') detail.pop_back();
    if (!detail.empty()) reason += " (" + detail + ")";
    return reason;
}

void guardWindowSystemStart(const char* program) {
    StartGuard& g = guard();
    if (program != nullptr && *program != '\0') g.program = program;
    g.previous = qInstallMessageHandler(holdOrFail);
    // Pre-routines run inside the application's constructor, once its
    // window system is up.
    qAddPreRoutine(windowSystemStarted);
}

}  // namespace numelio::app
