// The main window driven as a user drives it: the real keypad buttons clicked,
// characters typed into the real entry field, shortcuts pressed, the window
// resized; read back from the controls the user sees.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <memory>

#include "localisation/main_texts.hpp"
#include "settings/settings_record.hpp"
#include "tests/support/wait_idle.hpp"
#include "widgets/big_text_clipboard.hpp"
#include "widgets/big_text_edit.hpp"
#include "app/deployment.hpp"
#include "shell/tform1.hpp"

using numelio::widgets::BigTextEdit;
using numelio::shell::TForm1;

namespace {

// The line that closes each calculation in the history, or opens it when calculations are added at
// the end. Cases count these lines to know how many calculations were recorded, so the width must
// match the window's own separator exactly.
const QString Separator(72, u'=');

// Keypad keys by the symbol written in the test tables.
QString keyName(const QString& symbol) {
    // Holds one entry for each of the 31 keypad keys, the same number that window() expects to
    // find in the form. A new key needs a symbol here before click() can press it.
    static const QHash<QString, QString> names{
        {"0", "SpButton_001"},       {"00", "SpButton_002"},      {"000", "SpButton_003"},
        {"1", "SpButton_01"},        {"2", "SpButton_02"},        {"3", "SpButton_03"},
        {"4", "SpButton_04"},        {"5", "SpButton_05"},        {"6", "SpButton_06"},
        {"7", "SpButton_07"},        {"8", "SpButton_08"},        {"9", "SpButton_09"},
        {",", "SpButton_Separador"}, {"BS", "SpButton_Backspace"}, {"CE", "SpButton_CE"},
        {"C", "SpButton_C"},         {"CM", "SpButton_CM"},       {"M", "SpButton_M"},
        {"M+", "SpButton_Mmais"},    {"M-", "SpButton_Mmenos"},   {"+", "SpButton_OpSomar"},
        {"-", "SpButton_OpSubtrair"}, {"x", "SpButton_OpMultiplicar"}, {"/", "SpButton_OpDividir"},
        {"Div", "SpButton_OpDiv"},   {"Rem", "SpButton_OpResto"}, {"=", "SpButton_Igual"},
        {"%", "SpButton_IgualPorcento"}, {"+/-", "SpButton_Inverter"}, {"Pi", "SpButton_Pi"},
        {"V", "SpButton_OpRaiz"},
    };
    return names.value(symbol);
}

// History lines written with "|" between lines and SEP for the separator line.
QStringList splitLines(const QString& compact) {
    // "Number: 1|2,0|+|3,0|=|5,0|SEP" becomes seven lines, with the result at index 5. An empty
    // string would become a list holding one empty line, so callers that expect no history must
    // handle that before calling.
    QStringList r = compact.split(u'|');
    for (QString& l : r)
        if (l == u"SEP")
            l = Separator;
    return r;
}

// An integer's digits in display form: groups of three, ",0" after them.
QString grouped(const QString& digits) {
    QString r;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A dot goes before a digit when the digits still to come, this one included, are a
        // multiple of three. For "1234" that happens at index 1, where three remain, giving
        // "1.234,0". The test on i keeps "123" from starting with a dot.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            r += u'.';
        r += digits[i];
    }
    return r + QStringLiteral(",0");
}

// Receives the addresses the window asks the system to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls the handler by its slot name, so this must stay a slot called "open"
    // taking a QUrl; a plain function would not be found.
    void open(const QUrl& url) { opened << url; }
};

}  // namespace

// Qt Test runs init() and cleanup() around each row of each case, so every row starts with its own
// window, settings and working folder. A slot ending in _data only supplies the rows for the slot
// of the same name. Nothing may be carried from one row to the next through the form.
class TForm1Test : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void window();
    void keypad_data();
    void keypad();
    void keys_data();
    void keys();
    void typing_data();
    void typing();
    void typedOperatorsStayOut_data();
    void typedOperatorsStayOut();
    void enterCalculates_data();
    void enterCalculates();
    void chordsDoNotType_data();
    void chordsDoNotType();
    void inputMethod_data();
    void inputMethod();
    void errorUntilC();
    void memory_data();
    void memory();
    void backspace_data();
    void backspace();
    void separatorShowsSimboloD();
    void historyAtTheEnd();
    void clearHistory_data();
    void clearHistory();
    void focusReturnsToEntry_data();
    void focusReturnsToEntry();
    void menus_data();
    void menus();
    void translation_data();
    void translation();
    void entryShortcuts();
    void qtTextsInTheLanguage_data();
    void qtTextsInTheLanguage();
    void keypadTips_data();
    void keypadTips();
    void keypadTipsNameTheirKeys();
    void typingInTheHistoryGoesToTheEntry_data();
    void typingInTheHistoryGoesToTheEntry();
    void copyWithNothingSelected_data();
    void copyWithNothingSelected();
    void mainMenuShortcuts();
    void historyShortcuts();
    void copyOffersTheTextLazily_data();
    void copyOffersTheTextLazily();
    void pasteDropsLineBreaks();
    void contextMenus_data();
    void contextMenus();
    void closeClosesTheWindow();
    void bigNumber();
    void progressPanel();
    void logoOpensTheWebSite();
    void screensShare_data();
    void screensShare();
    void resizing_data();
    void resizing();

private:
    // Finds a control, action or timer anywhere below the window by object name. A missing name
    // ends the whole program through qFatal, because a QVERIFY inside a helper would only return
    // from the helper and let the case go on with a null pointer.
    template <typename T>
    T* child(const char* name) const {
        T* w = form->findChild<T*>(QLatin1String(name));
        if (!w)
            qFatal("no control named %s", name);
        return w;
    }
    BigTextEdit* entry() const { return child<BigTextEdit>("Memo_Valor"); }
    BigTextEdit* historyBox() const { return child<BigTextEdit>("Memo_CalculoAnterior"); }
    QString captionOf(const char* name) const { return child<QLabel>(name)->text(); }
    // Splitting an empty text would give one empty line, so an empty box is answered with an empty
    // list. That lets a case compare it directly with "no calculations".
    QStringList historyLines() const {
        const QString t = historyBox()->text();
        return t.isEmpty() ? QStringList() : t.split(u'\n');
    }
    void click(const QString& sequence) const;
    void typeIntoEntry(const QString& text) const;

    std::unique_ptr<TForm1> form;
    // Read when the test object is made, before init() changes the current folder, so that
    // cleanup() has somewhere to go back to.
    const QString originalFolder = QDir::currentPath();
    std::unique_ptr<QTemporaryDir> folder;
};

void TForm1Test::init() {
    // Configuracao() hands out one record shared by the whole process. Cases change its symbols,
    // history order and screen share, so it is put back to its defaults before the window is built
    // from it.
    numelio::settings::Configuracao() = numelio::settings::TConfiguracao{};
    // Each case in an empty working folder of its own, where the window looks
    // for its files.
    folder = std::make_unique<QTemporaryDir>();
    // A failed check returns from init() here, so the window is never built while the current
    // folder is still the one the tests were started in.
    QVERIFY(folder->isValid());
    QVERIFY(QDir::setCurrent(folder->path()));
    // A shortcut claimed twice does nothing and only warns: fail on it.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("[Aa]mbiguous")));
    // Built only after the settings are reset, the folder is entered and the warning filter is
    // set: the constructor already works with all three.
    form = std::make_unique<TForm1>();
    form->show();
    // The start-up's deferred work has tests of its own (startup_test,
    // tform1_files_test): here the splash presentation, the advertisements'
    // start and the history load would act at moments no case chooses.
    for (const char* timer : {"Timer_Ini_Publ", "Timer_Fim_Apresentacao", "Timer_CarregarMemoria"})
        child<QTimer>(timer)->stop();
    form->activateWindow();
    // Activation is answered by the window system a little later. Shortcuts and hasFocus() depend
    // on the window being active, so the focus check below has to come after this wait.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QVERIFY(entry()->hasFocus());
}

void TForm1Test::cleanup() {
    // The window goes first, while its working folder still exists. The process then leaves that
    // folder before QTemporaryDir deletes it, since some systems refuse to remove a current
    // directory.
    form.reset();
    QDir::setCurrent(originalFolder);
    folder.reset();
    numelio::settings::Configuracao() = numelio::settings::TConfiguracao{};
}

// Presses keypad keys given as symbols with spaces between them. "1 000 , 5 00" is five clicks: 1,
// the triple zero, the separator, 5 and the double zero. An empty sequence clicks nothing.
void TForm1Test::click(const QString& sequence) const {
    for (const QString& symbol : sequence.split(u' ', Qt::SkipEmptyParts)) {
        const QString name = keyName(symbol);
        auto* key = form->findChild<QToolButton*>(name);
        if (!key)
            qFatal("no key for %s", qPrintable(symbol));
        // A real press and release in the middle of the key, so the focus handling and the click
        // signal are exercised together, as focusReturnsToEntry() relies on.
        QTest::mouseClick(key, Qt::LeftButton);
    }
}

// Sends one key event per character, so letters and operators act as commands instead of being
// inserted as a block. Text already in the entry stays: after a result "5,0", typing 7 gives
// "5,07". An empty string only moves the focus.
void TForm1Test::typeIntoEntry(const QString& text) const {
    entry()->setFocus();
    QTest::keyClicks(entry(), text);
}

// ---- the window as it opens -----------------------------------------------

