// The questions the main window asks when MEMORY.TXT cannot be saved at close
// (the decision itself is calculator/close_save.hpp's), and the notice of the
// histories a desktop session's end rescued.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "calculator/close_save.hpp"
#include "localisation/lc_ini.hpp"
#include "platform/text_files.hpp"

class QWidget;

namespace numelio::shell {

// Retry, save elsewhere, close without saving, or (the box closed) keep the
// window open; in `language`, over `owner`.
calculator::SaveFailureAnswer askAboutFailedSave(QWidget* owner, localisation::Language language,
                                                 const platform::FileStatus& failure);
// The file to save the history in instead, offered in the user's documents
// folder; nothing when the user cancels.
std::optional<QString> chooseHistoryFile(QWidget* owner, localisation::Language language);
// Tells of `rescued` (rescue files' paths), when there are any.
void tellRescuedHistories(QWidget* owner, localisation::Language language, const QStringList& rescued);

}  // namespace numelio::shell
