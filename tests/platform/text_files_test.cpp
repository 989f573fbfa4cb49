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

// Readable failure messages for texts and lists of texts.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace numelio::platform {
namespace {

QByteArray lerBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "<unreadable>";
    return f.readAll();
}

void gravarBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

struct CasoDivisao {
    const char* nome;
    QByteArray bytes;
    QList<QByteArray> linhas;
};

void PrintTo(const CasoDivisao& caso, std::ostream* os) { *os << caso.nome; }

class SplitLines : public testing::TestWithParam<CasoDivisao> {};

TEST_P(SplitLines, AcceptsEveryLineEnd) {
    EXPECT_EQ(splitLines(GetParam().bytes), GetParam().linhas);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SplitLines,
    testing::Values(
        CasoDivisao{"Empty", "", {}},
        CasoDivisao{"OneLineNoEnd", "abc", {"abc"}},
        CasoDivisao{"CrLf", "a\r\nb\r\n", {"a", "b"}},
        CasoDivisao{"LfOnly", "a\nb\n", {"a", "b"}},
        CasoDivisao{"CrOnly", "a\rb\r", {"a", "b"}},
        CasoDivisao{"MixedEnds", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        CasoDivisao{"LfCrIsTwoEnds", "a\n\rb", {"a", "", "b"}},
        CasoDivisao{"EmptyLinesKept", "\r\n\r\nx\r\n\r\n", {"", "", "x", ""}},
        CasoDivisao{"OnlyAnEnd", "\r\n", {""}},
        CasoDivisao{"CrAtVeryEnd", "a\r", {"a"}}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(Windows1252, EveryByteDecodesAndEncodesBack) {
    QByteArray todos;
    for (int b = 0; b < 256; ++b) todos.append(char(b));
    bool okDecode = false, okEncode = false;
    const QString texto = decode1252(todos, &okDecode);
    ASSERT_TRUE(okDecode);
    ASSERT_EQ(texto.size(), 256);
    EXPECT_EQ(encode1252(texto, &okEncode), todos);
    EXPECT_TRUE(okEncode);
}

TEST(Windows1252, HistoryCharactersAreSingleBytes) {
    // ×, ÷, the macron of "V¯" and the euro sign (0x80, where Latin-1 differs).
    EXPECT_EQ(encode1252(QStringLiteral("\u00D7\u00F7V\u00AF\u20AC")), QByteArray("\xD7\xF7V\xAF\x80"));
    EXPECT_EQ(decode1252(QByteArray("\x80\x9F")), QStringLiteral("\u20AC\u0178"));
}

TEST(Windows1252, CharacterOutsideTheCodePageIsReported) {
    bool ok = true;
    encode1252(QStringLiteral("a\u4E2Db"), &ok);
    EXPECT_FALSE(ok);
}

TEST(Local8Bit, RoundTripsAPath) {
    const QString caminho = QStringLiteral("/dados/cálculos");
    bool ok = false;
    const QByteArray bytes = encodeLocal8Bit(caminho, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(decodeLocal8Bit(bytes), caminho);
}

TEST(WriteLines, EndsEveryLineWithCrLfInWindows1252) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("a.txt");
    const FileStatus status = writeLines(path, {QStringLiteral("V\u00AF"), QString(), QStringLiteral("7 \u00F7 2")});
    ASSERT_TRUE(status.ok()) << status.error.toStdString();
    EXPECT_EQ(lerBytes(path), QByteArray("V\xAF\r\n\r\n7 \xF7 2\r\n"));
}

TEST(WriteLines, NoLinesGivesAnEmptyFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.txt");
    gravarBytes(path, "old\r\n");
    ASSERT_TRUE(writeLines(path, {}).ok());
    EXPECT_EQ(lerBytes(path), QByteArray());
}

TEST(ReadLines, GivesBackWhatWasWritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.txt");
    const QStringList linhas{QStringLiteral("Number: 1"), QStringLiteral("1,5"), QStringLiteral("\u00D7"),
                             QString(), QStringLiteral("\u20AC \\ {x}")};
    ASSERT_TRUE(writeLines(path, linhas).ok());
    QStringList lidas;
    ASSERT_TRUE(readLines(path, lidas).ok());
    EXPECT_EQ(lidas, linhas);
}

TEST(ReadLines, AcceptsLfAndCrFiles) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.txt");
    gravarBytes(path, "2\n\xD7\r3");
    QStringList lidas;
    ASSERT_TRUE(readLines(path, lidas).ok());
    EXPECT_EQ(lidas, (QStringList{"2", QStringLiteral("\u00D7"), "3"}));
}

// Failures are reported with the file's name, and the old content stays whole.
TEST(FileFailures, AreReportedAndLeaveTheOldFileWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.txt");
    gravarBytes(path, "old content\r\n");

    FileStatus s = writeLines(path, {QStringLiteral("fine"), QStringLiteral("\u4E2D")});
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(s.error.contains("keep.txt")) << s.error.toStdString();
    EXPECT_TRUE(s.error.contains("Line 2")) << s.error.toStdString();
    EXPECT_EQ(lerBytes(path), QByteArray("old content\r\n"));

    s = writeLines(path, {QStringLiteral("two\nlines")});
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(lerBytes(path), QByteArray("old content\r\n"));

    s = writeLines(dir.filePath("missing/folder.txt"), {QStringLiteral("x")});
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(s.error.contains("does not exist")) << s.error.toStdString();

    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    s = writeBytes(dir.filePath("sub"), "x");
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(QFileInfo(dir.filePath("sub")).isDir());

    QStringList linhas{"stale"};
    s = readLines(dir.filePath("absent.txt"), linhas);
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(linhas.isEmpty());
    QList<QByteArray> brutas{"stale"};
    s = readRawLines(dir.filePath("sub"), brutas);
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(brutas.isEmpty());
}

// An editor's UTF-8 byte order mark is not part of the first line; anywhere
// else the bytes are text like any other.
struct CasoMarca {
    const char* nome;
    QByteArray bytes;
    QList<QByteArray> linhas;
};

void PrintTo(const CasoMarca& caso, std::ostream* os) { *os << caso.nome; }

class ByteOrderMark : public testing::TestWithParam<CasoMarca> {};

TEST_P(ByteOrderMark, IsSkippedOnlyAtTheStart) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Topics.INI");
    gravarBytes(path, GetParam().bytes);
    QList<QByteArray> brutas;
    ASSERT_TRUE(readRawLines(path, brutas).ok());
    EXPECT_EQ(brutas, GetParam().linhas);
    QStringList linhas;
    ASSERT_TRUE(readLines(path, linhas).ok());
    QStringList esperadas;
    for (const QByteArray& l : GetParam().linhas) esperadas << decode1252(l);
    EXPECT_EQ(linhas, esperadas);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ByteOrderMark,
    testing::Values(CasoMarca{"MarkOnly", "\xEF\xBB\xBF", {}},
                    CasoMarca{"MarkThenLines", "\xEF\xBB\xBF" "EN\r\nBR\r\n", {"EN", "BR"}},
                    CasoMarca{"MarkThenEmptyLine", "\xEF\xBB\xBF\r\nx", {"", "x"}},
                    CasoMarca{"MarkOnSecondLineKept", "a\r\n\xEF\xBB\xBF" "b", {"a", "\xEF\xBB\xBF" "b"}},
                    CasoMarca{"PartOfAMarkKept", "\xEF\xBB" "a", {"\xEF\xBB" "a"}},
                    CasoMarca{"OnlyOneMarkSkipped", "\xEF\xBB\xBF\xEF\xBB\xBF" "a", {"\xEF\xBB\xBF" "a"}}),
    [](const auto& info) { return std::string(info.param.nome); });

// QSaveFile's temporary names: the file's name, ".", six random letters.
struct CasoTemporario {
    const char* nome;
    QString candidato;
    bool temporario;
};

void PrintTo(const CasoTemporario& caso, std::ostream* os) { *os << caso.nome; }

class StaleTemporaryName : public testing::TestWithParam<CasoTemporario> {};

TEST_P(StaleTemporaryName, OnlySaveFileNamesOfThisFile) {
    EXPECT_EQ(isStaleTemporaryName(GetParam().candidato, QStringLiteral("MEMORY.TXT")), GetParam().temporario);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StaleTemporaryName,
    testing::Values(CasoTemporario{"MixedCase", "MEMORY.TXT.AbCdEf", true},
                    CasoTemporario{"OneUpperFiveLower", "MEMORY.TXT.Qwerty", true},
                    CasoTemporario{"TheFileItself", "MEMORY.TXT", false},
                    CasoTemporario{"AUsersBackup", "MEMORY.TXT.backup", false},
                    CasoTemporario{"AllUpperCase", "MEMORY.TXT.BEFORE", false},
                    CasoTemporario{"FiveLetters", "MEMORY.TXT.AbCdE", false},
                    CasoTemporario{"SevenLetters", "MEMORY.TXT.AbCdEfG", false},
                    CasoTemporario{"ADigit", "MEMORY.TXT.AbCdE1", false},
                    CasoTemporario{"NoDot", "MEMORY.TXTxAbCdEf", false},
                    CasoTemporario{"AnotherFile", "MEMORY.TXU.AbCdEf", false},
                    CasoTemporario{"OtherCaseOfTheName", "memory.txt.AbCdEf", false},
                    CasoTemporario{"NonAsciiLetter", QStringLiteral("MEMORY.TXT.Ab\u00C7dEf"), false}),
    [](const auto& info) { return std::string(info.param.nome); });

// The names Qt really gives (QTemporaryFile and QSaveFile share the naming):
// each is the file's name, ".", six letters; those that mix cases are taken.
TEST(StaleTemporaryName, MatchesQtsOwnTemporaryNames) {
    QTemporaryDir dir;
    const QString alvo = dir.filePath("calc.txt");
    int misturados = 0;
    for (int i = 0; i < 40; ++i) {
        QTemporaryFile temporario(alvo);
        ASSERT_TRUE(temporario.open());
        const QString nome = QFileInfo(temporario.fileName()).fileName();
        ASSERT_EQ(nome.size(), 15) << nome.toStdString();
        ASSERT_TRUE(nome.startsWith("calc.txt.")) << nome.toStdString();
        const QString sufixo = nome.mid(9);
        const bool umaCaixa = sufixo == sufixo.toUpper() || sufixo == sufixo.toLower();
        EXPECT_EQ(isStaleTemporaryName(nome, "calc.txt"), !umaCaixa) << nome.toStdString();
        misturados += umaCaixa ? 0 : 1;
    }
    EXPECT_GT(misturados, 20);
}

void envelhecer(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
}

TEST(StaleTemporaries, TheNextWriteOfTheFileRemovesThem) {
    QTemporaryDir dir;
    const QDir pasta(dir.path());
    const QStringList velhos{"MEMORY.TXT.AbCdEf", "MEMORY.TXT.backup", "MEMORY.TXT.AbCdE1", "OTHER.TXT.AbCdEf",
                             "MEMORY.TXT.AbCdEfG"};
    for (const QString& nome : velhos) {
        gravarBytes(pasta.filePath(nome), "partial");
        envelhecer(pasta.filePath(nome));
    }
    // Another Numelio may be writing this one now.
    gravarBytes(pasta.filePath("MEMORY.TXT.XyZwVu"), "partial");

    ASSERT_TRUE(writeLines(pasta.filePath("MEMORY.TXT"), {"1"}).ok());
    QStringList restantes = pasta.entryList(QDir::Files | QDir::Hidden);
    restantes.sort();
    EXPECT_EQ(restantes,
              (QStringList{"MEMORY.TXT", "MEMORY.TXT.AbCdE1", "MEMORY.TXT.AbCdEfG", "MEMORY.TXT.XyZwVu",
                           "MEMORY.TXT.backup", "OTHER.TXT.AbCdEf"}));
    EXPECT_EQ(lerBytes(pasta.filePath("MEMORY.TXT")), QByteArray("1\r\n"));
}

#ifdef Q_OS_LINUX

// Runs `corpo` in a child process, so that a file size limit, a mount or a
// change of user stays there. The child answers 0 (passed), 77 (cannot run
// here) or anything else with a message.
struct Filho {
    int codigo = -1;
    std::string mensagem;
};

Filho emFilho(const std::function<int(std::string&)>& corpo) {
    int canal[2];
    if (::pipe(canal) != 0) return {-1, "no pipe"};
    const pid_t pid = ::fork();
    if (pid < 0) return {-1, "no fork"};
    if (pid == 0) {
        ::close(canal[0]);
        std::string mensagem;
        const int codigo = corpo(mensagem);
        if (!mensagem.empty() && ::write(canal[1], mensagem.data(), mensagem.size()) < 0) {}
        ::_exit(codigo);
    }
    ::close(canal[1]);
    Filho filho;
    char buffer[512];
    ssize_t n;
    while ((n = ::read(canal[0], buffer, sizeof buffer)) > 0) filho.mensagem.append(buffer, std::size_t(n));
    ::close(canal[0]);
    int estado = 0;
    ::waitpid(pid, &estado, 0);
    filho.codigo = WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado);
    return filho;
}

