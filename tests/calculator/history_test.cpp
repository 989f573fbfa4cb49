// History entries as MemoriaDeCalcAdcionar lays them out, where they go, the
// counter label, clearing, and the window's box mirroring the model.
#include <QTest>

#include "calculator/history_file.hpp"
#include "fake_calculator_view.hpp"
#include "localisation/textos.hpp"

using namespace numelio::calculator;
using namespace numelio::calculator::testes;
using numelio::localisation::TextosDoIdioma;

namespace {

const QDateTime Hora1(QDate(2024, 3, 5), QTime(7, 8, 9));
const QDateTime Hora2(QDate(2024, 12, 31), QTime(23, 59, 58));
const QString Separador(72, u'=');

// Expands the shorthand of the expected boxes: S separator line, N1/N2 number
// lines, D1/D2 date lines at Hora1/Hora2, E1 the entry of 2 + 3 =, E2 the
// entry of the root of 9; anything else is a line as written.
QStringList expandir(const QString& resumo) {
    QStringList linhas;
    for (const QString& t : resumo.split(u'|', Qt::SkipEmptyParts)) {
        if (t == u"S") linhas << Separador;
        else if (t == u"N1") linhas << QStringLiteral("Number: 1");
        else if (t == u"N2") linhas << QStringLiteral("Number: 2");
        else if (t == u"D1") linhas << QStringLiteral("Date: 2024/03/05 - 07:08:09");
        else if (t == u"D2") linhas << QStringLiteral("Date: 2024/12/31 - 23:59:58");
        else if (t == u"E1") linhas << "2,0" << "+" << "3,0" << "=" << "5,0";
        else if (t == u"E2") linhas << QStringLiteral("V\u00AF") << "9,0" << "=" << "3,0";
        else linhas << t;
    }
    return linhas;
}

// A calculator whose clock reads `agora`.
struct BancadaComRelogio : Bancada {
    QDateTime agora = Hora1;
    BancadaComRelogio() { calc.setRelogio([this] { return agora; }); }
};

}  // namespace

class HistoryTest : public QObject {
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void linhaDoOperador_data();
    void linhaDoOperador();
    void entradaPorIdioma_data();
    void entradaPorIdioma();
    void continuaOHistoricoCarregado_data();
    void continuaOHistoricoCarregado();
    void limparRecomecaDoUm();
    void calculosAntesDaCarga_data();
    void calculosAntesDaCarga();
};

// Every combination of IncCalcAnt, ForNumero, ForSeparador and ForData, with
// two entries so that the placement against older history shows too.
void HistoryTest::layout_data() {
    QTest::addColumn<QString>("ajustes");
    QTest::addColumn<QString>("caixa");

    QTest::addRow("top, bare") << "I=0 N=0 S=0 T=0" << "E2|E1";
    QTest::addRow("top, date") << "I=0 N=0 S=0 T=1" << "D2|E2|D1|E1";
    QTest::addRow("top, separator") << "I=0 N=0 S=1 T=0" << "E2|S|E1|S";
    QTest::addRow("top, separator, date") << "I=0 N=0 S=1 T=1" << "D2|E2|S|D1|E1|S";
    QTest::addRow("top, number") << "I=0 N=1 S=0 T=0" << "N2|E2|N1|E1";
    QTest::addRow("top, number, date") << "I=0 N=1 S=0 T=1" << "N2|D2|E2|N1|D1|E1";
    QTest::addRow("top, number, separator (defaults)") << "I=0 N=1 S=1 T=0" << "N2|E2|S|N1|E1|S";
    QTest::addRow("top, everything") << "I=0 N=1 S=1 T=1" << "N2|D2|E2|S|N1|D1|E1|S";
    QTest::addRow("end, bare") << "I=1 N=0 S=0 T=0" << "E1|E2";
    QTest::addRow("end, date") << "I=1 N=0 S=0 T=1" << "D1|E1|D2|E2";
    QTest::addRow("end, separator") << "I=1 N=0 S=1 T=0" << "S|E1|S|E2";
    QTest::addRow("end, separator, date") << "I=1 N=0 S=1 T=1" << "S|D1|E1|S|D2|E2";
    QTest::addRow("end, number") << "I=1 N=1 S=0 T=0" << "N1|E1|N2|E2";
    QTest::addRow("end, number, date") << "I=1 N=1 S=0 T=1" << "N1|D1|E1|N2|D2|E2";
    QTest::addRow("end, number, separator") << "I=1 N=1 S=1 T=0" << "S|N1|E1|S|N2|E2";
    QTest::addRow("end, everything") << "I=1 N=1 S=1 T=1" << "S|N1|D1|E1|S|N2|D2|E2";
}

