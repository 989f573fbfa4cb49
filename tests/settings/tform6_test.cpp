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

// A string_view need not end in a NUL, so its length is passed along with the pointer.
QString q(std::string_view t) { return QString::fromUtf8(t.data(), qsizetype(t.size())); }

// The texts the window shows when no LC.INI chooses another language; most cases here run without
// that file.
const loc::SettingsWindowTable& english() { return loc::settingsWindowTable(loc::Language::EN); }

// A file that cannot be opened gives a marker text, so a comparison with the expected bytes fails
// instead of passing for an empty file.
QByteArray readFileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// True when every byte was accepted. WriteOnly empties an existing file first, and the file is
// closed on return, so the window can read it straight away.
bool writeFileBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace

// Qt Test runs init() before and cleanup() after each test slot and each row of its _data slot, so
// no case sees the files or the window of another. A test puts its window into form, and the
// helpers below work on that member.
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
    std::unique_ptr<TForm6> openWindow();
    // Finds a control by its object name, which makes those names part of what the tests rely on.
    // A missing control aborts the run, so callers use the pointer without a check; form must be
    // set before the call.
    template <typename T>
    T* child(const char* name) {
        T* w = form->findChild<T*>(QLatin1String(name));
        if (!w) qFatal("control %s missing", name);
        return w;
    }
    // Types `text` into a box as the only text, and leaves it with Tab.
    void typeKeys(QComboBox* box, const QString& text);
    void typeKeys(QSpinBox* box, const QString& text);
    void leave(QWidget* fromLanguage);
    void focus(QWidget* w);
    void showTab(const char* tabName);
    void press(QCheckBox* box);

    // Declared before form, so that if the object is destroyed with both set, the window goes
    // before the folder it works in.
    std::unique_ptr<QTemporaryDir> folder;
    // The working folder from before the case, to which cleanup() returns.
    QString originalFolder;
    // The window under test. Assigning a new one destroys the old, and with it the controls whose
    // pointers a test may still hold.
    std::unique_ptr<TForm6> form;
};

// The tests name CONFIG.INI and LC.INI without a folder, so changing the working folder is what
// keeps them away from real settings.
void TForm6Test::init() {
    originalFolder = QDir::currentPath();
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
    QVERIFY(QDir::setCurrent(folder->path()));
}

// The order matters: the window goes first, then the process leaves the folder, and then the
// folder is deleted, since some systems refuse to remove a current folder. This also runs after a
// failed check, so tests need no tidying of their own.
void TForm6Test::cleanup() {
    form.reset();
    QDir::setCurrent(originalFolder);
    folder.reset();
}

// The title is set before the window is shown because its message boxes carry the same title,
// which several cases check. The caller has to store the result in form before using child().
std::unique_ptr<TForm6> TForm6Test::openWindow() {
    auto w = std::make_unique<TForm6>();
    w->setWindowTitle(QStringLiteral("Settings"));
    w->show();
    QTest::qWait(20);  // a message due at opening comes up and is answered first
    w->activateWindow();
    // This is a warning and not a failure, because a case that needs no keyboard focus can still
    // pass; one that does will fail in leave().
    if (!QTest::qWaitForWindowActive(w.get())) qWarning("settings window not active");
    return w;
}

// The reason is the one Qt gives when the user arrives with Tab. Processing events afterwards lets
// the focus handlers finish before the test goes on.
void TForm6Test::focus(QWidget* w) {
    w->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
}

// The argument is the control to be left. In an editable combo box or a spin box the inner line
// edit may hold the focus, so a focused descendant counts too. Corrections and preview updates
// hang on losing the focus, which is why the second check insists that Tab really moved it.
void TForm6Test::leave(QWidget* fromLanguage) {
    QVERIFY(fromLanguage->hasFocus() || fromLanguage->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
    QVERIFY(!(fromLanguage->hasFocus() || fromLanguage->isAncestorOf(QApplication::focusWidget())));
}

// The old text has to be selected first: the box holds one character at most, so a key typed
// beside an existing symbol would be dropped.
void TForm6Test::typeKeys(QComboBox* box, const QString& text) {
    focus(box);
    box->lineEdit()->selectAll();
    // keyClicks sends nothing for an empty text, so emptying the box takes a Backspace on the
    // selection.
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Backspace);
    else
        QTest::keyClicks(box, text);
    leave(box);
}

// Selecting first makes the typed digits replace the number; without it, 8 typed into a box
// showing 50 would be added to those digits.
void TForm6Test::typeKeys(QSpinBox* box, const QString& text) {
    focus(box);
    box->selectAll();
    QTest::keyClicks(box, text);
    leave(box);
}

// The tab is clicked as a user would click it, so that what the window does on a change of page
// runs as well. A tab that did not open is reported here and not as a puzzling failure later.
void TForm6Test::showTab(const char* tabName) {
    auto* pages = child<QTabWidget>("PageControl6_Configuracoes");
    const int i = pages->indexOf(child<QWidget>(tabName));
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(i).center());
    QCOMPARE(pages->currentIndex(), i);
}

// Space switches the box to its other state, so the result depends on what it showed before. The
// focus stays on the box; follow with leave() where losing the focus matters.
void TForm6Test::press(QCheckBox* box) {
    focus(box);
    QTest::keyClick(box, Qt::Key_Space);
}

// ---------------------------------------------------------------------------