// A write that fails must report it with the file's name.
int exigirFalha(const FileStatus& status, const QString& path, std::string& mensagem) {
    if (status.ok()) {
        mensagem = "the write was reported as done";
        return 1;
    }
    if (!status.error.contains(QFileInfo(path).fileName())) {
        mensagem = "message without the file's name: " + status.error.toStdString();
        return 1;
    }
    mensagem = status.error.toStdString();
    return 0;
}

QByteArray bytesDe(qsizetype n) {
    QByteArray b(n, 'x');
    for (qsizetype i = 0; i < n; i += 64) b[i] = char('0' + (i / 64) % 10);
    return b;
}

// A file size limit stands for a full disk: the system writes part of the
// data, then refuses the rest. Limit 4096 bytes.
struct CasoLimite {
    const char* nome;
    qsizetype tamanho;  // bytes written
    bool cabe;
};

void PrintTo(const CasoLimite& caso, std::ostream* os) { *os << caso.nome; }

class FileSizeLimit : public testing::TestWithParam<CasoLimite> {};

TEST_P(FileSizeLimit, AShortWriteFailsAndKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("MEMORY.TXT");
    const QByteArray antigo = "3\r\nold history\r\n";
    gravarBytes(path, antigo);
    const QByteArray novo = bytesDe(GetParam().tamanho);

    const Filho filho = emFilho([&](std::string& mensagem) {
        std::signal(SIGXFSZ, SIG_IGN);  // a plain error instead of the signal
        const rlimit limite{4096, 4096};
        if (::setrlimit(RLIMIT_FSIZE, &limite) != 0) return 77;
        const FileStatus status = writeBytes(path, novo);
        if (GetParam().cabe) {
            mensagem = status.error.toStdString();
            return status.ok() ? 0 : 1;
        }
        return exigirFalha(status, path, mensagem);
    });
    ASSERT_NE(filho.codigo, 77) << "setrlimit refused";
    ASSERT_EQ(filho.codigo, 0) << filho.mensagem;
    EXPECT_EQ(lerBytes(path), GetParam().cabe ? novo : antigo);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"MEMORY.TXT"});
}

