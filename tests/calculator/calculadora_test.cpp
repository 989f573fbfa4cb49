// The calculator driven as a user drives it: keys typed into the entry field
// (each through Memo_ValorKeyPress) and keypad buttons, read back from the fake
// window and from the calculator state.
#include <QTest>

#include "engine/operations.hpp"
#include "fake_calculator_view.hpp"

using namespace numelio::calculator;
using namespace numelio::calculator::testes;

namespace {

// Has 49 decimals although Pi is cut to 50 places: the 50th digit is a zero, and trailing zeros
// are dropped unless the settings ask for them.
const QString Pi50 = QStringLiteral("3,1415926535897932384626433832795028841971693993751");

// History entries as one line each, oldest first: new entries at the end,
// without number, date or separator lines.
const QString HistoricoCompacto = QStringLiteral("I=1 N=0 S=0");

}  // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name with _data first,
// which fills the rows that QFETCH reads. Slots without such a partner run once.
class CalculadoraTest : public QObject {
    Q_OBJECT

private slots:
    void sequencias_data();
    void sequencias();
    void semEfeito_data();
    void semEfeito();
    void progresso_data();
    void progresso();
    void caracteres_data();
    void caracteres();
    void botoes_data();
    void botoes();
    void memoria_data();
    void memoria();
    void memoriaLidaComOsAjustesAtuais();
    void piComTodasAsCasas();
    void resetEsvaziaEstadoEMemoria();
};

// ---- sequences of keys ------------------------------------------------------

