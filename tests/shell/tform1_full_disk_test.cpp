// The main window's saves when the disk fills up part way: MEMORY.TXT at close
// and the three exports. A file size limit on this process stands for the full
// disk (the system writes part of the data, then refuses the rest). Each save
// must show the error in a message box, naming the file, and leave the old file
// whole with no temporary file beside it.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

#include <csignal>
#include <sys/resource.h>

#include "localisation/textos.hpp"
#include "settings/configuracao.hpp"
#include "shell/tform1.hpp"

using numelio::shell::TForm1;

namespace {

QByteArray lerBytes(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool gravarBytes(const QString& caminho, const QByteArray& bytes) {
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// What a modal window showed.
struct Janela {
    QString classe;
    QString titulo;
    QString texto;
    QMessageBox::Icon icone = QMessageBox::NoIcon;
};

// Answers the modal windows that come up while it lives, as a user does: each
// with the next action, or cancelled when none is left. Records what each showed.
class Respondedor : public QObject {
public:
    using Acao = std::function<void(QWidget*)>;
    explicit Respondedor(QList<Acao> acoes) : acoes_(std::move(acoes)) {
        connect(&relogio_, &QTimer::timeout, this, &Respondedor::olhar);
        relogio_.start(10);
    }
    QList<Janela> vistas;

private:
    void olhar() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal == ultima_)
            return;
        ultima_ = modal;
        Janela vista{QString::fromLatin1(modal->metaObject()->className()), modal->windowTitle(), {}, {}};
        if (auto* caixa = qobject_cast<QMessageBox*>(modal)) {
            vista.texto = caixa->text();
            vista.icone = caixa->icon();
        }
        vistas << vista;
        if (acoes_.isEmpty()) {
            if (auto* d = qobject_cast<QDialog*>(modal))
                d->reject();
            return;
        }
        acoes_.takeFirst()(modal);
    }
    QList<Acao> acoes_;
    QPointer<QWidget> ultima_;
    QTimer relogio_;
};

Respondedor::Acao ok() {
    return [](QWidget* w) {
        auto* caixa = qobject_cast<QMessageBox*>(w);
        if (caixa && caixa->button(QMessageBox::Ok))
            caixa->button(QMessageBox::Ok)->click();
        else if (auto* d = qobject_cast<QDialog*>(w))
            d->reject();
    };
}

Respondedor::Acao salvarComo(const QString& nome) {
    return [nome](QWidget* w) {
        auto* campo = w->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* botoes = w->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QPushButton* salvar = botoes ? botoes->button(QDialogButtonBox::Save) : nullptr;
        if (!campo || !salvar) {
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
            return;
        }
        campo->setText(nome);
        salvar->click();
    };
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

    void memoriaAoFechar();
    void exportacao_data();
    void exportacao();

private:
    // A window whose history has passed the limit: a product of a number of
    // 3000 digits, pasted into the entry.
    void abrirComHistoricoGrande();
    QAction* acao(const char* nome) const {
        auto* a = form->findChild<QAction*>(QLatin1String(nome));
        if (!a)
            qFatal("no action %s", nome);
        return a;
    }
    QStringList arquivos() const {
        QStringList l = QDir::current().entryList(QDir::Files | QDir::Hidden);
        l.sort();
        return l;
    }

    std::unique_ptr<TForm1> form;
    const QString pastaOriginal = QDir::currentPath();
    std::unique_ptr<QTemporaryDir> pasta;
};

void TForm1FullDiskTest::abrirComHistoricoGrande() {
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
    acao("MI_Colar")->trigger();
    for (const char* tecla : {"SpButton_OpMultiplicar", "SpButton_02", "SpButton_Igual"})
        QTest::mouseClick(form->findChild<QToolButton*>(QLatin1String(tecla)), Qt::LeftButton);
    QVERIFY(!form->findChild<QLabel*>(QStringLiteral("Label_MostrarCalculoAnterior"))->text().startsWith(u'0'));
}

void TForm1FullDiskTest::memoriaAoFechar() {
    numelio::settings::Configuracao().SalvarCalcAnterior = 0;
    const QByteArray antigo = "1\r\nNumber: 1\r\n2,0\r\n+\r\n3,0\r\n=\r\n5,0\r\n";
    QVERIFY(gravarBytes(QStringLiteral("MEMORY.TXT"), antigo));
    abrirComHistoricoGrande();

    Respondedor respondedor({ok()});
    {
        LimiteDeArquivo limite(Limite);
        QVERIFY(limite.ativo());
        acao("MM_fechar")->trigger();
    }
    QVERIFY(!form->isVisible());
    QCOMPARE(respondedor.vistas.size(), 1);
    const Janela& erro = respondedor.vistas[0];
    QCOMPARE(erro.classe, QStringLiteral("QMessageBox"));
    QCOMPARE(erro.titulo, form->windowTitle());
    QCOMPARE(erro.icone, QMessageBox::Critical);
    QVERIFY2(erro.texto.contains(QStringLiteral("MEMORY.TXT")), qPrintable(erro.texto));
    QCOMPARE(lerBytes(QStringLiteral("MEMORY.TXT")), antigo);
    QCOMPARE(arquivos(), QStringList{QStringLiteral("MEMORY.TXT")});

    // With room again, the next close saves the whole history.
    form->show();
    {
        Respondedor nenhum({});
        acao("MM_fechar")->trigger();
        QCOMPARE(nenhum.vistas.size(), 0);
    }
    const QByteArray salvo = lerBytes(QStringLiteral("MEMORY.TXT"));
    QVERIFY(salvo.startsWith("2\r\nNumber: 2\r\n"));
    QVERIFY(salvo.size() > qsizetype(Limite));
}

void TForm1FullDiskTest::exportacao_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QStringList>("antigos");  // files there before, each kept whole
    QTest::addColumn<QString>("nomeNoErro");   // the file the message names

