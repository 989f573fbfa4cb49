// The settings window driven through its real controls on the offscreen
// platform: filling from CONFIG.INI, the warnings and corrections of the symbol
// boxes, the preview, the external files with the folder question, saving and
// leaving, and the translation. Each case runs in an empty working folder of
// its own; message boxes are answered as a user answers them, by their
// buttons, and the folder chooser is replaced by a picked folder.
#include "settings/tform6.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>

#include "localisation/settings_texts.hpp"
#include "tests/support/modal_answerer.hpp"

using numelio::settings::TForm6;
using numelio::testing::clickButton;
using numelio::testing::ModalAction;
using numelio::testing::ModalAnswerer;
using numelio::testing::SeenModal;
namespace loc = numelio::localisation;

namespace {

QString q(std::string_view t) { return QString::fromUtf8(t.data(), qsizetype(t.size())); }

const loc::SettingsWindowTable& ingles() { return loc::settingsWindowTable(loc::Language::EN); }

QByteArray lerBytes(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool gravarBytes(const QString& caminho, const QByteArray& bytes) {
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace

class TForm6Test : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void windowShape();
    void opensFromConfigIni_data();
    void opensFromConfigIni();
    void decimalSymbolCorrection_data();
    void decimalSymbolCorrection();
    void groupingSymbolCorrection_data();
    void groupingSymbolCorrection();
    void warningsWhileTyping_data();
    void warningsWhileTyping();
    void previewShowsTheChosenFormat();
    void previewRefreshesOnlyOnItsEvents();
    void externalFileList();
    void folderQuestion_data();
    void folderQuestion();
    void saveAndExitWritesConfigIni();
    void exitNotSaveWritesNothing();
    void unwritableConfigIni_data();
    void unwritableConfigIni();
    void folderWithLineBreakIsNotSaved();
    void folderThatCannotTakeFiles();
    void translation_data();
    void translation();
    void opensInTheLanguageOfLcIni();
    void closeEmitsClosed();

private:
    // The window as the shell opens it: created, titled, shown and active.
    std::unique_ptr<TForm6> abrir();
    template <typename T>
    T* filho(const char* nome) {
        T* w = form->findChild<T*>(QLatin1String(nome));
        if (!w) qFatal("control %s missing", nome);
        return w;
    }
    // Types `texto` into a box as the only text, and leaves it with Tab.
    void digitar(QComboBox* caixa, const QString& texto);
    void digitar(QSpinBox* caixa, const QString& texto);
    void sair(QWidget* de);
    void focar(QWidget* w);
    void mostrarAba(const char* aba);
    void apertar(QCheckBox* caixa);

    std::unique_ptr<QTemporaryDir> pasta;
    QString pastaOriginal;
    std::unique_ptr<TForm6> form;
};

void TForm6Test::init() {
    pastaOriginal = QDir::currentPath();
    pasta = std::make_unique<QTemporaryDir>();
    QVERIFY(pasta->isValid());
    QVERIFY(QDir::setCurrent(pasta->path()));
}

void TForm6Test::cleanup() {
    form.reset();
    QDir::setCurrent(pastaOriginal);
    pasta.reset();
}

std::unique_ptr<TForm6> TForm6Test::abrir() {
    auto w = std::make_unique<TForm6>();
    w->setWindowTitle(QStringLiteral("Settings"));
    w->show();
    QTest::qWait(20);  // a message due at opening comes up and is answered first
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get())) qWarning("settings window not active");
    return w;
}

void TForm6Test::focar(QWidget* w) {
    w->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
}

