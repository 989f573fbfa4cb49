// Files below a trusted folder, reached without following links: every kind
// of thing a hostile party could plant in the program's folders.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/confined_files.hpp"

using namespace numelio::platform;

#ifndef _WIN32  // links, pipes and second names as POSIX makes them
namespace {

// Creates the folders on the way first, since opening a file for writing doesn't create them.
void put(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The marker keeps a missing file apart from an empty one.
QByteArray get(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A trusted folder "root" with a regular file, and beside it an outside
// folder with a secret that links inside point at.
struct Fixture {
    // Must stay the first member: the two paths below are initialised from it, in order of
    // declaration. Its destructor removes the whole tree at the end of the test.
    QTemporaryDir top;
    QString root = top.filePath("root");
    QString outside = top.filePath("outside");
    // QFile::link takes the target first and the name of the new link second. The device behind
    // zero.css never reaches an end, so a read that followed that link without a limit wouldn't
    // finish.
    Fixture() {
        put(root + "/Publ/TMP/page.html", "page");
        put(outside + "/secret.txt", "secret");
        QFile::link(outside + "/secret.txt", root + "/Publ/TMP/link.html");
        QFile::link(outside, root + "/Publ/linked");
        QFile::link("/dev/zero", root + "/Publ/zero.css");
        ::mkfifo(QFile::encodeName(root + "/Publ/fifo.css").constData(), 0600);
        // A folder with a file's name, to show that the type is looked at and not the extension.
        QDir(root).mkpath("Publ/folder.html");
    }
};

}  // namespace
#endif

// The root is never created here, so the answers rest on the path text and need no existing files.
TEST(RelativeInside, NamesBelowTheFolderOnly) {
    const QString root = QStringLiteral("/w/root");
    struct Row {
        const char* path;
        const char* expected;  // nullptr: outside
    };
    // Dots are resolved before the comparison, so a path may leave the folder and come back:
    // "../root/help/x.html" is accepted. "/w/rootless" begins with the same letters as the root
    // but isn't below it, so the match must end at a separator. An empty path and "." name the
    // folder itself, not something below it.
    const Row rows[] = {
        {"Publ/TMP/a.png", "Publ/TMP/a.png"},
        {"Publ\\TMP\\a.png", "Publ/TMP/a.png"},
        {"./Publ/../help/x.html", "help/x.html"},
        {"/w/root/help/x.html", "help/x.html"},
        {"../root/help/x.html", "help/x.html"},
        {"../other/x.html", nullptr},
        {"/w/rootless/x.html", nullptr},
        {"/etc/passwd", nullptr},
        {"Publ/../..", nullptr},
        {"", nullptr},
        {".", nullptr},
    };
    for (const Row& row : rows) {
        const std::optional<QString> got = relativeInside(root, QString::fromLatin1(row.path));
        if (row.expected) {
            ASSERT_TRUE(got.has_value()) << row.path;
            EXPECT_EQ(*got, QString::fromLatin1(row.expected)) << row.path;
        } else {
            EXPECT_FALSE(got.has_value()) << row.path;
        }
    }
    // Joined from parts because a C string in the table would end at the NUL. System calls would
    // end there as well and see another name than the one checked.
    EXPECT_FALSE(relativeInside(root, QStringLiteral("a") + QChar(0) + "b").has_value());
}

#ifndef _WIN32
TEST(ReadInside, OnlyRegularFilesWithoutLinks) {
    Fixture f;
    struct Row {
        const char* name;
        ConfinedStatus status;
    };
    // Unlike relativeInside, readInside doesn't resolve dots or double separators: such names are
    // refused even where they would lead to a regular file. Refused covers links and malformed
    // ways, NotRegular an entry that is reached but is a pipe or a folder.
    const Row rows[] = {
        {"Publ/TMP/page.html", ConfinedStatus::Ok},
        {"Publ/TMP/none.html", ConfinedStatus::Missing},
        {"Publ/TMP/link.html", ConfinedStatus::Refused},       // a link to a file outside
        {"Publ/linked/secret.txt", ConfinedStatus::Refused},   // a linked folder on the way
        {"Publ/zero.css", ConfinedStatus::Refused},            // a link to a device
        {"Publ/fifo.css", ConfinedStatus::NotRegular},         // a pipe: never blocks
        {"Publ/folder.html", ConfinedStatus::NotRegular},
        {"Publ/TMP/../TMP/page.html", ConfinedStatus::Refused},
        {"Publ//TMP/page.html", ConfinedStatus::Refused},
        {"Publ/TMP/page.html/x", ConfinedStatus::Refused},      // a file used as a folder
        {"Publ/TMP/hard.html", ConfinedStatus::Refused},        // a second name of a file outside
    };
    // Made before the loop, which expects hard.html to exist; otherwise its row would give
    // Missing. A hard link is a regular file by type, so only its link count tells it apart.
    ASSERT_EQ(::link(QFile::encodeName(f.outside + "/secret.txt").constData(),
                     QFile::encodeName(f.root + "/Publ/TMP/hard.html").constData()),
              0);
    for (const Row& row : rows) {
        const ConfinedRead read = readInside(f.root, QString::fromLatin1(row.name), 1024);
        // The casts to int let a failure print the status as a number.
        EXPECT_EQ(int(read.status), int(row.status)) << row.name;
        if (row.status == ConfinedStatus::Ok) EXPECT_EQ(read.bytes, QByteArray("page"));
        else EXPECT_TRUE(read.bytes.isEmpty()) << row.name;
    }
    // The page has four bytes: a limit of 3 is exceeded, while a limit of 4 is still enough, so
    // the limit is inclusive.
    EXPECT_EQ(int(readInside(f.root, "Publ/TMP/page.html", 3).status), int(ConfinedStatus::TooLarge));
    EXPECT_EQ(int(readInside(f.root, "Publ/TMP/page.html", 4).status), int(ConfinedStatus::Ok));
    EXPECT_TRUE(regularFileInside(f.root, "Publ/TMP/page.html"));
    EXPECT_FALSE(regularFileInside(f.root, "Publ/TMP/link.html"));
    EXPECT_FALSE(regularFileInside(f.root, "Publ/fifo.css"));
}

TEST(ReplaceInside, WritesOnlyRegularOrMissingTargetsWithoutLinks) {
    Fixture f;
    EXPECT_TRUE(replaceInside(f.root, "Publ/TMP/page.html", "new").ok());
    EXPECT_EQ(get(f.root + "/Publ/TMP/page.html"), QByteArray("new"));
    EXPECT_TRUE(replaceInside(f.root, "Publ/TMP/fresh.html", "fresh").ok());
    EXPECT_EQ(get(f.root + "/Publ/TMP/fresh.html"), QByteArray("fresh"));
    // A missing file may be created, but a missing folder on the way isn't: "Publ/missing/x.html"
    // fails. "Publ/linked/new.txt" has no existing target and must fail because of its folder
    // alone.
    for (const char* refused : {"Publ/TMP/link.html", "Publ/linked/secret.txt", "Publ/linked/new.txt", "Publ/zero.css",
                                "Publ/fifo.css", "Publ/folder.html", "Publ/missing/x.html", "../outside/secret.txt"}) {
        EXPECT_FALSE(replaceInside(f.root, QString::fromLatin1(refused), "evil").ok()) << refused;
    }
    EXPECT_EQ(get(f.outside + "/secret.txt"), QByteArray("secret"));
    EXPECT_FALSE(QFile::exists(f.outside + "/new.txt"));
    // The link has to survive as a link; replacing it with a regular file would leave the outside
    // file whole and still be wrong. The listing below includes hidden entries, so that leftovers
    // with a leading dot show up, and its expected names are in sorted order.
    EXPECT_TRUE(QFileInfo(f.root + "/Publ/TMP/link.html").isSymLink());
    // No temporary file is left behind.
    EXPECT_EQ(QDir(f.root + "/Publ/TMP").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"fresh.html", "link.html", "page.html"}));
}

