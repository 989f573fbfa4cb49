/*
 * Shows the modal dialogs around a history that could not be saved: the question itself, the
 * choice of another file and the list of rescued files. The functions take their texts from the
 * table of the given language and hand back the user's choice; writing the history is left to the
 * caller.
 */
#include "shell/close_save_dialogs.hpp"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>

#include "calculator/history_file.hpp"
#include "localisation/close_save_texts.hpp"

namespace numelio::shell {

namespace {

QString text(std::string_view utf8) {
    // The length is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

}  // namespace

calculator::SaveFailureAnswer askAboutFailedSave(QWidget* owner, localisation::Language language,
                                                 const platform::FileStatus& failure) {
    const localisation::CloseSaveTable& t = localisation::closeSaveTable(language);
    QMessageBox box(QMessageBox::Warning, owner->windowTitle(), text(t.question).arg(failure.error),
                    QMessageBox::NoButton, owner);
    // Standard buttons bring their roles, which decide their place on each platform; only the
    // captions come from the table.
    QPushButton* retry = box.addButton(QMessageBox::Retry);
    retry->setText(text(t.retry));
    QPushButton* saveAs = box.addButton(QMessageBox::Save);
    saveAs->setText(text(t.saveAs));
    QPushButton* discard = box.addButton(QMessageBox::Discard);
    discard->setText(text(t.closeWithoutSaving));
    box.setDefaultButton(retry);
    box.exec();
    const QAbstractButton* answer = box.clickedButton();
    // The answer is recognised by the button's address, so it does not depend on the translated
    // captions.
    if (answer == retry)
        return calculator::SaveFailureAnswer::Retry;
    if (answer == saveAs)
        return calculator::SaveFailureAnswer::SaveAs;
    if (answer == discard)
        return calculator::SaveFailureAnswer::CloseWithoutSaving;
    return calculator::SaveFailureAnswer::KeepOpen;
}

std::optional<QString> chooseHistoryFile(QWidget* owner, localisation::Language language) {
    const localisation::CloseSaveTable& t = localisation::closeSaveTable(language);
    QFileDialog dialog(owner, text(t.saveAsTitle));
    dialog.setObjectName(QStringLiteral("SaveDialog_Historico"));
    // Qt's own dialog, as the exports use; it asks before replacing a file.
    dialog.setOptions(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The table holds the filters as one text: "A (*.a);;B (*.b)" becomes two entries.
    dialog.setNameFilters(text(t.saveAsFilter).split(QStringLiteral(";;")));
    // Added to a name typed without an extension: "sums" becomes "sums.TXT".
    dialog.setDefaultSuffix(QStringLiteral("TXT"));
    // The working folder is where the save just failed: the user's documents
    // (or home folder) are offered instead.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents path can be empty or name a folder that does not exist; the home folder serves
    // in both cases.
    dialog.setDirectory(!documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath());
    dialog.selectFile(calculator::MemoryTxtName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

void tellRescuedHistories(QWidget* owner, localisation::Language language, const QStringList& rescued) {
    if (rescued.isEmpty())
        return;
    // The paths replace the notice's placeholder one per line, so two files give two lines.
    QMessageBox::information(owner, owner->windowTitle(),
                             text(localisation::closeSaveTable(language).rescuedNotice).arg(rescued.join(u'\n')));
}

}  // namespace numelio::shell