void TForm6Test::windowShape() {
    form = openWindow();
    QCOMPARE(form->size(), QSize(353, 370));
    // Equal minimum and maximum sizes are what makes the window impossible to resize.
    QCOMPARE(form->minimumSize(), form->maximumSize());
    QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(form->windowFlags() & Qt::WindowCloseButtonHint);
    // The window belongs to a unique_ptr. If Qt deleted it on closing, the pointer would delete it
    // a second time.
    QVERIFY(!form->testAttribute(Qt::WA_DeleteOnClose));
    auto* pages = child<QTabWidget>("PageControl6_Configuracoes");
    QCOMPARE(pages->count(), 3);
    // The window opens on the numeric page with the decimal box focused, so typing can begin there
    // at once.
    QCOMPARE(pages->currentWidget(), child<QWidget>("TabSheet6_Numerica"));
    auto* simboloD = child<QComboBox>("ComboBox6_SimboloD");
    QVERIFY(simboloD->hasFocus() || simboloD->isAncestorOf(QApplication::focusWidget()));

    // Ranges and items.
    QCOMPARE(child<QSpinBox>("SpinEdit6_CasasD")->minimum(), 1);
    // The limits are those to which the file reader brings its values, so a number read from
    // CONFIG.INI fits its box unchanged.
    QCOMPARE(child<QSpinBox>("SpinEdit6_CasasD")->maximum(), 65535);
    QCOMPARE(child<QSpinBox>("SpinEdit6_TelaCalcAnt")->maximum(), 90);
    QCOMPARE(child<QSpinBox>("SpinEdit6_TelaCalcAnt")->singleStep(), 10);
    QCOMPARE(child<QSpinBox>("SpinEdit6_LimparCalcAnt")->minimum(), 1);
    QCOMPARE(child<QSpinBox>("SpinEdit6_LimparCalcAnt")->maximum(), 10000000);
    for (const char* name : {"ComboBox6_SimboloD", "ComboBox6_SimboloA"}) {
        auto* c = child<QComboBox>(name);
        QStringList items;
        for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
        // Both boxes offer the same four symbols, though other characters may be typed; the limit
        // of one character holds for those too.
        QCOMPARE(items, (QStringList{",", ";", ".", " "}));
        QCOMPARE(c->lineEdit()->maxLength(), 1);
    }
    // Read-only preview boxes that Tab skips; every input has a name for
    // screen readers.
    for (const char* name : {"Memo6_Positivo", "Memo6_Negativo"}) {
        auto* m = child<QPlainTextEdit>(name);
        QVERIFY(m->isReadOnly());
        QVERIFY(!(m->focusPolicy() & Qt::TabFocus));
        QVERIFY(!m->accessibleName().isEmpty());
    }
    for (const char* name :
         {"SpinEdit6_CasasD", "SpinEdit6_TelaCalcAnt", "SpinEdit6_LimparCalcAnt", "ComboBox6_SimboloD",
          "ComboBox6_SimboloA", "DirectoryEdit6_ArquivoCaminho", "Memo6_Arquivos", "DirectoryEdit6_Escolher"})
        QVERIFY2(!child<QWidget>(name)->accessibleName().isEmpty(), name);
    // The folder button and the file list are reached with Tab.
    QVERIFY(child<QWidget>("DirectoryEdit6_Escolher")->focusPolicy() & Qt::TabFocus);
    QVERIFY(child<QWidget>("Memo6_Arquivos")->focusPolicy() & Qt::TabFocus);
    // outcome() is 0 until a button ends the window: 1 after a successful save, 2 after leaving
    // without saving.
    QCOMPARE(form->outcome(), 0);
}

// What the controls show after creation, in a compact form:
// D|hide|A|style|zero|places|share|limit|inclusion|number sep date notsave|use calc last|folder
void TForm6Test::opensFromConfigIni_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("controls");
    // In the group 1101 number, separator and "do not lose the previous calculation" are on and
    // the date is off; 000 means that no external file is used. Nothing follows the last bar
    // because the folder is empty.
    const QString initial = ",|1|.|1|1|50|60|200|0|1101|000|";
    // A default-constructed QByteArray is null, which the test takes as the sign to write no file;
    // an empty but non-null one would create an empty CONFIG.INI.
    QTest::newRow("no file") << QByteArray() << initial;
    QTest::newRow("six lines: initial state") << QByteArray(";N 30\r\n8\r\n0\r\n5\r\n1NNSN\r\nSSS\r\n") << initial;
    QTest::newRow("every field") << QByteArray(";N 30\r\n8\r\n0\r\n5\r\n1NNSN\r\nSSS\r\n/srv/x\r\n")
                                 << ";|0| |3|0|8|0|5|1|0010|111|/srv/x";
    QTest::newRow("lower-case flags") << QByteArray(",n.11\r\n50\r\n60\r\n200\r\n1nnsn\r\nsns\r\n\r\n")
                                      << ",|0|.|1|1|50|60|200|1|0010|101|";
    QTest::newRow("refused decimal 5") << QByteArray("5S;11\r\n50\r\n60\r\n200\r\n0SSNS\r\nNNN\r\n\r\n")
                                       << ",|1|;|1|1|50|60|200|0|1101|000|";
    // The decimal symbol '.' is kept and the grouping symbol moves to ',', so the window never
    // opens with two equal symbols from this file.
    QTest::newRow("equal symbols") << QByteArray(".S.11\r\n50\r\n60\r\n200\r\n0SSNS\r\nNNN\r\n\r\n")
                                   << ".|1|,|1|1|50|60|200|0|1101|000|";
    // What a short line does not say keeps its initial value: ",N;2" lacks the leading-zero item,
    // which stays 1; "1" leaves the flags at 1101; "S" sets the first of the three file flags.
    QTest::newRow("short lines") << QByteArray(",N;2\r\n50\r\n60\r\n200\r\n1\r\nS\r\n\r\n")
                                 << ",|0|;|2|1|50|60|200|1|1101|100|";
    // 70000 becomes 65535, 95 becomes 90 and 0 becomes 1, the nearest limits. The inclusion digit
    // 7 matches no item and selects the first.
    QTest::newRow("out of range") << QByteArray(",S.11\r\n70000\r\n95\r\n0\r\n7SSNS\r\nNNN\r\n\r\n")
                                  << ",|1|.|1|1|65535|90|1|0|1101|000|";
    QTest::newRow("places 0") << QByteArray(",S.11\r\n0\r\n60\r\n200\r\n0SSNS\r\nNNN\r\n\r\n")
                              << ",|1|.|1|1|1|60|200|0|1101|000|";
}

