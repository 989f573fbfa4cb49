// The main window with its files: MEMORY.TXT loaded a moment after start-up
// (with the limit question) and saved at close, the history exports through
// the real menus and save dialog, and the settings loaded before the window.
// Each case runs in an empty working folder of its own; message boxes and the
// save dialog are answered as a user answers them, by their buttons.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <QToolButton>
#include <memory>

#include <unistd.h>

#include "calculator/exports.hpp"
#include "localisation/main_texts.hpp"
#include "platform/text_files.hpp"
#include "settings/settings_record.hpp"
#include "app/deployment.hpp"
#include "shell/startup.hpp"
#include "shell/tform1.hpp"
#include "tests/support/modal_answerer.hpp"

using numelio::shell::TForm1;
using numelio::testing::cancelDialog;
using numelio::testing::clickButton;
using numelio::testing::ModalAction;
using numelio::testing::ModalAnswerer;
using numelio::testing::saveAs;
using numelio::testing::SeenModal;

namespace {

const QByteArray SeparadorBytes(72, '=');
const QString Separador(72, u'=');
const QString Ingles = QStringLiteral(" Previous calculations");

// Each line followed by CR LF; lines given as Windows-1252 bytes.
QByteArray crlf(const QList<QByteArray>& linhas) {
    QByteArray bytes;
    for (const QByteArray& l : linhas)
        bytes += l + "\r\n";
    return bytes;
}

// Windows-1252 lines as text. The history's bytes above 127 (0xAF, 0xD7, 0xF7)
// are the same characters in Latin-1.
QStringList texto(const QList<QByteArray>& linhas) {
    QStringList r;
    for (const QByteArray& l : linhas)
        r << QString::fromLatin1(l);
    return r;
}

QByteArray lerBytes(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool gravarBytes(const QString& caminho, const QByteArray& bytes) {
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A stored history of three calculations: a root, an integer quotient (a
// backslash line) and a product.
const QList<QByteArray> HistoricoGuardado{
    "Number: 3", "V\xAF", "81,0", "=", "9,0", SeparadorBytes,
    "Number: 2", "7,0", "\\", "2,0", "=", "3,0", SeparadorBytes,
    "Number: 1", "1,5", "\xD7", "4,0", "=", "6,0", SeparadorBytes};
QByteArray memoriaGuardada(const QByteArray& contagem = "3") {
    return crlf(QList<QByteArray>{contagem} + HistoricoGuardado);
}

// The history lines of one calculation, "|" between lines, SEP the separator.
QStringList linhas(const QString& compacto) {
    if (compacto.isEmpty())
        return {};
    QStringList r = compacto.split(u'|');
    for (QString& l : r)
        if (l == u"SEP")
            l = Separador;
    return r;
}

QString nomeDaTecla(const QString& simbolo) {
    static const QHash<QString, QString> nomes{
        {"0", "SpButton_001"}, {"1", "SpButton_01"},        {"2", "SpButton_02"},     {"3", "SpButton_03"},
        {"4", "SpButton_04"},  {"5", "SpButton_05"},        {"7", "SpButton_07"},     {"9", "SpButton_09"},
        {"+", "SpButton_OpSomar"}, {"x", "SpButton_OpMultiplicar"}, {"Div", "SpButton_OpDiv"},
        {"=", "SpButton_Igual"}, {"C", "SpButton_C"},       {"V", "SpButton_OpRaiz"},
    };
    return nomes.value(simbolo);
}

}  // namespace

class TForm1FilesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void cargaNoSextoTique();
    void cargaPeloRelogio();
    void perguntaDoLimite_data();
    void perguntaDoLimite();
    void calculosAntesDaCarga_data();
    void calculosAntesDaCarga();
    void cargaQueFalha();
    void salvarAoFechar_data();
    void salvarAoFechar();
    void naoSalvarAoFechar_data();
    void naoSalvarAoFechar();
    void salvamentoQueFalha();
    void exportar_data();
    void exportar();
    void exportacaoCanceladaELembraONome();
    void exportacaoQueFalha();
    void ajustesCarregadosAoMostrar();
    void lowerCaseLanguageFile();
    void unreadableLanguageFile_data();
    void unreadableLanguageFile();

private:
    // A new window, shown, with its splash presentation run to its end (the
    // eleven ticks of its timer), which starts the history load; nothing runs
    // the event loop here, so the load timer has not ticked yet. The window
    // reads CONFIG.INI as it first shows; the cases here mostly set the
    // settings record directly instead, and unless `lerConfig` their record is
    // put back after the start-up.
    void abrir(bool lerConfig = false);
    // One tick of the load timer, as the event loop would deliver it; false
    // when the timer is not running.
    bool tique();
    bool tiques(int n) {
        for (int i = 0; i < n; ++i)
            if (!tique())
                return false;
        return true;
    }
    void teclar(const QString& sequencia);
    void fechar() { acao("MM_fechar")->trigger(); }
    QAction* acao(const char* nome) const;
    QTimer* timerDaCarga() const;
    QString contador() const;
    // The history box's text, as Select All and Copy from its pop-up menu give it.
    QStringList caixa() const;
    QString memoria() const { return QDir::current().filePath(QStringLiteral("MEMORY.TXT")); }

    std::unique_ptr<TForm1> form;
    const QString pastaOriginal = QDir::currentPath();
    std::unique_ptr<QTemporaryDir> pasta;
};

void TForm1FilesTest::initTestCase() {
    // Closing the window under test must not end anything.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TForm1FilesTest::init() {
    numelio::settings::Configuracao() = numelio::settings::TConfiguracao{};
    pasta = std::make_unique<QTemporaryDir>();
    QVERIFY(pasta->isValid());
    QVERIFY(QDir::setCurrent(pasta->path()));
}

void TForm1FilesTest::cleanup() {
    form.reset();
    QDir::setCurrent(pastaOriginal);
    pasta.reset();
    numelio::settings::Configuracao() = numelio::settings::TConfiguracao{};
}

void TForm1FilesTest::abrir(bool lerConfig) {
    const numelio::settings::TConfiguracao registro = numelio::settings::Configuracao();
    form = std::make_unique<TForm1>();
    form->show();
    if (!lerConfig)
        numelio::settings::Configuracao() = registro;
    form->findChild<QTimer*>(QStringLiteral("Timer_Ini_Publ"))->stop();
    auto* apresentacao = form->findChild<QTimer*>(QStringLiteral("Timer_Fim_Apresentacao"));
    for (int i = 0; i < 11; ++i) {
        if (!apresentacao->isActive())
            qFatal("the presentation ended after %d ticks", i);
        QTimerEvent evento(apresentacao->timerId());
        QCoreApplication::sendEvent(apresentacao, &evento);
    }
    if (apresentacao->isActive())
        qFatal("the presentation did not end");
}

QTimer* TForm1FilesTest::timerDaCarga() const {
    auto* t = form->findChild<QTimer*>(QStringLiteral("Timer_CarregarMemoria"));
    if (!t)
        qFatal("no Timer_CarregarMemoria");
    return t;
}

bool TForm1FilesTest::tique() {
    QTimer* t = timerDaCarga();
    if (!t->isActive())
        return false;
    QTimerEvent evento(t->timerId());
    QCoreApplication::sendEvent(t, &evento);
    return true;
}

void TForm1FilesTest::teclar(const QString& sequencia) {
    for (const QString& simbolo : sequencia.split(u' ', Qt::SkipEmptyParts)) {
        if (simbolo == u"CLEAR") {
            QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("Button_LimparCalculoAnterior")),
                              Qt::LeftButton);
            continue;
        }
        auto* key = form->findChild<QToolButton*>(nomeDaTecla(simbolo));
        if (!key)
            qFatal("no key for %s", qPrintable(simbolo));
        QTest::mouseClick(key, Qt::LeftButton);
    }
}