INSTANTIATE_TEST_SUITE_P(Table, FileSizeLimit,
                         testing::Values(CasoLimite{"WellWithin", 1000, true}, CasoLimite{"ExactlyTheLimit", 4096, true},
                                         CasoLimite{"OneByteOver", 4097, false},
                                         CasoLimite{"FarOver", 200000, false}),
                         [](const auto& info) { return std::string(info.param.nome); });

// A really full file system: a small tmpfs mounted in a mount namespace of
// the child's own (as root, or in a user namespace where the system allows).
bool montarTmpfsPequeno(const QString& pasta, std::string& mensagem) {
    if (::geteuid() == 0) {
        if (::unshare(CLONE_NEWNS) != 0) {
            mensagem = "unshare(CLONE_NEWNS) refused";
            return false;
        }
    } else {
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            mensagem = "no user namespace";
            return false;
        }
        auto escrever = [](const char* arquivo, const std::string& texto) {
            const int fd = ::open(arquivo, O_WRONLY);
            if (fd < 0) return false;
            const bool ok = ::write(fd, texto.data(), texto.size()) == ssize_t(texto.size());
            ::close(fd);
            return ok;
        };
        escrever("/proc/self/setgroups", "deny");
        if (!escrever("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !escrever("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
            mensagem = "no id map";
            return false;
        }
    }
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", QFile::encodeName(pasta).constData(), "tmpfs", 0, "size=64k") != 0) {
        mensagem = "mount refused";
        return false;
    }
    return true;
}