void TForm6Test::opensFromConfigIni() {
    QFETCH(QByteArray, file);
    QFETCH(QString, controls);
    if (!file.isNull()) QVERIFY(writeFileBytes("CONFIG.INI", file));
    // Created before the window, so that a message at opening would be recorded and counted below.
    // No answers are given because none is expected.
    ModalAnswerer answerer;
    form = openWindow();
    auto b = [](bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); };
    // The order has to match the columns described above the data slot. The flags of a group are
    // joined without bars, which gives 1101 and 000.
    const QStringList shown{
        child<QComboBox>("ComboBox6_SimboloD")->currentText(),
        b(child<QCheckBox>("CheckBox6_OcultarD")->isChecked()),
        child<QComboBox>("ComboBox6_SimboloA")->currentText(),
        QString::number(child<QComboBox>("ComboBox6_Agrupamento")->currentIndex()),
        QString::number(child<QComboBox>("ComboBox6_Zero")->currentIndex()),
        QString::number(child<QSpinBox>("SpinEdit6_CasasD")->value()),
        QString::number(child<QSpinBox>("SpinEdit6_TelaCalcAnt")->value()),
        QString::number(child<QSpinBox>("SpinEdit6_LimparCalcAnt")->value()),
        QString::number(child<QComboBox>("ComboBox6_IncCalcAnt")->currentIndex()),
        b(child<QCheckBox>("CheckBox6_ForNumero")->isChecked()) +
            b(child<QCheckBox>("CheckBox6_ForSeparador")->isChecked()) +
            b(child<QCheckBox>("CheckBox6_ForData")->isChecked()) +
            b(child<QCheckBox>("CheckBox6_SalvarCalcAnterior")->isChecked()),
        b(child<QCheckBox>("CheckBox6_ArquivoUsar")->isChecked()) +
            b(child<QCheckBox>("CheckBox6_ArquivoCalcAnt")->isChecked()) +
            b(child<QCheckBox>("CheckBox6_ArquivoMemoriaRecente")->isChecked()),
        child<QLineEdit>("DirectoryEdit6_ArquivoCaminho")->text(),
    };
    QCOMPARE(shown.join(u'|'), controls);

    // Items follow the symbols shown; filling asks and warns nothing; the
    // preview is off.
    const QString d = child<QComboBox>("ComboBox6_SimboloD")->currentText();
    const QString a = child<QComboBox>("ComboBox6_SimboloA")->currentText();
    QCOMPARE(child<QComboBox>("ComboBox6_Zero")->itemText(1), "0" + d + "73");
    QCOMPARE(child<QComboBox>("ComboBox6_Agrupamento")->itemText(1), "123" + a + "456" + a + "789");
    // The wait gives a message shown with a delay the time to appear before the count is taken.
    QTest::qWait(30);
    QCOMPARE(answerer.seen.size(), 0);
    QVERIFY(!child<QPushButton>("ToggleBox_Exemplo")->isChecked());
    QVERIFY(child<QPlainTextEdit>("Memo6_Positivo")->toPlainText().isEmpty());
}

// A typed symbol that comes back unchanged is accepted; the refused ones become ','.
void TForm6Test::decimalSymbolCorrection_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");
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

// The correction and the rebuilt leading-zero items belong to leaving the box, not to the
// keystroke. With R typed, the box shows R and the items still read ,73 until Tab is pressed.
void TForm6Test::decimalSymbolCorrection() {
    QFETCH(QString, typed);
    QFETCH(QString, result);
    ModalAnswerer answerer;
    form = openWindow();
    auto* box = child<QComboBox>("ComboBox6_SimboloD");
    auto* zero = child<QComboBox>("ComboBox6_Zero");
    focus(box);
    box->lineEdit()->selectAll();
    QTest::keyClicks(box, typed);
    QCOMPARE(box->currentText(), typed);  // nothing corrected while typing
    QCOMPARE(zero->itemText(0), QStringLiteral(",73"));
    leave(box);
    QCOMPARE(box->currentText(), result);
    QCOMPARE(zero->itemText(0), result + "73");
    QCOMPARE(zero->itemText(1), "0" + result + "73");
    // Rebuilding the items must not lose the choice: the form with the zero was selected and still
    // is.
    QCOMPARE(zero->currentIndex(), 1);
    QCOMPARE(answerer.seen.size(), 0);
}

// R is accepted here although the decimal box refuses it; 5 and the minus fall back to '.'.
void TForm6Test::groupingSymbolCorrection_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");
    QTest::newRow("space") << " "
                           << " ";
    QTest::newRow("5") << "5"
                       << ".";
    QTest::newRow("minus") << "-"
                           << ".";
    QTest::newRow("R") << "R"
                       << "R";
}

// Typing and leaving are one step here, so the checks see the corrected symbol. The style items
// have to be rebuilt from it: 5 gives 123.456.789 and not 12354565789.
void TForm6Test::groupingSymbolCorrection() {
    QFETCH(QString, typed);
    QFETCH(QString, result);
    ModalAnswerer answerer;
    form = openWindow();
    auto* box = child<QComboBox>("ComboBox6_SimboloA");
    auto* styles = child<QComboBox>("ComboBox6_Agrupamento");
    typeKeys(box, typed);
    QCOMPARE(box->currentText(), result);
    const QString g = result;
    QCOMPARE(styles->itemText(0), QStringLiteral("123456789"));
    QCOMPARE(styles->itemText(1), "123" + g + "456" + g + "789");
    QCOMPARE(styles->itemText(2), "12" + g + "34" + g + "56" + g + "78");
    QCOMPARE(styles->itemText(3), "12" + g + "34" + g + "56" + g + "789");
    // Style 1 was selected before the items were rebuilt and has to stay selected.
    QCOMPARE(styles->currentIndex(), 1);
}

// Each step types into one box (D or A) as its whole text; the warnings due
// on that change, in order (E: equal symbols, V: empty box).
void TForm6Test::warningsWhileTyping_data() {
    QTest::addColumn<QStringList>("steps");  // "D=." types "." into the decimal box
    QTest::addColumn<QStringList>("warnings");  // per step, the letters of the warnings
    QTest::newRow("equal to the grouping symbol") << QStringList{"D=."} << QStringList{"E"};
    QTest::newRow("decimal symbol deleted") << QStringList{"D="} << QStringList{"V"};
    // The first step leaves ',' against an empty box, which is just the empty warning. The second
    // makes both boxes empty and therefore equal, so two warnings come, the equal one first.
    QTest::newRow("both deleted") << QStringList{"A=", "D="} << QStringList{"V", "EV"};
    QTest::newRow("grouping equal to decimal") << QStringList{"A=,"} << QStringList{"E"};
    QTest::newRow("different symbols") << QStringList{"D=;", "A= "} << QStringList{"", ""};
}

