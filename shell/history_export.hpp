// The history's three exports (RTF, HTML, TXT) from the main window: the save
// dialog, the document written, the confirmation or the error.
#pragma once

#include <QImage>
#include <QString>

#include "calculator/exports.hpp"
#include "platform/compact_text.hpp"
#include "platform/text_files.hpp"

class QFileDialog;
class QWidget;

namespace numelio::localisation {
struct MainTexts;
}

namespace numelio::shell {

class HistoryExport {
public:
    explicit HistoryExport(QWidget* owner) : owner_(owner) {}

    // Asks for the file (SaveDialog_MCalculo, created at the first export,
    // opens in the user's documents folder and then offers the name last
    // chosen; the chosen file is replaced without a question), writes `lines`
    // in `format` titled with the owner's caption (HTML with `logo` as a
    // bitmap beside the page, named relative to it), then tells the outcome.
    void run(calculator::ExportFormat format, const localisation::MainTexts& texts,
             const platform::CompactLines& lines, const QImage& logo);

private:
    QWidget* owner_;
    QFileDialog* SaveDialog_MCalculo = nullptr;
    QString lastFile_;
};

}  // namespace numelio::shell
