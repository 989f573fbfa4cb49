// The main window while a calculator step runs off its thread: keys and
// clicks made meanwhile wait and give exactly what they give in place; Esc
// and the Cancel button stop the step and leave everything as before its key;
// closing during a step saves the history as it stood before the step.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "settings/settings_record.hpp"
#include "widgets/big_text_edit.hpp"
#include "shell/tform1.hpp"
#include "tests/support/wait_idle.hpp"

using numelio::widgets::BigTextEdit;
using numelio::shell::TForm1;
using numelio::testing::waitUntilIdle;

namespace {

QString keyName(const QString& symbol) {
    static const QHash<QString, QString> names{
        {"0", "SpButton_001"},       {"1", "SpButton_01"},        {"2", "SpButton_02"},
        {"3", "SpButton_03"},        {"4", "SpButton_04"},        {"5", "SpButton_05"},
        {"6", "SpButton_06"},        {"7", "SpButton_07"},        {"8", "SpButton_08"},
        {"9", "SpButton_09"},        {",", "SpButton_Separador"}, {"BS", "SpButton_Backspace"},
        {"CE", "SpButton_CE"},       {"C", "SpButton_C"},         {"CM", "SpButton_CM"},
        {"M", "SpButton_M"},         {"M+", "SpButton_Mmais"},    {"M-", "SpButton_Mmenos"},
        {"+", "SpButton_OpSomar"},   {"-", "SpButton_OpSubtrair"}, {"x", "SpButton_OpMultiplicar"},
        {"/", "SpButton_OpDividir"}, {"Rem", "SpButton_OpResto"}, {"=", "SpButton_Igual"},
        {"%", "SpButton_IgualPorcento"}, {"+/-", "SpButton_Inverter"}, {"Pi", "SpButton_Pi"},
        {"V", "SpButton_OpRaiz"},
    };
    return names.value(symbol);
}

// What the window shows.
struct Shown {
    QString entry, history, integerDigits, decimalDigits, memory, error, counter;
    qsizetype cursor = 0;
    bool operator==(const Shown&) const = default;
};

char* toString(const Shown& v) {
    return QTest::toString(QStringLiteral("entry \"%1\" caret %2, counters %3/%4, memory \"%5\", error \"%6\", "
                                          "counter \"%7\", history \"%8\"")
                               .arg(v.entry.left(80))
                               .arg(v.cursor)
                               .arg(v.integerDigits, v.decimalDigits, v.memory, v.error, v.counter,
                                    QString(v.history).replace(u'\n', u'|').left(300)));
}

}  // namespace

class TForm1StepsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void queuedKeysGiveTheInPlaceResults_data();
    void queuedKeysGiveTheInPlaceResults();
    void calculatingProperty();
    void escapeCancels();
    void escapeDropsTheKeysQueuedBeforeIt();
    void cancelButton();
    void escapeWhenIdleDoesNothing();
    void longPasteWaitsAndCancels();
    void bigProductCancelledAndRedone();
    void closeDuringAStepSavesTheHistoryBeforeIt();
    void historyLoadAndSaveRunOffTheWindowThread();

private:
    void openWindow();
    BigTextEdit* entry() const { return form->findChild<BigTextEdit*>(QStringLiteral("Memo_Valor")); }
    QString caption(const char* name) const { return form->findChild<QLabel*>(QLatin1String(name))->text(); }
    Shown shown() const {
        return {entry()->text(),
                form->findChild<BigTextEdit*>(QStringLiteral("Memo_CalculoAnterior"))->text(),
                caption("Label_MostrarInteiro"),
                caption("Label_MostrarDecimal"),
                caption("Label_MostrarMemoria"),
                caption("Label_MostrarErro"),
                caption("Label_MostrarCalculoAnterior"),
                entry()->cursorPosition()};
    }
    // Tokens separated by spaces: a key's symbol clicks it; 'text' is typed
    // into the entry field; "paste" is Ctrl+V there; "clear" clicks the
    // history's clear button.
    void enter(const QString& sequence) const;

    std::unique_ptr<TForm1> form;
    const QString originalFolder = QDir::currentPath();
    std::unique_ptr<QTemporaryDir> folder;
};

void TForm1StepsTest::init() {
    numelio::settings::Configuracao() = numelio::settings::TConfiguracao{};
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
    QVERIFY(QDir::setCurrent(folder->path()));
    openWindow();
}