void TForm6Test::warningsWhileTyping() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, warnings);
    // More answers than a row uses: the longest sequence, deleting both symbols, brings three
    // messages.
    ModalAnswerer answerer(QList<ModalAction>(8, clickButton(QMessageBox::Ok)));
    form = openWindow();
    // The number of messages already checked; mid(seen) below leaves those of the current step.
    qsizetype seen = 0;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const QString step = steps[i];
        auto* box = child<QComboBox>(step.startsWith(u'D') ? "ComboBox6_SimboloD" : "ComboBox6_SimboloA");
        // The text after the two characters "D=" or "A="; it is empty when the step deletes the
        // symbol.
        const QString text = step.mid(2);
        focus(box);
        box->lineEdit()->selectAll();
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Backspace);
        else
            QTest::keyClicks(box, text);
        // The letters are turned into the English texts in their order, so the comparison covers
        // the number and the sequence of the warnings as well as the wording.
        QStringList expectedValue;
        for (QChar letter : warnings[i])
            expectedValue << (letter == u'E' ? q(english().TxtSimboloIgual) : q(english().TxtCampoVazio));
        QCOMPARE(answerer.texts().mid(seen), expectedValue);
        seen = answerer.seen.size();
        QCOMPARE(box->currentText(), text);  // warned, never corrected or blocked
    }
    for (const SeenModal& c : answerer.seen) {
        QCOMPARE(c.title, QStringLiteral("Settings"));
        QCOMPARE(c.buttons, int(QMessageBox::Ok));
    }
}

void TForm6Test::previewShowsTheChosenFormat() {
    ModalAnswerer answerer;
    form = openWindow();
    auto* toggleButton = child<QPushButton>("ToggleBox_Exemplo");
    auto* positive = child<QPlainTextEdit>("Memo6_Positivo");
    auto* negative = child<QPlainTextEdit>("Memo6_Negativo");
    // The caption names what a click will do, so it reads On while the preview is off and Off
    // while it is on.
    QCOMPARE(toggleButton->text(), QStringLiteral("On"));

    QTest::mouseClick(toggleButton, Qt::LeftButton);
    QVERIFY(toggleButton->isChecked());
    QCOMPARE(toggleButton->text(), QStringLiteral("Off"));
    QCOMPARE(positive->toPlainText(), QStringLiteral("123.456.789,567345"));
    QCOMPARE(negative->toPlainText(), QStringLiteral("-123.456.789,567345"));

    // 8 places, ";" decimal symbol, a space as grouping symbol, padding on.
    typeKeys(child<QSpinBox>("SpinEdit6_CasasD"), "8");
    // Hiding starts out on, so one press turns it off and the six decimals 567345 are padded to
    // the eight places as 56734500.
    auto* hide = child<QCheckBox>("CheckBox6_OcultarD");
    press(hide);
    leave(hide);
    typeKeys(child<QComboBox>("ComboBox6_SimboloD"), ";");
    typeKeys(child<QComboBox>("ComboBox6_SimboloA"), " ");
    QVERIFY(!hide->isChecked());
    QCOMPARE(hide->text(), QStringLiteral("Hide decimals when empty."));
    QCOMPARE(positive->toPlainText(), QStringLiteral("123 456 789;56734500"));
    QCOMPARE(negative->toPlainText(), QStringLiteral("-123 456 789;56734500"));

    // Grouping style 3, chosen from the keyboard, applies when the box is left.
    auto* styles = child<QComboBox>("ComboBox6_Agrupamento");
    // The selection starts at style 1, so two presses of Down reach style 3. The preview keeps the
    // old grouping until the focus leaves the box.
    focus(styles);
    QTest::keyClick(styles, Qt::Key_Down);
    QTest::keyClick(styles, Qt::Key_Down);
    QCOMPARE(styles->currentIndex(), 3);
    QCOMPARE(positive->toPlainText(), QStringLiteral("123 456 789;56734500"));
    leave(styles);
    QCOMPARE(positive->toPlainText(), QStringLiteral("12 34 56 789;56734500"));

    // Off again: both boxes empty.
    QTest::mouseClick(toggleButton, Qt::LeftButton);
    // Switching off has to clear both texts, or the last format would stay on view as if it were
    // still current.
    QCOMPARE(toggleButton->text(), QStringLiteral("On"));
    QVERIFY(positive->toPlainText().isEmpty());
    QVERIFY(negative->toPlainText().isEmpty());
    QCOMPARE(answerer.seen.size(), 0);
}

void TForm6Test::previewRefreshesOnlyOnItsEvents() {
    ModalAnswerer answerer;
    form = openWindow();
    auto* positive = child<QPlainTextEdit>("Memo6_Positivo");
    auto* places = child<QSpinBox>("SpinEdit6_CasasD");

    // Off: leaving a box keeps the preview empty.
    typeKeys(places, "2");
    QVERIFY(positive->toPlainText().isEmpty());

    QTest::mouseClick(child<QPushButton>("ToggleBox_Exemplo"), Qt::LeftButton);
    QCOMPARE(positive->toPlainText(), QStringLiteral("123.456.789,57"));

    // Typing does not refresh; leaving does.
    focus(places);
    // The box reads 5 while the preview still shows two places. After Tab the value is cut after
    // 56734, and the cut 5 does not round up.
    places->selectAll();
    QTest::keyClicks(places, "5");
    QCOMPARE(positive->toPlainText(), QStringLiteral("123.456.789,57"));
    leave(places);
    QCOMPARE(positive->toPlainText(), QStringLiteral("123.456.789,56734"));

    // The leading-zero box has no handler; the external-file controls neither.
    auto* zero = child<QComboBox>("ComboBox6_Zero");
    // One press of Up goes from item 1 to item 0. Leaving the box must not touch the preview text,
    // unlike leaving the boxes for places and symbols.
    focus(zero);
    QTest::keyClick(zero, Qt::Key_Up);
    QCOMPARE(zero->currentIndex(), 0);
    leave(zero);
    QCOMPARE(positive->toPlainText(), QStringLiteral("123.456.789,56734"));

    // The decimal symbol applies when its box is left.
    auto* simboloD = child<QComboBox>("ComboBox6_SimboloD");
    // The letter a is an accepted decimal symbol and stands out in the result. The first
    // comparison is made while it is typed but the box still has the focus, so the comma must
    // remain.
    focus(simboloD);
    simboloD->lineEdit()->selectAll();
    QTest::keyClicks(simboloD, "a");
    QCOMPARE(positive->toPlainText(), QStringLiteral("123.456.789,56734"));
    leave(simboloD);
    QCOMPARE(positive->toPlainText(), QStringLiteral("123.456.789a56734"));
}