void CalculadoraTest::sequencias_data() {
    // Settings as "letter=value" pairs with spaces between them, applied by configurar before any
    // key is pressed.
    QTest::addColumn<QString>("ajustes");
    QTest::addColumn<QString>("colado");     // entry text pasted before the keys
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("entrada");
    // The state as descrever writes it, for example "A:2,0 Op:+"; empty when no operand and no
    // operator is held.
    QTest::addColumn<QString>("estado");
    QTest::addColumn<QString>("erro");
    QTest::addColumn<QString>("historico");  // lines joined by spaces
    QTest::addColumn<qsizetype>("inteiro");  // -1: counters never written
    QTest::addColumn<qsizetype>("decimal");

    // Takes the values in the order of the columns above. Qt Test checks the type of each value
    // against its column, so the counters have to be qsizetype and the texts QString.
    auto linha = [](const char* nome, const char* ajustes, const char* colado, const char* teclas,
                    const QString& entrada, const char* estado, const char* erro, const QString& historico,
                    qsizetype inteiro, qsizetype decimal) {
        QTest::addRow("%s", nome) << QString::fromUtf8(ajustes) << QString::fromUtf8(colado)
                                  << QString::fromUtf8(teclas) << entrada << QString::fromUtf8(estado)
                                  << QString::fromUtf8(erro) << historico << inteiro << decimal;
    };
    // What the error line shows for any failed calculation.
    const char* E = "#Erro#";

    // Each transition of the state machine.
    linha("idle + operator: entry is ValorA", "", "", "2+", "", "A:2,0 Op:+", "", "", -1, -1);
    // An empty entry is read as zero, which several rows below rely on.
    linha("idle + operator on an empty entry", "", "", "+", "", "A:0,0 Op:+", "", "", -1, -1);
    linha("idle + equals: entry is ValorA only", "", "", "2=", "", "A:2,0", "", "", -1, -1);
    linha("idle + percent: entry is ValorA only", "", "", "2%", "", "A:2,0", "", "", -1, -1);
    // The first "=" keeps 2 as ValorA with no operator, so "+" both adds the 3 and stays pending
    // for the next operand: 2 + 3 = 5, then "5 +".
    linha("first operand + operator: calculates and chains", "", "", "2=3+", "", "A:5,0 Op:+", "",
          "2,0 + 3,0 = 5,0", 0, 0);
    // Without an operator there is nothing to calculate, so "=" only stores the entry as ValorB.
    linha("first operand + equals: ValorB only", "", "", "2=3=", "", "A:2,0 B:3,0", "", "", -1, -1);
    linha("first operand + percent: ValorB unadjusted", "", "", "2=3%", "", "A:2,0 B:3,0", "", "", -1, -1);
    // The "*" first completes 2 + 3 with the pending "+", and only then becomes the pending
    // operator itself.
    linha("pending + operator: the pending one is used", "", "", "2+3*", "", "A:5,0 Op:*", "",
          "2,0 + 3,0 = 5,0", 0, 0);
    linha("pending + equals", "", "", "2+3=", "5,0", "", "", "2,0 + 3,0 = 5,0", 1, 0);
    // With a pending "+" the percentage is taken of the first operand: 10% of 200 is 20, so 200 +
    // 20 = 220.
    linha("pending + percent", "", "", "200+10%", "220,0", "", "", "200,0 + 20,0 = 220,0", 3, 0);
    // Both operands are already held, so the typed 4 is thrown away and "+" works on 2 and 3.
    linha("two operands + operator: entry not read", "", "", "2=3=4+", "", "A:5,0 Op:+", "",
          "2,0 + 3,0 = 5,0", 0, 0);
    linha("two operands + equals: nothing", "", "", "2=3=4=", "4", "A:2,0 B:3,0", "", "", -1, -1);
    linha("two operands + percent: nothing", "", "", "2=3=4%", "4", "A:2,0 B:3,0", "", "", -1, -1);
    linha("C in pending", "", "", "2+3c", "", "", "", "", -1, -1);
    linha("C in two operands", "", "", "2=3=4c", "", "", "", "", -1, -1);
    // Two calculations and two history lines: 9 + 16 = 25 first, then the root of 25.
    linha("root completes the pending calculation first", "", "", "9+16r", "5,0", "", "",
          QStringLiteral("9,0 + 16,0 = 25,0 V\u00AF 25,0 = 5,0"), 1, 0);
    linha("root in idle", "", "", "25r", "5,0", "", "", QStringLiteral("V\u00AF 25,0 = 5,0"), 1, 0);
    // The root is taken of the entry, not of the held operand, and afterwards the state is empty.
    linha("root in first operand replaces ValorA", "", "", "2=25r", "5,0", "", "",
          QStringLiteral("V\u00AF 25,0 = 5,0"), 1, 0);
    linha("root in two operands empties ValorB", "", "", "2=3=25r", "5,0", "", "",
          QStringLiteral("V\u00AF 25,0 = 5,0"), 1, 0);

    // Chains and repeated keys.
    linha("2 + 3 + 4 =", "", "", "2+3+4=", "9,0", "", "", "2,0 + 3,0 = 5,0 5,0 + 4,0 = 9,0", 1, 0);
    // The counters are 0 and not -1 here because the calculation wrote them, and then the result
    // moved to ValorA and left the entry empty.
    linha("after a chained operator the entry and counters are empty", "", "", "2+3+", "", "A:5,0 Op:+",
          "", "2,0 + 3,0 = 5,0", 0, 0);
    // Works strictly from left to right: 2 × 3 = 6, then 6 − 1 = 5.
    linha("no precedence: 2 × 3 − 1 =", "", "", "2*3-1=", "5,0", "", "",
          QStringLiteral("2,0 \u00D7 3,0 = 6,0 6,0 - 1,0 = 5,0"), 1, 0);
    // The second "+" finds an empty entry, reads it as zero and calculates 2 + 0 instead of merely
    // replacing the operator.
    linha("+ twice adds zero and keeps +", "", "", "2++", "", "A:2,0 Op:+", "", "2,0 + 0,0 = 2,0", 0, 0);
    linha("+ then − adds zero and leaves −", "", "", "2+-", "", "A:2,0 Op:-", "", "2,0 + 0,0 = 2,0", 0, 0);
    linha("equals twice with nothing typed", "", "", "==", "", "A:0,0 B:0,0", "", "", -1, -1);
    // The first two presses store zero as ValorA and ValorB; with both held, the third has nothing
    // left to do.
    linha("equals three times", "", "", "===", "", "A:0,0 B:0,0", "", "", -1, -1);
    // A typed minus is never a sign: it takes the empty entry as ValorA 0, and the 5 is then the
    // second operand.
    linha("minus typed first is the operator", "", "", "-5", "5", "A:0,0 Op:-", "", "", -1, -1);
    // Pasting brings in a minus that could not be typed. The counters leave out sign and grouping:
    // -1.233,5 has 4 digits before the decimal symbol and 1 after it.
    linha("pasted negative operand", "", "-1.234,5", "+1=", "-1.233,5", "", "",
          "-1.234,5 + 1,0 = -1.233,5", 4, 1);
    // The letters and the grouping point drop out when the entry is read, so 1a2x.3 counts as 123.
    linha("typed junk is ignored when read", "", "", "1a2x.3+1=", "124,0", "", "", "123,0 + 1,0 = 124,0", 3,
          0);

    // Percent: the history shows the adjusted second operand.
    linha("percent of a subtraction", "", "", "200-10%", "180,0", "", "", "200,0 - 20,0 = 180,0", 3, 0);
    // For products, quotients and remainders the percentage is a plain fraction, 10 / 100 = 0,1,
    // and not a part of the first operand.
    linha("percent of a product", "", "", "200*10%", "20,0", "", "",
          QStringLiteral("200,0 \u00D7 0,1 = 20,0"), 2, 0);
    linha("percent of a quotient", "", "", "200/10%", "2.000,0", "", "",
          QStringLiteral("200,0 \u00F7 0,1 = 2.000,0"), 4, 0);
    linha("percent of an integer quotient", "", "", "200\\10%", "2.000,0", "", "", "200,0 \\ 0,1 = 2.000,0",
          4, 0);
    // 200% is 2, and 7,25 less three times 2 leaves 1,25.
    linha("percent of a remainder", "", "", "7,25|200%", "1,25", "", "", "7,25 Remain 2,0 = 1,25", 1, 2);
    // The share is taken of 200 without its sign, so adding 10% moves -200 towards zero: -200 + 20
    // = -180.
    linha("negative first operand: percent of its magnitude", "", "", "200i+10%", "-180,0", "", "",
          "-200,0 + 20,0 = -180,0", 3, 0);
    linha("negative first operand times percent", "", "", "200i*10%", "-20,0", "", "",
          QStringLiteral("-200,0 \u00D7 0,1 = -20,0"), 2, 0);
    // Here the percentage itself is negative: -10% of 200 is -20, which the history shows as the
    // second operand.
    linha("negative percentage keeps its sign", "", "", "200+10i%", "180,0", "", "",
          "200,0 + -20,0 = 180,0", 3, 0);

    // Errors: the returned value is shown and recorded; the last engine call decides the line.
    linha("1 ÷ 0 =", "", "", "1/0=", "0,0", "", E, QStringLiteral("1,0 \u00F7 0,0 = 0,0"), 0, 0);
    linha("C empties the error line", "", "", "1/0=c", "", "", "", QStringLiteral("1,0 \u00F7 0,0 = 0,0"), 0,
          0);
    // The "d" clears the 0,0 left by the failure, so that the 2 starts a new number.
    linha("the next operation empties the error line", "", "", "1/0=d2+3=", "5,0", "", "",
          QStringLiteral("1,0 \u00F7 0,0 = 0,0 2,0 + 3,0 = 5,0"), 1, 0);
    // A failed division still leaves 0,0 in the entry, and the next operator reads it as ValorA
    // like any other result.
    linha("the failed value chains on", "", "", "1/0+5=", "5,0", "", "",
          QStringLiteral("1,0 \u00F7 0,0 = 0,0 0,0 + 5,0 = 5,0"), 1, 0);
    // Two engine calls are made: 0 / 100 succeeds, then 5 / 0 fails, and the later one sets the
    // error line.
    linha("percent division succeeds, the quotient fails", "", "", "5/0%", "0,0", "", E,
          QStringLiteral("5,0 \u00F7 0,0 = 0,0"), 0, 0);
    linha("integer quotient by zero", "", "", "5\\0=", "0,0", "", E, "5,0 \\ 0,0 = 0,0", 0, 0);
    linha("root of a negative number", "", "", "4ir", "0,0", "", E, QStringLiteral("V\u00AF -4,0 = 0,0"), 0,
          0);
    // Zero counts as an error for the root, just as a negative number does.
    linha("root of zero", "", "", "r", "0,0", "", E, QStringLiteral("V\u00AF 0,0 = 0,0"), 0, 0);

    // Settings read at each step.
    linha("operands cut to CasasD", "C=3", "", "1,23456+0=", "1,234", "", "", "1,234 + 0,0 = 1,234", 1, 3);
    linha("division cut to CasasD", "C=5", "", "2/3=", "0,66666", "", "", QStringLiteral("2,0 \u00F7 3,0 = 0,66666"),
          0, 5);
    // The first result, 1,235.5, goes through display form before the second "+ 1", so its comma
    // must be read as grouping and its point as the decimal symbol.
    linha("results in the user's symbols are read back", "D=. A=,", "", "1234.5+1+1=", "1,236.5", "", "",
          "1,234.5 + 1.0 = 1,235.5 1,235.5 + 1.0 = 1,236.5", 4, 1);
    // The filling zero is shown but not counted: 0,250 has the value 0,25 and so 2 decimals. A
    // lone zero before the symbol counts as 0 digits.
    linha("zero-filled result, counters from its value", "O=0 C=3", "", "1/4=", "0,250", "", "",
          QStringLiteral("1,000 \u00F7 4,000 = 0,250"), 0, 2);
    linha("grouped result", "", "", "1234567+1=", "1.234.568,0", "", "", "1.234.567,0 + 1,0 = 1.234.568,0", 7,
          0);

    // Sign change and Pi change only the entry.
    linha("-/+ on an empty entry", "", "", "i", "0,0", "", "", "", 0, 0);
    linha("-/+ makes a display-form negative", "", "", "1234,5i", "-1.234,5", "", "", "", 4, 1);
    linha("-/+ twice", "", "", "1234,5ii", "1.234,5", "", "", "", 4, 1);
    // Also brings the typed 0,000 into display form, 0,0.
    linha("-/+ never signs zero", "", "", "0,000i", "0,0", "", "", "", 0, 0);
    // The missing leading zero leaves the sign directly before the decimal symbol.
    linha("-/+ without leading zero", "Z=0", "", "0,5i", "-,5", "", "", "", 0, 1);
    linha("-/+ on a pasted negative", "", "-7", "i", "7,0", "", "", "", 1, 0);
    // The new sign belongs to the second operand that is still in the entry; ValorA and the
    // pending "+" stay.
    linha("-/+ leaves the pending operation", "", "", "2+3i", "-3,0", "A:2,0 Op:+", "", "", 1, 0);
    linha("Pi cut to 50 places", "", "", "p", Pi50, "", "", "", 1, 49);
    linha("Pi with a point", "D=. A=,", "", "p", QString(Pi50).replace(u',', u'.'), "", "", "", 1, 49);
    linha("Pi cut to one place", "C=1", "", "p", "3,1", "", "", "", 1, 1);
    // With filling on, the dropped 50th digit comes back as a zero on display, while the counter
    // stays at 49.
    linha("Pi zero-filled back to 50 places", "O=0", "", "p", Pi50 + u'0', "", "", "", 1, 49);
    // Adding 2 changes only the digit before the decimal symbol, from 3 to 5, so the expected sum
    // is made by replacing that one character.
    linha("Pi as second operand", "", "", "2+p=", QString(Pi50).replace(0, 1, u'5'), "", "",
          "2,0 + " + Pi50 + " = " + QString(Pi50).replace(0, 1, u'5'), 1, 49);
}

