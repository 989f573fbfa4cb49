// history_file_bench: MEMORY.TXT beyond a gigabyte, written and read back
// through the program's own history-file functions, with the times and the
// peak resident size. Not a test (it needs several gigabytes of memory and
// disk); run it by hand:
//
//   history_file_bench [--folder DIR] [--digits N] [--entries K] [--whole]
//
// Each entry is "N-digit number x itself = 2N-digit result" (4N characters),
// so the defaults (10^8 digits, 3 entries) make a file of about 1.2 GB.
// --whole also converts one text of 2^30 + 1 characters whole with
// encode1252 and decode1252 (about 5 GB of memory).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QString>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "calculator/history_file.hpp"
#include "platform/compact_text.hpp"
#include "platform/text_files.hpp"

namespace {

double peakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// n pseudo-random digits (no leading zero), one byte each as the history holds them.
numelio::platform::CompactText digits(qsizetype n, int seed) {
    QByteArray s(n, Qt::Uninitialized);
    std::uint64_t x = 0x9E3779B97F4A7C15ull * std::uint64_t(seed + 1);
    for (qsizetype i = 0; i < n; ++i) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        s[i] = char('0' + x % 10);
    }
    if (s[0] == '0') s[0] = '1';
    return numelio::platform::CompactText::fromWindows1252(std::move(s));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString folder = QDir::tempPath();
    qsizetype n = 100'000'000;
    int entries = 3;
    bool whole = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--folder" && i + 1 < argc) folder = QString::fromLocal8Bit(argv[++i]);
        else if (a == "--digits" && i + 1 < argc) n = qsizetype(std::stoll(argv[++i]));
        else if (a == "--entries" && i + 1 < argc) entries = std::stoi(argv[++i]);
        else if (a == "--whole") whole = true;
        else {
            std::fprintf(stderr, "usage: history_file_bench [--folder DIR] [--digits N] [--entries K] [--whole]\n");
            return 2;
        }
    }
    using namespace numelio;
    const QString path = QDir(folder).filePath("MEMORY.TXT");

    // Entries share their number texts, so the history in memory costs only
    // one operand and one result.
    const platform::CompactText operand = digits(n, 1);
    const platform::CompactText result = digits(2 * n, 2);
    calculator::MemoryContent history;
    history.count = entries;
    for (int e = entries; e >= 1; --e)
        history.lines << QStringLiteral("Number: %1").arg(e) << operand << QStringLiteral("\u00D7") << operand
                       << QStringLiteral("=") << result << QString(72, u'=');
    qint64 characters = 0;
    for (const platform::CompactText& l : history.lines) characters += l.size() + 2;
    std::printf("history: %d entries of %lld digits, %lld characters with line ends\n", entries,
                static_cast<long long>(n), static_cast<long long>(characters));

    QElapsedTimer t;
    t.start();
    platform::FileStatus status = calculator::WriteMemoryFile(path, history);
    const qint64 writeMs = t.elapsed();
    if (!status.ok()) {
        std::printf("write FAILED: %s\n", qPrintable(status.error));
        return 1;
    }
    const qint64 size = QFileInfo(path).size();
    const qint64 expected = characters + QString::number(entries).size() + 2;
    std::printf("write: %lld ms, file %lld bytes (%s), %.0f MB/s, peak RSS %.0f MiB\n",
                static_cast<long long>(writeMs), static_cast<long long>(size),
                size == expected ? "every character" : "WRONG SIZE", double(size) / 1e3 / double(writeMs + 1),
                peakResidentMiB());

    t.restart();
    calculator::MemoryContent read;
    status = calculator::ReadMemoryFile(path, read);
    const qint64 readMs = t.elapsed();
    if (!status.ok()) {
        std::printf("read FAILED: %s\n", qPrintable(status.error));
        return 1;
    }
    const bool same = read == history;
    std::printf("read: %lld ms, %lld lines, %s, %.0f MB/s, peak RSS %.0f MiB\n", static_cast<long long>(readMs),
                static_cast<long long>(read.lines.size()), same ? "equal to what was written" : "DIFFERENT",
                double(size) / 1e3 / double(readMs + 1), peakResidentMiB());
    read = {};
    QFile::remove(path);
    if (size != expected || !same) return 1;

    if (whole) {
        // The sizes where Qt's converter gave nothing: one text past 2^30
        // characters, converted whole both ways.
        const qsizetype count = (qsizetype(1) << 30) + 1;
        QString text(count, u'5');
        text[count - 1] = QChar(0x00F7);
        t.restart();
        bool ok = false;
        const QByteArray bytes = platform::encode1252(text, &ok);
        const qint64 encodeMs = t.elapsed();
        t.restart();
        const bool back = platform::decode1252(bytes) == text;
        std::printf("whole text of %lld characters: encode %lld ms (%lld bytes, %s), decode %lld ms (%s), "
                    "peak RSS %.0f MiB\n",
                    static_cast<long long>(count), static_cast<long long>(encodeMs),
                    static_cast<long long>(bytes.size()), ok ? "ok" : "FAILED", static_cast<long long>(t.elapsed()),
                    back ? "same text" : "DIFFERENT", peakResidentMiB());
        if (!ok || bytes.size() != count || !back) return 1;
    }
    return 0;
}