void TForm1Test::window() {
    QCOMPARE(form->windowTitle(), QStringLiteral("Numelio"));
    QWidget* client = form->centralWidget();
    // The positions below hold for this client size only, so it is checked before them. A
    // different opening size would otherwise show up as many misleading position failures.
    QCOMPARE(client->size(), QSize(780, 500));
    // Smaller than designed where the screen is small (shell/main_layout.hpp).
    QCOMPARE(client->minimumSize(), QSize(624, 318));
    QCOMPARE(captionOf("Label_MostrarInteiro"), QStringLiteral("0"));
    QCOMPARE(captionOf("Label_MostrarDecimal"), QStringLiteral("0"));
    QCOMPARE(captionOf("Label_MostrarCalculoAnterior"), QStringLiteral("0 Previous calculations"));
    QCOMPARE(captionOf("Label_MostrarMemoria"), QString());
    QCOMPARE(captionOf("Label_MostrarErro"), QString());
    QVERIFY(historyBox()->isReadOnly());
    QVERIFY(!entry()->isReadOnly());
    QVERIFY(!child<QWidget>("Panel_Barra")->isVisible());
    QCOMPARE(child<QLabel>("Label_MostrarMemoria")->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QVERIFY(child<QLabel>("Label_MostrarMemoria")->font().bold());
    QCOMPARE(child<QLabel>("Label_MostrarErro")->palette().color(QPalette::WindowText), QColor(0x80, 0, 0));
    QVERIFY(child<QLabel>("Label_MostrarErro")->font().bold());
    const QPixmap logo = child<QLabel>("Image_logo")->pixmap();
    QVERIFY(!logo.isNull());
    QCOMPARE(logo.size(), QSize(136, 40));

    // geometry() is measured inside each control's own parent, so rectangles of controls with
    // different parents cannot be compared with each other.
    struct Place { const char* name; QRect rect; };
    const Place fixed[] = {
        {"Image_logo", QRect(3, 3, 136, 40)},
        {"Button_LimparCalculoAnterior", QRect(480, 3, 164, 21)},
        {"Panel_Divisoria", QRect(144, 40, 499, 3)},
        {"GroupBox_Tela", QRect(8, 48, 636, 248)},
        {"Panel_Barra", QRect(136, 180, 378, 40)},
        {"ProgressBar_Barra", QRect(6, 8, 367, 24)},
        {"Label_Publicidade", QRect(656, 3, 120, 16)},
        {"IpHtmlPanel_Publicidade", QRect(656, 17, 120, 460)},
    };
    for (const Place& l : fixed)
        QVERIFY2(child<QWidget>(l.name)->geometry() == l.rect, l.name);
    // Captions are compared by their top left corner alone, which leaves out sizes that vary with
    // the font and the text shown.
    struct Corner { const char* name; QPoint pos; };
    const Corner captions[] = {
        {"Label_TMostrarInteiro", {144, 3}}, {"Label_MostrarInteiro", {256, 3}},
        {"Label_TMostrarDecimal", {144, 24}}, {"Label_MostrarDecimal", {256, 24}},
        {"Label_MostrarMemoria", {448, 3}},  {"Label_MostrarErro", {440, 27}},
        {"Label_MostrarCalculoAnterior", {485, 27}}, {"Label_CalculoAnterior", {5, 0}},
    };
    for (const Corner& c : captions)
        QVERIFY2(child<QWidget>(c.name)->pos() == c.pos, c.name);
    QCOMPARE(historyBox()->geometry().topLeft(), QPoint(5, 16));
    QCOMPARE(historyBox()->width(), 620);
    QCOMPARE(entry()->width(), 620);
    QCOMPARE(entry()->x(), 5);
    // The keypad grid has 3 rows of 10 cells, and one cell is split between the integer quotient
    // and the remainder: 29 whole keys and 2 half keys make 31.
    QCOMPARE(form->findChildren<QToolButton*>(QRegularExpression(QStringLiteral("^SpButton_"))).size(), 31);
}

// ---- keypad ------------------------------------------------------------------

void TForm1Test::keypad_data() {
    // The columns after the clicks are what the window shows once the last key has been handled.
    // Numbers use the default symbols, a comma for decimals and a dot between groups.
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<QString>("entryText");
    // Digit counts as the window reports them. The ",0" of a whole result is not counted, so "5,0"
    // gives 1 and 0, and a result of zero gives 0 and 0. Digits that are merely typed leave both
    // at 0 until a key processes the number.
    QTest::addColumn<QString>("integer");
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("history");  // empty: no entry

    // One calculation takes seven history lines: the number, first operand, operator, second
    // operand, "=", result and separator. Both operands are shown in display form, so a typed 2
    // appears as "2,0".
    QTest::newRow("2 + 3 =") << "2 + 3 =" << "5,0" << "1" << "0" << ""
                             << "Number: 1|2,0|+|3,0|=|5,0|SEP";
    // The second "+" first completes 2 + 3 and records it, then 5,0 becomes the left operand of
    // the next sum. Two calculations result, with the newest on top.
    QTest::newRow("2 + 3 + 4 = chains") << "2 + 3 + 4 =" << "9,0" << "1" << "0" << ""
                                        << "Number: 2|5,0|+|4,0|=|9,0|SEP|Number: 1|2,0|+|3,0|=|5,0|SEP";
    // Each operator completes what was pending before it: 2 × 3 = 6 is recorded when "-" is
    // pressed, and "=" then works out 6 - 1 = 5.
    QTest::newRow("no precedence") << "2 x 3 - 1 =" << "5,0" << "1" << "0" << ""
                                   << "Number: 2|6,0|-|1,0|=|5,0|SEP|Number: 1|2,0|\u00d7|3,0|=|6,0|SEP";
    // A failed division still shows "0,0" and is still recorded. Only the error caption tells it
    // from a real zero.
    QTest::newRow("division by zero") << "1 / 0 =" << "0,0" << "0" << "0" << "#Erro#"
                                      << "Number: 1|1,0|\u00f7|0,0|=|0,0|SEP";
    // 7 = 3 × 2 + 1, so this key gives 1 and the integer quotient in the next row gives 3. In the
    // history the remainder is a word that follows the language, while the quotient is a
    // backslash.
    QTest::newRow("remainder key") << "7 Rem 2 =" << "1,0" << "1" << "0" << ""
                                   << "Number: 1|7,0|Remain|2,0|=|1,0|SEP";
    QTest::newRow("integer quotient key") << "7 Div 2 =" << "3,0" << "1" << "0" << ""
                                          << "Number: 1|7,0|\\|2,0|=|3,0|SEP";
    // The percentage is taken of the first operand: 10% of 200 is 20. The history shows that 20,0
    // as the second operand, and the result is 200 + 20 = 220.
    QTest::newRow("percent of the first operand") << "2 00 + 1 0 %" << "220,0" << "3" << "0" << ""
                                                  << "Number: 1|200,0|+|20,0|=|220,0|SEP";
    // The root acts on the finished sum and not on the 16 alone: 9 + 16 = 25 is recorded first,
    // then the root of 25. The root's own entry has a single operand below its symbol.
    QTest::newRow("root completes the sum first") << "9 + 1 6 V" << "5,0" << "1" << "0" << ""
                                                  << "Number: 2|V\u00af|25,0|=|5,0|SEP|Number: 1|9,0|+|16,0|=|25,0|SEP";
    // The root of zero is expected to raise the error caption, though the number shown and
    // recorded is 0,0.
    QTest::newRow("root of zero") << "0 V" << "0,0" << "0" << "0" << "#Erro#" << "Number: 1|V\u00af|0,0|=|0,0|SEP";
    // Digit keys insert text as it is, so there is no dot after the 1 and the trailing zeros stay.
    // The grouping appears only when a key such as the sign change rewrites the number.
    QTest::newRow("digit keys and separator") << "1 000 , 5 00" << "1000,500" << "0" << "0" << "" << "";
    QTest::newRow("sign change") << "1 2 3 4 , 5 +/-" << "-1.234,5" << "4" << "1" << "" << "";
    QTest::newRow("sign change twice") << "1 2 3 4 , 5 +/- +/-" << "1.234,5" << "4" << "1" << "" << "";
    // An empty entry counts as zero here, so the key leaves "0,0" behind and not an empty box or a
    // lone minus.
    QTest::newRow("sign change of nothing") << "+/-" << "0,0" << "0" << "0" << "" << "";
    QTest::newRow("Pi") << "Pi" << "3,1415926535897932384626433832795028841971693993751" << "1" << "49" << ""
                        << "";
    // CE drops the 3 but keeps "12 +" pending, so the 4 becomes the second operand: 12 + 4 = 16.
    QTest::newRow("CE empties the entry only") << "1 2 + 3 CE 4 =" << "16,0" << "2" << "0" << ""
                                               << "Number: 1|12,0|+|4,0|=|16,0|SEP";
    // C discards 12 and its "+". With nothing pending, "=" takes the 4 and leaves the entry empty,
    // so the 5 that follows stands alone. The last "+" then joins the two as 4 + 5 = 9, records it
    // and empties the entry again.
    QTest::newRow("C forgets the pending operation") << "1 2 + C 4 = 5 +" << "" << "0" << "0" << ""
                                                     << "Number: 1|4,0|+|5,0|=|9,0|SEP";
    QTest::newRow("backspace") << "1 2 3 BS" << "12" << "0" << "0" << "" << "";
}

void TForm1Test::keypad() {
    QFETCH(QString, clicks);
    click(clicks);
    QTEST(entry()->text(), "entryText");
    QTEST(captionOf("Label_MostrarInteiro"), "integer");
    QTEST(captionOf("Label_MostrarDecimal"), "decimal");
    QTEST(captionOf("Label_MostrarErro"), "error");
    QFETCH(QString, history);
    // An empty column means no calculation at all. It is turned into an empty list here because
    // splitLines() would return one empty line.
    const QStringList expected = history.isEmpty() ? QStringList() : splitLines(history);
    QCOMPARE(historyLines(), expected);
    // The counter must agree with the number of separator lines, because each recorded calculation
    // has exactly one.
    const qsizetype calculations = expected.count(Separator);
    QCOMPARE(captionOf("Label_MostrarCalculoAnterior"), QStringLiteral("%1 Previous calculations").arg(calculations));
}

void TForm1Test::keys_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("place");

    // Symbols in keypad order, row by row, so that the indexes r and c give the place as well as
    // the key. They are looked up through keyName() and differ in places from the captions printed
    // on the keys.
    const char* lines[3][10] = {
        {"7", "8", "9", "000", ",", "BS", "CE", "C", "CM", "M"},
        {"4", "5", "6", "00", "/", "-", "V", "+/-", "%", "M-"},
        {"1", "2", "3", "0", "x", "+", "Div", "Pi", "=", "M+"},
    };
    const QString captions[3][10] = {
        {"7", "8", "9", "000", ",", "Backspace", "CE", "C", "CM", "M"},
        {"4", "5", "6", "00", "\u00f7", "-", "V\u00af", "-/+", "%", "M-"},
        {"1", "2", "3", "0", "\u00d7", "+", "Division", "Pi", "=", "M+"},
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 10; ++c) {
            const QString name = keyName(QString::fromUtf8(lines[r][c]));
            const bool halfHeight = name == u"SpButton_OpDiv";
            // Cells are 64 pixels apart across and 60 down, leaving gaps of 4 around keys of 60 x
            // 56. The last row's first key, for example, is at x 8 and y 300 + 2 × 60 = 420.
            QTest::newRow(qPrintable(name)) << name << captions[r][c]
                                            << QRect(8 + 64 * c, 300 + 60 * r, 60, halfHeight ? 27 : 56);
        }
    // The lower half of the cell shared with the integer quotient key. That key covers y 420 to
    // 447; after a gap of 2 this one runs from 449 to 476, where the whole keys of the row end
    // too.
    QTest::newRow("SpButton_OpResto") << "SpButton_OpResto" << "Remain" << QRect(392, 449, 60, 27);
}