void CalculadoraTest::sequencias() {
    QFETCH(QString, ajustes);
    QFETCH(QString, colado);
    QFETCH(QString, teclas);
    QFETCH(QString, entrada);
    QFETCH(QString, estado);
    QFETCH(QString, erro);
    QFETCH(QString, historico);
    QFETCH(qsizetype, inteiro);
    QFETCH(qsizetype, decimal);

    // A new calculator, window and settings for each row, so that no row can depend on the one
    // before it.
    Bancada b;
    configurar(b.config, HistoricoCompacto + u' ' + ajustes);
    // Pasted before the keys, so that the first key already finds this text in the entry.
    if (!colado.isEmpty()) b.view.colar(colado);
    b.digitar(teclas);

    QCOMPARE(b.view.tela.entrada, entrada);
    QCOMPARE(descrever(b.calc.estado()), estado);
    QCOMPARE(b.view.tela.erro, erro);
    QCOMPARE(numelio::platform::toStringList(b.calc.historico().linhas()).join(u' '), historico);
    // The window keeps its own list of history lines, which must match the calculator's exactly.
    QCOMPARE(b.view.tela.historico, numelio::platform::toStringList(b.calc.historico().linhas()));
    QCOMPARE(b.view.tela.inteiro, inteiro);
    QCOMPARE(b.view.tela.decimal, decimal);
}

