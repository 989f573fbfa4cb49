// The main window's saves when the disk fills up part way: MEMORY.TXT at close
// and the three exports. A file size limit on this process stands for the full
// disk (the system writes part of the data, then refuses the rest). Each save
// must show the error in a message box, naming the file, and leave the old file
// whole with no temporary file beside it.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include <csignal>
#include <sys/resource.h>

#include "localisation/main_texts.hpp"
#include "settings/settings_record.hpp"
#include "shell/tform1.hpp"
#include "tests/support/modal_answerer.hpp"

using numelio::shell::TForm1;
using numelio::testing::clickButton;
using numelio::testing::ModalAnswerer;
using numelio::testing::saveAs;
using numelio::testing::SeenModal;

namespace {

QByteArray readBytes(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool writeBytes(const QString& caminho, const QByteArray& bytes) {
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file size limit for this process while it lives (the soft limit only, so
// that it can be lifted again).
class LimiteDeArquivo {
public:
    explicit LimiteDeArquivo(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &antes_);
        rlimit novo = antes_;
        novo.rlim_cur = bytes;
        ativo_ = ::setrlimit(RLIMIT_FSIZE, &novo) == 0;
    }
    ~LimiteDeArquivo() { ::setrlimit(RLIMIT_FSIZE, &antes_); }
    bool ativo() const { return ativo_; }

private:
    rlimit antes_{};
    bool ativo_ = false;
};

constexpr rlim_t Limite = 4096;

}  // namespace

class TForm1FullDiskTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QApplication::setQuitOnLastWindowClosed(false);
        // Past the limit the system refuses the write instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
    }
    void init() {
        numelio::settings::Configuracao() = numelio::settings::TConfiguracao{};
        pasta = std::make_unique<QTemporaryDir>();
        QVERIFY(pasta->isValid());
        QVERIFY(QDir::setCurrent(pasta->path()));
    }
    void cleanup() {
        form.reset();
        QDir::setCurrent(pastaOriginal);
        pasta.reset();
        numelio::settings::Configuracao() = numelio::settings::TConfiguracao{};
    }

    void memoryAtClose();
    void exportDocument_data();
    void exportDocument();

private:
    // A window whose history has passed the limit: a product of a number of
    // 3000 digits, pasted into the entry.
    void openWithBigHistory();
    QAction* action(const char* nome) const {
        auto* a = form->findChild<QAction*>(QLatin1String(nome));
        if (!a)
            qFatal("no action %s", nome);
        return a;
    }
    QStringList files() const {
        QStringList l = QDir::current().entryList(QDir::Files | QDir::Hidden);
        l.sort();
        return l;
    }

    std::unique_ptr<TForm1> form;
    const QString pastaOriginal = QDir::currentPath();
    std::unique_ptr<QTemporaryDir> pasta;
};

void TForm1FullDiskTest::openWithBigHistory() {
    // The settings of the test stand, whatever the window reads at start-up.
    const numelio::settings::TConfiguracao registro = numelio::settings::Configuracao();
    form = std::make_unique<TForm1>();
    form->show();
    numelio::settings::Configuracao() = registro;
    // The splash presentation ends (its timer driven here), then the stored
    // history is loaded.
    form->findChild<QTimer*>(QStringLiteral("Timer_Ini_Publ"))->stop();
    auto* apresentacao = form->findChild<QTimer*>(QStringLiteral("Timer_Fim_Apresentacao"));
    for (int i = 0; i < 11 && apresentacao->isActive(); ++i) {
        QTimerEvent evento(apresentacao->timerId());
        QCoreApplication::sendEvent(apresentacao, &evento);
    }
    QVERIFY(!apresentacao->isActive());
    auto* carga = form->findChild<QTimer*>(QStringLiteral("Timer_CarregarMemoria"));
    QVERIFY(carga);
    QTRY_VERIFY_WITH_TIMEOUT(!carga->isActive(), 5000);

    QGuiApplication::clipboard()->setText(QString(3000, u'7'));
    action("MI_Colar")->trigger();
    for (const char* tecla : {"SpButton_OpMultiplicar", "SpButton_02", "SpButton_Igual"})
        QTest::mouseClick(form->findChild<QToolButton*>(QLatin1String(tecla)), Qt::LeftButton);
    QVERIFY(!form->findChild<QLabel*>(QStringLiteral("Label_MostrarCalculoAnterior"))->text().startsWith(u'0'));
}