void TForm1StepsTest::openWindow() {
    form = std::make_unique<TForm1>();
    form->show();
    // The start-up's deferred work is not part of these cases.
    for (const char* timer : {"Timer_Ini_Publ", "Timer_Fim_Apresentacao", "Timer_CarregarMemoria"})
        form->findChild<QTimer*>(QLatin1String(timer))->stop();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
}

void TForm1StepsTest::cleanup() {
    form.reset();
    QDir::setCurrent(originalFolder);
    folder.reset();
    numelio::settings::Configuracao() = numelio::settings::TConfiguracao{};
}

void TForm1StepsTest::enter(const QString& sequence) const {
    for (const QString& token : sequence.split(u' ', Qt::SkipEmptyParts)) {
        if (token.startsWith(u'\'')) {
            entry()->setFocus();
            QTest::keyClicks(entry(), token.mid(1, token.size() - 2));
        } else if (token == u"paste") {
            QTest::keyClick(entry(), Qt::Key_V, Qt::ControlModifier);
        } else if (token == u"clear") {
            QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("Button_LimparCalculoAnterior")),
                              Qt::LeftButton);
        } else {
            auto* key = form->findChild<QToolButton*>(keyName(token));
            QVERIFY2(key, qPrintable(token));
            QTest::mouseClick(key, Qt::LeftButton);
        }
    }
}

// Each row runs twice: every long key and every paste as a step (the keys
// after it queued), then every key in place, in a fresh window each time.
void TForm1StepsTest::queuedKeysGiveTheInPlaceResults_data() {
    QTest::addColumn<QString>("sequence");
    QTest::newRow("typed sum") << "'2+3='";
    QTest::newRow("typed chain") << "'12*3+4='";
    QTest::newRow("typed root then a key") << "'9r' 5";
    QTest::newRow("keys and typing mixed") << "7 x '6' = + 1 =";
    QTest::newRow("memory keys typed") << "'5n3bm'";
    QTest::newRow("memory keys clicked") << "5 M+ CE 3 M- M + 2 =";
    QTest::newRow("percent") << "'200+10%'";
    QTest::newRow("clear in the middle") << "'2+3' C '4*5='";
    QTest::newRow("backspace after a result") << "'9*9=' BS 1";
    QTest::newRow("sign and pi") << "'2' +/- + Pi =";
    QTest::newRow("history cleared between") << "'2+3=' clear '4+4='";
    QTest::newRow("paste after an operator") << "'2+' paste '='";
    QTest::newRow("paste after digits, keys after it") << "'45' paste '6*2='";
    QTest::newRow("two pastes and a sum") << "paste '+' paste '7='";
    QTest::newRow("division by zero, then more") << "'1/0=' CE '8/2='";
    QTest::newRow("remainder") << "'7' Rem '2='";
}

void TForm1StepsTest::queuedKeysGiveTheInPlaceResults() {
    QFETCH(QString, sequence);
    QApplication::clipboard()->setText(QStringLiteral("123"));

    form->setInPlaceLimit(0);
    form->setLongPasteLimit(1);
    enter(sequence);
    QVERIFY(waitUntilIdle(form.get()));
    const Shown asSteps = shown();

    form.reset();
    openWindow();
    enter(sequence);
    QVERIFY(!form->property("calculating").toBool());
    QCOMPARE(asSteps, shown());
}

void TForm1StepsTest::calculatingProperty() {
    QSignalSpy spy(form.get(), SIGNAL(calculatingChanged(bool)));
    form->setInPlaceLimit(0);
    enter(QStringLiteral("'2+3'"));
    // The "+" ran as a step; "3" waited for it.
    QVERIFY(form->property("calculating").toBool());
    QCOMPARE(entry()->text(), QStringLiteral("2"));
    QVERIFY(waitUntilIdle(form.get()));
    QCOMPARE(entry()->text(), QStringLiteral("3"));
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.at(0).at(0).toBool(), true);
    QCOMPARE(spy.at(1).at(0).toBool(), false);
}

// Esc right after "=": the step is stopped (or its finished results dropped),
// and everything is as before "=", the pending "+" included.
void TForm1StepsTest::escapeCancels() {
    enter(QStringLiteral("'2+3'"));
    const Shown before = shown();
    form->setInPlaceLimit(0);
    enter(QStringLiteral("="));
    QVERIFY(form->property("calculating").toBool());
    QTest::keyClick(entry(), Qt::Key_Escape);
    QVERIFY(waitUntilIdle(form.get()));
    QCOMPARE(shown(), before);
    QVERIFY(!form->findChild<QWidget*>(QStringLiteral("Panel_Barra"))->isVisible());
    enter(QStringLiteral("="));
    QVERIFY(waitUntilIdle(form.get()));
    QCOMPARE(entry()->text(), QStringLiteral("5,0"));
}