// ---- keys that must leave everything as it was ------------------------------

void CalculadoraTest::semEfeito_data() {
    QTest::addColumn<QString>("antes");
    QTest::addColumn<QString>("tecla");
    QTest::addRow("third equals") << "==" << "=";
    QTest::addRow("percent with two operands") << "2=3=" << "%";
    // The entry is typed but must stay unread: with both operands held, "=" neither calculates nor
    // replaces one of them.
    QTest::addRow("equals with two operands and a typed entry") << "2=3=4" << "=";
    QTest::addRow("two operands after a completed calculation") << "1+1=d2=3=" << "=";
    QTest::addRow("backspace at the start of the entry") << "12d" << "\b";
}

void CalculadoraTest::semEfeito() {
    QFETCH(QString, antes);
    QFETCH(QString, tecla);

    Bancada b;
    b.digitar(antes);
    // Copies taken by value before the key is pressed; the whole window is compared afterwards, so
    // a change in any part of it that the comparison covers makes the row fail.
    const Tela tela = b.view.tela;
    const EstadoCalculo estado = b.calc.estado();
    const QStringList linhas = numelio::platform::toStringList(b.calc.historico().linhas());

    // Backspace is tried through the keypad method and not as a typed character.
    if (tecla == u"\b")
        b.calc.teclaBackspace();
    else
        b.digitar(tecla);

    QCOMPARE(b.view.tela, tela);
    QCOMPARE(b.calc.estado(), estado);
    QCOMPARE(numelio::platform::toStringList(b.calc.historico().linhas()), linhas);
}