void TForm1FullDiskTest::memoryAtClose() {
    numelio::settings::Configuracao().SalvarCalcAnterior = 0;
    const QByteArray antigo = "1\r\nNumber: 1\r\n2,0\r\n+\r\n3,0\r\n=\r\n5,0\r\n";
    QVERIFY(writeBytes(QStringLiteral("MEMORY.TXT"), antigo));
    openWithBigHistory();

    // The user is asked, the file and the reason named; a question left
    // without an answer keeps the window open.
    {
        ModalAnswerer respondedor({clickButton(QMessageBox::Ok)});
        {
            LimiteDeArquivo limite(Limite);
            QVERIFY(limite.ativo());
            action("MM_fechar")->trigger();
        }
        QVERIFY(form->isVisible());
        QCOMPARE(respondedor.seen.size(), 1);
        const SeenModal& erro = respondedor.seen[0];
        QCOMPARE(erro.className, QStringLiteral("QMessageBox"));
        QCOMPARE(erro.title, form->windowTitle());
        QCOMPARE(erro.icon, QMessageBox::Warning);
        QVERIFY2(erro.text.contains(QStringLiteral("MEMORY.TXT")), qPrintable(erro.text));
        QCOMPARE(readBytes(QStringLiteral("MEMORY.TXT")), antigo);
        QCOMPARE(files(), QStringList{QStringLiteral("MEMORY.TXT")});
    }
    // Closing without saving, by the user's choice.
    {
        ModalAnswerer respondedor({clickButton(QMessageBox::Discard)});
        {
            LimiteDeArquivo limite(Limite);
            action("MM_fechar")->trigger();
        }
        QCOMPARE(respondedor.seen.size(), 1);
        QVERIFY(!form->isVisible());
        QCOMPARE(readBytes(QStringLiteral("MEMORY.TXT")), antigo);
        QCOMPARE(files(), QStringList{QStringLiteral("MEMORY.TXT")});
    }

    // With room again, the next close saves the whole history.
    form->show();
    {
        ModalAnswerer nenhum;
        action("MM_fechar")->trigger();
        QCOMPARE(nenhum.seen.size(), 0);
    }
    const QByteArray salvo = readBytes(QStringLiteral("MEMORY.TXT"));
    QVERIFY(salvo.startsWith("2\r\nNumber: 2\r\n"));
    QVERIFY(salvo.size() > qsizetype(Limite));
}

void TForm1FullDiskTest::exportDocument_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QStringList>("antigos");  // files there before, each kept whole
    QTest::addColumn<QString>("nomeNoErro");   // the file the message names

    QTest::newRow("TXT") << "MI_SalvarTXT" << "calc.txt" << QStringList{"calc.txt"} << "calc.txt";
    QTest::newRow("RTF") << "MI_SalvarRTF" << "calc.rtf" << QStringList{"calc.rtf"} << "calc.rtf";
    // The logo bitmap is written first and does not fit.
    QTest::newRow("HTML") << "MI_SalvarHTML" << "calc.html" << QStringList{"calc.bmp", "calc.html"} << "calc.bmp";
}

void TForm1FullDiskTest::exportDocument() {
    QFETCH(QString, item);
    QFETCH(QString, nome);
    QFETCH(QStringList, antigos);
    QFETCH(QString, nomeNoErro);

    for (const QString& arquivo : antigos)
        QVERIFY(writeBytes(arquivo, "old " + arquivo.toLatin1() + "\r\n"));
    openWithBigHistory();

    ModalAnswerer respondedor({saveAs(QDir::current().filePath(nome)), clickButton(QMessageBox::Ok)});
    {
        LimiteDeArquivo limite(Limite);
        QVERIFY(limite.ativo());
        action(qPrintable(item))->trigger();
    }
    QCOMPARE(respondedor.seen.size(), 2);
    QCOMPARE(respondedor.seen[0].className, QStringLiteral("QFileDialog"));
    const SeenModal& erro = respondedor.seen[1];
    QCOMPARE(erro.className, QStringLiteral("QMessageBox"));
    QCOMPARE(erro.icon, QMessageBox::Critical);
    QVERIFY(erro.text != numelio::localisation::EnglishTexts().TxtConvertido);
    QVERIFY2(erro.text.contains(nomeNoErro), qPrintable(erro.text));
    for (const QString& arquivo : antigos)
        QCOMPARE(readBytes(arquivo), "old " + arquivo.toLatin1() + "\r\n");
    QCOMPARE(files(), antigos);
}

QTEST_MAIN(TForm1FullDiskTest)
#include "tform1_full_disk_test.moc"