TEST(FullDisk, AFullFileSystemFailsTheWriteAndKeepsTheOldFile) {
    QTemporaryDir dir;
    const Filho filho = emFilho([&](std::string& mensagem) {
        if (!montarTmpfsPequeno(dir.path(), mensagem)) return 77;
        const QString path = QDir(dir.path()).filePath("calc.txt");
        const QByteArray antigo = bytesDe(40000);
        if (!writeBytes(path, antigo).ok()) {
            mensagem = "the first file did not fit";
            return 1;
        }
        // Old and new together do not fit in 64 KiB.
        const QStringList linhas(4000, QStringLiteral("1.234.567,89"));
        const int codigo = exigirFalha(writeLines(path, linhas), path, mensagem);
        if (codigo != 0) return codigo;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly) || f.readAll() != antigo) {
            mensagem = "the old file changed";
            return 1;
        }
        if (QDir(dir.path()).entryList(QDir::Files | QDir::Hidden) != QStringList{"calc.txt"}) {
            mensagem = "a temporary file was left";
            return 1;
        }
        // Room for a smaller file: the space of the failed write came back.
        const FileStatus status = writeLines(path, linhas.mid(0, 1000));
        if (!status.ok()) {
            mensagem = "a write that fits failed: " + status.error.toStdString();
            return 1;
        }
        return 0;
    });
    if (filho.codigo == 77) GTEST_SKIP() << "no small tmpfs here: " << filho.mensagem;
    EXPECT_EQ(filho.codigo, 0) << filho.mensagem;
}