void TForm6Test::sair(QWidget* de) {
    QVERIFY(de->hasFocus() || de->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
    QVERIFY(!(de->hasFocus() || de->isAncestorOf(QApplication::focusWidget())));
}

void TForm6Test::digitar(QComboBox* caixa, const QString& texto) {
    focar(caixa);
    caixa->lineEdit()->selectAll();
    if (texto.isEmpty())
        QTest::keyClick(caixa, Qt::Key_Backspace);
    else
        QTest::keyClicks(caixa, texto);
    sair(caixa);
}

void TForm6Test::digitar(QSpinBox* caixa, const QString& texto) {
    focar(caixa);
    caixa->selectAll();
    QTest::keyClicks(caixa, texto);
    sair(caixa);
}

void TForm6Test::mostrarAba(const char* aba) {
    auto* paginas = filho<QTabWidget>("PageControl6_Configuracoes");
    const int i = paginas->indexOf(filho<QWidget>(aba));
    QTest::mouseClick(paginas->tabBar(), Qt::LeftButton, {}, paginas->tabBar()->tabRect(i).center());
    QCOMPARE(paginas->currentIndex(), i);
}

void TForm6Test::apertar(QCheckBox* caixa) {
    focar(caixa);
    QTest::keyClick(caixa, Qt::Key_Space);
}

// ---------------------------------------------------------------------------

void TForm6Test::windowShape() {
    form = abrir();
    QCOMPARE(form->size(), QSize(353, 370));
    QCOMPARE(form->minimumSize(), form->maximumSize());
    QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(form->windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!form->testAttribute(Qt::WA_DeleteOnClose));
    auto* paginas = filho<QTabWidget>("PageControl6_Configuracoes");
    QCOMPARE(paginas->count(), 3);
    QCOMPARE(paginas->currentWidget(), filho<QWidget>("TabSheet6_Numerica"));
    auto* simboloD = filho<QComboBox>("ComboBox6_SimboloD");
    QVERIFY(simboloD->hasFocus() || simboloD->isAncestorOf(QApplication::focusWidget()));

    // Ranges and items.
    QCOMPARE(filho<QSpinBox>("SpinEdit6_CasasD")->minimum(), 1);
    QCOMPARE(filho<QSpinBox>("SpinEdit6_CasasD")->maximum(), 65535);
    QCOMPARE(filho<QSpinBox>("SpinEdit6_TelaCalcAnt")->maximum(), 90);
    QCOMPARE(filho<QSpinBox>("SpinEdit6_TelaCalcAnt")->singleStep(), 10);
    QCOMPARE(filho<QSpinBox>("SpinEdit6_LimparCalcAnt")->minimum(), 1);
    QCOMPARE(filho<QSpinBox>("SpinEdit6_LimparCalcAnt")->maximum(), 10000000);
    for (const char* nome : {"ComboBox6_SimboloD", "ComboBox6_SimboloA"}) {
        auto* c = filho<QComboBox>(nome);
        QStringList itens;
        for (int i = 0; i < c->count(); ++i) itens << c->itemText(i);
        QCOMPARE(itens, (QStringList{",", ";", ".", " "}));
        QCOMPARE(c->lineEdit()->maxLength(), 1);
    }
    // Read-only preview boxes that Tab skips; every input has a name for
    // screen readers.
    for (const char* nome : {"Memo6_Positivo", "Memo6_Negativo"}) {
        auto* m = filho<QPlainTextEdit>(nome);
        QVERIFY(m->isReadOnly());
        QVERIFY(!(m->focusPolicy() & Qt::TabFocus));
        QVERIFY(!m->accessibleName().isEmpty());
    }
    for (const char* nome :
         {"SpinEdit6_CasasD", "SpinEdit6_TelaCalcAnt", "SpinEdit6_LimparCalcAnt", "ComboBox6_SimboloD",
          "ComboBox6_SimboloA", "DirectoryEdit6_ArquivoCaminho", "Memo6_Arquivos", "DirectoryEdit6_Escolher"})
        QVERIFY2(!filho<QWidget>(nome)->accessibleName().isEmpty(), nome);
    // The folder button and the file list are reached with Tab.
    QVERIFY(filho<QWidget>("DirectoryEdit6_Escolher")->focusPolicy() & Qt::TabFocus);
    QVERIFY(filho<QWidget>("Memo6_Arquivos")->focusPolicy() & Qt::TabFocus);
    QCOMPARE(form->outcome(), 0);
}

// What the controls show after creation, in a compact form:
// D|hide|A|style|zero|places|share|limit|inclusion|number sep date notsave|use calc last|folder
void TForm6Test::opensFromConfigIni_data() {
    QTest::addColumn<QByteArray>("arquivo");
    QTest::addColumn<QString>("controles");
    const QString inicial = ",|1|.|1|1|50|60|200|0|1101|000|";
    QTest::newRow("no file") << QByteArray() << inicial;
    QTest::newRow("six lines: initial state") << QByteArray(";N 30\r\n8\r\n0\r\n5\r\n1NNSN\r\nSSS\r\n") << inicial;
    QTest::newRow("every field") << QByteArray(";N 30\r\n8\r\n0\r\n5\r\n1NNSN\r\nSSS\r\n/srv/x\r\n")
                                 << ";|0| |3|0|8|0|5|1|0010|111|/srv/x";
    QTest::newRow("lower-case flags") << QByteArray(",n.11\r\n50\r\n60\r\n200\r\n1nnsn\r\nsns\r\n\r\n")
                                      << ",|0|.|1|1|50|60|200|1|0010|101|";
    QTest::newRow("refused decimal 5") << QByteArray("5S;11\r\n50\r\n60\r\n200\r\n0SSNS\r\nNNN\r\n\r\n")
                                       << ",|1|;|1|1|50|60|200|0|1101|000|";
    QTest::newRow("equal symbols") << QByteArray(".S.11\r\n50\r\n60\r\n200\r\n0SSNS\r\nNNN\r\n\r\n")
                                   << ".|1|,|1|1|50|60|200|0|1101|000|";
    QTest::newRow("short lines") << QByteArray(",N;2\r\n50\r\n60\r\n200\r\n1\r\nS\r\n\r\n")
                                 << ",|0|;|2|1|50|60|200|1|1101|100|";
    QTest::newRow("out of range") << QByteArray(",S.11\r\n70000\r\n95\r\n0\r\n7SSNS\r\nNNN\r\n\r\n")
                                  << ",|1|.|1|1|65535|90|1|0|1101|000|";
    QTest::newRow("places 0") << QByteArray(",S.11\r\n0\r\n60\r\n200\r\n0SSNS\r\nNNN\r\n\r\n")
                              << ",|1|.|1|1|1|60|200|0|1101|000|";
}

void TForm6Test::opensFromConfigIni() {
    QFETCH(QByteArray, arquivo);
    QFETCH(QString, controles);
    if (!arquivo.isNull()) QVERIFY(gravarBytes("CONFIG.INI", arquivo));
    ModalAnswerer respondedor;
    form = abrir();
    auto b = [](bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); };
    const QStringList mostrado{
        filho<QComboBox>("ComboBox6_SimboloD")->currentText(),
        b(filho<QCheckBox>("CheckBox6_OcultarD")->isChecked()),
        filho<QComboBox>("ComboBox6_SimboloA")->currentText(),
        QString::number(filho<QComboBox>("ComboBox6_Agrupamento")->currentIndex()),
        QString::number(filho<QComboBox>("ComboBox6_Zero")->currentIndex()),
        QString::number(filho<QSpinBox>("SpinEdit6_CasasD")->value()),
        QString::number(filho<QSpinBox>("SpinEdit6_TelaCalcAnt")->value()),
        QString::number(filho<QSpinBox>("SpinEdit6_LimparCalcAnt")->value()),
        QString::number(filho<QComboBox>("ComboBox6_IncCalcAnt")->currentIndex()),
        b(filho<QCheckBox>("CheckBox6_ForNumero")->isChecked()) +
            b(filho<QCheckBox>("CheckBox6_ForSeparador")->isChecked()) +
            b(filho<QCheckBox>("CheckBox6_ForData")->isChecked()) +
            b(filho<QCheckBox>("CheckBox6_SalvarCalcAnterior")->isChecked()),
        b(filho<QCheckBox>("CheckBox6_ArquivoUsar")->isChecked()) +
            b(filho<QCheckBox>("CheckBox6_ArquivoCalcAnt")->isChecked()) +
            b(filho<QCheckBox>("CheckBox6_ArquivoMemoriaRecente")->isChecked()),
        filho<QLineEdit>("DirectoryEdit6_ArquivoCaminho")->text(),
    };
    QCOMPARE(mostrado.join(u'|'), controles);

    // Items follow the symbols shown; filling asks and warns nothing; the
    // preview is off.
    const QString d = filho<QComboBox>("ComboBox6_SimboloD")->currentText();
    const QString a = filho<QComboBox>("ComboBox6_SimboloA")->currentText();
    QCOMPARE(filho<QComboBox>("ComboBox6_Zero")->itemText(1), "0" + d + "73");
    QCOMPARE(filho<QComboBox>("ComboBox6_Agrupamento")->itemText(1), "123" + a + "456" + a + "789");
    QTest::qWait(30);
    QCOMPARE(respondedor.seen.size(), 0);
    QVERIFY(!filho<QPushButton>("ToggleBox_Exemplo")->isChecked());
    QVERIFY(filho<QPlainTextEdit>("Memo6_Positivo")->toPlainText().isEmpty());
}