void TForm1Test::keys() {
    QFETCH(QString, name);
    auto* key = form->findChild<QToolButton*>(name);
    QVERIFY(key);
    QTEST(key->text(), "caption");
    QTEST(key->geometry(), "place");
    QVERIFY(key->autoRaise());
}

// ---- typing ------------------------------------------------------------------

void TForm1Test::typing_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("entryText");
    QTest::addColumn<int>("calculations");

    // The letter acts on the whole entry wherever it is typed, and the rewritten number gains its
    // grouping dot on the way.
    QTest::newRow("sign change letter") << "1234,5i" << "-1.234,5" << 0;
    QTest::newRow("operators and equals") << "2+3=" << "5,0" << 1;
    QTest::newRow("no precedence") << "2*3-1=" << "5,0" << 2;
    QTest::newRow("integer quotient and remainder") << "17\\5|3=" << "0,0" << 2;
    QTest::newRow("percent") << "200-10%" << "180,0" << 1;
    // As with the root key, the pending 9 + 16 is finished first, which is why one letter accounts
    // for a second calculation.
    QTest::newRow("root letter") << "9+16r" << "5,0" << 2;
    QTest::newRow("Pi letter") << "P" << "3,1415926535897932384626433832795028841971693993751" << 0;
    // Letters without a command go into the entry as text, spaces too. A typed "x" is among them:
    // multiplication is typed as "*", although the keypad tables write it as x.
    QTest::newRow("other letters are typed") << "12ax 5" << "12ax 5" << 0;
    // "d" does what CE does, so 45 goes and the 7 starts a new number. "c" in the next row also
    // forgets the pending "+".
    QTest::newRow("d empties the entry") << "45d7" << "7" << 0;
    QTest::newRow("c clears and types nothing") << "3+4c" << "" << 0;
    QTest::newRow("grouping symbols are kept as typed") << "1.234,5" << "1.234,5" << 0;
}

void TForm1Test::typing() {
    QFETCH(QString, typed);
    typeIntoEntry(typed);
    QTEST(entry()->text(), "entryText");
    QFETCH(int, calculations);
    QCOMPARE(historyLines().count(Separator), calculations);
}

void TForm1Test::typedOperatorsStayOut_data() {
    // Each row is one operator character. The column type is QChar, so the rows have to stream
    // characters and not strings.
    QTest::addColumn<QChar>("op");
    for (QChar c : QStringLiteral("+-*/\\|=%"))
        QTest::newRow(qPrintable(QString(c))) << c;
}

void TForm1Test::typedOperatorsStayOut() {
    QFETCH(QChar, op);
    // Twice: the first takes the entry as an operand, the second finds it empty.
    for (int round = 0; round < 2; ++round) {
        typeIntoEntry(QStringLiteral("7") + op);
        QVERIFY2(!entry()->text().contains(op), qPrintable(entry()->text()));
        // The operand must go along with the operator: the 7 has been taken into the calculation,
        // and the next number starts in an empty entry.
        QVERIFY(!entry()->text().contains(u'7'));
    }
}

void TForm1Test::enterCalculates_data() {
    QTest::addColumn<int>("keyCode");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    // Modifiers are expected to make no difference to Return. Other chords behave the opposite way
    // and must not act as the plain key does, as chordsDoNotType() checks.
    QTest::newRow("Shift+Return") << int(Qt::Key_Return) << int(Qt::ShiftModifier);
    QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier);
}

void TForm1Test::enterCalculates() {
    QFETCH(int, keyCode);
    QFETCH(int, modifiers);
    typeIntoEntry(QStringLiteral("2+3"));
    QTest::keyClick(entry(), Qt::Key(keyCode), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(entry()->text(), QStringLiteral("5,0"));
    // The key must calculate without also leaving a line break in the entry, which a multi-line
    // text box would normally insert.
    QCOMPARE(entry()->lineCount(), 1);
    // Skips the number line and stops before the separator, so only the operands, operator and
    // result are compared.
    QCOMPARE(historyLines().mid(1, 5), splitLines("2,0|+|3,0|=|5,0"));
}

void TForm1Test::chordsDoNotType_data() {
    QTest::addColumn<int>("keyCode");
    QTest::addColumn<int>("modifiers");
    // Each letter alone would act: r root, p Pi, i sign, c clear, m recall, d CE.
    QTest::newRow("Ctrl+R") << int(Qt::Key_R) << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+P") << int(Qt::Key_P) << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+I") << int(Qt::Key_I) << int(Qt::ControlModifier);
    QTest::newRow("Alt+C") << int(Qt::Key_C) << int(Qt::AltModifier);
    QTest::newRow("Ctrl+M") << int(Qt::Key_M) << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+Shift+D") << int(Qt::Key_D) << int(Qt::ControlModifier | Qt::ShiftModifier);
}

void TForm1Test::chordsDoNotType() {
    QFETCH(int, keyCode);
    QFETCH(int, modifiers);
    typeIntoEntry(QStringLiteral("9+16"));
    QTest::keyClick(entry(), Qt::Key(keyCode), Qt::KeyboardModifiers(modifiers));
    // Had a chord acted as its letter, the 16 would have been replaced, negated or emptied here,
    // or a calculation recorded.
    QCOMPARE(entry()->text(), QStringLiteral("16"));
    QVERIFY(historyLines().isEmpty());
    // The calculation pending before the chord is still there.
    typeIntoEntry(QStringLiteral("="));
    // Only an intact "9 +" gives 25,0. A chord that had quietly cleared the calculation would pass
    // the checks above and fail at this one.
    QCOMPARE(entry()->text(), QStringLiteral("25,0"));
}

void TForm1Test::inputMethod_data() {
    // Text typed key by key before the commit, so rows can check how the committed text continues
    // an existing entry.
    QTest::addColumn<QString>("above");
    QTest::addColumn<QString>("committed");  // text an input method commits at once
    QTest::addColumn<QString>("entryText");
    QTest::newRow("digits") << "" << "123" << "123";
    // A commit brings the whole string in one event, yet each character has to act as if typed:
    // the "i" here must change the sign and not be inserted.
    QTest::newRow("digits, then the sign letter") << "" << "1234,5i" << "-1.234,5";
    QTest::newRow("a whole calculation") << "" << "3+4=" << "7,0";
    // The 6 follows the 5 to make 56, the line feed takes it as "=" would, and "+7=" then gives 56
    // + 7 = 63.
    QTest::newRow("a line feed is =") << "5" << "6\n+7=" << "63,0";
    // The entry reaches 991 before the "c" empties it. Only the 2 after it is left.
    QTest::newRow("clear in the middle") << "99" << "1c2" << "2";
}

void TForm1Test::inputMethod() {
    QFETCH(QString, above);
    QFETCH(QString, committed);
    typeIntoEntry(above);
    QInputMethodEvent event;
    event.setCommitString(committed);
    // sendEvent() delivers the event before it returns, so the entry can be read straight away.
    QCoreApplication::sendEvent(entry(), &event);
    QTEST(entry()->text(), "entryText");
}

void TForm1Test::errorUntilC() {
    click(QStringLiteral("1 / 0 ="));
    QCOMPARE(captionOf("Label_MostrarErro"), QStringLiteral("#Erro#"));
    // The error stays through typing and through keys that only edit the entry.
    click(QStringLiteral("5 CE 6 +/-"));
    // The digits, CE and the sign change have all altered the entry, but none of them completes an
    // operation, so the caption stays.
    QCOMPARE(captionOf("Label_MostrarErro"), QStringLiteral("#Erro#"));
    click(QStringLiteral("C"));
    QCOMPARE(captionOf("Label_MostrarErro"), QString());
    QCOMPARE(entry()->text(), QString());
    // The next operation that succeeds clears it too.
    click(QStringLiteral("1 / 0 = CE 8 / 2 ="));
    // CE comes before the 8 because the failed division leaves "0,0" in the entry and the digit
    // would be added to it. No C is pressed here, so it is the successful 8 / 2 that removes the
    // error.
    QCOMPARE(captionOf("Label_MostrarErro"), QString());
    QCOMPARE(entry()->text(), QStringLiteral("4,0"));
}