// ---- progress panel ---------------------------------------------------------

void CalculadoraTest::progresso_data() {
    QTest::addColumn<QString>("teclas");
    // The calls on the progress panel in their order: "show", the percentages, then "finish" with
    // its number.
    QTest::addColumn<QString>("passos");
    const QString calculo = QStringLiteral("show 10 20 60 90 100 finish 300");
    const QString raiz = QStringLiteral("show 10 20 70 80 100 finish 200");
    QTest::addRow("operator without calculation") << "2+" << "";
    QTest::addRow("equals") << "2+3=" << calculo;
    QTest::addRow("percent") << "200+10%" << calculo;
    // The second "+" has the calculation done by an inner call; a panel shown for both would give
    // the steps twice.
    QTest::addRow("chained operator: the inner call shows nothing") << "2+3+" << calculo;
    QTest::addRow("root") << "9r" << raiz;
    // Two full runs one after the other, the addition finishing before the root begins.
    QTest::addRow("root completing a calculation") << "9+16r" << calculo + u' ' + raiz;
    QTest::addRow("M+ alone") << "5n" << "";
    QTest::addRow("M+ completing a calculation") << "2+3n" << calculo;
}

void CalculadoraTest::progresso() {
    QFETCH(QString, teclas);
    QFETCH(QString, passos);
    Bancada b;
    b.digitar(teclas);
    QCOMPARE(b.view.tela.progresso.join(u' '), passos);
}

// ---- typed characters -------------------------------------------------------

void CalculadoraTest::caracteres_data() {
    QTest::addColumn<QString>("caracteres");  // each one tried on a fresh calculator
    QTest::addColumn<QString>("antes");
    // True when the key was taken as a command, so that the window must not insert the character
    // as well.
    QTest::addColumn<bool>("engolido");
    QTest::addColumn<QString>("entrada");     // "{c}" stands for the character tried
    QTest::addColumn<QString>("estado");
    QTest::addColumn<QString>("memoria");

    QTest::addRow("operators") << "+-/*\\|" << "2" << true << "" << "A:2,0 Op:{c}" << "";
    QTest::addRow("equals and percent") << "=%" << "2" << true << "" << "A:2,0" << "";
    // Either character completes 2 + 3 and is swallowed, so no line break gets into the entry.
    QTest::addRow("line breaks finish like equals") << "\r\n" << "2+3" << true << "5,0" << "" << "";
    QTest::addRow("square root") << "rR" << "25" << true << "5,0" << "" << "";
    QTest::addRow("sign change") << "iI" << "5" << true << "-5,0" << "" << "";
    QTest::addRow("pi") << "pP" << "" << true << Pi50 << "" << "";
    // CE empties the entry and keeps the pending 2 +, while C in the next row drops both.
    QTest::addRow("CE") << "dD" << "2+5" << true << "" << "A:2,0 Op:+" << "";
    QTest::addRow("C") << "cC" << "2+5" << true << "" << "" << "";
    // The 9 in the entry is replaced by the register's 5,0, not joined to it.
    QTest::addRow("memory recall") << "mM" << "5n9" << true << "5,0" << "" << "5,0";
    QTest::addRow("M+") << "nN" << "5" << true << "5" << "" << "5,0";
    QTest::addRow("M-") << "bB" << "5" << true << "5" << "" << "-5,0";
    QTest::addRow("CM") << "jJ" << "5n" << true << "5" << "" << "";
    // Letters without a command are let into the entry; they drop out later, when the number is
    // read.
    QTest::addRow("digits, symbols and other letters are typed")
        << "0123456789.,; _aAeExXzZ" << "" << false << "{c}" << "" << "";
}