void TForm6Test::decimalSymbolCorrection_data() {
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("resultado");
    QTest::newRow("5") << "5"
                       << ",";
    QTest::newRow("R") << "R"
                       << ",";
    QTest::newRow("j") << "j"
                       << ",";
    QTest::newRow("a") << "a"
                       << "a";
    QTest::newRow("space") << " "
                           << " ";
    QTest::newRow("minus") << "-"
                           << ",";
    QTest::newRow("semicolon") << ";"
                               << ";";
}

void TForm6Test::decimalSymbolCorrection() {
    QFETCH(QString, digitado);
    QFETCH(QString, resultado);
    ModalAnswerer respondedor;
    form = abrir();
    auto* caixa = filho<QComboBox>("ComboBox6_SimboloD");
    auto* zero = filho<QComboBox>("ComboBox6_Zero");
    focar(caixa);
    caixa->lineEdit()->selectAll();
    QTest::keyClicks(caixa, digitado);
    QCOMPARE(caixa->currentText(), digitado);  // nothing corrected while typing
    QCOMPARE(zero->itemText(0), QStringLiteral(",73"));
    sair(caixa);
    QCOMPARE(caixa->currentText(), resultado);
    QCOMPARE(zero->itemText(0), resultado + "73");
    QCOMPARE(zero->itemText(1), "0" + resultado + "73");
    QCOMPARE(zero->currentIndex(), 1);
    QCOMPARE(respondedor.seen.size(), 0);
}

void TForm6Test::groupingSymbolCorrection_data() {
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("resultado");
    QTest::newRow("space") << " "
                           << " ";
    QTest::newRow("5") << "5"
                       << ".";
    QTest::newRow("minus") << "-"
                           << ".";
    QTest::newRow("R") << "R"
                       << "R";
}

void TForm6Test::groupingSymbolCorrection() {
    QFETCH(QString, digitado);
    QFETCH(QString, resultado);
    ModalAnswerer respondedor;
    form = abrir();
    auto* caixa = filho<QComboBox>("ComboBox6_SimboloA");
    auto* estilos = filho<QComboBox>("ComboBox6_Agrupamento");
    digitar(caixa, digitado);
    QCOMPARE(caixa->currentText(), resultado);
    const QString g = resultado;
    QCOMPARE(estilos->itemText(0), QStringLiteral("123456789"));
    QCOMPARE(estilos->itemText(1), "123" + g + "456" + g + "789");
    QCOMPARE(estilos->itemText(2), "12" + g + "34" + g + "56" + g + "78");
    QCOMPARE(estilos->itemText(3), "12" + g + "34" + g + "56" + g + "789");
    QCOMPARE(estilos->currentIndex(), 1);
}

// Each step types into one box (D or A) as its whole text; the warnings due
// on that change, in order (E: equal symbols, V: empty box).
void TForm6Test::warningsWhileTyping_data() {
    QTest::addColumn<QStringList>("passos");  // "D=." types "." into the decimal box
    QTest::addColumn<QStringList>("avisos");  // per step, the letters of the warnings
    QTest::newRow("equal to the grouping symbol") << QStringList{"D=."} << QStringList{"E"};
    QTest::newRow("decimal symbol deleted") << QStringList{"D="} << QStringList{"V"};
    QTest::newRow("both deleted") << QStringList{"A=", "D="} << QStringList{"V", "EV"};
    QTest::newRow("grouping equal to decimal") << QStringList{"A=,"} << QStringList{"E"};
    QTest::newRow("different symbols") << QStringList{"D=;", "A= "} << QStringList{"", ""};
}