// ---- memory register -----------------------------------------------------------

void TForm1Test::memory_data() {
    // How M+, M-, M and CM are pressed: the keypad or the letters typed.
    QTest::addColumn<QString>("plus");
    QTest::addColumn<QString>("minus");
    QTest::addColumn<QString>("recall");
    QTest::addColumn<QString>("clearKey");
    // Tells press() whether the names in the other columns are letters to type or keypad symbols
    // to click. Both ways must lead to the same texts.
    QTest::addColumn<bool>("letters");
    QTest::newRow("keys") << "M+" << "M-" << "M" << "CM" << false;
    QTest::newRow("letters") << "n" << "b" << "m" << "j" << true;
    QTest::newRow("capital letters") << "N" << "B" << "M" << "J" << true;
}

void TForm1Test::memory() {
    QFETCH(QString, plus);
    QFETCH(QString, minus);
    QFETCH(QString, recall);
    QFETCH(QString, clearKey);
    QFETCH(bool, letters);
    // Sends a memory command by the row's method. Numbers and CE are entered the same way in every
    // row, so only the four memory commands differ.
    auto press = [&](const QString& key) {
        if (letters)
            typeIntoEntry(key);
        else
            click(key);
    };
    typeIntoEntry(QStringLiteral("1234567"));
    press(plus);
    QCOMPARE(captionOf("Label_MostrarMemoria"), QStringLiteral("M"));
    // Storing counts the digits of the number even though the entry itself is not rewritten and
    // keeps its ungrouped text.
    QCOMPARE(captionOf("Label_MostrarInteiro"), QStringLiteral("7"));
    QCOMPARE(entry()->text(), QStringLiteral("1234567"));  // the entry keeps its text
    press(plus);
    click(QStringLiteral("CE"));
    press(recall);
    // Adding twice gives 1.234.567 × 2 = 2.469.134. A recalled number is in display form, unlike
    // the plain digits that were typed.
    QCOMPARE(entry()->text(), QStringLiteral("2.469.134,0"));
    click(QStringLiteral("CE 3 4"));
    press(minus);
    press(recall);
    // 2.469.134 - 34 = 2.469.100. The recalled number replaces the 34 still in the entry, so no CE
    // is needed before recalling.
    QCOMPARE(entry()->text(), QStringLiteral("2.469.100,0"));
    press(clearKey);
    QCOMPARE(captionOf("Label_MostrarMemoria"), QString());
    press(recall);
    // Recalling an empty register leaves an empty entry, not "0,0" and not the number recalled
    // before.
    QCOMPARE(entry()->text(), QString());
    // An empty register minus 5 is -5; the indicator comes back.
    typeIntoEntry(QStringLiteral("5"));
    press(minus);
    QCOMPARE(captionOf("Label_MostrarMemoria"), QStringLiteral("M"));
    click(QStringLiteral("CE"));
    press(recall);
    QCOMPARE(entry()->text(), QStringLiteral("-5,0"));
    // Memory commands change the register and the entry only. None of the sums above may appear as
    // a calculation.
    QVERIFY(historyLines().isEmpty());
}

// ---- entry editing ---------------------------------------------------------------

void TForm1Test::backspace_data() {
    // Positions in "12345", counted from 0 before the first character. The cursor column is where
    // the caret or the start of the selection stands afterwards.
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selEnd");  // equal to selStart: no selection
    QTest::addColumn<QString>("entryText");
    QTest::addColumn<int>("cursor");
    QTest::newRow("caret at the end") << 5 << 5 << "1234" << 4;
    QTest::newRow("caret inside") << 3 << 3 << "1245" << 2;
    QTest::newRow("caret at the start") << 0 << 0 << "12345" << 0;
    // The key removes the character before the selection, not the selected text: with 34 selected,
    // the 2 goes and the start moves from 2 to 1.
    QTest::newRow("selection stays, the character before goes") << 2 << 4 << "1345" << 1;
    // Nothing stands before position 0, so the text stays whole even though three characters are
    // selected.
    QTest::newRow("selection from the start") << 0 << 3 << "12345" << 0;
}

void TForm1Test::backspace() {
    QFETCH(int, selStart);
    QFETCH(int, selEnd);
    typeIntoEntry(QStringLiteral("12345"));
    entry()->setSelection(selStart, selEnd);
    click(QStringLiteral("BS"));
    QTEST(entry()->text(), "entryText");
    // Without a selection this is the caret's position, so one column serves both kinds of row.
    QTEST(int(entry()->selectionStart()), "cursor");
}

void TForm1Test::separatorShowsSimboloD() {
    auto* separator = child<QToolButton>("SpButton_Separador");
    QCOMPARE(separator->text(), QStringLiteral(","));
    numelio::settings::Configuracao().SimboloD = u'.';
    // The two symbols are swapped together. If only the decimal symbol changed, the same dot would
    // stand for decimals and for groups.
    numelio::settings::Configuracao().SimboloA = u',';
    form->showDecimalSymbol();
    QCOMPARE(separator->text(), QStringLiteral("."));
    // The key must also type the symbol it now shows, and the result must use it: 12.5 × 2 is
    // written 25.0.
    click(QStringLiteral("1 2 , 5 x 2 ="));
    QCOMPARE(entry()->text(), QStringLiteral("25.0"));
}

// ---- history box ----------------------------------------------------------------

void TForm1Test::historyAtTheEnd() {
    // Adds new calculations below the old ones. The separator then comes before each calculation
    // and none follows the last, so counting separators still gives the number of calculations.
    numelio::settings::Configuracao().IncCalcAnt = 1;
    click(QStringLiteral("2 + 3 = CE 4 + 5 ="));
    QCOMPARE(historyLines(),
             splitLines("SEP|Number: 1|2,0|+|3,0|=|5,0|SEP|Number: 2|4,0|+|5,0|=|9,0"));
    QCOMPARE(captionOf("Label_MostrarCalculoAnterior"), QStringLiteral("2 Previous calculations"));
}

void TForm1Test::clearHistory_data() {
    QTest::addColumn<bool>("byButton");  // or Ctrl+D in the history box
    QTest::newRow("button") << true;
    QTest::newRow("Ctrl+D in the history") << false;
}

void TForm1Test::clearHistory() {
    QFETCH(bool, byButton);
    click(QStringLiteral("2 + 3 = CE 4 + 5 ="));
    QCOMPARE(captionOf("Label_MostrarCalculoAnterior"), QStringLiteral("2 Previous calculations"));
    if (byButton) {
        QTest::mouseClick(child<QPushButton>("Button_LimparCalculoAnterior"), Qt::LeftButton);
    } else {
        historyBox()->setFocus();
        // The chord is sent to the history box itself, because clearing is a command of that box's
        // own menu.
        QTest::keyClick(historyBox(), Qt::Key_D, Qt::ControlModifier);
    }
    QCOMPARE(historyBox()->text(), QString());
    QCOMPARE(captionOf("Label_MostrarCalculoAnterior"), QStringLiteral("0 Previous calculations"));
    QVERIFY(entry()->hasFocus());
    click(QStringLiteral("CE 1 + 1 ="));
    // Numbering starts again at 1 after clearing; a counter reset only in its caption would show
    // here as "Number: 3".
    QCOMPARE(historyLines(), splitLines("Number: 1|1,0|+|1,0|=|2,0|SEP"));
}

// ---- focus ------------------------------------------------------------------------