void CalculadoraTest::caracteres() {
    QFETCH(QString, caracteres);
    QFETCH(QString, antes);
    QFETCH(bool, engolido);
    QFETCH(QString, entrada);
    QFETCH(QString, estado);
    QFETCH(QString, memoria);

    for (QChar c : caracteres) {
        Bancada b;
        b.digitar(antes);
        QCOMPARE(b.calc.Memo_ValorKeyPress(c), engolido);
        // Stands in for the window, which inserts a character that the handler did not swallow.
        if (!engolido) b.view.replaceEntrySelection(QString(c));
        const QString caractere(c);
        // replace() changes the string it is called on, so it works on a copy and the marker is
        // still there for the next character.
        QCOMPARE(b.view.tela.entrada, QString(entrada).replace(QStringLiteral("{c}"), caractere));
        QCOMPARE(descrever(b.calc.estado()), QString(estado).replace(QStringLiteral("{c}"), caractere));
        QCOMPARE(b.calc.memoria(), memoria);
    }
}

// ---- keypad buttons that edit the entry --------------------------------------

void CalculadoraTest::botoes_data() {
    QTest::addColumn<QString>("ajustes");
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<int>("selInicio");
    // Length 0 means a bare caret at selInicio.
    QTest::addColumn<int>("selTamanho");
    QTest::addColumn<QString>("botao");  // a digit key's text, "sep", "bs" or "ce"
    QTest::addColumn<QString>("esperado");

    QTest::addRow("digit at the caret") << "" << "12" << 1 << 0 << "7" << "172";
    QTest::addRow("00 key") << "" << "5" << 1 << 0 << "00" << "500";
    // The selection covers "23", so 1, 000 and 4 join to 10004.
    QTest::addRow("000 key replaces the selection") << "" << "1234" << 1 << 2 << "000" << "10004";
    QTest::addRow("separator key inserts SimboloD") << "" << "12" << 2 << 0 << "sep" << "12,";
    QTest::addRow("separator key with a point") << "D=. A=," << "12" << 2 << 0 << "sep" << "12.";
    QTest::addRow("backspace deletes one character before the caret") << "" << "123" << 3 << 0 << "bs" << "12";
    // The selected "34" stays; the character before the selection, the 2, is the one that goes.
    QTest::addRow("backspace keeps the selection, deletes before it") << "" << "1234" << 2 << 2 << "bs" << "134";
    QTest::addRow("backspace at the start") << "" << "123" << 0 << 0 << "bs" << "123";
    QTest::addRow("CE empties the entry") << "" << "123" << 1 << 1 << "ce" << "";
}

void CalculadoraTest::botoes() {
    QFETCH(QString, ajustes);
    QFETCH(QString, entrada);
    QFETCH(int, selInicio);
    QFETCH(int, selTamanho);
    QFETCH(QString, botao);
    QFETCH(QString, esperado);

    Bancada b;
    configurar(b.config, ajustes);
    b.digitar(QStringLiteral("2+"));  // a pending calculation that no entry key may touch
    // Put in after the keys, because the operator has just emptied the entry.
    b.view.colar(entrada);
    b.view.selecionar(selInicio, selTamanho);
    if (botao == u"sep")
        b.calc.teclaSeparador();
    else if (botao == u"bs")
        b.calc.teclaBackspace();
    else if (botao == u"ce")
        b.calc.teclaCE();
    else
        b.calc.teclaDigitos(botao);

    QCOMPARE(b.view.tela.entrada, esperado);
    QCOMPARE(descrever(b.calc.estado()), QStringLiteral("A:2,0 Op:+"));
}