    QTest::newRow("TXT") << "MI_SalvarTXT" << "calc.txt" << QStringList{"calc.txt"} << "calc.txt";
    QTest::newRow("RTF") << "MI_SalvarRTF" << "calc.rtf" << QStringList{"calc.rtf"} << "calc.rtf";
    // The logo bitmap is written first and does not fit.
    QTest::newRow("HTML") << "MI_SalvarHTML" << "calc.html" << QStringList{"calc.bmp", "calc.html"} << "calc.bmp";
}

void TForm1FullDiskTest::exportacao() {
    QFETCH(QString, item);
    QFETCH(QString, nome);
    QFETCH(QStringList, antigos);
    QFETCH(QString, nomeNoErro);

    for (const QString& arquivo : antigos)
        QVERIFY(gravarBytes(arquivo, "old " + arquivo.toLatin1() + "\r\n"));
    abrirComHistoricoGrande();

    Respondedor respondedor({salvarComo(QDir::current().filePath(nome)), ok()});
    {
        LimiteDeArquivo limite(Limite);
        QVERIFY(limite.ativo());
        acao(qPrintable(item))->trigger();
    }
    QCOMPARE(respondedor.vistas.size(), 2);
    QCOMPARE(respondedor.vistas[0].classe, QStringLiteral("QFileDialog"));
    const Janela& erro = respondedor.vistas[1];
    QCOMPARE(erro.classe, QStringLiteral("QMessageBox"));
    QCOMPARE(erro.icone, QMessageBox::Critical);
    QVERIFY(erro.texto != numelio::localisation::TextosIngles().TxtConvertido);
    QVERIFY2(erro.texto.contains(nomeNoErro), qPrintable(erro.texto));
    for (const QString& arquivo : antigos)
        QCOMPARE(lerBytes(arquivo), "old " + arquivo.toLatin1() + "\r\n");
    QCOMPARE(arquivos(), antigos);
}

QTEST_MAIN(TForm1FullDiskTest)
#include "tform1_full_disk_test.moc"