void TForm1Test::focusReturnsToEntry_data() {
    // A sample of keys of each kind, digits, operators, editing, memory and root, and the clear
    // button, which is not part of the keypad.
    QTest::addColumn<QString>("control");
    for (const char* name : {"SpButton_02", "SpButton_OpSomar", "SpButton_Igual", "SpButton_C", "SpButton_CM",
                             "SpButton_Mmais", "SpButton_Pi", "SpButton_OpRaiz", "SpButton_Backspace",
                             "SpButton_Separador", "Button_LimparCalculoAnterior"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TForm1Test::focusReturnsToEntry() {
    QFETCH(QString, control);
    historyBox()->setFocus();
    // Proves that the focus really left the entry; otherwise the last check would pass without the
    // click moving anything.
    QVERIFY(historyBox()->hasFocus());
    // QAbstractButton is the common base of the keypad's tool buttons and the clear button, so one
    // search serves every row.
    auto* button = form->findChild<QAbstractButton*>(control);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(entry()->hasFocus());
}

// ---- menus ---------------------------------------------------------------------------

void TForm1Test::menus_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("expectedTitle");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("captions");
    // Written in Qt's portable form, with an empty string for no shortcut. The same chord appears
    // in several menus, and it is the warning filter set in init() that fails a case if two of
    // them ever compete.
    QTest::addColumn<QStringList>("shortcuts");

    QTest::newRow("MM_Valor") << "MM_Valor" << "Calculator"
                              << QStringList{"MI_Selecionar", "MI_Copiar", "MI_Colar"}
                              << QStringList{"Select All", "Copy", "Paste"}
                              << QStringList{"Ctrl+T", "Ctrl+C", "Ctrl+V"};
    QTest::newRow("MM_MCalculoAnterior")
        << "MM_MCalculoAnterior" << "Save previous calculations"
        << QStringList{"MI_SalvarRTF", "MI_SalvarHTML", "MI_SalvarTXT"}
        << QStringList{"Save as RTF (Word compatible)", "Save as HTML (Web format)", "Save as TXT (Plain Text)"}
        << QStringList{"F6", "F7", "F8"};
    QTest::newRow("MM_Opcao") << "MM_Opcao" << "Options" << QStringList{"MI_Idioma", "MI_Config"}
                              << QStringList{"Language Options", "Settings"} << QStringList{"", ""};
    QTest::newRow("MM_ajuda") << "MM_ajuda" << "Help" << QStringList{"MI_Topicos", "MI_sobre"}
                              << QStringList{"Topics for Help", "About the Program"}
                              << QStringList{"F1", "Ctrl+F1"};
    QTest::newRow("PopupMenu_CalculoAnterior")
        << "PopupMenu_CalculoAnterior" << ""
        << QStringList{"MenuItem_Selecionar", "MenuItem_Copiar", "MenuItem_SalvarRTF", "MenuItem_SalvarHTML",
                       "MenuItem_SalvarTXT", "MenuItem_Limpar"}
        << QStringList{"Select All", "Copy", "Save as RTF (Word compatible)", "Save as HTML (Web format)",
                       "Save as TXT (Plain Text)", "Delete previous calculations"}
        << QStringList{"Ctrl+T", "Ctrl+C", "F6", "F7", "F8", "Ctrl+D"};
    QTest::newRow("PopupMenu_Valor") << "PopupMenu_Valor" << ""
                                     << QStringList{"MenuItem_VSelecionar", "MenuItem_VCopiar", "MenuItem_VColar"}
                                     << QStringList{"Select All", "Copy", "Paste"}
                                     << QStringList{"Ctrl+T", "Ctrl+C", "Ctrl+V"};
}

void TForm1Test::menus() {
    QFETCH(QString, menu);
    QFETCH(QStringList, items);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, shortcuts);
    auto* m = form->findChild<QMenu*>(menu);
    QVERIFY(m);
    QTEST(m->title(), "expectedTitle");
    const QList<QAction*> menuActions = m->actions();
    // actions() also returns separators, so an added separator line changes this count as much as
    // a new item does.
    QCOMPARE(menuActions.size(), items.size());
    for (qsizetype i = 0; i < menuActions.size(); ++i) {
        QCOMPARE(menuActions[i]->objectName(), items[i]);
        QCOMPARE(menuActions[i]->text(), captions[i]);
        QCOMPARE(menuActions[i]->shortcut().toString(QKeySequence::PortableText), shortcuts[i]);
    }
    // The main menu's headings, in order, with "Close" acting directly.
    QStringList headings;
    // A heading that opens a submenu is named by that menu. "Close" has none, so menu() is null
    // and the action's own name is taken.
    for (QAction* a : form->menuBar()->actions())
        headings << (a->menu() ? a->menu()->objectName() : a->objectName());
    QCOMPARE(headings, (QStringList{"MM_Valor", "MM_MCalculoAnterior", "MM_Opcao", "MM_ajuda", "MM_fechar"}));
    QCOMPARE(form->menuBar()->objectName(), QStringLiteral("MainMenuPrincipal"));
}

void TForm1Test::translation_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("division");
    QTest::addColumn<QString>("pasteKey");
    QTest::newRow("ES") << "ES" << "Pantallas:" << "División" << "Pegar";
    QTest::newRow("PT") << "PT" << "Telas:" << "Divisão" << "Colar";
    QTest::newRow("EN") << "EN" << "Screens:" << "Division" << "Paste";
}

void TForm1Test::translation() {
    QFETCH(QString, language);
    const auto* texts = numelio::localisation::TextsForLanguage(language);
    QVERIFY(texts);
    // The window opens in English, so Portuguese is set first. That makes the EN row check a real
    // change back and not just the texts the window started with.
    form->PTraduzir(QStringLiteral("PT"));
    form->PTraduzir(language);
    QTEST(child<QGroupBox>("GroupBox_Tela")->title(), "group");
    QTEST(child<QToolButton>("SpButton_OpDiv")->text(), "division");
    QTEST(child<QAction>("MI_Colar")->text(), "pasteKey");
    QCOMPARE(child<QToolButton>("SpButton_OpResto")->text(), texts->SpButton_OpResto);
    QCOMPARE(captionOf("Label_Valor"), texts->Label_Valor);
    QCOMPARE(captionOf("Label_TMostrarDecimal"), texts->Label_TMostrarDecimal);
    QCOMPARE(child<QAction>("MM_fechar")->text(), texts->MM_fechar);
    QCOMPARE(child<QMenu>("MM_ajuda")->title(), texts->MM_ajuda);
    // Pop-up items repeat the main menu and the clear button.
    const std::pair<const char*, const char*> copies[] = {
        {"MenuItem_Selecionar", "MI_Selecionar"}, {"MenuItem_VSelecionar", "MI_Selecionar"},
        {"MenuItem_Copiar", "MI_Copiar"},         {"MenuItem_VCopiar", "MI_Copiar"},
        {"MenuItem_VColar", "MI_Colar"},          {"MenuItem_SalvarRTF", "MI_SalvarRTF"},
        {"MenuItem_SalvarHTML", "MI_SalvarHTML"}, {"MenuItem_SalvarTXT", "MI_SalvarTXT"},
    };
    // The pop-up items are separate actions, so each has to be translated along with its original.
    // Comparing the two finds one that was left in the previous language.
    for (const auto& [copyName, original] : copies)
        QCOMPARE(child<QAction>(copyName)->text(), child<QAction>(original)->text());
    QCOMPARE(child<QAction>("MenuItem_Limpar")->text(), child<QPushButton>("Button_LimparCalculoAnterior")->text());
    // The history takes the language's words for the remainder and the counter.
    click(QStringLiteral("7 Rem 2 ="));
    // Built from the words in force when the calculation is recorded: the first line is the number
    // text and the third is the operator, here the translated remainder.
    QCOMPARE(historyLines().at(0), texts->TxtNumero + QStringLiteral("1"));
    QCOMPARE(historyLines().at(2), texts->SpButton_OpResto);
    // The counter's text carries its own leading space, so it is joined to the number without one.
    QCOMPARE(captionOf("Label_MostrarCalculoAnterior"), QStringLiteral("1") + texts->TxtCalcAnteriores);
}

// ---- shortcuts and clipboard ---------------------------------------------------------