// Keys typed before Esc expected the cancelled result and go with it; keys
// typed after Esc run on the state as it was before the step.
void TForm1StepsTest::escapeDropsTheKeysQueuedBeforeIt() {
    enter(QStringLiteral("'2+3'"));
    form->setInPlaceLimit(0);
    enter(QStringLiteral("= '7'"));
    QTest::keyClick(entry(), Qt::Key_Escape);
    enter(QStringLiteral("'9'"));
    QVERIFY(waitUntilIdle(form.get()));
    QCOMPARE(entry()->text(), QStringLiteral("39"));
    enter(QStringLiteral("="));
    QVERIFY(waitUntilIdle(form.get()));
    QCOMPARE(entry()->text(), QStringLiteral("41,0"));
}

void TForm1StepsTest::cancelButton() {
    auto* cancelButton = form->findChild<QPushButton*>(QStringLiteral("Button_Cancelar"));
    QVERIFY(cancelButton);
    QCOMPARE(cancelButton->text(), QStringLiteral("Cancel"));
    QCOMPARE(cancelButton->accessibleName(), QStringLiteral("Cancel the calculation"));
    auto* bar = form->findChild<QProgressBar*>(QStringLiteral("ProgressBar_Barra"));
    QVERIFY(bar);
    QCOMPARE(bar->accessibleName(), QStringLiteral("Calculation progress"));
    QVERIFY(cancelButton->isHidden());
    enter(QStringLiteral("'4*5'"));
    const Shown before = shown();
    form->setInPlaceLimit(0);
    enter(QStringLiteral("="));
    QVERIFY(!cancelButton->isHidden());
    cancelButton->click();
    QVERIFY(waitUntilIdle(form.get()));
    QCOMPARE(shown(), before);
    QVERIFY(cancelButton->isHidden());
    form->PTraduzir(QStringLiteral("PT"));
    QCOMPARE(cancelButton->text(), QStringLiteral("Cancelar"));
    QCOMPARE(cancelButton->accessibleName(), QStringLiteral("Cancelar o cálculo"));
    QCOMPARE(bar->accessibleName(), QStringLiteral("Progresso do cálculo"));
    form->PTraduzir(QStringLiteral("ES"));
    QCOMPARE(bar->accessibleName(), QStringLiteral("Progreso del cálculo"));
}

// A long paste runs beside the window: keys typed meanwhile land after the
// pasted text, in order; Esc or Cancel during it leaves the entry as it was,
// and the keys typed after Esc run on that entry.
void TForm1StepsTest::longPasteWaitsAndCancels() {
    auto* cancelButton = form->findChild<QPushButton*>(QStringLiteral("Button_Cancelar"));
    QApplication::clipboard()->setText(QStringLiteral("345"));
    form->setLongPasteLimit(3);
    enter(QStringLiteral("'12'"));
    QTest::keyClick(entry(), Qt::Key_Left);
    enter(QStringLiteral("paste '67'"));
    QVERIFY(form->property("calculating").toBool());
    QVERIFY(!cancelButton->isHidden());
    QCOMPARE(entry()->text(), QStringLiteral("12"));
    QVERIFY(waitUntilIdle(form.get()));
    QCOMPARE(entry()->text(), QStringLiteral("1345672"));
    QCOMPARE(entry()->cursorPosition(), qsizetype(6));

    enter(QStringLiteral("C '12'"));
    entry()->setSelection(0, 1);
    const Shown before = shown();
    enter(QStringLiteral("paste '8'"));
    QVERIFY(form->property("calculating").toBool());
    QTest::keyClick(entry(), Qt::Key_Escape);
    QVERIFY(waitUntilIdle(form.get()));
    QCOMPARE(shown(), before);
    QCOMPARE(entry()->selectedText(), QStringLiteral("1"));
    QVERIFY(!form->findChild<QWidget*>(QStringLiteral("Panel_Barra"))->isVisible());
    enter(QStringLiteral("paste"));
    cancelButton->click();
    enter(QStringLiteral("'9'"));
    QVERIFY(waitUntilIdle(form.get()));
    QCOMPARE(entry()->text(), QStringLiteral("92"));

    // Shorter than the limit: in place.
    QApplication::clipboard()->setText(QStringLiteral("45"));
    enter(QStringLiteral("paste"));
    QVERIFY(!form->property("calculating").toBool());
    QCOMPARE(entry()->text(), QStringLiteral("9452"));
}