void HistoryTest::layout() {
    QFETCH(QString, ajustes);
    QFETCH(QString, caixa);

    BancadaComRelogio b;
    configurar(b.config, ajustes);
    b.digitar(QStringLiteral("2+3="));
    b.agora = Hora2;
    b.calc.teclaCE();
    b.digitar(QStringLiteral("9r"));

    QCOMPARE(numelio::platform::toStringList(b.calc.historico().linhas()), expandir(caixa));
    QCOMPARE(b.view.tela.historico, numelio::platform::toStringList(b.calc.historico().linhas()));
    QCOMPARE(b.calc.historico().QtdCalcAnt(), 2);
    QCOMPARE(b.view.tela.contadorHistorico, QStringLiteral("2 Previous calculations"));
}

void HistoryTest::linhaDoOperador_data() {
    QTest::addColumn<QString>("idioma");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("linha");

    QTest::addRow("addition") << "EN" << "7+2=" << "+";
    QTest::addRow("subtraction") << "EN" << "7-2=" << "-";
    QTest::addRow("multiplication") << "EN" << "7*2=" << QStringLiteral("\u00D7");
    QTest::addRow("division") << "EN" << "7/2=" << QStringLiteral("\u00F7");
    QTest::addRow("integer quotient is a backslash") << "EN" << "7\\2=" << "\\";
    QTest::addRow("integer quotient in Portuguese") << "PT" << "7\\2=" << "\\";
    QTest::addRow("remainder in English") << "EN" << "7|2=" << "Remain";
    QTest::addRow("remainder in Portuguese") << "PT" << "7|2=" << "Resto";
    QTest::addRow("remainder in Spanish") << "ES" << "7|2=" << "Resto";
}

void HistoryTest::linhaDoOperador() {
    QFETCH(QString, idioma);
    QFETCH(QString, teclas);
    QFETCH(QString, linha);

    Bancada b;
    configurar(b.config, u"N=0 S=0");
    const auto* textos = TextosDoIdioma(idioma);
    QVERIFY(textos);
    b.calc.setTextos(*textos);
    b.view.legendaResto = textos->SpButton_OpResto;  // the window relabels the key with the language
    b.digitar(teclas);

    const QStringList linhas = numelio::platform::toStringList(b.calc.historico().linhas());
    QCOMPARE(linhas.size(), 5);
    QCOMPARE(linhas[1], linha);
}

void HistoryTest::entradaPorIdioma_data() {
    QTest::addColumn<QString>("idioma");
    QTest::addColumn<QStringList>("linhas");
    QTest::addColumn<QString>("contador");

    QTest::addRow("English") << "EN"
                             << QStringList{"Number: 1", "Date: 2024/03/05 - 07:08:09", "7,0", "Remain", "2,0",
                                            "=",         "1,0",                         Separador}
                             << "1 Previous calculations";
    QTest::addRow("Portuguese") << "PT"
                                << QStringList{QStringLiteral("N\u00FAmero: 1"), "Data: 2024/03/05 - 07:08:09",
                                               "7,0", "Resto", "2,0", "=", "1,0", Separador}
                                << QStringLiteral("1 C\u00E1lculos anteriores");
    QTest::addRow("Spanish") << "ES"
                             << QStringList{QStringLiteral("N\u00FAmero: 1"), "Fecha: 2024/03/05 - 07:08:09", "7,0",
                                            "Resto", "2,0", "=", "1,0", Separador}
                             << QStringLiteral("1 C\u00E1lculos anteriores");
}