void TForm1Test::entryShortcuts() {
    typeIntoEntry(QStringLiteral("1234,5i"));
    QCOMPARE(entry()->text(), QStringLiteral("-1.234,5"));
    // Puts the caret inside the number, so selecting everything has to reach both ways from it.
    entry()->setCursorPosition(2);
    // Emptied first, so that a match below can only come from the copy being tested.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(entry(), Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(entry()->selectedText(), QStringLiteral("-1.234,5"));
    QTest::keyClick(entry(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("-1.234,5"));
    // The chords typed nothing and cleared nothing ("c" alone would clear).
    QCOMPARE(entry()->text(), QStringLiteral("-1.234,5"));
    // Ctrl+V pastes over the selection.
    QGuiApplication::clipboard()->setText(QStringLiteral("987"));
    QTest::keyClick(entry(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(entry()->text(), QStringLiteral("987"));
}

void TForm1Test::qtTextsInTheLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("yes");
    QTest::addColumn<QString>("no");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("EN") << "EN" << "&Yes" << "&No" << "Cancel";
    QTest::newRow("ES") << "ES" << "&Sí" << "&No" << "Cancelar";
    QTest::newRow("PT") << "PT" << "&Sim" << "&Não" << "Cancelar";
}

// Qt's own buttons speak the interface language (Qt's translations), and go
// back to English with it.
void TForm1Test::qtTextsInTheLanguage() {
    QFETCH(QString, language);
    form->PTraduzir(QStringLiteral("PT"));
    form->PTraduzir(language);
    // The box is never shown. Its standard buttons already have their texts once it is
    // constructed.
    QMessageBox box(QMessageBox::Question, form->windowTitle(), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, form.get());
    QTEST(box.button(QMessageBox::Yes)->text(), "yes");
    QTEST(box.button(QMessageBox::No)->text(), "no");
    QTEST(box.button(QMessageBox::Cancel)->text(), "cancel");
    // Translators serve the whole application and not one window, so the case switches back to
    // English before it ends.
    form->PTraduzir(QStringLiteral("EN"));
}

// Every key's tooltip names what it does and its keyboard key, in the
// window's language; assistive technology reads the same as the key's name.
void TForm1Test::keypadTips_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("equals");
    QTest::addColumn<QString>("backspace");
    QTest::newRow("EN") << "EN" << "Square root (R)" << "Equals (=, Enter)" << "Erase the last character (Backspace)";
    QTest::newRow("ES") << "ES" << "Raíz cuadrada (R)" << "Igual (=, Intro)" << "Borrar el último carácter (Retroceso)";
    QTest::newRow("PT") << "PT" << "Raiz quadrada (R)" << "Igual (=, Enter)" << "Apagar o último caractere (Backspace)";
}

void TForm1Test::keypadTips() {
    QFETCH(QString, language);
    form->PTraduzir(language);
    QTEST(child<QToolButton>("SpButton_OpRaiz")->toolTip(), "root");
    QTEST(child<QToolButton>("SpButton_Igual")->toolTip(), "equals");
    QTEST(child<QToolButton>("SpButton_Backspace")->toolTip(), "backspace");
    QSet<QString> tips;
    for (QToolButton* key : form->findChildren<QToolButton*>(QRegularExpression(QStringLiteral("^SpButton_")))) {
        const QString tip = key->toolTip();
        // Requires a description, a space and a non-empty pair of brackets at the very end.
        // keypadTipsNameTheirKeys() cuts the key names out of those brackets, so the form matters
        // beyond its looks.
        QVERIFY2(tip.contains(QRegularExpression(QStringLiteral("^\\S.* \\(.+\\)$"))), qPrintable(key->objectName()));
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(key);
        QVERIFY(iface);
        QCOMPARE(iface->text(QAccessible::Name), tip);
        tips.insert(tip);
    }
    // Equal tips collapse in the set, so 31 entries mean that every key has a tip of its own.
    QCOMPARE(tips.size(), 31);  // no two keys alike
    // The separator key's keyboard key is the decimal symbol it shows.
    numelio::settings::Configuracao().SimboloD = u'.';
    // Refreshes the tip together with the caption after the record has changed, so both show the
    // same symbol.
    form->showDecimalSymbol();
    QVERIFY2(child<QToolButton>("SpButton_Separador")->toolTip().endsWith(QStringLiteral(" (.)")),
             qPrintable(child<QToolButton>("SpButton_Separador")->toolTip()));
}

// The keyboard key a tooltip names does what a click on the key does: from
// the same state (memory 2, "9 +" pending, 4 in the entry), the window shows
// the same after the click and after the typed key, and again after "2 =",
// where a pending operator shows.
void TForm1Test::keypadTipsNameTheirKeys() {
    // Brings the window to one known state whatever the previous key did. C and CM leave the
    // history alone, so its menu item is triggered as well, which also restarts the numbering. In
    // the typed text, "n" stores the 2, "c" clears the entry but not the memory, and "9+4"
    // follows.
    auto prepare = [this] {
        click(QStringLiteral("C CM"));
        child<QAction>("MenuItem_Limpar")->trigger();
        typeIntoEntry(QStringLiteral("2nc9+4"));
    };
    // Reads the window, then types "2=" and reads it again, so calling it changes the state and
    // prepare() must come before the next comparison.
    auto shown = [this] {
        QStringList seen{entry()->text(), historyBox()->text(), captionOf("Label_MostrarMemoria"),
                         captionOf("Label_MostrarErro")};
        // Brings out a pending operator the first reading cannot show. After "+" the 9 + 4 = 13
        // becomes 15, after "-" it becomes 11, though both keys left the same entry and history.
        typeIntoEntry(QStringLiteral("2="));
        seen << entry()->text() << historyBox()->text();
        return seen;
    };
    for (QToolButton* key : form->findChildren<QToolButton*>(QRegularExpression(QStringLiteral("^SpButton_")))) {
        const QString tip = key->toolTip();
        // Takes what stands between the last opening bracket and the closing one: "Equals (=,
        // Enter)" gives "=, Enter".
        const QString keys = tip.mid(tip.lastIndexOf(u'(') + 1).chopped(1);
        // Splits at a comma followed by a space. The separator key's "," has no space after it and
        // so stays whole.
        const QString first = keys.section(QStringLiteral(", "), 0, 0);
        prepare();
        QTest::mouseClick(key, Qt::LeftButton);
        const QStringList clicked = shown();
        prepare();
        entry()->setFocus();
        // These two are names of keys and not characters; keyClicks() would type their letters
        // into the entry.
        if (first == u"Backspace")
            QTest::keyClick(entry(), Qt::Key_Backspace);
        else if (first == u"Enter")
            QTest::keyClick(entry(), Qt::Key_Return);
        else
            QTest::keyClicks(entry(), first);
        const QStringList typedSeen = shown();
        QVERIFY2(typedSeen == clicked, qPrintable(key->objectName() + u' ' + tip + u'\n' + clicked.join(u'|') + u'\n' + typedSeen.join(u'|')));
        // The second key named (Enter for "=") does the same.
        if (keys.contains(QStringLiteral(", "))) {
            // Starts over, because the comparison above has already typed "2=" and used up the
            // pending operation.
            prepare();
            QTest::keyClick(entry(), Qt::Key_Return);
            QVERIFY2(shown() == clicked, qPrintable(key->objectName() + u' ' + tip));
        }
    }
}

void TForm1Test::typingInTheHistoryGoesToTheEntry_data() {
    QTest::addColumn<QString>("typed");     // typed with the focus in the history
    QTest::addColumn<int>("key");           // then this key (0: none)
    QTest::addColumn<QString>("expected");  // the entry
    QTest::newRow("digits") << "12,5" << 0 << "712,5";
    // The "+" and the 5 reach the entry one after the other, giving 7 + 5, and Enter completes it
    // to 12,0.
    QTest::newRow("an operator and Enter") << "+5" << int(Qt::Key_Return) << "12,0";
    QTest::newRow("a command letter") << "i" << 0 << "-7,0";
    QTest::newRow("Backspace") << "" << int(Qt::Key_Backspace) << "";
}

// Keys that edit the entry, pressed in the read-only history, go to the
// entry as if it had the focus, and the focus moves there.
void TForm1Test::typingInTheHistoryGoesToTheEntry() {
    QFETCH(QString, typed);
    QFETCH(int, key);
    typeIntoEntry(QStringLiteral("7"));
    const QString history = historyBox()->text();
    historyBox()->setFocus();
    QVERIFY(historyBox()->hasFocus());
    // Every character is sent to the history box, even after the first has moved the focus, so
    // each one has to be passed on by itself.
    QTest::keyClicks(historyBox(), typed);
    // The extra key goes to whatever has the focus by then: the entry after typed text, but still
    // the history in the Backspace row, where nothing was typed.
    if (key != 0)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QTEST(entry()->text(), "expected");
    QVERIFY(entry()->hasFocus());
    // Enter records a calculation and so changes the history. In the other rows the read-only box
    // must be untouched.
    if (key != int(Qt::Key_Return))
        QCOMPARE(historyBox()->text(), history);
}

void TForm1Test::copyWithNothingSelected_data() {
    QTest::addColumn<QString>("box");
    QTest::newRow("entry") << "Memo_Valor";
    QTest::newRow("history") << "Memo_CalculoAnterior";
}

// Ctrl+C with nothing selected copies the whole entry, wherever the focus is;
// a selection is copied as it is.
void TForm1Test::copyWithNothingSelected() {
    QFETCH(QString, box);
    click(QStringLiteral("2 + 3 ="));
    // The sign makes the entry "-5,0", a text the history does not contain, so the copy below can
    // only have come from the entry.
    typeIntoEntry(QStringLiteral("i"));
    QCOMPARE(entry()->text(), QStringLiteral("-5,0"));
    auto* focused = child<BigTextEdit>(qPrintable(box));
    focused->setFocus();
    QVERIFY(!focused->hasSelection());
    QGuiApplication::clipboard()->setText(QStringLiteral("old"));
    QTest::keyClick(focused, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("-5,0"));
    // Takes the first two characters of the focused box, "-5" in the entry or "Nu" in the history,
    // so a selection wins over the whole entry in both.
    focused->setSelection(0, 2);
    const QString part = focused->selectedText();
    QTest::keyClick(focused, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), part);
    // An empty entry copies nothing: the clipboard keeps what it held.
    click(QStringLiteral("C"));
    focused->setFocus();
    // Removes the selection made above, since C empties the entry but not the history. With a
    // selection left there, the copy would have something to take.
    focused->setSelection(0, 0);
    QTest::keyClick(focused, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), part);
}

void TForm1Test::copyOffersTheTextLazily_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("from");  // the selection; from = to: none
    QTest::addColumn<int>("to");
    QTest::newRow("entry, nothing selected") << "Memo_Valor" << 0 << 0;
    QTest::newRow("entry, a part") << "Memo_Valor" << 1 << 3;
    // Starts inside the number line and ends some lines further on, so the copied text has to
    // include the line breaks between them.
    QTest::newRow("history, across lines") << "Memo_CalculoAnterior" << 3 << 17;
    QTest::newRow("history, a part of one line") << "Memo_CalculoAnterior" << 1 << 5;
    QTest::newRow("history, all") << "Memo_CalculoAnterior" << 0 << -1;
}

// Ctrl+C puts the text on the clipboard without making it: a reader gets it
// when it asks, the same for every type as the text QClipboard::setText gave.
void TForm1Test::copyOffersTheTextLazily() {
    QFETCH(QString, box);
    QFETCH(int, from);
    QFETCH(int, to);
    click(QStringLiteral("2 + 3 ="));
    // The 7 is added to the "5,0" already in the entry, so this works out 5,07 × 6 = 30,42. With
    // the sign changed below, the entry is "-30,42" and its part from 1 to 3 is "30".
    click(QStringLiteral("7 x 6 ="));
    typeIntoEntry(QStringLiteral("i"));
    auto* focused = child<BigTextEdit>(qPrintable(box));
    const QString whole = focused->text();
    if (to < 0)
        to = int(whole.size());
    focused->setFocus();
    focused->setSelection(from, to);
    // Equal ends mean no selection, where the copy takes the whole entry. Only rows for the entry
    // box use that form.
    const QString expected = from == to ? whole : whole.mid(from, to - from);
    QVERIFY(!expected.isEmpty());
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(focused, Qt::Key_C, Qt::ControlModifier);

    // The clipboard owns this object. The pointer holds only until the clipboard is given
    // something else, so nothing in between may copy or paste.
    const auto* offered = dynamic_cast<const numelio::widgets::LazyTextMimeData*>(QGuiApplication::clipboard()->mimeData());
    QVERIFY(offered != nullptr);
    QVERIFY2(!offered->produced(), "the copy made the text");
    // Edits after the copy leave what was copied alone.
    click(QStringLiteral("C 1 + 1 ="));
    // Makes sure the box no longer holds the copied text, so a copy that read the box only when
    // asked would be caught by the comparisons below.
    QVERIFY(focused->text() != whole);
    QMimeData reference;
    // Ordinary text data serves as the model: each format question is put to both objects, and the
    // lazy one must give the same answer even for types that plain text does not offer, such as
    // HTML.
    reference.setText(expected);
    QCOMPARE(offered->formats(), reference.formats());
    for (const QString& type : {QStringLiteral("text/plain"), QStringLiteral("text/plain;charset=utf-8"),
                                QStringLiteral("text/html"), QStringLiteral("application/octet-stream")}) {
        QCOMPARE(offered->hasFormat(type), reference.hasFormat(type));
        QCOMPARE(offered->data(type), reference.data(type));
    }
    // Reading the data is what makes the text, the counterpart of the check made just after the
    // copy.
    QVERIFY(offered->produced());
    QCOMPARE(offered->hasText(), true);
    QCOMPARE(offered->text(), expected);
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
}