void TForm6Test::warningsWhileTyping() {
    QFETCH(QStringList, passos);
    QFETCH(QStringList, avisos);
    ModalAnswerer respondedor(QList<ModalAction>(8, clickButton(QMessageBox::Ok)));
    form = abrir();
    qsizetype vistos = 0;
    for (qsizetype i = 0; i < passos.size(); ++i) {
        const QString passo = passos[i];
        auto* caixa = filho<QComboBox>(passo.startsWith(u'D') ? "ComboBox6_SimboloD" : "ComboBox6_SimboloA");
        const QString texto = passo.mid(2);
        focar(caixa);
        caixa->lineEdit()->selectAll();
        if (texto.isEmpty())
            QTest::keyClick(caixa, Qt::Key_Backspace);
        else
            QTest::keyClicks(caixa, texto);
        QStringList esperado;
        for (QChar letra : avisos[i])
            esperado << (letra == u'E' ? q(ingles().TxtSimboloIgual) : q(ingles().TxtCampoVazio));
        QCOMPARE(respondedor.texts().mid(vistos), esperado);
        vistos = respondedor.seen.size();
        QCOMPARE(caixa->currentText(), texto);  // warned, never corrected or blocked
    }
    for (const SeenModal& c : respondedor.seen) {
        QCOMPARE(c.title, QStringLiteral("Settings"));
        QCOMPARE(c.buttons, int(QMessageBox::Ok));
    }
}

void TForm6Test::previewShowsTheChosenFormat() {
    ModalAnswerer respondedor;
    form = abrir();
    auto* alternar = filho<QPushButton>("ToggleBox_Exemplo");
    auto* positivo = filho<QPlainTextEdit>("Memo6_Positivo");
    auto* negativo = filho<QPlainTextEdit>("Memo6_Negativo");
    QCOMPARE(alternar->text(), QStringLiteral("On"));

    QTest::mouseClick(alternar, Qt::LeftButton);
    QVERIFY(alternar->isChecked());
    QCOMPARE(alternar->text(), QStringLiteral("Off"));
    QCOMPARE(positivo->toPlainText(), QStringLiteral("123.456.789,567345"));
    QCOMPARE(negativo->toPlainText(), QStringLiteral("-123.456.789,567345"));

    // 8 places, ";" decimal symbol, a space as grouping symbol, padding on.
    digitar(filho<QSpinBox>("SpinEdit6_CasasD"), "8");
    auto* ocultar = filho<QCheckBox>("CheckBox6_OcultarD");
    apertar(ocultar);
    sair(ocultar);
    digitar(filho<QComboBox>("ComboBox6_SimboloD"), ";");
    digitar(filho<QComboBox>("ComboBox6_SimboloA"), " ");
    QVERIFY(!ocultar->isChecked());
    QCOMPARE(ocultar->text(), QStringLiteral("Hide decimals when empty."));
    QCOMPARE(positivo->toPlainText(), QStringLiteral("123 456 789;56734500"));
    QCOMPARE(negativo->toPlainText(), QStringLiteral("-123 456 789;56734500"));

    // Grouping style 3, chosen from the keyboard, applies when the box is left.
    auto* estilos = filho<QComboBox>("ComboBox6_Agrupamento");
    focar(estilos);
    QTest::keyClick(estilos, Qt::Key_Down);
    QTest::keyClick(estilos, Qt::Key_Down);
    QCOMPARE(estilos->currentIndex(), 3);
    QCOMPARE(positivo->toPlainText(), QStringLiteral("123 456 789;56734500"));
    sair(estilos);
    QCOMPARE(positivo->toPlainText(), QStringLiteral("12 34 56 789;56734500"));

    // Off again: both boxes empty.
    QTest::mouseClick(alternar, Qt::LeftButton);
    QCOMPARE(alternar->text(), QStringLiteral("On"));
    QVERIFY(positivo->toPlainText().isEmpty());
    QVERIFY(negativo->toPlainText().isEmpty());
    QCOMPARE(respondedor.seen.size(), 0);
}

void TForm6Test::previewRefreshesOnlyOnItsEvents() {
    ModalAnswerer respondedor;
    form = abrir();
    auto* positivo = filho<QPlainTextEdit>("Memo6_Positivo");
    auto* casas = filho<QSpinBox>("SpinEdit6_CasasD");

    // Off: leaving a box keeps the preview empty.
    digitar(casas, "2");
    QVERIFY(positivo->toPlainText().isEmpty());

    QTest::mouseClick(filho<QPushButton>("ToggleBox_Exemplo"), Qt::LeftButton);
    QCOMPARE(positivo->toPlainText(), QStringLiteral("123.456.789,57"));

    // Typing does not refresh; leaving does.
    focar(casas);
    casas->selectAll();
    QTest::keyClicks(casas, "5");
    QCOMPARE(positivo->toPlainText(), QStringLiteral("123.456.789,57"));
    sair(casas);
    QCOMPARE(positivo->toPlainText(), QStringLiteral("123.456.789,56734"));

    // The leading-zero box has no handler; the external-file controls neither.
    auto* zero = filho<QComboBox>("ComboBox6_Zero");
    focar(zero);
    QTest::keyClick(zero, Qt::Key_Up);
    QCOMPARE(zero->currentIndex(), 0);
    sair(zero);
    QCOMPARE(positivo->toPlainText(), QStringLiteral("123.456.789,56734"));

    // The decimal symbol applies when its box is left.
    auto* simboloD = filho<QComboBox>("ComboBox6_SimboloD");
    focar(simboloD);
    simboloD->lineEdit()->selectAll();
    QTest::keyClicks(simboloD, "a");
    QCOMPARE(positivo->toPlainText(), QStringLiteral("123.456.789,56734"));
    sair(simboloD);
    QCOMPARE(positivo->toPlainText(), QStringLiteral("123.456.789a56734"));
}

