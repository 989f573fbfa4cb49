// The save at close when MEMORY.TXT cannot be written, without a window: the
// user's answers scripted, the saves faked, and the rescue files at the end of
// a desktop session in a temporary folder.
#include "calculator/close_save.hpp"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace numelio::calculator {
namespace {

using platform::FileStatus;

// One scripted close: what each save attempt returns, what the user answers,
// what the file dialog gives. Every step is logged.
struct Script {
    // The lists are read with at(), so an attempt beyond the scripted ones throws and fails the
    // test instead of reading past the end.
    std::vector<bool> saves;                     // MEMORY.TXT attempts, in order
    std::vector<SaveFailureAnswer> answers;      // the question's answers, in order
    std::vector<std::optional<QString>> files;   // the file dialog's results, in order
    std::vector<bool> savesAs;                   // the Save As writes, in order
    // Filled by run(). The order of the steps is checked through it, since the return value alone
    // cannot show a skipped question or an extra save.
    std::vector<std::string> log;

    // Each callback takes the next item of its own list. The counters are locals captured by
    // reference, so the callbacks are valid only during this call. It returns what
    // SaveHistoryAtClose decides: whether the window may close.
    bool run() {
        std::size_t save = 0, answer = 0, file = 0, saveAs = 0;
        return SaveHistoryAtClose({
            .save =
                [&] {
                    const bool ok = saves.at(save++);
                    log.push_back(ok ? "save ok" : "save failed");
                    return ok ? FileStatus::success() : FileStatus::failure("MEMORY.TXT: No space left on device");
                },
            .ask =
                [&](const FileStatus& failure) {
                    // Logs the text of the failure it was handed, which shows whether the question
                    // is about MEMORY.TXT or about the file chosen in Save As.
                    log.push_back("ask " + failure.error.toStdString());
                    return answers.at(answer++);
                },
            .chooseFile =
                [&] {
                    // An empty optional stands for a cancelled dialog; a path, whatever its text,
                    // stands for a choice.
                    const std::optional<QString> chosen = files.at(file++);
                    log.push_back(chosen ? "chose " + chosen->toStdString() : std::string("dialog cancelled"));
                    return chosen;
                },
            .saveAs =
                [&](const QString& path) {
                    const bool ok = savesAs.at(saveAs++);
                    log.push_back((ok ? "saved as " : "save as failed ") + path.toStdString());
                    // The error carries the path so that the next question can name this file and
                    // not MEMORY.TXT.
                    return ok ? FileStatus::success() : FileStatus::failure(path + ": Permission denied");
                },
        });
    }
};

struct CloseCase {
    const char* name;
    // The braces in the table follow the order of Script's members; the last pair is the log,
    // which starts empty.
    Script script;
    bool mayClose;
    std::vector<std::string> log;
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

// The log line of a question asked after a failed MEMORY.TXT save; it must match the error text in
// Script::run.
const std::string Full = "ask MEMORY.TXT: No space left on device";

class CloseSave : public testing::TestWithParam<CloseCase> {};

TEST_P(CloseSave, ClosesOnlyAfterASaveOrTheUsersChoice) {
    // run() appends to the log and the parameter is const, so each test plays a copy.
    Script script = GetParam().script;
    EXPECT_EQ(script.run(), GetParam().mayClose);
    EXPECT_EQ(script.log, GetParam().log);
}

using A = SaveFailureAnswer;
// Just text for the log: the Save As write is faked, so nothing is opened at this path.
const QString Other = QStringLiteral("/home/user/history.txt");

// The window closes after a successful write or an explicit CloseWithoutSaving; a dismissed
// question and a cancelled file dialog both keep it open, without asking again. In
// SaveAsFailedThenRetry the save fails, the user picks another file, that write fails and is asked
// about, and Retry then goes back to MEMORY.TXT, not to the chosen file: the log ends in "save
// ok", not in a second "saved as".
INSTANTIATE_TEST_SUITE_P(
    Table, CloseSave,
    testing::Values(
        CloseCase{"SavedAtOnce", {{true}, {}, {}, {}, {}}, true, {"save ok"}},
        CloseCase{"RetryUntilItWorks",
                  {{false, false, true}, {A::Retry, A::Retry}, {}, {}, {}},
                  true,
                  {"save failed", Full, "save failed", Full, "save ok"}},
        CloseCase{"CloseWithoutSaving",
                  {{false}, {A::CloseWithoutSaving}, {}, {}, {}},
                  true,
                  {"save failed", Full}},
        CloseCase{"QuestionDismissedKeepsTheWindowOpen",
                  {{false}, {A::KeepOpen}, {}, {}, {}},
                  false,
                  {"save failed", Full}},
        CloseCase{"SaveAsCancelledKeepsTheWindowOpen",
                  {{false}, {A::SaveAs}, {std::nullopt}, {}, {}},
                  false,
                  {"save failed", Full, "dialog cancelled"}},
        CloseCase{"SaveAsWritten",
                  {{false}, {A::SaveAs}, {Other}, {true}, {}},
                  true,
                  {"save failed", Full, "chose /home/user/history.txt", "saved as /home/user/history.txt"}},
        // A Save As that fails is asked about in turn, naming its own file.
        CloseCase{"SaveAsFailedThenRetry",
                  {{false, true}, {A::SaveAs, A::Retry}, {Other}, {false}, {}},
                  true,
                  {"save failed", Full, "chose /home/user/history.txt", "save as failed /home/user/history.txt",
                   "ask /home/user/history.txt: Permission denied", "save ok"}},
        CloseCase{"SaveAsFailedThenCloseWithoutSaving",
                  {{false}, {A::SaveAs, A::CloseWithoutSaving}, {Other}, {false}, {}},
                  true,
                  {"save failed", Full, "chose /home/user/history.txt", "save as failed /home/user/history.txt",
                   "ask /home/user/history.txt: Permission denied"}}),
    [](const auto& info) { return std::string(info.param.name); });

QByteArray readAll(const QString& path) {
    QFile f(path);
    // The marker keeps a file that cannot be opened apart from one that is empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A fixed moment with a one-digit second and hour 0, so the names show the zero padding:
// 20261216-004507.
const QDateTime When(QDate(2026, 12, 16), QTime(0, 45, 7));

TEST(RescueFile, ANameOfItsOwnBesideMemoryTxt) {
    QTemporaryDir dir;
    const QDir folder(dir.path());
    EXPECT_EQ(RescueFilePath(folder, When), folder.filePath("MEMORY-unsaved-20261216-004507.TXT"));
    // Opening for writing creates the file, and the temporary QFile closes it at the end of the
    // statement. RescueFilePath only picks a name, so the test has to occupy the names itself.
    QFile(folder.filePath("MEMORY-unsaved-20261216-004507.TXT")).open(QIODevice::WriteOnly);
    QFile(folder.filePath("MEMORY-unsaved-20261216-004507-2.TXT")).open(QIODevice::WriteOnly);
    // The plain name and "-2" are taken, so the next free number is used and no earlier rescue is
    // overwritten.
    EXPECT_EQ(RescueFilePath(folder, When), folder.filePath("MEMORY-unsaved-20261216-004507-3.TXT"));
}

TEST(RescueFile, WrittenOnlyWhenMemoryTxtFails) {
    QTemporaryDir dir;
    const QDir folder(dir.path());
    // The same writer would serve any path; SaveHistoryAtSessionEnd decides which one it gets.
    auto writeTo = [](const QString& path) { return platform::writeBytes(path, "1\r\nNumber: 1\r\n"); };

    const SessionEndSave saved =
        SaveHistoryAtSessionEnd([] { return FileStatus::success(); }, writeTo, folder, When);
    EXPECT_TRUE(saved.status.ok());
    EXPECT_TRUE(saved.rescuePath.isEmpty());
    // After a good save the writer must not have run at all, or the next start would report a
    // rescue that was not needed.
    EXPECT_TRUE(folder.entryList(QDir::Files).isEmpty());

    const SessionEndSave rescued =
        SaveHistoryAtSessionEnd([] { return FileStatus::failure("MEMORY.TXT: Is a directory"); }, writeTo, folder, When);
    // status keeps the failure of MEMORY.TXT even though the rescue worked; the rescue's own
    // outcome is in a separate field, so a caller has to look at both.
    EXPECT_FALSE(rescued.status.ok());
    EXPECT_TRUE(rescued.rescue.ok());
    EXPECT_EQ(rescued.rescuePath, folder.filePath("MEMORY-unsaved-20261216-004507.TXT"));
    EXPECT_EQ(readAll(rescued.rescuePath), "1\r\nNumber: 1\r\n");
}

// The next start tells of each rescued file once: it is renamed as it is told.
TEST(RescueFile, ToldOnceAtTheNextStart) {
    QTemporaryDir dir;
    const QDir folder(dir.path());
    // Each file holds its own original name, so its content still tells where it came from after a
    // rename.
    for (const char* name : {"MEMORY-unsaved-20261216-004507.TXT", "MEMORY-unsaved-20261215-230000.TXT"})
        ASSERT_TRUE(platform::writeBytes(folder.filePath(name), name).ok());
    // A file of that name exists already: the rescued one keeps its name.
    ASSERT_TRUE(platform::writeBytes(folder.filePath("MEMORY-20261215-230000.TXT"), "mine").ok());

    // The result is in order of time, not of creation: the file of the 15th comes first although
    // it was written second. Each item is the name the file has now, so the one that could not be
    // renamed appears with "unsaved" still in it.
    EXPECT_EQ(TakeRescuedHistories(folder),
              (QStringList{"MEMORY-unsaved-20261215-230000.TXT", "MEMORY-20261216-004507.TXT"}));
    EXPECT_EQ(readAll(folder.filePath("MEMORY-20261216-004507.TXT")), "MEMORY-unsaved-20261216-004507.TXT");
    // A rename must not replace a file that was there before.
    EXPECT_EQ(readAll(folder.filePath("MEMORY-20261215-230000.TXT")), "mine");
    EXPECT_FALSE(QFile::exists(folder.filePath("MEMORY-unsaved-20261216-004507.TXT")));
    // The renamed file no longer matches and is not told again. The one whose new name is taken
    // keeps matching, so it is reported at each start until that name is free.
    EXPECT_EQ(TakeRescuedHistories(folder), QStringList{"MEMORY-unsaved-20261215-230000.TXT"});
    EXPECT_TRUE(TakeRescuedHistories(QDir(folder.filePath("missing"))).isEmpty());
}

}  // namespace
}  // namespace numelio::calculator
