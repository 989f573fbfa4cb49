// WINDOW.INI: where the main window was and how big, kept in the working
// folder from one run to the next. A five-line positional file, Windows-1252
// with CR LF like the program's other files:
//
//   line 1  left edge of the window's frame     line 2  its top edge
//   line 3  width of the window (frame excluded) line 4  its height
//   line 5  "S" when the window was maximized, "N" otherwise
//
// Positions and sizes are in the desktop's device-independent pixels; for a
// maximized window they are those of its normal (restored) state. The file is
// only a convenience: a missing, unreadable or damaged one is ignored, and the
// window opens where it would without it.
#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/text_files.hpp"

namespace numelio::shell {

inline const QString WindowPlacementName = QStringLiteral("WINDOW.INI");

struct WindowPlacement {
    QPoint position;  // the frame's top left corner
    QSize size;       // the window's size without its frame
    bool maximized = false;

    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

// The placement the lines hold: at least five lines, the first four whole
// numbers (an optional sign, digits only, within ±1000000), width and height
// above 0, the fifth "S" or "N". Anything else is a damaged file: nothing.
std::optional<WindowPlacement> parseWindowPlacement(const QStringList& lines);
QStringList windowPlacementLines(const WindowPlacement& placement);

// The file at `path`; nothing when it is missing, unreadable or damaged.
std::optional<WindowPlacement> readWindowPlacement(const QString& path);
// Replaces the file at `path` whole (the old one stays if the write fails).
platform::FileStatus writeWindowPlacement(const QString& path, const WindowPlacement& placement);

}  // namespace numelio::shell
