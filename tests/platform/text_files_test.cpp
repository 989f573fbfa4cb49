/*
 * Checks how lines are split, converted to Windows-1252, written to files and read back, first
 * with tables of small inputs and then with real files in a temporary folder. Where exact bytes
 * matter, files are prepared and inspected through plain QFile helpers, so the code under test
 * does not vouch for itself. On Linux, tests that need a size limit, a mount or another user run
 * their body in a forked child. The child cannot report a GoogleTest failure to the parent, so it
 * hands back an exit code and a message, and the parent asserts on those.
 */
#include "platform/text_files.hpp"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <gtest/gtest.h>
#include <functional>
#include <ostream>
#include <string>

#ifdef Q_OS_LINUX
#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "tests/platform/platform_test_helpers.hpp"

namespace numelio::platform {
namespace {

// Opening with WriteOnly empties an existing file first, and the QFile destructor flushes and
// closes, so the bytes are in place on return. A failed ASSERT leaves only this helper: the
// calling test is marked as failed but goes on.
void writeFileBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

struct SplitCase {
    // Becomes the last part of the test's name, so it must be unique in its table and hold only
    // ASCII letters and digits.
    const char* name;
    QByteArray bytes;
    // The expected lines, without their ends.
    QList<QByteArray> lines;
};

// GoogleTest finds this by argument lookup and shows the row's name in its messages instead of a
// dump of the object's bytes.
void PrintTo(const SplitCase& row, std::ostream* os) { *os << row.name; }

class SplitLines : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitLines, AcceptsEveryLineEnd) {
    EXPECT_EQ(splitLines(GetParam().bytes), GetParam().lines);
}

// An end closes a line and does not open another: "\r\n\r\nx\r\n\r\n" has four ends and gives four
// lines, with no fifth empty one. CR followed by LF counts as one end, but LF followed by CR as
// two, so "a\n\rb" has an empty line in the middle.
INSTANTIATE_TEST_SUITE_P(
    Table, SplitLines,
    testing::Values(
        SplitCase{"Empty", "", {}},
        SplitCase{"OneLineNoEnd", "abc", {"abc"}},
        SplitCase{"CrLf", "a\r\nb\r\n", {"a", "b"}},
        SplitCase{"LfOnly", "a\nb\n", {"a", "b"}},
        SplitCase{"CrOnly", "a\rb\r", {"a", "b"}},
        SplitCase{"MixedEnds", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        SplitCase{"LfCrIsTwoEnds", "a\n\rb", {"a", "", "b"}},
        SplitCase{"EmptyLinesKept", "\r\n\r\nx\r\n\r\n", {"", "", "x", ""}},
        SplitCase{"OnlyAnEnd", "\r\n", {""}},
        SplitCase{"CrAtVeryEnd", "a\r", {"a"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Windows1252, EveryByteDecodesAndEncodesBack) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(char(b));
    // Both flags start as false, so a conversion that forgets to set its flag fails the test.
    bool okDecode = false, okEncode = false;
    const QString text = decode1252(all, &okDecode);
    ASSERT_TRUE(okDecode);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(encode1252(text, &okEncode), all);
    EXPECT_TRUE(okEncode);
}

TEST(Windows1252, HistoryCharactersAreSingleBytes) {
    // ×, ÷, the macron of "V¯" and the euro sign (0x80, where Latin-1 differs).
    EXPECT_EQ(encode1252(QStringLiteral("\u00D7\u00F7V\u00AF\u20AC")), QByteArray("\xD7\xF7V\xAF\x80"));
    // Both bytes lie between 0x80 and 0x9F, the range where Latin-1 has control characters
    // instead.
    EXPECT_EQ(decode1252(QByteArray("\x80\x9F")), QStringLiteral("\u20AC\u0178"));
}

TEST(Windows1252, CharacterOutsideTheCodePageIsReported) {
    // Starts as true, so the false expected below can only come from the call.
    bool ok = true;
    encode1252(QStringLiteral("a\u4E2Db"), &ok);
    EXPECT_FALSE(ok);
}

TEST(Local8Bit, RoundTripsAPath) {
    // The accented letter matters: a path in plain ASCII would survive almost any pair of
    // encodings.
    const QString path = QStringLiteral("/dados/cálculos");
    bool ok = false;
    const QByteArray bytes = encodeLocal8Bit(path, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(decodeLocal8Bit(bytes), path);
}

TEST(WriteLines, EndsEveryLineWithCrLfInWindows1252) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("a.txt");
    // The empty line in the middle must still get its own CR LF, which is why the expected bytes
    // hold two ends in a row.
    const FileStatus status = writeLines(path, {QStringLiteral("V\u00AF"), QString(), QStringLiteral("7 \u00F7 2")});
    ASSERT_TRUE(status.ok()) << status.error.toStdString();
    EXPECT_EQ(readFileBytes(path), QByteArray("V\xAF\r\n\r\n7 \xF7 2\r\n"));
}

TEST(WriteLines, NoLinesGivesAnEmptyFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.txt");
    // With old content in place, a write that skips an empty list would be noticed, since the old
    // bytes would still be there.
    writeFileBytes(path, "old\r\n");
    ASSERT_TRUE(writeLines(path, {}).ok());
    EXPECT_EQ(readFileBytes(path), QByteArray());
}

TEST(ReadLines, GivesBackWhatWasWritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.txt");
    const QStringList lines{QStringLiteral("Number: 1"), QStringLiteral("1,5"), QStringLiteral("\u00D7"),
                             QString(), QStringLiteral("\u20AC \\ {x}")};
    ASSERT_TRUE(writeLines(path, lines).ok());
    QStringList linesRead;
    ASSERT_TRUE(readLines(path, linesRead).ok());
    EXPECT_EQ(linesRead, lines);
}

TEST(ReadLines, AcceptsLfAndCrFiles) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.txt");
    // One LF, one CR and a last line without an end, all in one file: three lines must come out.
    writeFileBytes(path, "2\n\xD7\r3");
    QStringList linesRead;
    ASSERT_TRUE(readLines(path, linesRead).ok());
    EXPECT_EQ(linesRead, (QStringList{"2", QStringLiteral("\u00D7"), "3"}));
}

// Failures are reported with the file's name, and the old content stays whole.
TEST(FileFailures, AreReportedAndLeaveTheOldFileWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.txt");
    writeFileBytes(path, "old content\r\n");

    FileStatus s = writeLines(path, {QStringLiteral("fine"), QStringLiteral("\u4E2D")});
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(s.error.contains("keep.txt")) << s.error.toStdString();
    EXPECT_TRUE(s.error.contains("Line 2")) << s.error.toStdString();
    EXPECT_EQ(readFileBytes(path), QByteArray("old content\r\n"));

    // A line break inside an entry would come back as two lines, so the write has to refuse it.
    s = writeLines(path, {QStringLiteral("two\nlines")});
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(readFileBytes(path), QByteArray("old content\r\n"));

    s = writeLines(dir.filePath("missing/folder.txt"), {QStringLiteral("x")});
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(s.error.contains("does not exist")) << s.error.toStdString();

    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    // The target is an existing folder: the write must fail and must not put a file in its place.
    s = writeBytes(dir.filePath("sub"), "x");
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(QFileInfo(dir.filePath("sub")).isDir());

    // The list holds an entry beforehand to show that a failed read empties it and does not leave
    // old lines that look like a result. The raw reader below is held to the same rule.
    QStringList lines{"stale"};
    s = readLines(dir.filePath("absent.txt"), lines);
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(lines.isEmpty());
    QList<QByteArray> rawLines{"stale"};
    s = readRawLines(dir.filePath("sub"), rawLines);
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(rawLines.isEmpty());
}

// An editor's UTF-8 byte order mark is not part of the first line; anywhere
// else the bytes are text like any other.
struct MarkCase {
    const char* name;
    QByteArray bytes;
    QList<QByteArray> lines;
};

void PrintTo(const MarkCase& row, std::ostream* os) { *os << row.name; }

class ByteOrderMark : public testing::TestWithParam<MarkCase> {};

TEST_P(ByteOrderMark, IsSkippedOnlyAtTheStart) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Topics.INI");
    writeFileBytes(path, GetParam().bytes);
    QList<QByteArray> rawLines;
    ASSERT_TRUE(readRawLines(path, rawLines).ok());
    EXPECT_EQ(rawLines, GetParam().lines);
    QStringList lines;
    ASSERT_TRUE(readLines(path, lines).ok());
    QStringList expectedLines;
    // The raw lines are the reference for the decoded ones. A mark that is kept therefore appears
    // in the text as three characters, one for each of its bytes.
    for (const QByteArray& l : GetParam().lines) expectedLines << decode1252(l);
    EXPECT_EQ(lines, expectedLines);
}

// Some literals are split after the mark because a hex escape takes in every hex digit that
// follows it: in "\xBFEN" the E would become part of the number.
INSTANTIATE_TEST_SUITE_P(
    Table, ByteOrderMark,
    testing::Values(MarkCase{"MarkOnly", "\xEF\xBB\xBF", {}},
                    MarkCase{"MarkThenLines", "\xEF\xBB\xBF" "EN\r\nBR\r\n", {"EN", "BR"}},
                    MarkCase{"MarkThenEmptyLine", "\xEF\xBB\xBF\r\nx", {"", "x"}},
                    MarkCase{"MarkOnSecondLineKept", "a\r\n\xEF\xBB\xBF" "b", {"a", "\xEF\xBB\xBF" "b"}},
                    MarkCase{"PartOfAMarkKept", "\xEF\xBB" "a", {"\xEF\xBB" "a"}},
                    MarkCase{"OnlyOneMarkSkipped", "\xEF\xBB\xBF\xEF\xBB\xBF" "a", {"\xEF\xBB\xBF" "a"}}),
    [](const auto& info) { return std::string(info.param.name); });

// QSaveFile's temporary names: the file's name, ".", six random letters.
struct TemporaryCase {
    const char* name;
    QString candidate;
    bool temporary;
};

void PrintTo(const TemporaryCase& row, std::ostream* os) { *os << row.name; }

class StaleTemporaryName : public testing::TestWithParam<TemporaryCase> {};

TEST_P(StaleTemporaryName, OnlySaveFileNamesOfThisFile) {
    EXPECT_EQ(isStaleTemporaryName(GetParam().candidate, QStringLiteral("MEMORY.TXT")), GetParam().temporary);
}

// A name counts only if it is the file's exact name, a dot and six ASCII letters that mix upper
// and lower case. "backup" and "BEFORE" also have six letters, but in one case, as a user might
// name a copy, so they are not taken.
INSTANTIATE_TEST_SUITE_P(
    Table, StaleTemporaryName,
    testing::Values(TemporaryCase{"MixedCase", "MEMORY.TXT.AbCdEf", true},
                    TemporaryCase{"OneUpperFiveLower", "MEMORY.TXT.Qwerty", true},
                    TemporaryCase{"TheFileItself", "MEMORY.TXT", false},
                    TemporaryCase{"AUsersBackup", "MEMORY.TXT.backup", false},
                    TemporaryCase{"AllUpperCase", "MEMORY.TXT.BEFORE", false},
                    TemporaryCase{"FiveLetters", "MEMORY.TXT.AbCdE", false},
                    TemporaryCase{"SevenLetters", "MEMORY.TXT.AbCdEfG", false},
                    TemporaryCase{"ADigit", "MEMORY.TXT.AbCdE1", false},
                    TemporaryCase{"NoDot", "MEMORY.TXTxAbCdEf", false},
                    TemporaryCase{"AnotherFile", "MEMORY.TXU.AbCdEf", false},
                    TemporaryCase{"OtherCaseOfTheName", "memory.txt.AbCdEf", false},
                    TemporaryCase{"NonAsciiLetter", QStringLiteral("MEMORY.TXT.Ab\u00C7dEf"), false}),
    [](const auto& info) { return std::string(info.param.name); });

// The names Qt really gives (QTemporaryFile and QSaveFile share the naming):
// each is the file's name, ".", six letters; those that mix cases are taken.
TEST(StaleTemporaryName, MatchesQtsOwnTemporaryNames) {
    QTemporaryDir dir;
    const QString target = dir.filePath("calc.txt");
    int mixed = 0;
    for (int i = 0; i < 40; ++i) {
        QTemporaryFile temporary(target);
        // The unique name exists only once the file has been opened.
        ASSERT_TRUE(temporary.open());
        const QString name = QFileInfo(temporary.fileName()).fileName();
        // Eight characters of "calc.txt", one dot and six letters make 15; the suffix therefore
        // starts at index 9.
        ASSERT_EQ(name.size(), 15) << name.toStdString();
        ASSERT_TRUE(name.startsWith("calc.txt.")) << name.toStdString();
        const QString suffix = name.mid(9);
        // True when the six letters are all upper or all lower case, the names that must not be
        // taken for temporaries.
        const bool oneBox = suffix == suffix.toUpper() || suffix == suffix.toLower();
        EXPECT_EQ(isStaleTemporaryName(name, "calc.txt"), !oneBox) << name.toStdString();
        mixed += oneBox ? 0 : 1;
    }
    // If both cases are equally likely, 2 of 64 case patterns are uniform, so about 39 of the 40
    // names should be mixed. The low bound keeps chance from failing the test while still proving
    // that the mixed branch ran.
    EXPECT_GT(mixed, 20);
}

// Moves the modification time one hour back so that a leftover no longer looks like a write in
// progress. ReadWrite is used because setFileTime needs an open file and WriteOnly would empty it.
void age(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
}

TEST(StaleTemporaries, TheNextWriteOfTheFileRemovesThem) {
    QTemporaryDir dir;
    const QDir folder(dir.path());
    // All five are made an hour old, so only the name decides: the first alone has the right form
    // and must go.
    const QStringList oldLines{"MEMORY.TXT.AbCdEf", "MEMORY.TXT.backup", "MEMORY.TXT.AbCdE1", "OTHER.TXT.AbCdEf",
                             "MEMORY.TXT.AbCdEfG"};
    for (const QString& name : oldLines) {
        writeFileBytes(folder.filePath(name), "partial");
        // Has to follow the write, which would set the time to now again.
        age(folder.filePath(name));
    }
    // Another Numelio may be writing this one now.
    writeFileBytes(folder.filePath("MEMORY.TXT.XyZwVu"), "partial");

    ASSERT_TRUE(writeLines(folder.filePath("MEMORY.TXT"), {"1"}).ok());
    QStringList remaining = folder.entryList(QDir::Files | QDir::Hidden);
    // Puts the names in plain character order, the order of the expected list, whatever order the
    // folder listing uses.
    remaining.sort();
    EXPECT_EQ(remaining,
              (QStringList{"MEMORY.TXT", "MEMORY.TXT.AbCdE1", "MEMORY.TXT.AbCdEfG", "MEMORY.TXT.XyZwVu",
                           "MEMORY.TXT.backup", "OTHER.TXT.AbCdEf"}));
    EXPECT_EQ(readFileBytes(folder.filePath("MEMORY.TXT")), QByteArray("1\r\n"));
}

#ifdef Q_OS_LINUX

// Runs `body` in a child process, so that a file size limit, a mount or a
// change of user stays there. The child answers 0 (passed), 77 (cannot run
// here) or anything else with a message.
struct Child {
    // The exit code, or 128 plus the signal number if a signal ended the child (signal 9 gives
    // 137). It is -1 when no child could be started.
    int code = -1;
    std::string message;
};

Child inChild(const std::function<int(std::string&)>& body) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {-1, "no pipe"};
    const pid_t pid = ::fork();
    if (pid < 0) return {-1, "no fork"};
    if (pid == 0) {
        ::close(pipeFds[0]);
        std::string message;
        // The child leaves through _exit, so no destructor of the copied test runs: the child's
        // copy of a QTemporaryDir must not delete the folder that the parent still uses.
        const int code = body(message);
        if (!message.empty() && ::write(pipeFds[1], message.data(), message.size()) < 0) {}
        ::_exit(code);
    }
    ::close(pipeFds[1]);
    // The parent has closed its own write end by now; otherwise the read loop below would never
    // see the end of the pipe.
    Child child;
    char buffer[512];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) child.message.append(buffer, std::size_t(n));
    ::close(pipeFds[0]);
    // Waiting comes after reading to the end: a child with a message larger than the pipe's buffer
    // would otherwise block in its write while the parent waits for it.
    int state = 0;
    ::waitpid(pid, &state, 0);
    child.code = WIFEXITED(state) ? WEXITSTATUS(state) : 128 + WTERMSIG(state);
    return child;
}