void TForm6Test::externalFileList() {
    QVERIFY(gravarBytes("CONFIG.INI", ",S.11\r\n50\r\n60\r\n200\r\n0SSNS\r\nNSN\r\n/srv/batch\r\n"));
    ModalAnswerer respondedor;
    form = abrir();
    auto* lista = filho<QPlainTextEdit>("Memo6_Arquivos");
    const QString f = QDir::toNativeSeparators(QStringLiteral("/srv/batch/"));
    mostrarAba("TabSheet6_Arquivo");
    QCOMPARE(lista->toPlainText(), f + "input.txt\n" + f + "output.txt\n" + f + "memory.txt");

    auto* ultimo = filho<QCheckBox>("CheckBox6_ArquivoMemoriaRecente");
    auto* anteriores = filho<QCheckBox>("CheckBox6_ArquivoCalcAnt");
    apertar(ultimo);
    QCOMPARE(lista->toPlainText(), f + "input.txt\n" + f + "output.txt\n" + f + "memory.txt\n" + f + "last.txt");
    apertar(anteriores);
    QCOMPARE(lista->toPlainText(), f + "input.txt\n" + f + "output.txt\n" + f + "last.txt");
    apertar(filho<QCheckBox>("CheckBox6_ArquivoUsar"));  // plays no part
    QCOMPARE(lista->toPlainText(), f + "input.txt\n" + f + "output.txt\n" + f + "last.txt");

    // Rebuilt each time the tab is shown.
    lista->setPlainText(QStringLiteral("stale"));
    mostrarAba("TabSheet6_CalculoAnterior");
    mostrarAba("TabSheet6_Arquivo");
    QCOMPARE(lista->toPlainText(), f + "input.txt\n" + f + "output.txt\n" + f + "last.txt");
    QCOMPARE(respondedor.seen.size(), 0);
}

void TForm6Test::folderQuestion_data() {
    QTest::addColumn<int>("resposta");
    QTest::addColumn<bool>("anteriores");  // "Use file from previous calculations"
    QTest::addColumn<QStringList>("arquivos");
    QTest::newRow("Yes, with memory.txt")
        << int(QMessageBox::Yes) << true << QStringList{"input.txt", "memory.txt", "output.txt"};
    QTest::newRow("Yes, without memory.txt")
        << int(QMessageBox::Yes) << false << QStringList{"input.txt", "output.txt"};
    QTest::newRow("No") << int(QMessageBox::No) << true << QStringList{"input.txt"};
}

void TForm6Test::folderQuestion() {
    QFETCH(int, resposta);
    QFETCH(bool, anteriores);
    QFETCH(QStringList, arquivos);
    QVERIFY(QDir().mkdir("batch"));
    const QString lote = QDir::current().filePath("batch");
    QVERIFY(gravarBytes(lote + "/input.txt", "2\r\n+\r\n3\r\n"));

    ModalAnswerer respondedor({clickButton(QMessageBox::StandardButton(resposta))});
    form = abrir();
    QStringList pedidos;
    form->setFolderChooser([&](QWidget*, const QString&, const QString& inicio) {
        pedidos << inicio;
        return lote;
    });
    mostrarAba("TabSheet6_Arquivo");
    if (anteriores) apertar(filho<QCheckBox>("CheckBox6_ArquivoCalcAnt"));
    QTest::mouseClick(filho<QToolButton>("DirectoryEdit6_Escolher"), Qt::LeftButton);

    QCOMPARE(pedidos.size(), 1);
    QCOMPARE(filho<QLineEdit>("DirectoryEdit6_ArquivoCaminho")->text(), QDir::toNativeSeparators(lote));
    QCOMPARE(respondedor.seen.size(), 1);
    QCOMPARE(respondedor.seen[0].text, q(ingles().TxtCriarArquivos));
    QCOMPARE(respondedor.seen[0].title, QStringLiteral("Settings"));
    QCOMPARE(respondedor.seen[0].buttons, int(QMessageBox::Yes | QMessageBox::No));
    QCOMPARE(QDir(lote).entryList(QDir::Files, QDir::Name), arquivos);
    QCOMPARE(lerBytes(lote + "/input.txt"), QByteArray("2\r\n+\r\n3\r\n"));
    for (const QString& a : arquivos)
        if (a != u"input.txt") QCOMPARE(QFileInfo(lote + "/" + a).size(), 0);

    const QString f = QDir::toNativeSeparators(lote + "/");
    QCOMPARE(filho<QPlainTextEdit>("Memo6_Arquivos")->toPlainText().split(u'\n').first(), f + "input.txt");

    // Cancelling the chooser changes nothing and asks nothing.
    form->setFolderChooser([](QWidget*, const QString&, const QString&) { return QString(); });
    QTest::mouseClick(filho<QToolButton>("DirectoryEdit6_Escolher"), Qt::LeftButton);
    QTest::qWait(30);
    QCOMPARE(respondedor.seen.size(), 1);
    QCOMPARE(filho<QLineEdit>("DirectoryEdit6_ArquivoCaminho")->text(), QDir::toNativeSeparators(lote));
}