void TForm1StepsTest::escapeWhenIdleDoesNothing() {
    QSignalSpy spy(form.get(), SIGNAL(calculatingChanged(bool)));
    enter(QStringLiteral("'2+3=' '12'"));
    const Shown before = shown();
    QTest::keyClick(entry(), Qt::Key_Escape);
    QTest::keyClick(form.get(), Qt::Key_Escape);
    QCOMPARE(shown(), before);
    QCOMPARE(spy.size(), 0);
}

// A product of 300 000-digit numbers, cancelled while it runs, then run to
// its end: the window answers meanwhile and the result is the in-place one.
void TForm1StepsTest::bigProductCancelledAndRedone() {
    QString a(300000, u'7');
    a[0] = u'1';
    entry()->setText(a);
    enter(QStringLiteral("x"));
    QVERIFY(waitUntilIdle(form.get()));
    entry()->setText(a);
    const Shown before = shown();
    enter(QStringLiteral("="));
    QVERIFY(form->property("calculating").toBool());
    QTest::qWait(5);  // the window's event loop runs while the step does
    QTest::keyClick(entry(), Qt::Key_Escape);
    QVERIFY(waitUntilIdle(form.get()));
    QCOMPARE(shown(), before);
    enter(QStringLiteral("="));
    QVERIFY(waitUntilIdle(form.get()));
    const Shown asStep = shown();

    form.reset();
    openWindow();
    form->setInPlaceLimit(1'000'000'000);
    entry()->setText(a);
    enter(QStringLiteral("x"));
    entry()->setText(a);
    enter(QStringLiteral("="));
    QCOMPARE(asStep, shown());
    QCOMPARE(asStep.integerDigits, QStringLiteral("599999"));  // 1,77...e299999 squared
}

void TForm1StepsTest::closeDuringAStepSavesTheHistoryBeforeIt() {
    numelio::settings::Configuracao().SalvarCalcAnterior = 0;  // saved at close
    enter(QStringLiteral("'2+3='"));
    form->setInPlaceLimit(0);
    enter(QStringLiteral("'4*5='"));
    QVERIFY(form->property("calculating").toBool());
    QVERIFY(form->close());
    QFile file(QDir(folder->path()).filePath(QStringLiteral("MEMORY.TXT")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    QVERIFY2(content.startsWith("1\r\n"), content.constData());
    QVERIFY(content.contains("5,0"));
    QVERIFY(!content.contains("20,0"));
}

// The load a moment after start-up and the save at close run on the worker
// thread: the window is "calculating" meanwhile, and the results are those
// of the load and save in place.
void TForm1StepsTest::historyLoadAndSaveRunOffTheWindowThread() {
    form.reset();
    {
        QFile file(QDir(folder->path()).filePath(QStringLiteral("MEMORY.TXT")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("7\r\nan old line\r\n");
    }
    openWindow();
    QSignalSpy spy(form.get(), SIGNAL(calculatingChanged(bool)));
    form->findChild<QTimer*>(QStringLiteral("Timer_CarregarMemoria"))->start();
    QTRY_COMPARE(caption("Label_MostrarCalculoAnterior"), QStringLiteral("7 Previous calculations"));
    QCOMPARE(form->findChild<BigTextEdit*>(QStringLiteral("Memo_CalculoAnterior"))->text(),
             QStringLiteral("an old line"));
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.at(0).at(0).toBool(), true);
    QCOMPARE(spy.at(1).at(0).toBool(), false);

    numelio::settings::Configuracao().SalvarCalcAnterior = 0;  // saved at close
    enter(QStringLiteral("'2+3='"));
    spy.clear();
    QVERIFY(form->close());
    QCOMPARE(spy.size(), 2);
    QFile file(QDir(folder->path()).filePath(QStringLiteral("MEMORY.TXT")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    QVERIFY2(content.startsWith("8\r\n"), content.constData());
    QVERIFY(content.contains("an old line"));
    QVERIFY(content.contains("5,0"));
}

QTEST_MAIN(TForm1StepsTest)
#include "tform1_steps_test.moc"
