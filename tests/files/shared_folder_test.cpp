// Several processes on one working folder: windows saving MEMORY.TXT and batch
// runs adding to it. Each window is driven as the calculator drives its
// history (box, journal, settings); the batch runs are the real batch mode;
// the files are real, and so is the folder's lock.
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "calculator/batch_mode.hpp"
#include "calculator/history.hpp"
#include "calculator/history_file.hpp"
#include "platform/folder_lock.hpp"

#include "file_bytes.hpp"

namespace numelio::calculator {
namespace {

using namespace numelio::testing_files;
using settings::TConfiguracao;

const localisation::MainTexts& sharedTexts() { return localisation::EnglishTexts(); }

// The lines of a result as the box shows it ("5" gives "5,0").
QString shownValue(int value) { return QString::number(value) + QStringLiteral(",0"); }

struct OpenWindow {
    explicit OpenWindow(const QString& folder, quint8 incCalcAnt)
        : path(MemoryTxtPath(QDir(folder))) {
        config.SalvarCalcAnterior = 0;
        config.IncCalcAnt = incCalcAnt;
    }

    void load() {
        const MemoryLoad loaded = MemoriaDeCalcCarregar(path, config.LimparCalcAnt, journal, nullptr, nullptr);
        ASSERT_TRUE(loaded.status.ok()) << loaded.status.error.toStdString();
        box.set(loaded.history.lines, loaded.history.count);
    }

    // a + b = a + b, as MemoriaDeCalcAdcionar adds it.
    void add(int a, int b) {
        HistoryEntry entry{0, {}, shownValue(a), QStringLiteral("+"), shownValue(b), shownValue(a + b)};
        entry.number = box.nextNumber();
        const platform::CompactLines lines = EntryLines(entry, config, sharedTexts(), QStringLiteral("Remain"));
        journal.record(lines, entry, config, sharedTexts());
        box.add(lines, config.IncCalcAnt);
    }

    // "Delete previous calculations".
    void clear() {
        box.clear();
        journal.clear();
    }

    MemoryUnload close(std::chrono::milliseconds lockWait = SaveLockWait) {
        const MemoryUnload unload = MemoriaDeCalcDescarregar(path, config, false, journal,
                                                               {box.QtdCalcAnt(), box.lines()}, nullptr, lockWait);
        if (unload.saved) box.set(unload.history.lines, unload.history.count);
        return unload;
    }

    QString path;
    TConfiguracao config;
    calculator::History box;  // qualified: another test of this program names a list History
    HistoryJournal journal;
};

// One batch run in `folder` with the history file on: a + b.
void sharedBatchRun(const QString& folder, quint8 incCalcAnt, int a, int b) {
    ASSERT_TRUE(writeFileBytes(QDir(folder).filePath("input.txt"),
                               crlf({QByteArray::number(a), "+", QByteArray::number(b)})));
    settings::ConfigIniValues config;
    config.ArquivoUsar = 1;
    config.ArquivoCalcAnt = 1;
    config.IncCalcAnt = incCalcAnt;
    config.ArquivoCaminho = folder.toStdString();
    const BatchModeResult result = Modo_Silencioso(config, localisation::mainWindowTable(localisation::Language::EN));
    ASSERT_TRUE(result.ran);
    ASSERT_TRUE(result.ok()) << result.error;
}

// MEMORY.TXT read as entries: each entry's number and result, in file order.
struct StoredEntries {
    int count = -1;
    std::vector<int> numbers;
    std::vector<QString> results;
};

StoredEntries storedEntries(const QString& folder) {
    const QList<QByteArray> lines = readFileBytes(MemoryTxtPath(QDir(folder))).split('\n');
    StoredEntries s;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (i == 0) s.count = line.toInt();
        if (line.startsWith("Number: ")) s.numbers.push_back(line.mid(8).toInt());
        if (line == "=" && i + 1 < lines.size()) s.results.push_back(QString::fromLatin1(lines[i + 1].trimmed()));
    }
    return s;
}

// Every entry once, numbered without gaps up to the count line, newest at the
// top or at the end as the setting places them; the results as a sorted list.
std::vector<QString> checkedResults(const QString& folder, quint8 incCalcAnt) {
    const StoredEntries s = storedEntries(folder);
    std::vector<int> numbers = s.numbers;
    if (incCalcAnt == 0) std::reverse(numbers.begin(), numbers.end());
    EXPECT_FALSE(numbers.empty());
    for (std::size_t i = 1; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], numbers[i - 1] + 1) << "entry " << i;
    if (!numbers.empty()) {
        EXPECT_EQ(s.count, numbers.back());
    }
    EXPECT_EQ(s.numbers.size(), s.results.size());
    std::vector<QString> results = s.results;
    std::sort(results.begin(), results.end());
    return results;
}