void TForm6Test::saveAndExitWritesConfigIni() {
    QVERIFY(gravarBytes("CONFIG.INI", ",S.11\r\n50\r\n60\r\n200\r\n0SSNS\r\nNNN\r\n\r\nline 8\r\nline 9\r\n"));
    ModalAnswerer respondedor(QList<ModalAction>(4, clickButton(QMessageBox::Ok)));
    form = abrir();
    digitar(filho<QComboBox>("ComboBox6_SimboloD"), ";");
    digitar(filho<QSpinBox>("SpinEdit6_CasasD"), "8");
    apertar(filho<QCheckBox>("CheckBox6_OcultarD"));
    digitar(filho<QComboBox>("ComboBox6_SimboloA"), " ");
    auto* estilos = filho<QComboBox>("ComboBox6_Agrupamento");
    focar(estilos);
    QTest::keyClick(estilos, Qt::Key_Up);
    auto* zero = filho<QComboBox>("ComboBox6_Zero");
    focar(zero);
    QTest::keyClick(zero, Qt::Key_Up);

    mostrarAba("TabSheet6_CalculoAnterior");
    auto* tela = filho<QSpinBox>("SpinEdit6_TelaCalcAnt");
    focar(tela);
    for (int i = 0; i < 6; ++i) QTest::keyClick(tela, Qt::Key_Down);  // step 10 down to 0
    digitar(filho<QSpinBox>("SpinEdit6_LimparCalcAnt"), "10000000");
    auto* inclusao = filho<QComboBox>("ComboBox6_IncCalcAnt");
    focar(inclusao);
    QTest::keyClick(inclusao, Qt::Key_Down);
    apertar(filho<QCheckBox>("CheckBox6_ForSeparador"));
    apertar(filho<QCheckBox>("CheckBox6_ForData"));
    apertar(filho<QCheckBox>("CheckBox6_SalvarCalcAnterior"));

    mostrarAba("TabSheet6_Arquivo");
    apertar(filho<QCheckBox>("CheckBox6_ArquivoUsar"));
    apertar(filho<QCheckBox>("CheckBox6_ArquivoMemoriaRecente"));

    auto* salvar = filho<QPushButton>("Button6_Salvar");
    QTest::mouseClick(salvar, Qt::LeftButton);
    QCOMPARE(form->outcome(), 1);
    QVERIFY(form->isVisible());  // the main window closes it
    QCOMPARE(lerBytes("CONFIG.INI"),
             QByteArray(";N 00\r\n8\r\n0\r\n10000000\r\n1SNSN\r\nSNS\r\n\r\nline 8\r\nline 9\r\n"));
    QCOMPARE(respondedor.seen.size(), 0);
}