TEST(EmptyInside, EmptiesOnlyRegularFilesWithoutLinks) {
    Fixture f;
    EXPECT_TRUE(emptyInside(f.root, "Publ/TMP/page.html").ok());
    EXPECT_EQ(QFileInfo(f.root + "/Publ/TMP/page.html").size(), 0);
    // A missing file counts as already empty: the call succeeds and must not create it.
    EXPECT_TRUE(emptyInside(f.root, "Publ/TMP/none.html").ok());
    EXPECT_FALSE(QFile::exists(f.root + "/Publ/TMP/none.html"));
    EXPECT_FALSE(emptyInside(f.root, "Publ/TMP/link.html").ok());
    EXPECT_FALSE(emptyInside(f.root, "Publ/linked/secret.txt").ok());
    EXPECT_FALSE(emptyInside(f.root, "Publ/fifo.css").ok());
    // A second name of an outside file.
    ASSERT_EQ(::link(QFile::encodeName(f.outside + "/secret.txt").constData(),
                     QFile::encodeName(f.root + "/Publ/TMP/hard.html").constData()),
              0);
    // Both names share one content, so emptying this one would empty the file outside.
    EXPECT_FALSE(emptyInside(f.root, "Publ/TMP/hard.html").ok());
    EXPECT_EQ(get(f.outside + "/secret.txt"), QByteArray("secret"));
}
#endif