QAction* TForm1FilesTest::acao(const char* nome) const {
    auto* a = form->findChild<QAction*>(QLatin1String(nome));
    if (!a)
        qFatal("no action %s", nome);
    return a;
}

QString TForm1FilesTest::contador() const {
    return form->findChild<QLabel*>(QStringLiteral("Label_MostrarCalculoAnterior"))->text();
}

QStringList TForm1FilesTest::caixa() const {
    QGuiApplication::clipboard()->clear();
    acao("MenuItem_Selecionar")->trigger();
    acao("MenuItem_Copiar")->trigger();
    const QString t = QGuiApplication::clipboard()->text();
    return t.isEmpty() ? QStringList() : t.split(u'\n');
}

// ---- the load ----------------------------------------------------------------

void TForm1FilesTest::cargaNoSextoTique() {
    QVERIFY(gravarBytes(memoria(), memoriaGuardada()));
    abrir();
    QTimer* t = timerDaCarga();
    QVERIFY(t->isActive());
    QCOMPARE(t->interval(), 100);
    for (int i = 1; i <= 5; ++i) {
        QVERIFY(tique());
        QVERIFY(t->isActive());
        QCOMPARE(contador(), QStringLiteral("0") + Ingles);
    }
    QCOMPARE(caixa(), QStringList());

    QVERIFY(tique());
    QVERIFY(!t->isActive());
    QCOMPARE(caixa(), texto(HistoricoGuardado));
    QCOMPARE(contador(), QStringLiteral("3") + Ingles);
    // The progress panel stands at 100 for its pause, then hides.
    auto* painel = form->findChild<QWidget*>(QStringLiteral("Panel_Barra"));
    QVERIFY(painel->isVisible());
    QCOMPARE(form->findChild<QProgressBar*>(QStringLiteral("ProgressBar_Barra"))->value(), 100);
    QTRY_VERIFY(!painel->isVisible());

    // The history is loaded once: later ticks of the same handler leave it alone.
    QVERIFY(gravarBytes(memoria(), crlf({"1", "other"})));
    for (int i = 0; i < 3; ++i)
        QVERIFY(QMetaObject::invokeMethod(t, "timeout", Qt::DirectConnection));
    QVERIFY(!t->isActive());
    QCOMPARE(caixa(), texto(HistoricoGuardado));
    QCOMPARE(contador(), QStringLiteral("3") + Ingles);

    // Calculations go on from the loaded count.
    teclar(QStringLiteral("C 2 + 3 ="));
    QCOMPARE(caixa().mid(0, 2), (QStringList{QStringLiteral("Number: 4"), QStringLiteral("2,0")}));
    QCOMPARE(contador(), QStringLiteral("4") + Ingles);
}