void TForm6Test::exitNotSaveWritesNothing() {
    const QByteArray antes = ".N,21\r\n7\r\n30\r\n9\r\n1NNSN\r\nSSS\r\n/x\r\n";
    QVERIFY(gravarBytes("CONFIG.INI", antes));
    ModalAnswerer respondedor;
    form = abrir();
    digitar(filho<QComboBox>("ComboBox6_SimboloD"), ";");
    digitar(filho<QSpinBox>("SpinEdit6_CasasD"), "12");
    apertar(filho<QCheckBox>("CheckBox6_OcultarD"));
    QTest::mouseClick(filho<QPushButton>("Button6_NSalvar"), Qt::LeftButton);
    QCOMPARE(form->outcome(), 2);
    QCOMPARE(lerBytes("CONFIG.INI"), antes);
    QCOMPARE(QDir::current().entryList(QDir::Files | QDir::Hidden), QStringList{"CONFIG.INI"});

    // Without a file, none appears.
    form.reset();
    QVERIFY(QFile::remove("CONFIG.INI"));
    form = abrir();
    QTest::mouseClick(filho<QPushButton>("Button6_NSalvar"), Qt::LeftButton);
    QCOMPARE(form->outcome(), 2);
    QVERIFY(QDir::current().entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void TForm6Test::unwritableConfigIni_data() {
    QTest::addColumn<QString>("obstaculo");
    QTest::newRow("read-only folder") << "folder";
    QTest::newRow("read-only file") << "file";
    QTest::newRow("a folder named CONFIG.INI") << "dir";
    QTest::newRow("working folder removed") << "gone";
}

void TForm6Test::unwritableConfigIni() {
    QFETCH(QString, obstaculo);
    const QByteArray antes = ",S.11\r\n50\r\n60\r\n200\r\n0SSNS\r\nNNN\r\n\r\n";
    const QString aqui = QDir::currentPath();
    const QFile::Permissions escrita = QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther;
    if (obstaculo == u"dir") {
        QVERIFY(QDir().mkdir("CONFIG.INI"));
    } else if (obstaculo != u"gone") {
        QVERIFY(gravarBytes("CONFIG.INI", antes));
        const QString alvo = obstaculo == u"folder" ? aqui : QStringLiteral("CONFIG.INI");
        QVERIFY(QFile::setPermissions(alvo, QFile::permissions(alvo) & ~escrita));
        // Whoever may write anyway (the superuser) cannot take this case.
        QFile sonda(obstaculo == u"folder" ? QStringLiteral("probe") : QStringLiteral("CONFIG.INI"));
        const bool escreve = sonda.open(QIODevice::Append);
        sonda.close();
        if (escreve) {
            QFile::remove("probe");
            QFile::setPermissions(alvo, QFile::permissions(alvo) | QFile::WriteOwner);
            QSKIP("this user may write to read-only files and folders");
        }
    }
    ModalAnswerer respondedor({clickButton(QMessageBox::Ok), clickButton(QMessageBox::Ok)});
    form = abrir();
    // A folder in the file's place cannot even be read: said at opening, and
    // the window opens in its initial state.
    const qsizetype aoAbrir = obstaculo == u"dir" ? 1 : 0;
    QCOMPARE(respondedor.seen.size(), aoAbrir);
    digitar(filho<QSpinBox>("SpinEdit6_CasasD"), "8");
    if (obstaculo == u"gone") QVERIFY(QDir(aqui).rmdir(aqui));

    QTest::mouseClick(filho<QPushButton>("Button6_Salvar"), Qt::LeftButton);
    QCOMPARE(form->outcome(), 0);
    QVERIFY(form->isVisible());
    QCOMPARE(respondedor.seen.size(), aoAbrir + 1);
    for (const SeenModal& erro : respondedor.seen) {
        QCOMPARE(erro.title, QStringLiteral("Settings"));
        QVERIFY2(erro.text.contains(u"CONFIG.INI"), qPrintable(erro.text));
        QCOMPARE(erro.buttons, int(QMessageBox::Ok));
    }

    // The old file is whole; once the obstacle is gone, the same window saves.
    if (obstaculo == u"folder" || obstaculo == u"file") {
        QFile::setPermissions(aqui, QFile::permissions(aqui) | QFile::WriteOwner);
        QFile::setPermissions("CONFIG.INI", QFile::permissions("CONFIG.INI") | QFile::WriteOwner);
        QCOMPARE(lerBytes("CONFIG.INI"), antes);
    } else if (obstaculo == u"dir") {
        QVERIFY(QDir().rmdir("CONFIG.INI"));
    } else {
        QVERIFY(QDir().mkpath(aqui));
        QVERIFY(QDir::setCurrent(aqui));
    }
    QTest::mouseClick(filho<QPushButton>("Button6_Salvar"), Qt::LeftButton);
    QCOMPARE(form->outcome(), 1);
    QCOMPARE(lerBytes("CONFIG.INI"), QByteArray(",S.11\r\n8\r\n60\r\n200\r\n0SSNS\r\nNNN\r\n\r\n"));
}

// A folder whose name holds a line break cannot be stored on line 7: the save
// says so and the window stays open.
void TForm6Test::folderWithLineBreakIsNotSaved() {
    QVERIFY(QDir().mkdir("two\nlines"));
    const QString lote = QDir::current().filePath("two\nlines");
    ModalAnswerer respondedor({clickButton(QMessageBox::No), clickButton(QMessageBox::Ok)});
    form = abrir();
    form->setFolderChooser([&](QWidget*, const QString&, const QString&) { return lote; });
    mostrarAba("TabSheet6_Arquivo");
    QTest::mouseClick(filho<QToolButton>("DirectoryEdit6_Escolher"), Qt::LeftButton);
    QTest::mouseClick(filho<QPushButton>("Button6_Salvar"), Qt::LeftButton);
    QCOMPARE(form->outcome(), 0);
    QCOMPARE(respondedor.seen.size(), 2);
    QCOMPARE(respondedor.seen[0].text, q(ingles().TxtCriarArquivos));
    QVERIFY(respondedor.seen[1].text.contains(u"line break"));
    QVERIFY(!QFileInfo::exists("CONFIG.INI"));
}

// Yes for a folder where files cannot be made: the error is shown and the
// later files of the list are not attempted.
void TForm6Test::folderThatCannotTakeFiles() {
    const QString lote = QDir::current().filePath("missing");
    ModalAnswerer respondedor({clickButton(QMessageBox::Yes), clickButton(QMessageBox::Ok)});
    form = abrir();
    form->setFolderChooser([&](QWidget*, const QString&, const QString&) { return lote; });
    mostrarAba("TabSheet6_Arquivo");
    QTest::mouseClick(filho<QToolButton>("DirectoryEdit6_Escolher"), Qt::LeftButton);
    QCOMPARE(respondedor.seen.size(), 2);
    QCOMPARE(respondedor.seen[0].text, q(ingles().TxtCriarArquivos));
    QVERIFY2(respondedor.seen[1].text.contains(u"input.txt"), qPrintable(respondedor.seen[1].text));
    QVERIFY(!QFileInfo::exists(lote));
    QCOMPARE(form->outcome(), 0);
}

void TForm6Test::translation_data() {
    QTest::addColumn<QString>("de");
    QTest::addColumn<QString>("para");
    for (const char* de : {"EN", "ES", "PT"})
        for (const char* para : {"EN", "ES", "PT"})
            QTest::newRow(qPrintable(QStringLiteral("%1 to %2").arg(de, para))) << de << para;
}

void TForm6Test::translation() {
    QFETCH(QString, de);
    QFETCH(QString, para);
    QVERIFY(gravarBytes("CONFIG.INI", ",S.11\r\n50\r\n60\r\n200\r\n1SSNS\r\nNNN\r\n\r\n"));
    form = abrir();
    auto* inclusao = filho<QComboBox>("ComboBox6_IncCalcAnt");
    QCOMPARE(inclusao->currentIndex(), 1);  // the stored choice, set after translating
    form->PTraduzir(de);
    form->PTraduzir(para);
    const loc::SettingsWindowTable& t = loc::settingsWindowTable(*loc::languageFromCode(para.toStdString()));

    auto* paginas = filho<QTabWidget>("PageControl6_Configuracoes");
    auto aba = [&](const char* nome) { return paginas->tabText(paginas->indexOf(filho<QWidget>(nome))); };
    auto texto = [&](const char* nome) -> QString {
        QObject* o = form->findChild<QObject*>(QLatin1String(nome));
        if (auto* l = qobject_cast<QLabel*>(o)) return l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->text();
        if (auto* g = qobject_cast<QGroupBox*>(o)) return g->title();
        return QStringLiteral("<no control %1>").arg(QLatin1String(nome));
    };
    QCOMPARE(aba("TabSheet6_Numerica"), q(t.TabSheet6_Numerica));
    QCOMPARE(aba("TabSheet6_CalculoAnterior"), q(t.TabSheet6_CalculoAnterior));
    QCOMPARE(aba("TabSheet6_Arquivo"), q(t.TabSheet6_Arquivo));
    const std::pair<const char*, std::string_view> legendas[] = {
        {"GroupBox6_Exemplo", t.GroupBox6_Exemplo},
        {"Label6_Positivo", t.Label6_Positivo},
        {"Label6_Negativo", t.Label6_Negativo},
        {"Label6_SimboloD", t.Label6_SimboloD},
        {"Label6_CasasD", t.Label6_CasasD},
        {"CheckBox6_OcultarD", t.CheckBox6_OcultarD},
        {"Label6_SimboloA", t.Label6_SimboloA},
        {"Label6_Agrupamento", t.Label6_Agrupamento},
        {"Label6_Zero", t.Label6_Zero},
        {"CheckBox6_SalvarCalcAnterior", t.CheckBox6_SalvarCalcAnterior},
        {"Label6_TelaCalcAnt", t.Label6_TelaCalcAnt},
        {"Label6_LimparCalcAnt", t.Label6_LimparCalcAnt},
        {"Label6_IncCalcAnt", t.Label6_IncCalcAnt},
        {"GroupBox6_ForCalcAnt", t.GroupBox6_ForCalcAnt},
        {"CheckBox6_ForNumero", t.CheckBox6_ForNumero},
        {"CheckBox6_ForSeparador", t.CheckBox6_ForSeparador},
        {"CheckBox6_ForData", t.CheckBox6_ForData},
        {"CheckBox6_ArquivoUsar", t.CheckBox6_ArquivoUsar},
        {"Label6_ArquivoCaminho", t.Label6_ArquivoCaminho},
        {"GroupBox6_Arquivo", t.GroupBox6_Arquivo},
        {"CheckBox6_ArquivoCalcAnt", t.CheckBox6_ArquivoCalcAnt},
        {"CheckBox6_ArquivoMemoriaRecente", t.CheckBox6_ArquivoMemoriaRecente},
        {"GroupBox6_Arquivos", t.GroupBox6_Arquivos},
        {"Button6_Salvar", t.Button6_Salvar},
        {"Button6_NSalvar", t.Button6_NSalvar},
        {"ToggleBox_Exemplo", t.TxtAtivar},
    };
    for (const auto& [nome, celula] : legendas) QCOMPARE(texto(nome), q(celula));
    QCOMPARE(inclusao->count(), 2);
    QCOMPARE(inclusao->itemText(0), q(t.ComboBox6_IncCalcAnt_Item1));
    QCOMPARE(inclusao->itemText(1), q(t.ComboBox6_IncCalcAnt_Item2));
    QCOMPARE(inclusao->currentIndex(), 0);  // translating selects the first item
    QCOMPARE(filho<QSpinBox>("SpinEdit6_CasasD")->accessibleName(), q(t.Label6_CasasD).chopped(1));

    // The message texts follow: the toggle's other caption and the warnings.
    QTest::mouseClick(filho<QPushButton>("ToggleBox_Exemplo"), Qt::LeftButton);
    QCOMPARE(texto("ToggleBox_Exemplo"), q(t.TxtDesativar));
    ModalAnswerer respondedor({clickButton(QMessageBox::Ok), clickButton(QMessageBox::Ok)});
    auto* simboloD = filho<QComboBox>("ComboBox6_SimboloD");
    focar(simboloD);
    simboloD->lineEdit()->selectAll();
    QTest::keyClick(simboloD, Qt::Key_Backspace);
    QTest::keyClicks(simboloD, ".");
    QCOMPARE(respondedor.texts(), (QStringList{q(t.TxtCampoVazio), q(t.TxtSimboloIgual)}));

    // Any other code changes nothing.
    form->PTraduzir(QStringLiteral("en"));
    form->PTraduzir(QStringLiteral("XX"));
    QCOMPARE(texto("Button6_Salvar"), q(t.Button6_Salvar));
}

void TForm6Test::opensInTheLanguageOfLcIni() {
    const struct {
        QByteArray lc;
        loc::Language idioma;
    } casos[] = {{"ES\r\nES\r\n", loc::Language::ES},
                 {"PT\r\nBR\r\n", loc::Language::PT},
                 {"pt\r\nBR\r\n", loc::Language::EN},
                 {"", loc::Language::EN}};
    for (const auto& c : casos) {
        QVERIFY(gravarBytes("LC.INI", c.lc));
        form = abrir();
        const loc::SettingsWindowTable& t = loc::settingsWindowTable(c.idioma);
        QCOMPARE(filho<QPushButton>("Button6_Salvar")->text(), q(t.Button6_Salvar));
        QCOMPARE(filho<QPushButton>("ToggleBox_Exemplo")->text(), q(t.TxtAtivar));
        QCOMPARE(filho<QComboBox>("ComboBox6_IncCalcAnt")->itemText(1), q(t.ComboBox6_IncCalcAnt_Item2));
        form.reset();
    }
}

void TForm6Test::closeEmitsClosed() {
    form = abrir();
    QSignalSpy fechada(form.get(), &TForm6::closed);
    QVERIFY(form->close());
    QCOMPARE(fechada.count(), 1);
    QCOMPARE(form->outcome(), 0);
    QVERIFY(!QFileInfo::exists("CONFIG.INI"));
}

QTEST_MAIN(TForm6Test)
#include "tform6_test.moc"