void TForm1Test::mainMenuShortcuts() {
    // With the focus outside both text boxes the main menu answers, and acts on
    // the entry field.
    typeIntoEntry(QStringLiteral("42,5"));
    auto* advertPanel = child<QTextBrowser>("IpHtmlPanel_Publicidade");
    // The advertisement panel is a text browser with selecting and copying of its own, which makes
    // it a stricter starting point than a control that ignores these chords.
    advertPanel->setFocus();
    QVERIFY(advertPanel->hasFocus());
    QTest::keyClick(advertPanel, Qt::Key_T, Qt::ControlModifier);
    QVERIFY(entry()->hasFocus());
    QCOMPARE(entry()->selectedText(), QStringLiteral("42,5"));
    advertPanel->setFocus();
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(advertPanel, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("42,5"));
    QVERIFY(entry()->hasFocus());
    QGuiApplication::clipboard()->setText(QStringLiteral("7"));
    advertPanel->setFocus();
    QTest::keyClick(advertPanel, Qt::Key_V, Qt::ControlModifier);
    // The paste replaces the 42,5 that Ctrl+T selected and that has stayed selected since. Without
    // that selection the 7 would be added to the number.
    QCOMPARE(entry()->text(), QStringLiteral("7"));
    // Chosen from the menu itself.
    child<QAction>("MI_Selecionar")->trigger();
    QCOMPARE(entry()->selectedText(), QStringLiteral("7"));
}

void TForm1Test::historyShortcuts() {
    click(QStringLiteral("2 + 3 ="));
    const QString whole = historyBox()->text();
    historyBox()->setFocus();
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(historyBox(), Qt::Key_T, Qt::ControlModifier);
    QTest::keyClick(historyBox(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), whole);
    // Here the chord belongs to the history box, so the focus stays where it was, unlike the same
    // chord pressed in the advertisement panel.
    QVERIFY(historyBox()->hasFocus());
    // The entry field kept its text and its caret.
    QCOMPARE(entry()->text(), QStringLiteral("5,0"));
    QVERIFY(!entry()->hasSelection());
}

void TForm1Test::pasteDropsLineBreaks() {
    // Mixes a carriage return with line feed, a single line feed and Unicode's paragraph
    // separator. All of them go, and the digits join into one number.
    QGuiApplication::clipboard()->setText(QStringLiteral("12\r\n34\n5\u2029") + QStringLiteral("6"));
    child<QAction>("MenuItem_VColar")->trigger();
    QCOMPARE(entry()->text(), QStringLiteral("123456"));
    QCOMPARE(entry()->lineCount(), 1);
    QVERIFY(entry()->hasFocus());
}

void TForm1Test::contextMenus_data() {
    QTest::addColumn<QString>("boxName");
    QTest::addColumn<QString>("menu");
    QTest::newRow("entry") << "Memo_Valor" << "PopupMenu_Valor";
    QTest::newRow("history") << "Memo_CalculoAnterior" << "PopupMenu_CalculoAnterior";
}

void TForm1Test::contextMenus() {
    QFETCH(QString, boxName);
    QFETCH(QString, menu);
    auto* box = form->findChild<BigTextEdit*>(boxName);
    auto* popup = form->findChild<QMenu*>(menu);
    QVERIFY(box && popup);
    const QPoint pos(10, 10);
    // Sent to the viewport, where a text box receives its mouse events. The global position is
    // given as well, since menus are placed in screen coordinates.
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, box->viewport()->mapToGlobal(pos));
    QCoreApplication::sendEvent(box->viewport(), &event);
    QTRY_VERIFY(popup->isVisible());
    // An open pop-up takes the mouse and keyboard for itself, so it is closed before the case
    // ends.
    popup->close();
}

void TForm1Test::closeClosesTheWindow() {
    QVERIFY(form->isVisible());
    child<QAction>("MM_fechar")->trigger();
    // The window is hidden at once and the object lives on: the test's pointer still owns it, so
    // it must not delete itself on closing.
    QVERIFY(!form->isVisible());
}

// ---- big numbers -----------------------------------------------------------------------

void TForm1Test::bigNumber() {
    // A pasted number of 100 000 digits, with line breaks to drop, doubled.
    QString digits;
    for (int i = 0; i < 10000; ++i)
        digits += QStringLiteral("1234567890");
    QString pasted = digits;
    // Puts the line break in the middle of the digits, where it would split the number into two
    // lines of 50 000 if it stayed.
    pasted.insert(50000, QStringLiteral("\r\n"));
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(entry(), Qt::Key_V, Qt::ControlModifier);
    // The paste is finished when the key press returns, without waiting for a step.
    QCOMPARE(entry()->text(), digits);
    typeIntoEntry(QStringLiteral("*2="));
    // A number this big is calculated off the window's thread.
    QVERIFY(numelio::testing::waitUntilIdle(form.get()));
    // 1234567890 doubles without a carry, so the product repeats 2469135780;
    // grouped by threes from the right.
    QString doubled;
    for (int i = 0; i < 10000; ++i)
        doubled += QStringLiteral("2469135780");
    const QString expected = grouped(doubled);
    QCOMPARE(entry()->text(), expected);
    // Counts digits only; the grouping dots and the ",0" of the displayed text are left out.
    QCOMPARE(captionOf("Label_MostrarInteiro"), QStringLiteral("100000"));
    QCOMPARE(captionOf("Label_MostrarDecimal"), QStringLiteral("0"));
    QCOMPARE(entry()->lineCount(), 1);
    QCOMPARE(historyLines().at(5), expected);
    QCOMPARE(historyLines().mid(1, 4), (QStringList{grouped(digits), QStringLiteral("\u00d7"),
                                                          QStringLiteral("2,0"), QStringLiteral("=")}));
    // One byte per character, and one buffer for the result in the entry and
    // in the history.
    QVERIFY(entry()->compactLine(0).isNarrow());
    QVERIFY(historyBox()->compactLine(1).isNarrow());
    QCOMPARE(historyBox()->compactLine(5).bytes().constData(), entry()->compactLine(0).bytes().constData());
}

// ---- progress panel ---------------------------------------------------------------------

void TForm1Test::progressPanel() {
    auto* barPanel = child<QWidget>("Panel_Barra");
    auto* bar = child<QProgressBar>("ProgressBar_Barra");
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 100);
    click(QStringLiteral("2 + 3"));
    // "+" has only stored the 2, as nothing was pending, and the digits calculate nothing.
    QVERIFY(!barPanel->isVisible());  // no calculation yet
    click(QStringLiteral("="));
    // Right after the calculation the panel stands at 100, over the screens, and
    // the window goes on answering while it waits to hide it.
    QVERIFY(barPanel->isVisible());
    QCOMPARE(bar->value(), 100);
    click(QStringLiteral("7"));
    // The click is handled while the panel is still up, and the digit goes after the result as it
    // does at any other time.
    QCOMPARE(entry()->text(), QStringLiteral("5,07"));
    // The panel is hidden later from the event loop, so this keeps running events and looking
    // again until it has gone.
    QTRY_VERIFY(!barPanel->isVisible());
}

// ---- logo -----------------------------------------------------------------------------

void TForm1Test::logoOpensTheWebSite() {
    UrlRecorder recorder;
    const QUrl site(QString::fromLatin1(numelio::app::MakerWebSite));
    // Takes over addresses of this scheme for the test, so the click reaches the recorder and no
    // browser is opened.
    QDesktopServices::setUrlHandler(site.scheme(), &recorder, "open");
    QTest::mouseClick(child<QLabel>("Image_logo"), Qt::LeftButton, {}, QPoint(60, 20));
    // Removed before the comparison: a failing QCOMPARE returns at once, and the recorder is a
    // local object that the handler must not outlive.
    QDesktopServices::unsetUrlHandler(site.scheme());
    QCOMPARE(recorder.opened, QList<QUrl>{site});
}

// ---- layout rules -------------------------------------------------------------------------

void TForm1Test::screensShare_data() {
    // Percentage of the usable height given to the history. The rows agree with a usable height of
    // H - 58: for H 248 and 60 that is 190 × 0,6 = 114.
    QTest::addColumn<int>("telaCalcAnt");
    QTest::addColumn<int>("extraHeight");  // pixels added to the window's height
    // Extra height is shared 248 to 168 with the three key rows. Of 100 pixels the keys' part is
    // about 40,4, or 13 whole pixels for each row. That uses 39 and leaves 61 for the box: 248 +
    // 61 = 309.
    QTest::addColumn<int>("boxHeight");    // H, the group box's height
    QTest::addColumn<int>("history");      // -1: hidden
    // The history starts at 16 and the caption stands 4 below it: 16 + 114 + 4 = 134. With the
    // history hidden the caption moves to the top.
    QTest::addColumn<int>("captionTop");
    QTest::addColumn<int>("entryTop");
    // The entry starts 16 below its caption and stops 24 above the foot of the box: 248 - 150 - 24
    // = 74. With the history hidden it is 248 - 16 - 24 = 208.
    QTest::addColumn<int>("entryHeight");

    QTest::newRow("60 at the design size") << 60 << 0 << 248 << 114 << 134 << 150 << 74;
    QTest::newRow("0 hides the history") << 0 << 0 << 248 << -1 << 0 << 16 << 208;
    QTest::newRow("90") << 90 << 0 << 248 << 171 << 191 << 207 << 17;
    QTest::newRow("90, window 2 higher: 172,8 is cut") << 90 << 2 << 250 << 172 << 192 << 208 << 18;
    // Higher windows share the extra height with the keypad (keys 69 and 60 high).
    QTest::newRow("30, window 100 higher") << 30 << 100 << 309 << 75 << 95 << 111 << 174;
    QTest::newRow("60, window 37 higher") << 60 << 37 << 273 << 129 << 149 << 165 << 84;
    QTest::newRow("0, window 100 higher") << 0 << 100 << 309 << -1 << 0 << 16 << 269;
    // Lower windows take the height from the screens first (keys stay 56 high).
    QTest::newRow("60, window 60 lower") << 60 << -60 << 188 << 78 << 98 << 114 << 50;
    QTest::newRow("90, window 60 lower") << 90 << -60 << 188 << 117 << 137 << 153 << 11;
}