void TForm1FilesTest::cargaPeloRelogio() {
    QVERIFY(gravarBytes(memoria(), memoriaGuardada()));
    abrir();
    QTRY_COMPARE(contador(), QStringLiteral("3") + Ingles);
    QVERIFY(!timerDaCarga()->isActive());
    QCOMPARE(caixa(), texto(HistoricoGuardado));
}

void TForm1FilesTest::perguntaDoLimite_data() {
    QTest::addColumn<QByteArray>("contagem");  // first line of MEMORY.TXT
    QTest::addColumn<int>("limite");           // LimparCalcAnt
    QTest::addColumn<int>("resposta");         // 0: no question expected
    QTest::addColumn<bool>("carregado");       // the stored history stays
    QTest::addColumn<QString>("proximo");      // number line of the next calculation

    QTest::newRow("below the limit: no question") << QByteArray("199") << 200 << 0 << true << "Number: 200";
    QTest::newRow("at the limit, No keeps it") << QByteArray("200") << 200 << int(QMessageBox::No) << true
                                               << "Number: 201";
    QTest::newRow("at the limit, Yes clears it") << QByteArray("200") << 200 << int(QMessageBox::Yes) << false
                                                 << "Number: 1";
    QTest::newRow("above a small limit, Yes") << QByteArray("7") << 5 << int(QMessageBox::Yes) << false
                                              << "Number: 1";
    QTest::newRow("above a small limit, No") << QByteArray("7") << 5 << int(QMessageBox::No) << true << "Number: 8";
}