// ---- memory register ----------------------------------------------------------

void CalculadoraTest::memoria_data() {
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("memoria");
    QTest::addColumn<QString>("indicador");
    QTest::addColumn<QString>("estado");
    QTest::addColumn<QString>("historico");
    QTest::addColumn<qsizetype>("inteiro");
    QTest::addColumn<qsizetype>("decimal");
    QTest::addColumn<QString>("erro");

    // The counters follow the register and not the entry. They are written as LL because Qt Test
    // wants the column's exact type, qsizetype.
    QTest::addRow("M+ on an empty register") << "5n" << "5" << "5,0" << "M" << "" << "" << 1LL << 0LL << "";
    QTest::addRow("M recalls the register") << "5nm" << "5,0" << "5,0" << "M" << "" << "" << 1LL << 0LL << "";
    // The entry still shows 5, but the register holds 5 + 5 = 10, hence 2 digits.
    QTest::addRow("M+ twice") << "5nn" << "5" << "10,0" << "M" << "" << "" << 2LL << 0LL << "";
    QTest::addRow("M- on an empty register") << "5b" << "5" << "-5,0" << "M" << "" << "" << 1LL << 0LL << "";
    // Subtracting -5 from an empty register, which counts as zero, gives 5.
    QTest::addRow("M- of a negative entry") << "5ib" << "-5,0" << "5,0" << "M" << "" << "" << 1LL << 0LL << "";
    QTest::addRow("register in display form, counters follow it")
        << "1234567n" << "1234567" << "1.234.567,0" << "M" << "" << "" << 7LL << 0LL << "";
    QTest::addRow("M+ on an empty entry adds zero") << "n" << "" << "0,0" << "M" << "" << "" << 0LL << 0LL << "";
    // With nothing to recall the counters are not written at all and keep their starting value of
    // -1.
    QTest::addRow("M on an empty register empties the entry")
        << "12m" << "" << "" << "" << "" << "" << -1LL << -1LL << "";
    QTest::addRow("M changes only the entry") << "5nd2+m" << "5,0" << "5,0" << "M" << "A:2,0 Op:+" << "" << 1LL
                                              << 0LL << "";
    // Only register and indicator are emptied; the counters keep what M+ wrote.
    QTest::addRow("CM empties the register and the indicator")
        << "5nj" << "5" << "" << "" << "" << "" << 1LL << 0LL << "";
    QTest::addRow("M+ after CM shows the indicator again")
        << "5njn" << "5" << "5,0" << "M" << "" << "" << 1LL << 0LL << "";
    QTest::addRow("pending: M+ completes the calculation")
        << "2+3n" << "5,0" << "5,0" << "M" << "" << "2,0 + 3,0 = 5,0" << 1LL << 0LL << "";
    // The pending 10 - 4 is calculated first, and its result 6 is then subtracted from the
    // register.
    QTest::addRow("pending: M- completes the calculation")
        << "10-4b" << "6,0" << "-6,0" << "M" << "" << "10,0 - 4,0 = 6,0" << 1LL << 0LL << "";
    QTest::addRow("idle after a result") << "2+3=n" << "5,0" << "5,0" << "M" << "" << "2,0 + 3,0 = 5,0" << 1LL
                                         << 0LL << "";
    // The held 7 plays no part: the entry's 5 goes through ValorA into the register, and ValorA is
    // empty afterwards.
    QTest::addRow("first operand: ValorA replaced, then emptied")
        << "7=5n" << "5" << "5,0" << "M" << "" << "" << 1LL << 0LL << "";
    QTest::addRow("two operands: ValorB stays") << "7=3=5n" << "5" << "5,0" << "M" << "B:3,0" << "" << 1LL << 0LL
                                                << "";
    // M+ emptied ValorA but left ValorB at 3, so "+" takes the entry's 5 as the new ValorA and
    // calculates 5 + 3 = 8.
    QTest::addRow("two operands: the next operator calculates with the kept ValorB")
        << "7=3=5n+" << "" << "5,0" << "M" << "A:8,0 Op:+" << "5,0 + 3,0 = 8,0" << 0LL << 0LL << "";
    // The failed division leaves 0,0 in the entry; adding that to the register succeeds, and the
    // error line goes.
    QTest::addRow("M+ empties an error line") << "1/0=n" << "0,0" << "0,0" << "M" << ""
                                              << QStringLiteral("1,0 \u00F7 0,0 = 0,0") << 0LL << 0LL << "";
}