std::vector<QString> sortedResults(std::vector<int> values) {
    std::vector<QString> results;
    for (int v : values) results.push_back(shownValue(v));
    std::sort(results.begin(), results.end());
    return results;
}

// The folder's lock, as another process would hold it (a second descriptor
// of the lock file excludes this one like another process's).
platform::FolderLock holdFolder(const QString& folder) {
    platform::FolderLock lock;
    std::string error;
    lock.lock(QDir(folder).filesystemAbsolutePath(), std::chrono::seconds(1), error);
    return lock;
}

class SharedFolder : public testing::TestWithParam<quint8> {
protected:
    QTemporaryDir dir;
    quint8 inc() const { return GetParam(); }
};

TEST_P(SharedFolder, TwoWindowsClosedInEitherOrderKeepEveryCalculation) {
    for (const bool firstClosesFirst : {true, false}) {
        SCOPED_TRACE(firstClosesFirst ? "first window closed first" : "second window closed first");
        QTemporaryDir folder;
        {
            OpenWindow earlier(folder.path(), inc());
            earlier.load();
            earlier.add(1, 1);
            ASSERT_TRUE(earlier.close().saved);
        }
        OpenWindow first(folder.path(), inc());
        OpenWindow second(folder.path(), inc());
        first.load();
        second.load();
        first.add(2, 3);
        second.add(4, 5);
        second.add(10, 10);
        first.add(6, 1);
        OpenWindow& a = firstClosesFirst ? first : second;
        OpenWindow& b = firstClosesFirst ? second : first;
        ASSERT_TRUE(a.close().saved);
        ASSERT_TRUE(b.close().saved);
        EXPECT_EQ(checkedResults(folder.path(), inc()), sortedResults({2, 5, 9, 20, 7}));
        EXPECT_EQ(storedEntries(folder.path()).count, 5);
        // The window that closed last shows what it wrote: everything.
        EXPECT_EQ(b.box.QtdCalcAnt(), 5);
    }
}

TEST_P(SharedFolder, BatchRunsWhileAWindowIsOpenAreKept) {
    OpenWindow window(dir.path(), inc());
    window.load();
    window.add(7, 1);
    sharedBatchRun(dir.path(), inc(), 10, 1);
    sharedBatchRun(dir.path(), inc(), 20, 1);
    window.add(8, 1);
    sharedBatchRun(dir.path(), inc(), 30, 1);
    ASSERT_TRUE(window.close().saved);
    EXPECT_EQ(checkedResults(dir.path(), inc()), sortedResults({8, 11, 21, 9, 31}));

    // Saved again after one more run and one more calculation: what the first
    // save wrote is not added a second time.
    sharedBatchRun(dir.path(), inc(), 40, 1);
    window.add(9, 1);
    ASSERT_TRUE(window.close().saved);
    EXPECT_EQ(checkedResults(dir.path(), inc()), sortedResults({8, 11, 21, 9, 31, 41, 10}));
}

TEST_P(SharedFolder, DeleteRemovesWhatTheWindowShowedNotWhatArrivedLater) {
    {
        OpenWindow earlier(dir.path(), inc());
        earlier.load();
        earlier.add(1, 1);
        earlier.add(1, 2);
        ASSERT_TRUE(earlier.close().saved);
    }
    OpenWindow window(dir.path(), inc());
    window.load();
    sharedBatchRun(dir.path(), inc(), 10, 1);
    window.clear();
    window.add(5, 5);
    sharedBatchRun(dir.path(), inc(), 20, 1);
    ASSERT_TRUE(window.close().saved);
    // The two entries the window showed are gone; the batch runs' are not.
    EXPECT_EQ(checkedResults(dir.path(), inc()), sortedResults({11, 21, 10}));
}