// A write that fails must report it with the file's name.
int requireFailure(const FileStatus& status, const QString& path, std::string& message) {
    // The result is turned round for use as a child's exit code: 0 means that the write failed as
    // it should.
    if (status.ok()) {
        message = "the write was reported as done";
        return 1;
    }
    if (!status.error.contains(QFileInfo(path).fileName())) {
        message = "message without the file's name: " + status.error.toStdString();
        return 1;
    }
    // The error text is handed out on success too, so that a caller can look for further words in
    // it, as the read-only folder test does.
    message = status.error.toStdString();
    return 0;
}

// Fills with 'x' and puts a digit at the start of each 64 bytes: '0' at 0, '1' at 64, and '0'
// again at 640. Blocks that are lost or shifted then show up in a comparison, which a uniform fill
// would hide.
QByteArray bytesOf(qsizetype n) {
    QByteArray b(n, 'x');
    for (qsizetype i = 0; i < n; i += 64) b[i] = char('0' + (i / 64) % 10);
    return b;
}

// A file size limit stands for a full disk: the system writes part of the
// data, then refuses the rest. Limit 4096 bytes.
struct LimitCase {
    const char* name;
    qsizetype size;  // bytes written
    bool fits;
};

void PrintTo(const LimitCase& row, std::ostream* os) { *os << row.name; }