void TForm1Test::screensShare() {
    QFETCH(int, telaCalcAnt);
    QFETCH(int, extraHeight);
    numelio::settings::Configuracao().TelaCalcAnt = quint8(telaCalcAnt);
    form->resize(form->width(), form->height() + extraHeight);
    // Called directly because a changed share alone causes no resize event, and the rows without
    // extra height would otherwise keep the old division.
    form->GroupBox_TelaResize();
    QTEST(child<QGroupBox>("GroupBox_Tela")->height(), "boxHeight");
    QFETCH(int, history);
    QCOMPARE(this->historyBox()->isVisible(), history >= 0);
    QCOMPARE(child<QLabel>("Label_CalculoAnterior")->isVisible(), history >= 0);
    if (history >= 0) {
        QCOMPARE(this->historyBox()->height(), history);
        QCOMPARE(this->historyBox()->y(), 16);
    }
    QTEST(child<QLabel>("Label_Valor")->y(), "captionTop");
    QTEST(entry()->y(), "entryTop");
    // Together with the two positions above this fixes how the box is divided; the smallest height
    // expected is 11, with a share of 90 in the lowest window.
    QTEST(entry()->height(), "entryHeight");
    // The entry stays inside the group box.
    const QRect inBox(entry()->mapTo(child<QGroupBox>("GroupBox_Tela"), QPoint(0, 0)), entry()->size());
    QVERIFY(child<QGroupBox>("GroupBox_Tela")->rect().contains(inBox));
}

void TForm1Test::resizing_data() {
    QTest::addColumn<QSize>("client");
    // Runs from x 8 to 12 pixels before the advertisement column. At a client width of 920 the
    // column starts at 796, so the width is 796 - 12 - 8 = 776.
    QTest::addColumn<QRect>("screens");      // GroupBox_Tela
    // Ten keys with gaps of 4 fill the screens' width. For 776 the step is 780 / 10 = 78, each key
    // is 74 wide, and the last one starts at 8 + 9 × 78 = 710.
    QTest::addColumn<QRect>("memoryPlus");   // SpButton_Mmais, the last row's last key
    // Two halves with a gap of 2 fill a cell: for keys 68 high that is 33 + 2 + 33, so the lower
    // half starts 35 below the row's top, at 498 + 35 = 533.
    QTest::addColumn<QRect>("remainder");    // SpButton_OpResto, the lower half of its cell
    // Keeps its size and ends level with the screens' right edge: 8 + 776 - 164 = 620.
    QTest::addColumn<QRect>("clearButton");  // Button_LimparCalculoAnterior
    // Moves left by as much as the clear button does, 100 pixels in a narrower window, but stays
    // at 448 when the window is wider than designed.
    QTest::addColumn<QPoint>("memory");      // Label_MostrarMemoria
    // Its height is the panel's less 444, and no less than 16. A panel of 550 gives 106, while one
    // of 360 leaves the minimum.
    QTest::addColumn<QRect>("advertising");  // Label_Publicidade
    // Starts at 17 and ends 23 above the client's foot: 590 - 17 - 23 = 550.
    QTest::addColumn<QRect>("panel");        // IpHtmlPanel_Publicidade

    // Wider: the screens and keys take the width; higher: the screens and the
    // keys share the height 248 to 168 (keys 74 x 68); the caption grows
    // behind the panel, which stays 444 pixels taller than it.
    QTest::newRow("wider and higher") << QSize(920, 590) << QRect(8, 48, 776, 302) << QRect(710, 498, 74, 68)
                                      << QRect(476, 533, 74, 33) << QRect(620, 3, 164, 21) << QPoint(448, 3)
                                      << QRect(796, 3, 120, 106) << QRect(796, 17, 120, 550);
    // Lower: the screens give up height, the keys keep theirs; narrower: the
    // keys give up width and the indicators move left with the clear button.
    QTest::newRow("narrower and lower") << QSize(680, 400) << QRect(8, 48, 536, 148) << QRect(494, 320, 50, 56)
                                        << QRect(332, 349, 50, 27) << QRect(380, 3, 164, 21) << QPoint(348, 3)
                                        << QRect(556, 3, 120, 16) << QRect(556, 17, 120, 360);
    // The smallest: the screens at 138, then the keys at 50 x 32, then the
    // advertisement column at 64.
    QTest::newRow("smallest") << QSize(624, 318) << QRect(8, 48, 536, 138) << QRect(494, 262, 50, 32)
                              << QRect(332, 279, 50, 15) << QRect(380, 3, 164, 21) << QPoint(348, 3)
                              << QRect(556, 3, 64, 16) << QRect(556, 17, 64, 278);
}

void TForm1Test::resizing() {
    QFETCH(QSize, client);
    auto rect = [this](const char* name) { return child<QWidget>(name)->geometry(); };
    // Measured before the resize, as the starting point for the width comparison and for the
    // return to the design size at the end.
    const QRect logo = rect("Image_logo"), group = rect("GroupBox_Tela"), memoryPlus = rect("SpButton_Mmais"),
                memo = entry()->geometry(), hist = historyBox()->geometry();

    // The window is larger than its client area by the menu bar, so the difference between the
    // wanted and present client size is added to the window's own size.
    form->resize(form->size() + client - form->centralWidget()->size());
    QCOMPARE(form->centralWidget()->size(), client);
    QCOMPARE(rect("Image_logo"), logo);
    QTEST(rect("GroupBox_Tela"), "screens");
    QTEST(rect("SpButton_Mmais"), "memoryPlus");
    QTEST(rect("SpButton_OpResto"), "remainder");
    QTEST(rect("Button_LimparCalculoAnterior"), "clearButton");
    QTEST(child<QWidget>("Label_MostrarMemoria")->pos(), "memory");
    QTEST(rect("Label_Publicidade"), "advertising");
    QTEST(rect("IpHtmlPanel_Publicidade"), "panel");
    // The history and entry boxes follow the screens' width.
    const int dx = rect("GroupBox_Tela").width() - group.width();
    QCOMPARE(entry()->width(), memo.width() + dx);
    QCOMPARE(historyBox()->width(), hist.width() + dx);
    QCOMPARE(entry()->x(), memo.x());
    // Every key inside the client area, below the screens, none over another,
    // each caption still whole on its key.
    const auto keys = form->findChildren<QToolButton*>(QRegularExpression(QStringLiteral("^SpButton_")));
    QCOMPARE(keys.size(), 31);
    for (QToolButton* key : keys) {
        QVERIFY2(QRect(QPoint(0, 0), client).contains(key->geometry()), qPrintable(key->objectName()));
        // bottom() is the last pixel row inside the rectangle, so a key may start right below the
        // screens but not on them.
        QVERIFY2(key->y() > rect("GroupBox_Tela").bottom(), qPrintable(key->objectName()));
        QVERIFY2(key->x() + key->width() <= rect("Label_Publicidade").x(), qPrintable(key->objectName()));
        // Leaves at least 6 pixels of the key's width free beside the caption, measured in the
        // key's own font. The narrowest keys, 50 wide, have room for 44.
        QVERIFY2(QFontMetrics(key->font()).horizontalAdvance(key->text()) <= key->width() - 6,
                 qPrintable(key->objectName()));
        for (QToolButton* other : keys)
            QVERIFY2(other == key || !other->geometry().intersects(key->geometry()),
                     qPrintable(key->objectName() + u' ' + other->objectName()));
    }
    // The caption still shows in the strip above the panel: some of its pixels
    // are darker than the window's background.
    const QRect label = rect("Label_Publicidade");
    // Stops at y 17, where the panel begins, so only the visible strip of the caption is drawn and
    // the panel's own text cannot add dark pixels.
    const QImage strip = form->centralWidget()->grab(QRect(label.left(), 3, label.width(), 14)).toImage();
    const int background = qGray(form->centralWidget()->palette().color(QPalette::Window).rgb());
    int darkPixels = 0;
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x)
            darkPixels += qGray(strip.pixel(x, y)) < background - 80;
    QVERIFY2(darkPixels > 20, qPrintable(QString::number(darkPixels)));

    // And back to the design size.
    form->resize(form->size() + QSize(780, 500) - client);
    QCOMPARE(rect("IpHtmlPanel_Publicidade"), QRect(656, 17, 120, 460));
    // The layout must depend on the present size alone. If rounding built up from one resize to
    // the next, the return to 780 x 500 would miss the rectangles taken at the start.
    QCOMPARE(rect("GroupBox_Tela"), group);
    QCOMPARE(rect("SpButton_Mmais"), memoryPlus);
}

// Supplies main() with a QApplication, which the widgets need. Two classes in this source file use
// Q_OBJECT, so the include after it has to stay for their meta-object code to be built in.
QTEST_MAIN(TForm1Test)
#include "tform1_test.moc"