TEST_P(SharedFolder, DeleteWithNothingElseWrittenStartsAgainFromOne) {
    {
        OpenWindow earlier(dir.path(), inc());
        earlier.load();
        earlier.add(1, 1);
        ASSERT_TRUE(earlier.close().saved);
    }
    OpenWindow window(dir.path(), inc());
    window.load();
    window.clear();
    window.add(5, 5);
    sharedBatchRun(dir.path(), inc(), 20, 1);
    ASSERT_TRUE(window.close().saved);
    EXPECT_EQ(checkedResults(dir.path(), inc()), sortedResults({21, 10}));
}

TEST_P(SharedFolder, ASaveWaitsForTheLockAndFailsCleanlyWhenItStaysTaken) {
    OpenWindow window(dir.path(), inc());
    window.load();
    window.add(2, 3);
    sharedBatchRun(dir.path(), inc(), 10, 1);
    const QByteArray before = readFileBytes(window.path);
    {
        const platform::FolderLock held = holdFolder(dir.path());
        ASSERT_TRUE(held.held());
        const MemoryUnload unload = window.close(std::chrono::milliseconds(50));
        EXPECT_FALSE(unload.saved);
        EXPECT_TRUE(unload.status.error.contains(QStringLiteral("busy"))) << unload.status.error.toStdString();
        EXPECT_EQ(readFileBytes(window.path), before);
    }
    // Released: the retry writes the window's entry beside the batch run's.
    ASSERT_TRUE(window.close().saved);
    EXPECT_EQ(checkedResults(dir.path(), inc()), sortedResults({5, 11}));
}

TEST_P(SharedFolder, AWindowShowsWhatOthersAddAndStillSavesEachEntryOnce) {
    OpenWindow window(dir.path(), inc());
    window.load();
    window.add(2, 3);
    const auto refresh = [&] {
        return RefreshMemory(window.path, {window.box.QtdCalcAnt(), window.box.lines()}, window.journal,
                             qint64(1) << 20);
    };
    EXPECT_FALSE(refresh().changed) << "nobody else wrote the file";
    sharedBatchRun(dir.path(), inc(), 10, 1);
    {
        // Another process holds the folder: nothing now, try again later.
        const platform::FolderLock held = holdFolder(dir.path());
        ASSERT_TRUE(held.held());
        const MemoryRefresh blocked = refresh();
        EXPECT_TRUE(blocked.busy);
        EXPECT_FALSE(blocked.changed);
    }
    const MemoryRefresh shown = refresh();
    ASSERT_TRUE(shown.changed);
    window.journal.refreshed(shown.file);
    window.box.set(shown.history.lines, shown.history.count);
    EXPECT_EQ(window.box.QtdCalcAnt(), 2);
    EXPECT_FALSE(refresh().changed) << "the box already shows the file";
    EXPECT_FALSE(RefreshMemory(window.path, {window.box.QtdCalcAnt(), window.box.lines()}, window.journal, 10).changed)
        << "a file over the limit is joined at the save only";

    window.add(4, 4);
    sharedBatchRun(dir.path(), inc(), 20, 1);
    ASSERT_TRUE(window.close().saved);
    EXPECT_EQ(checkedResults(dir.path(), inc()), sortedResults({5, 11, 8, 21}));

    // After a clear the window shows nothing of others until it saves.
    window.clear();
    sharedBatchRun(dir.path(), inc(), 30, 1);
    EXPECT_FALSE(refresh().changed);
}

INSTANTIATE_TEST_SUITE_P(Placement, SharedFolder, testing::Values(quint8(0), quint8(1)),
                         [](const auto& info) { return info.param == 0 ? "AtTheTop" : "AtTheEnd"; });

}  // namespace
}  // namespace numelio::calculator