class FileSizeLimit : public testing::TestWithParam<LimitCase> {};

TEST_P(FileSizeLimit, AShortWriteFailsAndKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("MEMORY.TXT");
    const QByteArray oldFile = "3\r\nold history\r\n";
    writeFileBytes(path, oldFile);
    const QByteArray newValue = bytesOf(GetParam().size);

    const Child child = inChild([&](std::string& message) {
        std::signal(SIGXFSZ, SIG_IGN);  // a plain error instead of the signal
        // Soft and hard limit are both lowered, which an ordinary process cannot undo; this is one
        // reason for the child.
        const rlimit limit{4096, 4096};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 77;
        const FileStatus status = writeBytes(path, newValue);
        if (GetParam().fits) {
            message = status.error.toStdString();
            return status.ok() ? 0 : 1;
        }
        return requireFailure(status, path, message);
    });
    // Lowering one's own limit needs no privilege, so a refusal is a failure here and not a reason
    // to skip.
    ASSERT_NE(child.code, 77) << "setrlimit refused";
    ASSERT_EQ(child.code, 0) << child.message;
    EXPECT_EQ(readFileBytes(path), GetParam().fits ? newValue : oldFile);
    // Hidden files are listed too, so a temporary file left by the failed write would be seen.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"MEMORY.TXT"});
}