// A folder that takes no new file, holding a writable file: written in place.
TEST(ReadOnlyFolder, AWritableFileIsWrittenInPlace) {
    QTemporaryDir dir;
    const QString pasta = dir.path();
    const QString path = QDir(pasta).filePath("CONFIG.INI");
    gravarBytes(path, "old\r\n");
    const uid_t ninguem = 65534;
    if (::geteuid() == 0) {
        // Root writes anywhere: the child drops to an ordinary user.
        ASSERT_EQ(::chown(QFile::encodeName(pasta).constData(), ninguem, ninguem), 0);
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), ninguem, ninguem), 0);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(pasta).constData(), 0555), 0);

    const QByteArray novo = ",S.11\r\n50\r\n";
    const Filho filho = emFilho([&](std::string& mensagem) {
        if (::geteuid() == 0 && (::setgid(ninguem) != 0 || ::setuid(ninguem) != 0)) return 77;
        const QString outro = QDir(pasta).filePath("LC.INI");
        if (writeBytes(outro, "EN\r\n").ok()) {
            mensagem = "a new file was made in a read-only folder";
            return 1;
        }
        const FileStatus status = writeBytes(path, novo);
        QFile escrito(path);
        if (!status.ok() || !escrito.open(QIODevice::ReadOnly) || escrito.readAll() != novo) {
            mensagem = "not written in place: " + status.error.toStdString();
            return 1;
        }
        // A failure in place says that the file may now be incomplete.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limite{64, 64};
        if (::setrlimit(RLIMIT_FSIZE, &limite) != 0) return 77;
        const int codigo = exigirFalha(writeBytes(path, bytesDe(1000)), path, mensagem);
        if (codigo == 0 && mensagem.find("in place") == std::string::npos) return 1;
        return codigo;
    });
    ::chmod(QFile::encodeName(pasta).constData(), 0755);
    if (filho.codigo == 77) GTEST_SKIP() << "cannot run as an ordinary user here";
    ASSERT_EQ(filho.codigo, 0) << filho.mensagem;
    EXPECT_EQ(lerBytes(path).size(), 64);
    EXPECT_EQ(QDir(pasta).entryList(QDir::Files | QDir::Hidden), QStringList{"CONFIG.INI"});
}

// A process killed while writing: whatever it left is gone after the next
// write of the same file.
TEST(StaleTemporaries, AKilledWriterLeavesNothingAfterTheNextWrite) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("MEMORY.TXT");
    gravarBytes(path, "1\r\nold\r\n");
    int canal[2];
    ASSERT_EQ(::pipe(canal), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        QSaveFile arquivo(path);
        if (arquivo.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            arquivo.write(bytesDe(10000));
        }
        if (::write(canal[1], "w", 1) < 0) {}
        for (;;) ::pause();
    }
    char c;
    ASSERT_EQ(::read(canal[0], &c, 1), 1);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ::close(canal[0]);
    ::close(canal[1]);
    EXPECT_EQ(lerBytes(path), QByteArray("1\r\nold\r\n"));
    // Whatever the killed writer left (nothing where the system offers
    // unnamed temporary files) is QSaveFile's name for this file.
    for (const QString& nome : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden)) {
        if (nome == u"MEMORY.TXT") continue;
        EXPECT_EQ(nome.size(), 17) << nome.toStdString();
        envelhecer(QDir(dir.path()).filePath(nome));
    }
    ASSERT_TRUE(writeLines(path, {"2", "new"}).ok());
    EXPECT_EQ(lerBytes(path), QByteArray("2\r\nnew\r\n"));
    const QStringList restantes = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    // One name in 32 is all one case and stays; any other is gone.
    for (const QString& nome : restantes)
        EXPECT_TRUE(nome == u"MEMORY.TXT" || !isStaleTemporaryName(nome, "MEMORY.TXT")) << nome.toStdString();
}

#endif  // Q_OS_LINUX

TEST(JoinLines, KeepsBytesAndEndsEachLine) {
    EXPECT_EQ(joinLines({"a\xFF", "", "b"}), QByteArray("a\xFF\r\n\r\nb\r\n"));
    EXPECT_EQ(joinLines({}), QByteArray());
}

}  // namespace
}  // namespace numelio::platform
