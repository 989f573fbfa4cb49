#include "shell/history_export.hpp"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QUrl>

#include "app/deployment.hpp"
#include "calculator/logo_bmp.hpp"
#include "localisation/main_texts.hpp"

namespace numelio::shell {

namespace {

// The user's documents folder, or the home folder when it has none.
QString documentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

}  // namespace

void HistoryExport::run(calculator::ExportFormat format, const localisation::MainTexts& texts,
                        const platform::CompactLines& lines, const QImage& logo) {
    const calculator::ExportDialog parameters = calculator::ExportDialogParameters(format, texts);
    if (!SaveDialog_MCalculo) {
        SaveDialog_MCalculo = new QFileDialog(owner_);
        SaveDialog_MCalculo->setObjectName(QStringLiteral("SaveDialog_MCalculo"));
        // Qt's own dialog, the same on every system; the chosen file is
        // replaced without a question.
        SaveDialog_MCalculo->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
        SaveDialog_MCalculo->setAcceptMode(QFileDialog::AcceptSave);
        SaveDialog_MCalculo->setFileMode(QFileDialog::AnyFile);
    }
    SaveDialog_MCalculo->setWindowTitle(parameters.title);
    SaveDialog_MCalculo->setNameFilter(parameters.filter);
    SaveDialog_MCalculo->setDefaultSuffix(parameters.suffix);
    // The name chosen last, in its folder; the first time the user's
    // documents (never the working folder, the program's own files).
    if (!lastFile_.isEmpty())
        SaveDialog_MCalculo->selectFile(lastFile_);
    else
        SaveDialog_MCalculo->setDirectory(documentsFolder());
    if (SaveDialog_MCalculo->exec() != QDialog::Accepted || SaveDialog_MCalculo->selectedFiles().isEmpty())
        return;
    const QString path = SaveDialog_MCalculo->selectedFiles().constFirst();
    lastFile_ = path;

    const QString caption = owner_->windowTitle();
    // The exports build their documents as UTF-16.
    const QStringList history = platform::toStringList(lines);
    platform::FileStatus status;
    switch (format) {
    case calculator::ExportFormat::RTF:
        status = calculator::SaveDocument(path, calculator::RtfDocument(caption, history));
        break;
    case calculator::ExportFormat::HTML: {
        // The page shows the logo from a bitmap written beside it, named
        // relative to the page (a URL path, percent-encoded) so that the two
        // can be moved or mailed together.
        const QString logoFile = calculator::HtmlLogoName(path);
        const QString logoSource = QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(logoFile).fileName()));
        status = calculator::SaveLogoBmp(logo, logoFile);
        if (status.ok())
            status = calculator::SaveDocument(
                path, calculator::HtmlDocument(caption, history, texts.TxtIdiomaHtml, logoSource,
                                                QString::fromLatin1(app::MakerWebSite)));
        break;
    }
    case calculator::ExportFormat::TXT:
        status = calculator::SaveDocument(path, calculator::TxtDocument(caption, history));
        break;
    }
    if (status.ok())
        QMessageBox::information(owner_, owner_->windowTitle(), texts.TxtConvertido);
    else
        QMessageBox::critical(owner_, owner_->windowTitle(), status.error);
}

}  // namespace numelio::shell