void CalculadoraTest::memoria() {
    QFETCH(QString, teclas);
    QFETCH(QString, entrada);
    QFETCH(QString, memoria);
    QFETCH(QString, indicador);
    QFETCH(QString, estado);
    QFETCH(QString, historico);
    QFETCH(qsizetype, inteiro);
    QFETCH(qsizetype, decimal);
    QFETCH(QString, erro);

    Bancada b;
    configurar(b.config, HistoricoCompacto);
    b.digitar(teclas);

    QCOMPARE(b.view.tela.entrada, entrada);
    QCOMPARE(b.calc.memoria(), memoria);
    QCOMPARE(b.view.tela.indicadorMemoria, indicador);
    QCOMPARE(descrever(b.calc.estado()), estado);
    QCOMPARE(numelio::platform::toStringList(b.calc.historico().linhas()).join(u' '), historico);
    QCOMPARE(b.view.tela.inteiro, inteiro);
    QCOMPARE(b.view.tela.decimal, decimal);
    QCOMPARE(b.view.tela.erro, erro);
}

// The register keeps display text; a changed decimal symbol reads it anew.
void CalculadoraTest::memoriaLidaComOsAjustesAtuais() {
    Bancada b;
    b.digitar(QStringLiteral("1234,5n"));
    QCOMPARE(b.calc.memoria(), QStringLiteral("1.234,5"));

    // The settings change while the register is filled, and nothing converts the text it already
    // holds.
    configurar(b.config, u"D=. A=,");
    // Empties the entry, so that the following M+ adds zero and only shows how the register is
    // read.
    b.calc.teclaCE();
    b.digitar(QStringLiteral("n"));
    // "1.234,5" read with "." as decimal symbol and "," as grouping: 1,2345.
    QCOMPARE(b.calc.memoria(), QStringLiteral("1.2345"));
    QCOMPARE(b.calc.sinalMemoria(), QString());

    b.digitar(QStringLiteral("m"));
    QCOMPARE(b.view.tela.entrada, QStringLiteral("1.2345"));
}

// Pi at the largest CasasD: the constant's own digits, trailing zeros aside.
void CalculadoraTest::piComTodasAsCasas() {
    Bancada b;
    // CasasD is set so high that cutting takes nothing from the constant.
    configurar(b.config, u"C=65535 G=0");
    b.calc.teclaPi();

    QString esperado = QString::fromLatin1(numelio::engine::ConstantePi.data(),
                                           qsizetype(numelio::engine::ConstantePi.size()));
    // The digit 3, the decimal symbol and 65535 decimals.
    QCOMPARE(esperado.size(), qsizetype(65537));
    while (esperado.endsWith(u'0')) esperado.chop(1);
    QCOMPARE(b.view.tela.entrada, esperado);
    // Without the 3 and the decimal symbol, the remaining characters are the decimals.
    QCOMPARE(b.view.tela.decimal, esperado.size() - 2);
    QVERIFY(b.view.tela.entrada.startsWith(Pi50));
}

void CalculadoraTest::resetEsvaziaEstadoEMemoria() {
    Bancada b;
    // Leaves a filled register and a pending "+" with an operand in the entry, so that reset has
    // something to clear in each.
    b.digitar(QStringLiteral("5n2+3"));
    b.calc.reset();
    QCOMPARE(descrever(b.calc.estado()), QString());
    QCOMPARE(b.calc.memoria(), QString());
    QCOMPARE(b.view.tela.indicadorMemoria, QString());
    // Recalling shows that the register itself is empty, and not just its indicator.
    b.digitar(QStringLiteral("m"));
    QCOMPARE(b.view.tela.entrada, QString());
}

QTEST_APPLESS_MAIN(CalculadoraTest)
#include "calculadora_test.moc"