void HistoryTest::entradaPorIdioma() {
    QFETCH(QString, idioma);
    QFETCH(QStringList, linhas);
    QFETCH(QString, contador);

    BancadaComRelogio b;
    configurar(b.config, u"T=1");
    const auto* textos = TextosDoIdioma(idioma);
    QVERIFY(textos);
    b.calc.setTextos(*textos);
    b.view.legendaResto = textos->SpButton_OpResto;
    b.digitar(QStringLiteral("7|2="));

    QCOMPARE(numelio::platform::toStringList(b.calc.historico().linhas()), linhas);
    QCOMPARE(b.view.tela.historico, linhas);
    QCOMPARE(b.view.tela.contadorHistorico, contador);
}

// A history put back from its file keeps its count: the next entry is number 7.
void HistoryTest::continuaOHistoricoCarregado_data() {
    QTest::addColumn<QString>("ajustes");
    QTest::addColumn<QString>("caixa");
    QTest::addRow("new entries at the top") << "I=0" << "Number: 7|E1|S|older 1|older 2";
    QTest::addRow("new entries at the end") << "I=1" << "older 1|older 2|S|Number: 7|E1";
}

void HistoryTest::continuaOHistoricoCarregado() {
    QFETCH(QString, ajustes);
    QFETCH(QString, caixa);

    Bancada b;
    configurar(b.config, ajustes);
    const QStringList antigas = {QStringLiteral("older 1"), QStringLiteral("older 2")};
    b.calc.historico().definir(numelio::platform::toCompactLines(antigas), 6);
    b.view.historySetLines(numelio::platform::toCompactLines(antigas));
    b.digitar(QStringLiteral("2+3="));

    QCOMPARE(numelio::platform::toStringList(b.calc.historico().linhas()), expandir(caixa));
    QCOMPARE(b.view.tela.historico, numelio::platform::toStringList(b.calc.historico().linhas()));
    QCOMPARE(b.calc.historico().QtdCalcAnt(), 7);
    QCOMPARE(b.view.tela.contadorHistorico, QStringLiteral("7 Previous calculations"));
}

void HistoryTest::limparRecomecaDoUm() {
    Bancada b;
    b.digitar(QStringLiteral("1+1=d2+2=d3+3="));
    QCOMPARE(b.view.tela.contadorHistorico, QStringLiteral("3 Previous calculations"));
    QCOMPARE(b.calc.historico().QtdCalcAnt(), 3);

    b.calc.limparHistorico();
    QCOMPARE(numelio::platform::toStringList(b.calc.historico().linhas()), QStringList());
    QCOMPARE(b.view.tela.historico, QStringList());
    QCOMPARE(b.calc.historico().QtdCalcAnt(), 0);
    QCOMPARE(b.view.tela.contadorHistorico, QStringLiteral("0 Previous calculations"));

    b.calc.teclaCE();
    b.digitar(QStringLiteral("2+3="));
    QCOMPARE(numelio::platform::toStringList(b.calc.historico().linhas()), expandir(QStringLiteral("Number: 1|E1|S")));
    QCOMPARE(b.view.tela.historico, numelio::platform::toStringList(b.calc.historico().linhas()));
    QCOMPARE(b.view.tela.contadorHistorico, QStringLiteral("1 Previous calculations"));
}