void TForm6Test::externalFileList() {
    QVERIFY(writeFileBytes("CONFIG.INI", ",S.11\r\n50\r\n60\r\n200\r\n0SSNS\r\nNSN\r\n/srv/batch\r\n"));
    ModalAnswerer answerer;
    form = openWindow();
    auto* list = child<QPlainTextEdit>("Memo6_Arquivos");
    const QString f = QDir::toNativeSeparators(QStringLiteral("/srv/batch/"));
    showTab("TabSheet6_Arquivo");
    QCOMPARE(list->toPlainText(), f + "input.txt\n" + f + "output.txt\n" + f + "memory.txt");

    // The control names and the file names cross over: CheckBox6_ArquivoMemoriaRecente adds
    // last.txt and CheckBox6_ArquivoCalcAnt adds memory.txt.
    auto* last = child<QCheckBox>("CheckBox6_ArquivoMemoriaRecente");
    auto* previousEntries = child<QCheckBox>("CheckBox6_ArquivoCalcAnt");
    press(last);
    QCOMPARE(list->toPlainText(), f + "input.txt\n" + f + "output.txt\n" + f + "memory.txt\n" + f + "last.txt");
    // The box was on from CONFIG.INI, so this press switches it off and memory.txt goes while
    // last.txt stays.
    press(previousEntries);
    QCOMPARE(list->toPlainText(), f + "input.txt\n" + f + "output.txt\n" + f + "last.txt");
    press(child<QCheckBox>("CheckBox6_ArquivoUsar"));  // plays no part
    QCOMPARE(list->toPlainText(), f + "input.txt\n" + f + "output.txt\n" + f + "last.txt");

    // Rebuilt each time the tab is shown.
    list->setPlainText(QStringLiteral("stale"));
    showTab("TabSheet6_CalculoAnterior");
    showTab("TabSheet6_Arquivo");
    QCOMPARE(list->toPlainText(), f + "input.txt\n" + f + "output.txt\n" + f + "last.txt");
    QCOMPARE(answerer.seen.size(), 0);
}

void TForm6Test::folderQuestion_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("previousEntries");  // "Use file from previous calculations"
    QTest::addColumn<QStringList>("files");
    // The expected names are sorted, as the folder listing is. input.txt is in each row because
    // the test puts it there beforehand; after No it stays the single file.
    QTest::newRow("Yes, with memory.txt")
        << int(QMessageBox::Yes) << true << QStringList{"input.txt", "memory.txt", "output.txt"};
    QTest::newRow("Yes, without memory.txt")
        << int(QMessageBox::Yes) << false << QStringList{"input.txt", "output.txt"};
    QTest::newRow("No") << int(QMessageBox::No) << true << QStringList{"input.txt"};
}

void TForm6Test::folderQuestion() {
    QFETCH(int, answer);
    QFETCH(bool, previousEntries);
    QFETCH(QStringList, files);
    QVERIFY(QDir().mkdir("batch"));
    const QString batchFolder = QDir::current().filePath("batch");
    // This file has contents, so creating the missing files must leave it alone; its bytes are
    // compared again further down.
    QVERIFY(writeFileBytes(batchFolder + "/input.txt", "2\r\n+\r\n3\r\n"));

    ModalAnswerer answerer({clickButton(QMessageBox::StandardButton(answer))});
    form = openWindow();
    QStringList requests;
    // The replacement keeps the start folder it is given and returns the picked one. It refers to
    // local variables, and form outlives this function, so it may be called only while the test
    // runs.
    form->setFolderChooser([&](QWidget*, const QString&, const QString& start) {
        requests << start;
        return batchFolder;
    });
    showTab("TabSheet6_Arquivo");
    // This has to come before the choice of folder, because the files created after Yes follow the
    // state of the check box at that moment.
    if (previousEntries) press(child<QCheckBox>("CheckBox6_ArquivoCalcAnt"));
    QTest::mouseClick(child<QToolButton>("DirectoryEdit6_Escolher"), Qt::LeftButton);

    QCOMPARE(requests.size(), 1);
    // The box shows the path with the separators of the platform, while Qt's own path uses '/'.
    QCOMPARE(child<QLineEdit>("DirectoryEdit6_ArquivoCaminho")->text(), QDir::toNativeSeparators(batchFolder));
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen[0].text, q(english().TxtCriarArquivos));
    QCOMPARE(answerer.seen[0].title, QStringLiteral("Settings"));
    QCOMPARE(answerer.seen[0].buttons, int(QMessageBox::Yes | QMessageBox::No));
    QCOMPARE(QDir(batchFolder).entryList(QDir::Files, QDir::Name), files);
    QCOMPARE(readFileBytes(batchFolder + "/input.txt"), QByteArray("2\r\n+\r\n3\r\n"));
    // Files made by the window are empty. input.txt is left out because it keeps the calculation
    // written above.
    for (const QString& a : files)
        if (a != u"input.txt") QCOMPARE(QFileInfo(batchFolder + "/" + a).size(), 0);

    const QString f = QDir::toNativeSeparators(batchFolder + "/");
    QCOMPARE(child<QPlainTextEdit>("Memo6_Arquivos")->toPlainText().split(u'\n').first(), f + "input.txt");

    // Cancelling the chooser changes nothing and asks nothing.
    form->setFolderChooser([](QWidget*, const QString&, const QString&) { return QString(); });
    QTest::mouseClick(child<QToolButton>("DirectoryEdit6_Escolher"), Qt::LeftButton);
    QTest::qWait(30);
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(child<QLineEdit>("DirectoryEdit6_ArquivoCaminho")->text(), QDir::toNativeSeparators(batchFolder));
}

