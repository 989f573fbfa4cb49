// The keypad on its own: each key, clicked, hands the window the calculator
// key it stands for (digits or a command code, never its caption), and which
// of them may take long with big numbers; captions set later change nothing
// of that.
#include <QApplication>
#include <QTest>
#include <QToolButton>

#include "shell/keypad.hpp"

using numelio::shell::CalculatorKey;
using numelio::shell::Keypad;

namespace {

QString describe(const CalculatorKey& key) {
    switch (key.kind()) {
    case CalculatorKey::Kind::Digits:
        return QStringLiteral("digits ") + key.digitsText();
    case CalculatorKey::Kind::Separator:
        return QStringLiteral("separator");
    case CalculatorKey::Kind::Backspace:
        return QStringLiteral("backspace");
    case CalculatorKey::Kind::Command:
        return QStringLiteral("command ") + key.code();
    }
    return QString();
}

}  // namespace

class KeypadTest : public QObject {
    Q_OBJECT

private slots:
    void keys_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("mayTakeLong");
        const struct {
            const char* name;
            const char16_t* key;
            bool mayTakeLong;
        } rows[] = {
            {"SpButton_001", u"digits 0", false},        {"SpButton_002", u"digits 00", false},
            {"SpButton_003", u"digits 000", false},      {"SpButton_01", u"digits 1", false},
            {"SpButton_05", u"digits 5", false},         {"SpButton_09", u"digits 9", false},
            {"SpButton_Separador", u"separator", false}, {"SpButton_Backspace", u"backspace", false},
            {"SpButton_CE", u"command d", false},        {"SpButton_C", u"command c", false},
            {"SpButton_CM", u"command j", false},        {"SpButton_OpSomar", u"command +", true},
            {"SpButton_OpSubtrair", u"command -", true}, {"SpButton_OpMultiplicar", u"command *", true},
            {"SpButton_OpDividir", u"command /", true},  {"SpButton_OpDiv", u"command \\", true},
            {"SpButton_OpResto", u"command |", true},    {"SpButton_Igual", u"command =", true},
            {"SpButton_IgualPorcento", u"command %", true}, {"SpButton_Inverter", u"command i", true},
            {"SpButton_Pi", u"command p", true},         {"SpButton_OpRaiz", u"command r", true},
            {"SpButton_M", u"command m", true},          {"SpButton_Mmais", u"command n", true},
            {"SpButton_Mmenos", u"command b", true},
        };
        for (const auto& r : rows)
            QTest::newRow(r.name) << QString::fromUtf16(r.key) << r.mayTakeLong;
    }
    void keys() {
        QFETCH(QString, key);
        QFETCH(bool, mayTakeLong);
        QWidget client;
        client.resize(780, 500);
        Keypad keypad(&client);
        // Captions are for the eye: the key stays what it is.
        keypad.setQuotientCaptions(QStringLiteral("+"), QStringLiteral("="));
        keypad.setSeparatorCaption(QStringLiteral("*"));
        QList<CalculatorKey> pressed;
        connect(&keypad, &Keypad::keyPressed, this, [&](const CalculatorKey& k) { pressed << k; });
        auto* button = client.findChild<QToolButton*>(QLatin1String(QTest::currentDataTag()));
        QVERIFY(button);
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        button->click();
        QCOMPARE(pressed.size(), 1);
        QCOMPARE(describe(pressed.first()), key);
        QCOMPARE(pressed.first().mayTakeLong(), mayTakeLong);
    }

    // A typed character is the same key as its button: the one decision on
    // what may take long serves both.
    void typedCommandsMatchTheirButtons() {
        for (QChar c : QStringLiteral("+-*/\\|=%ipr"))
            QVERIFY2(CalculatorKey::command(c).mayTakeLong(), qPrintable(QString(c)));
        for (QChar c : QStringLiteral("dcjDCJ"))
            QVERIFY2(!CalculatorKey::command(c).mayTakeLong(), qPrintable(QString(c)));
        QVERIFY(!CalculatorKey::digits(QStringLiteral("000")).mayTakeLong());
    }
};

QTEST_MAIN(KeypadTest)
#include "keypad_test.moc"