INSTANTIATE_TEST_SUITE_P(Table, FileSizeLimit,
                         testing::Values(LimitCase{"WellWithin", 1000, true}, LimitCase{"ExactlyTheLimit", 4096, true},
                                         LimitCase{"OneByteOver", 4097, false},
                                         LimitCase{"FarOver", 200000, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A really full file system: a small tmpfs mounted in a mount namespace of
// the child's own (as root, or in a user namespace where the system allows).
bool mountSmallTmpfs(const QString& folder, std::string& message) {
    if (::geteuid() == 0) {
        if (::unshare(CLONE_NEWNS) != 0) {
            message = "unshare(CLONE_NEWNS) refused";
            return false;
        }
    } else {
        // Read before unshare: in the new user namespace both ids show as the overflow id until
        // the maps are written.
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            message = "no user namespace";
            return false;
        }
        // The text goes out in a single write because the kernel accepts an id map only as one
        // write.
        auto write = [](const char* file, const std::string& text) {
            const int fd = ::open(file, O_WRONLY);
            if (fd < 0) return false;
            const bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
            ::close(fd);
            return ok;
        };
        // An unprivileged process may write gid_map only after setgroups has been denied, so this
        // must come first.
        write("/proc/self/setgroups", "deny");
        // With user id 1000 the text is "0 1000 1": id 0 inside stands for 1000 outside, for one
        // id. Being root inside is what allows the mount.
        if (!write("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !write("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
            message = "no id map";
            return false;
        }
    }
    // The mounts are made private first so that the tmpfs does not spread to the parent's
    // namespace.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k") != 0) {
        message = "mount refused";
        return false;
    }
    return true;
}

TEST(FullDisk, AFullFileSystemFailsTheWriteAndKeepsTheOldFile) {
    QTemporaryDir dir;
    // The mount is seen only in the child, so each check of the folder has to happen there; the
    // files vanish with the namespace when the child ends.
    const Child child = inChild([&](std::string& message) {
        if (!mountSmallTmpfs(dir.path(), message)) return 77;
        const QString path = QDir(dir.path()).filePath("calc.txt");
        const QByteArray oldFile = bytesOf(40000);
        if (!writeBytes(path, oldFile).ok()) {
            message = "the first file did not fit";
            return 1;
        }
        // Old and new together do not fit in 64 KiB.
        const QStringList lines(4000, QStringLiteral("1.234.567,89"));
        // Each line is 12 characters and a CR LF, so 4000 lines make 56000 bytes. With the old
        // 40000 that is 96000, well over the 65536 available.
        const int code = requireFailure(writeLines(path, lines), path, message);
        if (code != 0) return code;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly) || f.readAll() != oldFile) {
            message = "the old file changed";
            return 1;
        }
        if (QDir(dir.path()).entryList(QDir::Files | QDir::Hidden) != QStringList{"calc.txt"}) {
            message = "a temporary file was left";
            return 1;
        }
        // Room for a smaller file: the space of the failed write came back.
        const FileStatus status = writeLines(path, lines.mid(0, 1000));
        // 1000 lines make 14000 bytes, which fit beside the old 40000 only if the failed write
        // gave its space back.
        if (!status.ok()) {
            message = "a write that fits failed: " + status.error.toStdString();
            return 1;
        }
        return 0;
    });
    if (child.code == 77) GTEST_SKIP() << "no small tmpfs here: " << child.message;
    EXPECT_EQ(child.code, 0) << child.message;
}