void TForm1FilesTest::perguntaDoLimite() {
    QFETCH(QByteArray, contagem);
    QFETCH(int, limite);
    QFETCH(int, resposta);
    QFETCH(bool, carregado);
    QFETCH(QString, proximo);

    numelio::settings::Configuracao().LimparCalcAnt = limite;
    QVERIFY(gravarBytes(memoria(), memoriaGuardada(contagem)));
    abrir();
    QVERIFY(tiques(5));
    {
        ModalAnswerer respondedor(
            resposta ? QList<ModalAction>{clickButton(QMessageBox::StandardButton(resposta))} : QList<ModalAction>{});
        QVERIFY(tique());
        if (resposta == 0) {
            QCOMPARE(respondedor.seen.size(), 0);
        } else {
            QCOMPARE(respondedor.seen.size(), 1);
            const SeenModal& pergunta = respondedor.seen.first();
            QCOMPARE(pergunta.className, QStringLiteral("QMessageBox"));
            QCOMPARE(pergunta.title, form->windowTitle());
            QCOMPARE(pergunta.text, numelio::localisation::EnglishTexts().TxtLimiteCalcAnt);
            QCOMPARE(pergunta.buttons, int(QMessageBox::Yes | QMessageBox::No));
        }
    }
    QCOMPARE(caixa(), carregado ? texto(HistoricoGuardado) : QStringList());
    QCOMPARE(contador(), (carregado ? QString::fromLatin1(contagem) : QStringLiteral("0")) + Ingles);

    teclar(QStringLiteral("C 1 + 1 ="));
    QCOMPARE(caixa().value(0), proximo);
    QCOMPARE(contador(), proximo.mid(8) + Ingles);
}

// Calculations made before the load: afterwards the box reads as if the stored
// history had been loaded first, and the numbers follow the stored count.
void TForm1FilesTest::calculosAntesDaCarga_data() {
    QTest::addColumn<int>("incCalcAnt");
    QTest::addColumn<QString>("teclas");     // pressed before the load
    QTest::addColumn<QString>("antes");      // the new lines above the stored history
    QTest::addColumn<QString>("depois");     // and below it
    QTest::addColumn<bool>("guardado");      // the stored history is in the box
    QTest::addColumn<int>("qtd");

    QTest::newRow("at the top") << 0 << "2 + 3 = C 9 V"
                                << "Number: 5|V\u00AF|9,0|=|3,0|SEP|Number: 4|2,0|+|3,0|=|5,0|SEP" << "" << true << 5;
    QTest::newRow("at the end") << 1 << "2 + 3 = C 9 V" << ""
                                << "SEP|Number: 4|2,0|+|3,0|=|5,0|SEP|Number: 5|V\u00AF|9,0|=|3,0" << true << 5;
    QTest::newRow("cleared before the load") << 0 << "2 + 3 = CLEAR C 9 V" << "Number: 1|V\u00AF|9,0|=|3,0|SEP" << ""
                                             << false << 1;
}

void TForm1FilesTest::calculosAntesDaCarga() {
    QFETCH(int, incCalcAnt);
    QFETCH(QString, teclas);
    QFETCH(QString, antes);
    QFETCH(QString, depois);
    QFETCH(bool, guardado);
    QFETCH(int, qtd);

    numelio::settings::Configuracao().IncCalcAnt = quint8(incCalcAnt);
    QVERIFY(gravarBytes(memoria(), memoriaGuardada()));
    abrir();
    QVERIFY(tiques(2));
    teclar(teclas);
    QVERIFY(tiques(4));
    QVERIFY(!timerDaCarga()->isActive());

    const QStringList esperado = linhas(antes) + (guardado ? texto(HistoricoGuardado) : QStringList()) + linhas(depois);
    QCOMPARE(caixa(), esperado);
    QCOMPARE(contador(), QString::number(qtd) + Ingles);

    teclar(QStringLiteral("C 1 + 1 ="));
    const QString numero = QStringLiteral("Number: ") + QString::number(qtd + 1);
    QCOMPARE(incCalcAnt == 0 ? caixa().value(0) : caixa().value(esperado.size() + 1), numero);
}

