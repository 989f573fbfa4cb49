/*
 * Converts a window placement to five text lines and back, and moves those lines to and from a
 * file. Reading goes through the file checks and the line reader to the parser; a failure at any
 * stage gives an empty optional, so callers have one case to handle. Writing builds the lines and
 * passes on the writer's status.
 */
#include "shell/window_placement_file.hpp"

#include <QFileInfo>
#include <algorithm>

namespace numelio::shell {

namespace {

constexpr int CoordinateLimit = 1000000;

std::optional<int> wholeNumber(const QString& line) {
    const QStringView digits = line.startsWith(u'-') || line.startsWith(u'+') ? QStringView(line).mid(1) : line;
    // At most seven digits, so toInt below cannot overflow: 9999999 still fits an int and is then
    // refused by the range check. The explicit digit test also refuses blanks, which toInt would
    // skip.
    if (digits.isEmpty() || digits.size() > 7 ||
        !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    const int value = line.toInt();
    if (value < -CoordinateLimit || value > CoordinateLimit)
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<WindowPlacement> parseWindowPlacement(const QStringList& lines) {
    // Lines after the fifth are ignored.
    if (lines.size() < 5)
        return std::nullopt;
    std::optional<int> numbers[4];
    for (int i = 0; i < 4; ++i)
        if (!(numbers[i] = wholeNumber(lines[i])))
            return std::nullopt;
    if (*numbers[2] <= 0 || *numbers[3] <= 0)
        return std::nullopt;
    const QString& state = lines[4];
    if (state != u"S" && state != u"N")
        return std::nullopt;
    return WindowPlacement{QPoint(*numbers[0], *numbers[1]), QSize(*numbers[2], *numbers[3]), state == u"S"};
}

QStringList windowPlacementLines(const WindowPlacement& placement) {
    return {QString::number(placement.position.x()), QString::number(placement.position.y()),
            QString::number(placement.size.width()), QString::number(placement.size.height()),
            QString::fromLatin1(placement.maximized ? "S" : "N")};
}

std::optional<WindowPlacement> readWindowPlacement(const QString& path) {
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QStringList lines;
    // A tiny file: anything large is not ours.
    if (QFileInfo(path).size() > 4096 || !platform::readLines(path, lines).ok())
        return std::nullopt;
    return parseWindowPlacement(lines);
}

platform::FileStatus writeWindowPlacement(const QString& path, const WindowPlacement& placement) {
    return platform::writeLines(path, windowPlacementLines(placement));
}

}  // namespace numelio::shell
