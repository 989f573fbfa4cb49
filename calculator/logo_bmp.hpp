// The logo bitmap written beside an HTML export. Kept apart from the other
// exports because it is the only piece that needs QtGui (QImage); the batch
// mode and the text documents stay QtCore only.
#pragma once

#include <QImage>
#include <QString>

#include "platform/text_files.hpp"

namespace numelio::calculator {

// Writes `logo` to `path` as a 24-bit Windows bitmap, transparent parts
// shown on white (the page's background), replacing any file of that name only
// once the new one is complete.
platform::FileStatus SaveLogoBmp(const QImage& logo, const QString& path);

}  // namespace numelio::calculator