// A folder that takes no new file, holding a writable file: written in place.
TEST(ReadOnlyFolder, AWritableFileIsWrittenInPlace) {
    QTemporaryDir dir;
    const QString folder = dir.path();
    const QString path = QDir(folder).filePath("CONFIG.INI");
    writeFileBytes(path, "old\r\n");
    const uid_t nobody = 65534;
    if (::geteuid() == 0) {
        // Root writes anywhere: the child drops to an ordinary user.
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), nobody, nobody), 0);
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), nobody, nobody), 0);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    // The folder can be listed and entered but takes no new entries, while the file itself stays
    // writable for its owner.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);

    const QByteArray newValue = ",S.11\r\n50\r\n";
    const Child child = inChild([&](std::string& message) {
        // The group is changed first: once the user id is given up, the process may no longer
        // change its group.
        if (::geteuid() == 0 && (::setgid(nobody) != 0 || ::setuid(nobody) != 0)) return 77;
        const QString other = QDir(folder).filePath("LC.INI");
        // Proves that the folder really refuses new files; without this, the success below would
        // say nothing about writing in place.
        if (writeBytes(other, "EN\r\n").ok()) {
            message = "a new file was made in a read-only folder";
            return 1;
        }
        const FileStatus status = writeBytes(path, newValue);
        QFile written(path);
        if (!status.ok() || !written.open(QIODevice::ReadOnly) || written.readAll() != newValue) {
            message = "not written in place: " + status.error.toStdString();
            return 1;
        }
        // A failure in place says that the file may now be incomplete.
        std::signal(SIGXFSZ, SIG_IGN);
        // The 1000 bytes written next are cut off after 64, and in place there is no untouched old
        // file to fall back on. The parent finds those 64 bytes afterwards.
        const rlimit limit{64, 64};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 77;
        const int code = requireFailure(writeBytes(path, bytesOf(1000)), path, message);
        if (code == 0 && message.find("in place") == std::string::npos) return 1;
        return code;
    });
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    // The folder's write permission is restored just above, before a skip or a failed assertion
    // can leave the test, so that QTemporaryDir can delete the file inside.
    if (child.code == 77) GTEST_SKIP() << "cannot run as an ordinary user here";
    ASSERT_EQ(child.code, 0) << child.message;
    EXPECT_EQ(readFileBytes(path).size(), 64);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"CONFIG.INI"});
}