void TForm1FilesTest::cargaQueFalha() {
    // A MEMORY.TXT that exists but cannot be read (here a folder).
    QVERIFY(QDir::current().mkdir(QStringLiteral("MEMORY.TXT")));
    numelio::settings::Configuracao().SalvarCalcAnterior = 0;
    abrir();
    teclar(QStringLiteral("2 + 3 ="));
    QVERIFY(tiques(5));
    {
        ModalAnswerer respondedor({clickButton(QMessageBox::Ok)});
        QVERIFY(tique());
        QCOMPARE(respondedor.seen.size(), 1);
        QCOMPARE(respondedor.seen[0].className, QStringLiteral("QMessageBox"));
        QCOMPARE(respondedor.seen[0].title, form->windowTitle());
        QVERIFY2(respondedor.seen[0].text.contains(QStringLiteral("MEMORY.TXT")),
                 qPrintable(respondedor.seen[0].text));
    }
    // The box keeps what it showed, and closing does not try to replace a
    // history that was never loaded.
    QCOMPARE(caixa(), linhas(QStringLiteral("Number: 1|2,0|+|3,0|=|5,0|SEP")));
    QCOMPARE(contador(), QStringLiteral("1") + Ingles);
    ModalAnswerer respondedor;
    fechar();
    QVERIFY(!form->isVisible());
    QCOMPARE(respondedor.seen.size(), 0);
    QVERIFY(QFileInfo(memoria()).isDir());
}

// ---- the save at close ------------------------------------------------------

void TForm1FilesTest::salvarAoFechar_data() {
    QTest::addColumn<int>("tiquesAntes");  // load ticks before the calculation
    QTest::newRow("after the load") << 6;
    QTest::newRow("closed before the load") << 2;
}

void TForm1FilesTest::salvarAoFechar() {
    QFETCH(int, tiquesAntes);
    numelio::settings::Configuracao().SalvarCalcAnterior = 0;
    QVERIFY(gravarBytes(memoria(), memoriaGuardada()));
    abrir();
    QVERIFY(tiques(tiquesAntes));
    teclar(QStringLiteral("C 2 + 3 ="));
    fechar();
    QVERIFY(!form->isVisible());
    const QByteArray salvo =
        crlf(QList<QByteArray>{"4", "Number: 4", "2,0", "+", "3,0", "=", "5,0", SeparadorBytes} + HistoricoGuardado);
    QCOMPARE(lerBytes(memoria()), salvo);
    // Shown and closed again, the window writes the same.
    form->show();
    fechar();
    QCOMPARE(lerBytes(memoria()), salvo);

    // A new start loads it, and closing it again gives the file back byte for byte.
    form.reset();
    abrir();
    QVERIFY(tiques(6));
    QCOMPARE(caixa(), texto(QList<QByteArray>{"Number: 4", "2,0", "+", "3,0", "=", "5,0", SeparadorBytes} +
                            HistoricoGuardado));
    QCOMPARE(contador(), QStringLiteral("4") + Ingles);
    fechar();
    QCOMPARE(lerBytes(memoria()), salvo);
}

void TForm1FilesTest::naoSalvarAoFechar_data() {
    QTest::addColumn<bool>("existe");  // MEMORY.TXT before the start
    QTest::newRow("the file stays as it was") << true;
    QTest::newRow("no file is made") << false;
}

void TForm1FilesTest::naoSalvarAoFechar() {
    QFETCH(bool, existe);
    QCOMPARE(numelio::settings::Configuracao().SalvarCalcAnterior, quint8(1));  // the default
    if (existe)
        QVERIFY(gravarBytes(memoria(), memoriaGuardada()));
    abrir();
    QVERIFY(tiques(6));
    teclar(QStringLiteral("C 2 + 3 ="));
    QCOMPARE(contador(), QString::fromLatin1(existe ? "4" : "1") + Ingles);
    fechar();
    QVERIFY(!form->isVisible());
    QCOMPARE(QDir::current().entryList(QDir::Files | QDir::Hidden),
             existe ? QStringList{QStringLiteral("MEMORY.TXT")} : QStringList{});
    if (existe)
        QCOMPARE(lerBytes(memoria()), memoriaGuardada());
}

void TForm1FilesTest::salvamentoQueFalha() {
    numelio::settings::Configuracao().SalvarCalcAnterior = 0;
    abrir();
    QVERIFY(tiques(6));
    teclar(QStringLiteral("2 + 3 ="));
    // MEMORY.TXT cannot be replaced: a folder has taken its name. The user is
    // asked; Retry asks again, and the window closes only when the user
    // chooses to close without saving.
    QVERIFY(QDir::current().mkdir(QStringLiteral("MEMORY.TXT")));
    ModalAnswerer respondedor({clickButton(QMessageBox::Retry), clickButton(QMessageBox::Discard)});
    fechar();
    QCOMPARE(respondedor.seen.size(), 2);
    for (const SeenModal& pergunta : respondedor.seen) {
        QCOMPARE(pergunta.title, form->windowTitle());
        QCOMPARE(pergunta.buttons, int(QMessageBox::Retry | QMessageBox::Save | QMessageBox::Discard));
        QVERIFY2(pergunta.text.contains(QStringLiteral("MEMORY.TXT")), qPrintable(pergunta.text));
    }
    QVERIFY(!form->isVisible());
    QVERIFY(QFileInfo(memoria()).isDir());
}