// Calculations made before MEMORY.TXT is loaded: once the load has merged
// them, the box, the count and the label read exactly as if the stored history
// had been loaded first and the calculations made afterwards; from the load on
// nothing more is kept aside.
void HistoryTest::calculosAntesDaCarga_data() {
    QTest::addColumn<QString>("ajustes");
    QTest::addColumn<QStringList>("passos");  // keys typed, or "clear" for the clear button
    QTest::addColumn<int>("qtd");             // the count after the load

    QTest::addRow("none") << "" << QStringList{} << 6;
    QTest::addRow("one, at the top") << "I=0" << QStringList{"2+3="} << 7;
    QTest::addRow("two, at the top") << "I=0" << QStringList{"2+3=", "d9r"} << 8;
    QTest::addRow("two, at the end") << "I=1" << QStringList{"2+3=", "d9r"} << 8;
    QTest::addRow("without numbers") << "I=0 N=0" << QStringList{"2+3=", "d9r"} << 8;
    QTest::addRow("without separators, at the end") << "I=1 S=0" << QStringList{"2+3=", "d9r"} << 8;
    QTest::addRow("with dates") << "T=1" << QStringList{"2+3="} << 7;
    QTest::addRow("cleared before the load") << "I=0" << QStringList{"2+3=", "clear", "d9r"} << 1;
    QTest::addRow("cleared, at the end") << "I=1" << QStringList{"1+1=", "d2+2=", "clear"} << 0;
}

void HistoryTest::calculosAntesDaCarga() {
    QFETCH(QString, ajustes);
    QFETCH(QStringList, passos);
    QFETCH(int, qtd);

    const QStringList arquivo{QStringLiteral("6"), QStringLiteral("older 1"), QStringLiteral("older 2")};
    const auto executar = [](BancadaComRelogio& b, const QStringList& lista) {
        for (const QString& passo : lista) {
            if (passo == u"clear")
                b.calc.limparHistorico();
            else
                b.digitar(passo);
        }
    };

    // The stored history loaded first, then the calculations.
    BancadaComRelogio primeiro;
    configurar(primeiro.config, ajustes);
    const ConteudoMemoria carregado = LerMemoria(numelio::platform::toCompactLines(arquivo));
    primeiro.calc.historicoAntesDaCarga().concluir(false);
    primeiro.calc.definirHistorico(carregado.linhas, carregado.qtd);
    executar(primeiro, passos);

    // The calculations first, then the load merging them.
    BancadaComRelogio depois;
    configurar(depois.config, ajustes);
    executar(depois, passos);
    HistoricoAntesDaCarga& antes = depois.calc.historicoAntesDaCarga();
    QVERIFY(antes.pendente());
    const ConteudoMemoria juntado =
        DecidirCargaMemoria(true, numelio::platform::toCompactLines(arquivo), depois.config.LimparCalcAnt, antes, PerguntaLimite{}, PosicaoProgresso{});
    antes.concluir(false);
    depois.calc.definirHistorico(juntado.linhas, juntado.qtd);

    QCOMPARE(depois.calc.historico().QtdCalcAnt(), qtd);
    QCOMPARE(depois.view.tela.contadorHistorico, QString::number(qtd) + QStringLiteral(" Previous calculations"));
    QCOMPARE(numelio::platform::toStringList(depois.calc.historico().linhas()), numelio::platform::toStringList(primeiro.calc.historico().linhas()));
    QCOMPARE(depois.view.tela.historico, numelio::platform::toStringList(depois.calc.historico().linhas()));
    QCOMPARE(primeiro.view.tela.historico, numelio::platform::toStringList(primeiro.calc.historico().linhas()));
    QCOMPARE(depois.view.tela.contadorHistorico, primeiro.view.tela.contadorHistorico);

    // After the load both go on alike, and nothing more is kept aside.
    for (BancadaComRelogio* b : {&primeiro, &depois}) {
        b->calc.teclaCE();
        executar(*b, {QStringLiteral("4*5="), QStringLiteral("clear"), QStringLiteral("d1+1=")});
    }
    QVERIFY(antes.entradas().isEmpty());
    QCOMPARE(numelio::platform::toStringList(depois.calc.historico().linhas()), numelio::platform::toStringList(primeiro.calc.historico().linhas()));
    QCOMPARE(depois.view.tela.historico, primeiro.view.tela.historico);
    QCOMPARE(depois.view.tela.contadorHistorico, QStringLiteral("1 Previous calculations"));
}

QTEST_APPLESS_MAIN(HistoryTest)
#include "history_test.moc"