// A process killed while writing: whatever it left is gone after the next
// write of the same file.
TEST(StaleTemporaries, AKilledWriterLeavesNothingAfterTheNextWrite) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("MEMORY.TXT");
    writeFileBytes(path, "1\r\nold\r\n");
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // Forks by itself instead of using inChild, which waits for the child to end: this child must
    // stay alive until it is killed.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        QSaveFile file(path);
        // Unbuffered, so that the bytes have been passed to the system before the parent is told;
        // commit is never called.
        if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            file.write(bytesOf(10000));
        }
        // Tells the parent that the write is over. The child then sleeps with the file still open,
        // and SIGKILL gives QSaveFile no chance to clean up.
        if (::write(pipeFds[1], "w", 1) < 0) {}
        for (;;) ::pause();
    }
    char c;
    ASSERT_EQ(::read(pipeFds[0], &c, 1), 1);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    EXPECT_EQ(readFileBytes(path), QByteArray("1\r\nold\r\n"));
    // Whatever the killed writer left (nothing where the system offers
    // unnamed temporary files) is QSaveFile's name for this file.
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden)) {
        if (name == u"MEMORY.TXT") continue;
        // Ten characters of "MEMORY.TXT", a dot and six letters.
        EXPECT_EQ(name.size(), 17) << name.toStdString();
        // A fresh leftover could belong to a running writer and would be spared, so it is made old
        // before the next write.
        age(QDir(dir.path()).filePath(name));
    }
    ASSERT_TRUE(writeLines(path, {"2", "new"}).ok());
    EXPECT_EQ(readFileBytes(path), QByteArray("2\r\nnew\r\n"));
    const QStringList remaining = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    // One name in 32 is all one case and stays; any other is gone.
    for (const QString& name : remaining)
        EXPECT_TRUE(name == u"MEMORY.TXT" || !isStaleTemporaryName(name, "MEMORY.TXT")) << name.toStdString();
}

#endif  // Q_OS_LINUX

TEST(JoinLines, KeepsBytesAndEndsEachLine) {
    // The byte 0xFF passes through unchanged: this function joins raw bytes and converts nothing.
    EXPECT_EQ(joinLines({"a\xFF", "", "b"}), QByteArray("a\xFF\r\n\r\nb\r\n"));
    EXPECT_EQ(joinLines({}), QByteArray());
}

}  // namespace
}  // namespace numelio::platform