// ---- exports ----------------------------------------------------------------

void TForm1FilesTest::exportar_data() {
    QTest::addColumn<QString>("item");       // the menu item chosen, or a key in the history box
    QTest::addColumn<int>("formato");
    QTest::addColumn<QString>("nome");       // typed into the dialog
    QTest::addColumn<QString>("arquivo");    // the file written
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QString>("sufixo");

    using numelio::calculator::ExportFormat;
    const QString txt = QStringLiteral("Save as TXT (Plain Text)");
    const QString rtf = QStringLiteral("Save as RTF (Word compatible)");
    const QString html = QStringLiteral("Save as HTML (Web format)");
    QTest::newRow("TXT, main menu") << "MI_SalvarTXT" << int(ExportFormat::TXT) << "calc" << "calc.txt" << txt
                                    << "Format TXT (*.txt)" << "txt";
    QTest::newRow("TXT, F8 in the history") << "F8" << int(ExportFormat::TXT) << "notes.txt" << "notes.txt"
                                            << txt << "Format TXT (*.txt)" << "txt";
    QTest::newRow("RTF, pop-up menu") << "MenuItem_SalvarRTF" << int(ExportFormat::RTF) << "calc" << "calc.rtf"
                                      << rtf << "Format RTF (*.rtf)" << "rtf";
    QTest::newRow("RTF, F6 in the history") << "F6" << int(ExportFormat::RTF) << "a.rtf" << "a.rtf" << rtf
                                            << "Format RTF (*.rtf)" << "rtf";
    QTest::newRow("HTML, main menu") << "MI_SalvarHTML" << int(ExportFormat::HTML) << "calc" << "calc.html"
                                     << html << "Format HTML (*.html)" << "html";
    QTest::newRow("HTML, pop-up menu, .htm") << "MenuItem_SalvarHTML" << int(ExportFormat::HTML) << "page.htm"
                                             << "page.htm" << html << "Format HTML (*.html)" << "html";
}

void TForm1FilesTest::exportar() {
    QFETCH(QString, item);
    QFETCH(int, formato);
    QFETCH(QString, nome);
    QFETCH(QString, arquivo);
    QFETCH(QString, titulo);
    QFETCH(QString, filtro);

    abrir();
    timerDaCarga()->stop();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    teclar(QStringLiteral("7 Div 2 = C 1 0 0 V C 2 x 3 ="));
    const QStringList historico = caixa();
    QCOMPARE(historico.size(), 20);
    const QString caminho = QDir::current().filePath(arquivo);

    ModalAnswerer respondedor({saveAs(QDir::current().filePath(nome)), clickButton(QMessageBox::Ok)});
    if (item.startsWith(u'F')) {
        auto* box = form->findChild<QWidget*>(QStringLiteral("Memo_CalculoAnterior"));
        box->setFocus();
        QTest::keyClick(box, item == u"F6" ? Qt::Key_F6 : Qt::Key_F8);
    } else {
        acao(qPrintable(item))->trigger();
    }

    QCOMPARE(respondedor.seen.size(), 2);
    const SeenModal& dialogo = respondedor.seen[0];
    QCOMPARE(dialogo.className, QStringLiteral("QFileDialog"));
    QCOMPARE(dialogo.title, titulo);
    QCOMPARE(dialogo.nameFilters, QStringList{filtro});
    QTEST(dialogo.defaultSuffix, "sufixo");
    const SeenModal& aviso = respondedor.seen[1];
    QCOMPARE(aviso.className, QStringLiteral("QMessageBox"));
    QCOMPARE(aviso.text, QStringLiteral("Converted successfully."));
    QCOMPARE(aviso.title, form->windowTitle());

    using numelio::calculator::ExportFormat;
    QStringList documento;
    QStringList esperados{arquivo};
    switch (ExportFormat(formato)) {
    case ExportFormat::TXT:
        documento = numelio::calculator::TxtDocument(form->windowTitle(), historico);
        break;
    case ExportFormat::RTF:
        documento = numelio::calculator::RtfDocument(form->windowTitle(), historico);
        break;
    case ExportFormat::HTML: {
        const QString logo = numelio::calculator::HtmlLogoName(caminho);
        documento = numelio::calculator::HtmlDocument(form->windowTitle(), historico, QStringLiteral("en"), logo,
                                                       QString::fromLatin1(numelio::app::MakerWebSite));
        esperados << QFileInfo(logo).fileName();
        // The logo bitmap beside the page is the window's logo.
        const QImage bmp(logo, "BMP");
        QVERIFY(!bmp.isNull());
        QCOMPARE(bmp.size(), form->findChild<QLabel*>(QStringLiteral("Image_logo"))->pixmap().size());
        break;
    }
    }
    QByteArray bytes;
    QVERIFY(numelio::platform::encodeLines(documento, bytes).ok());
    QCOMPARE(lerBytes(caminho), bytes);
    esperados.sort();
    QCOMPARE(QDir::current().entryList(QDir::Files), esperados);
}