void TForm6Test::saveAndExitWritesConfigIni() {
    // The two extra lines are not the window's own; they must come out of the save untouched.
    QVERIFY(writeFileBytes("CONFIG.INI", ",S.11\r\n50\r\n60\r\n200\r\n0SSNS\r\nNNN\r\n\r\nline 8\r\nline 9\r\n"));
    ModalAnswerer answerer(QList<ModalAction>(4, clickButton(QMessageBox::Ok)));
    form = openWindow();
    typeKeys(child<QComboBox>("ComboBox6_SimboloD"), ";");
    typeKeys(child<QSpinBox>("SpinEdit6_CasasD"), "8");
    press(child<QCheckBox>("CheckBox6_OcultarD"));
    typeKeys(child<QComboBox>("ComboBox6_SimboloA"), " ");
    auto* styles = child<QComboBox>("ComboBox6_Agrupamento");
    focus(styles);
    // Up moves the style from item 1 to item 0, and the same key does so for the leading zero
    // below. Together with hiding off this makes the first line ";N 00".
    QTest::keyClick(styles, Qt::Key_Up);
    auto* zero = child<QComboBox>("ComboBox6_Zero");
    focus(zero);
    QTest::keyClick(zero, Qt::Key_Up);

    showTab("TabSheet6_CalculoAnterior");
    auto* screen = child<QSpinBox>("SpinEdit6_TelaCalcAnt");
    focus(screen);
    // The share starts at 60 and a step is 10, so six presses end exactly at the lower limit 0.
    for (int i = 0; i < 6; ++i) QTest::keyClick(screen, Qt::Key_Down);  // step 10 down to 0
    typeKeys(child<QSpinBox>("SpinEdit6_LimparCalcAnt"), "10000000");
    auto* included = child<QComboBox>("ComboBox6_IncCalcAnt");
    focus(included);
    QTest::keyClick(included, Qt::Key_Down);
    press(child<QCheckBox>("CheckBox6_ForSeparador"));
    press(child<QCheckBox>("CheckBox6_ForData"));
    press(child<QCheckBox>("CheckBox6_SalvarCalcAnterior"));

    showTab("TabSheet6_Arquivo");
    press(child<QCheckBox>("CheckBox6_ArquivoUsar"));
    press(child<QCheckBox>("CheckBox6_ArquivoMemoriaRecente"));

    auto* save = child<QPushButton>("Button6_Salvar");
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(form->outcome(), 1);
    QVERIFY(form->isVisible());  // the main window closes it
    QCOMPARE(readFileBytes("CONFIG.INI"),
             QByteArray(";N 00\r\n8\r\n0\r\n10000000\r\n1SNSN\r\nSNS\r\n\r\nline 8\r\nline 9\r\n"));
    // ';' and a space differ from each other and from the symbols they replace, so no warning is
    // due, and a successful save says nothing.
    QCOMPARE(answerer.seen.size(), 0);
}