void TForm1FilesTest::exportacaoCanceladaELembraONome() {
    abrir();
    timerDaCarga()->stop();
    teclar(QStringLiteral("2 + 3 ="));
    {
        ModalAnswerer respondedor({cancelDialog()});
        acao("MI_SalvarTXT")->trigger();
        QCOMPARE(respondedor.seen.size(), 1);  // the dialog, and no message
        QCOMPARE(respondedor.seen[0].className, QStringLiteral("QFileDialog"));
    }
    QCOMPARE(QDir::current().entryList(QDir::Files | QDir::Hidden), QStringList());

    {
        ModalAnswerer respondedor({saveAs(QDir::current().filePath(QStringLiteral("first.txt"))),
                                 clickButton(QMessageBox::Ok)});
        acao("MI_SalvarTXT")->trigger();
        QCOMPARE(respondedor.seen.size(), 2);
    }
    const QByteArray primeiro = lerBytes(QStringLiteral("first.txt"));
    // The next export offers the name chosen last; cancelling it writes nothing.
    teclar(QStringLiteral("C 1 + 1 ="));
    {
        ModalAnswerer respondedor({cancelDialog()});
        acao("MenuItem_SalvarRTF")->trigger();
        QCOMPARE(respondedor.seen.size(), 1);
        QCOMPARE(respondedor.seen[0].text, QStringLiteral("first.txt"));
        QCOMPARE(respondedor.seen[0].title, QStringLiteral("Save as RTF (Word compatible)"));
    }
    QCOMPARE(QDir::current().entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("first.txt")});
    QCOMPARE(lerBytes(QStringLiteral("first.txt")), primeiro);
}

void TForm1FilesTest::exportacaoQueFalha() {
    // The logo bitmap of calc.html cannot be written: a folder has its name.
    QVERIFY(QDir::current().mkdir(QStringLiteral("calc.bmp")));
    abrir();
    timerDaCarga()->stop();
    teclar(QStringLiteral("2 + 3 ="));
    ModalAnswerer respondedor({saveAs(QDir::current().filePath(QStringLiteral("calc.html"))),
                             clickButton(QMessageBox::Ok)});
    acao("MI_SalvarHTML")->trigger();
    QCOMPARE(respondedor.seen.size(), 2);
    const SeenModal& erro = respondedor.seen[1];
    QCOMPARE(erro.className, QStringLiteral("QMessageBox"));
    QVERIFY2(erro.text.contains(QStringLiteral("calc.bmp")), qPrintable(erro.text));
    QVERIFY(erro.text != numelio::localisation::EnglishTexts().TxtConvertido);
    QCOMPARE(QDir::current().entryList(QDir::Files | QDir::Hidden), QStringList());
}

// ---- settings ---------------------------------------------------------------

// The window loads CONFIG.INI as it first shows and lays itself out from it.
void TForm1FilesTest::ajustesCarregadosAoMostrar() {
    QVERIFY(gravarBytes(QStringLiteral("CONFIG.INI"), crlf({".S,11", "50", "30", "200", "0SSNS", "NNN", ""})));
    abrir(true);
    timerDaCarga()->stop();
    QCOMPARE(numelio::settings::Configuracao().SimboloD, QChar(u'.'));
    QCOMPARE(numelio::settings::Configuracao().TelaCalcAnt, quint8(30));
    QCOMPARE(form->findChild<QToolButton*>(QStringLiteral("SpButton_Separador"))->text(), QStringLiteral("."));
    // 30 % of the group box's 248 pixels less 58.
    QCOMPARE(form->findChild<QWidget*>(QStringLiteral("Memo_CalculoAnterior"))->height(), 57);
    teclar(QStringLiteral("1 2 3 4 x 2 ="));
    QCOMPARE(caixa().mid(1, 5), (QStringList{"1,234.0", QStringLiteral("\u00D7"), "2.0", "=", "2,468.0"}));

    // A settings file that cannot be read: its error once the window is up,
    // and the defaults.
    form.reset();
    QVERIFY(QFile::remove(QStringLiteral("CONFIG.INI")));
    QVERIFY(QDir::current().mkdir(QStringLiteral("CONFIG.INI")));
    ModalAnswerer respondedor({clickButton(QMessageBox::Ok)});
    abrir(true);
    QTRY_COMPARE(respondedor.seen.size(), 1);
    QCOMPARE(respondedor.seen[0].className, QStringLiteral("QMessageBox"));
    QVERIFY2(respondedor.seen[0].text.contains(QStringLiteral("CONFIG.INI")), qPrintable(respondedor.seen[0].text));
    QVERIFY(numelio::settings::Configuracao() == numelio::settings::TConfiguracao{});
}

// A language file named in lower case is the language file, as the batch
// program finds it: the window speaks its language and asks for none.
void TForm1FilesTest::lowerCaseLanguageFile() {
    QVERIFY(gravarBytes(QDir::current().filePath(QStringLiteral("lc.ini")), "PT\r\nBR\r\n"));
    ModalAnswerer respondedor;
    abrir();
    QCOMPARE(form->findChild<QMenu*>(QStringLiteral("MM_ajuda"))->title(), QStringLiteral("Ajuda"));
    QCOMPARE(form->codigoPubl(), QStringLiteral("-br"));
    QVERIFY(!form->findChild<QWidget*>(QStringLiteral("TForm4")));
    QCOMPARE(respondedor.seen.size(), 0);
}

// An LC.INI that exists but cannot be read is reported as the other files
// are, naming the file, then counts as missing: English, and the language
// window after the presentation.
void TForm1FilesTest::unreadableLanguageFile_data() {
    QTest::addColumn<bool>("folder");
    QTest::newRow("a folder in its place") << true;
    QTest::newRow("no read permission") << false;
}

void TForm1FilesTest::unreadableLanguageFile() {
    QFETCH(bool, folder);
    const QString lcIni = QDir::current().filePath(QStringLiteral("LC.INI"));
    if (folder) {
        QVERIFY(QDir::current().mkdir(QStringLiteral("LC.INI")));
    } else {
        if (::geteuid() == 0)
            QSKIP("root reads any file");
        QVERIFY(gravarBytes(lcIni, "PT\r\nBR\r\n"));
        QVERIFY(QFile::setPermissions(lcIni, QFileDevice::WriteOwner));
    }
    ModalAnswerer respondedor({clickButton(QMessageBox::Ok)});
    abrir();
    respondedor.waitFor(1);
    QCOMPARE(respondedor.seen.size(), 1);
    QCOMPARE(respondedor.seen[0].icon, QMessageBox::Critical);
    QCOMPARE(respondedor.seen[0].title, form->windowTitle());
    QVERIFY2(respondedor.seen[0].text.contains(QStringLiteral("LC.INI")), qPrintable(respondedor.seen[0].text));
    QCOMPARE(form->findChild<QMenu*>(QStringLiteral("MM_ajuda"))->title(), QStringLiteral("Help"));
    QCOMPARE(form->codigoPubl(), QStringLiteral("-ou-en"));
    QVERIFY(form->findChild<QWidget*>(QStringLiteral("TForm4")));
    QFile::setPermissions(lcIni, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QTEST_MAIN(TForm1FilesTest)
#include "tform1_files_test.moc"