void TForm6Test::exitNotSaveWritesNothing() {
    // Each field differs from the initial values, so a save by mistake could not leave the same
    // bytes behind.
    const QByteArray before = ".N,21\r\n7\r\n30\r\n9\r\n1NNSN\r\nSSS\r\n/x\r\n";
    QVERIFY(writeFileBytes("CONFIG.INI", before));
    ModalAnswerer answerer;
    form = openWindow();
    typeKeys(child<QComboBox>("ComboBox6_SimboloD"), ";");
    typeKeys(child<QSpinBox>("SpinEdit6_CasasD"), "12");
    press(child<QCheckBox>("CheckBox6_OcultarD"));
    QTest::mouseClick(child<QPushButton>("Button6_NSalvar"), Qt::LeftButton);
    QCOMPARE(form->outcome(), 2);
    QCOMPARE(readFileBytes("CONFIG.INI"), before);
    // Hidden files are listed too, so a temporary file left in the folder would be noticed.
    QCOMPARE(QDir::current().entryList(QDir::Files | QDir::Hidden), QStringList{"CONFIG.INI"});

    // Without a file, none appears.
    form.reset();
    QVERIFY(QFile::remove("CONFIG.INI"));
    form = openWindow();
    QTest::mouseClick(child<QPushButton>("Button6_NSalvar"), Qt::LeftButton);
    QCOMPARE(form->outcome(), 2);
    QVERIFY(QDir::current().entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void TForm6Test::unwritableConfigIni_data() {
    // The word tells the test what to prepare: folder and file lose their write permission, dir
    // puts a folder in the place of CONFIG.INI, and gone removes the working folder once the
    // window is open.
    QTest::addColumn<QString>("obstacle");
    QTest::newRow("read-only folder") << "folder";
    QTest::newRow("read-only file") << "file";
    QTest::newRow("a folder named CONFIG.INI") << "dir";
    QTest::newRow("working folder removed") << "gone";
}

void TForm6Test::unwritableConfigIni() {
    QFETCH(QString, obstacle);
    const QByteArray before = ",S.11\r\n50\r\n60\r\n200\r\n0SSNS\r\nNNN\r\n\r\n";
    const QString here = QDir::currentPath();
    // The four flags cover the ways Qt names a write permission; taking them all away keeps the
    // owner from writing as well.
    const QFile::Permissions writing = QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther;
    if (obstacle == u"dir") {
        QVERIFY(QDir().mkdir("CONFIG.INI"));
    } else if (obstacle != u"gone") {
        QVERIFY(writeFileBytes("CONFIG.INI", before));
        const QString target = obstacle == u"folder" ? here : QStringLiteral("CONFIG.INI");
        QVERIFY(QFile::setPermissions(target, QFile::permissions(target) & ~writing));
        // Whoever may write anyway (the superuser) cannot take this case.
        QFile probe(obstacle == u"folder" ? QStringLiteral("probe") : QStringLiteral("CONFIG.INI"));
        // Append opens the file without emptying it, so CONFIG.INI keeps its contents if the
        // attempt succeeds. In a folder the attempt would create the file probe, which is removed
        // again below.
        const bool writes = probe.open(QIODevice::Append);
        probe.close();
        if (writes) {
            QFile::remove("probe");
            // Permissions are given back before skipping, because cleanup() still has to delete
            // the folder.
            QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
            QSKIP("this user may write to read-only files and folders");
        }
    }
    // Two answers cover the longest course, the folder named CONFIG.INI, which brings a message at
    // opening and another at saving.
    ModalAnswerer answerer({clickButton(QMessageBox::Ok), clickButton(QMessageBox::Ok)});
    form = openWindow();
    // A folder in the file's place cannot even be read: said at opening, and
    // the window opens in its initial state.
    const qsizetype onOpen = obstacle == u"dir" ? 1 : 0;
    QCOMPARE(answerer.seen.size(), onOpen);
    typeKeys(child<QSpinBox>("SpinEdit6_CasasD"), "8");
    // rmdir takes away empty folders only, which this one is: nothing was written for this row,
    // and the window has not saved yet.
    if (obstacle == u"gone") QVERIFY(QDir(here).rmdir(here));

    QTest::mouseClick(child<QPushButton>("Button6_Salvar"), Qt::LeftButton);
    // A failed save leaves the outcome at 0 and the window open, so the 8 typed above is not lost
    // and the user can try again.
    QCOMPARE(form->outcome(), 0);
    QVERIFY(form->isVisible());
    QCOMPARE(answerer.seen.size(), onOpen + 1);
    for (const SeenModal& error : answerer.seen) {
        QCOMPARE(error.title, QStringLiteral("Settings"));
        // The message has to name the file, so that the user knows what could not be read or
        // written.
        QVERIFY2(error.text.contains(u"CONFIG.INI"), qPrintable(error.text));
        QCOMPARE(error.buttons, int(QMessageBox::Ok));
    }

    // The old file is whole; once the obstacle is gone, the same window saves.
    if (obstacle == u"folder" || obstacle == u"file") {
        // The folder comes before the file, and both rows run both lines; giving write permission
        // to something that already has it changes nothing.
        QFile::setPermissions(here, QFile::permissions(here) | QFile::WriteOwner);
        QFile::setPermissions("CONFIG.INI", QFile::permissions("CONFIG.INI") | QFile::WriteOwner);
        QCOMPARE(readFileBytes("CONFIG.INI"), before);
    } else if (obstacle == u"dir") {
        QVERIFY(QDir().rmdir("CONFIG.INI"));
    } else {
        QVERIFY(QDir().mkpath(here));
        // A folder made anew under the old path is not the one the process was standing in, so it
        // has to be entered again before CONFIG.INI can be found there.
        QVERIFY(QDir::setCurrent(here));
    }
    QTest::mouseClick(child<QPushButton>("Button6_Salvar"), Qt::LeftButton);
    QCOMPARE(form->outcome(), 1);
    QCOMPARE(readFileBytes("CONFIG.INI"), QByteArray(",S.11\r\n8\r\n60\r\n200\r\n0SSNS\r\nNNN\r\n\r\n"));
}

// A folder whose name holds a line break cannot be stored on line 7: the save
// says so and the window stays open.
void TForm6Test::folderWithLineBreakIsNotSaved() {
    QVERIFY(QDir().mkdir("two\nlines"));
    const QString batchFolder = QDir::current().filePath("two\nlines");
    // No for the question about creating the files, then Ok for the error of the save.
    ModalAnswerer answerer({clickButton(QMessageBox::No), clickButton(QMessageBox::Ok)});
    form = openWindow();
    form->setFolderChooser([&](QWidget*, const QString&, const QString&) { return batchFolder; });
    showTab("TabSheet6_Arquivo");
    QTest::mouseClick(child<QToolButton>("DirectoryEdit6_Escolher"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>("Button6_Salvar"), Qt::LeftButton);
    QCOMPARE(form->outcome(), 0);
    QCOMPARE(answerer.seen.size(), 2);
    QCOMPARE(answerer.seen[0].text, q(english().TxtCriarArquivos));
    QVERIFY(answerer.seen[1].text.contains(u"line break"));
    QVERIFY(!QFileInfo::exists("CONFIG.INI"));
}

// Yes for a folder where files cannot be made: the error is shown and the
// later files of the list are not attempted.
void TForm6Test::folderThatCannotTakeFiles() {
    // The folder is never created, so making input.txt, the first file of the list, fails.
    const QString batchFolder = QDir::current().filePath("missing");
    ModalAnswerer answerer({clickButton(QMessageBox::Yes), clickButton(QMessageBox::Ok)});
    form = openWindow();
    form->setFolderChooser([&](QWidget*, const QString&, const QString&) { return batchFolder; });
    showTab("TabSheet6_Arquivo");
    QTest::mouseClick(child<QToolButton>("DirectoryEdit6_Escolher"), Qt::LeftButton);
    // One question and one error: a second error would mean that output.txt had been attempted
    // after input.txt failed.
    QCOMPARE(answerer.seen.size(), 2);
    QCOMPARE(answerer.seen[0].text, q(english().TxtCriarArquivos));
    QVERIFY2(answerer.seen[1].text.contains(u"input.txt"), qPrintable(answerer.seen[1].text));
    // The window must not make the missing folder itself in order to place the files.
    QVERIFY(!QFileInfo::exists(batchFolder));
    QCOMPARE(form->outcome(), 0);
}

void TForm6Test::translation_data() {
    QTest::addColumn<QString>("fromLanguage");
    QTest::addColumn<QString>("toLanguage");
    // Nine rows, among them a language to itself, so translating twice into the same language is
    // covered too.
    for (const char* fromLanguage : {"EN", "ES", "PT"})
        for (const char* toLanguage : {"EN", "ES", "PT"})
            QTest::newRow(qPrintable(QStringLiteral("%1 to %2").arg(fromLanguage, toLanguage))) << fromLanguage << toLanguage;
}

void TForm6Test::translation() {
    QFETCH(QString, fromLanguage);
    QFETCH(QString, toLanguage);
    // Inclusion item 1 is stored so that the selection differs from the first item, which
    // translating selects. The window therefore has to translate before it fills its controls, or
    // the stored choice would be lost at opening.
    QVERIFY(writeFileBytes("CONFIG.INI", ",S.11\r\n50\r\n60\r\n200\r\n1SSNS\r\nNNN\r\n\r\n"));
    form = openWindow();
    auto* included = child<QComboBox>("ComboBox6_IncCalcAnt");
    QCOMPARE(included->currentIndex(), 1);  // the stored choice, set after translating
    form->PTraduzir(fromLanguage);
    form->PTraduzir(toLanguage);
    // The result of languageFromCode is dereferenced without a check, which holds for the three
    // codes of the data slot.
    const loc::SettingsWindowTable& t = loc::settingsWindowTable(*loc::languageFromCode(toLanguage.toStdString()));

    auto* pages = child<QTabWidget>("PageControl6_Configuracoes");
    // The caption of a page belongs to the tab widget and not to the page, so it is looked up
    // through the page's index.
    auto tabName = [&](const char* name) { return pages->tabText(pages->indexOf(child<QWidget>(name))); };
    // Labels, buttons and group boxes keep their caption under different calls; QAbstractButton
    // covers check boxes and push buttons alike. A name that is not found gives a text that no
    // table holds, so the comparison fails and shows which one.
    auto text = [&](const char* name) -> QString {
        QObject* o = form->findChild<QObject*>(QLatin1String(name));
        if (auto* l = qobject_cast<QLabel*>(o)) return l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->text();
        if (auto* g = qobject_cast<QGroupBox*>(o)) return g->title();
        return QStringLiteral("<no control %1>").arg(QLatin1String(name));
    };
    QCOMPARE(tabName("TabSheet6_Numerica"), q(t.TabSheet6_Numerica));
    QCOMPARE(tabName("TabSheet6_CalculoAnterior"), q(t.TabSheet6_CalculoAnterior));
    QCOMPARE(tabName("TabSheet6_Arquivo"), q(t.TabSheet6_Arquivo));
    // The toggle is compared with TxtAtivar because the preview is still off; its other caption is
    // checked after the click below.
    const std::pair<const char*, std::string_view> captions[] = {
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
    for (const auto& [name, cell] : captions) QCOMPARE(text(name), q(cell));
    QCOMPARE(included->count(), 2);
    QCOMPARE(included->itemText(0), q(t.ComboBox6_IncCalcAnt_Item1));
    QCOMPARE(included->itemText(1), q(t.ComboBox6_IncCalcAnt_Item2));
    QCOMPARE(included->currentIndex(), 0);  // translating selects the first item
    // The name for screen readers is the label's text without its last character, and it has to
    // follow the language as the label does.
    QCOMPARE(child<QSpinBox>("SpinEdit6_CasasD")->accessibleName(), q(t.Label6_CasasD).chopped(1));

    // The message texts follow: the toggle's other caption and the warnings.
    QTest::mouseClick(child<QPushButton>("ToggleBox_Exemplo"), Qt::LeftButton);
    QCOMPARE(text("ToggleBox_Exemplo"), q(t.TxtDesativar));
    ModalAnswerer answerer({clickButton(QMessageBox::Ok), clickButton(QMessageBox::Ok)});
    auto* simboloD = child<QComboBox>("ComboBox6_SimboloD");
    focus(simboloD);
    simboloD->lineEdit()->selectAll();
    // Backspace empties the box and brings the empty warning; the '.' then typed equals the
    // grouping symbol and brings the other. The texts show that messages use the new language too.
    QTest::keyClick(simboloD, Qt::Key_Backspace);
    QTest::keyClicks(simboloD, ".");
    QCOMPARE(answerer.texts(), (QStringList{q(t.TxtCampoVazio), q(t.TxtSimboloIgual)}));

    // Any other code changes nothing.
    form->PTraduzir(QStringLiteral("en"));
    form->PTraduzir(QStringLiteral("XX"));
    QCOMPARE(text("Button6_Salvar"), q(t.Button6_Salvar));
}

void TForm6Test::opensInTheLanguageOfLcIni() {
    // ES and PT in capitals on the first line select their language; lower-case pt and an empty
    // file both lead to English.
    const struct {
        QByteArray lc;
        loc::Language language;
    } rows[] = {{"ES\r\nES\r\n", loc::Language::ES},
                 {"PT\r\nBR\r\n", loc::Language::PT},
                 {"pt\r\nBR\r\n", loc::Language::EN},
                 {"", loc::Language::EN}};
    for (const auto& c : rows) {
        QVERIFY(writeFileBytes("LC.INI", c.lc));
        form = openWindow();
        const loc::SettingsWindowTable& t = loc::settingsWindowTable(c.language);
        QCOMPARE(child<QPushButton>("Button6_Salvar")->text(), q(t.Button6_Salvar));
        QCOMPARE(child<QPushButton>("ToggleBox_Exemplo")->text(), q(t.TxtAtivar));
        QCOMPARE(child<QComboBox>("ComboBox6_IncCalcAnt")->itemText(1), q(t.ComboBox6_IncCalcAnt_Item2));
        // The window is destroyed before the next round rewrites LC.INI, as the language is
        // expected to be taken from the file at opening.
        form.reset();
    }
}

void TForm6Test::closeEmitsClosed() {
    form = openWindow();
    // The spy must be connected before close(), or it would miss the signal.
    QSignalSpy closed(form.get(), &TForm6::closed);
    QVERIFY(form->close());
    QCOMPARE(closed.count(), 1);
    // Closing without a button leaves the outcome at 0, which sets it apart from the 2 of leaving
    // without saving, and like that button it writes no file.
    QCOMPARE(form->outcome(), 0);
    QVERIFY(!QFileInfo::exists("CONFIG.INI"));
}

QTEST_MAIN(TForm6Test)
#include "tform6_test.moc"
