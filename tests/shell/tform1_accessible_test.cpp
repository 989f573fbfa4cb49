// The main window's two big text boxes as a screen reader sees them: both are
// read as editable text, and only the entry offers editing.
#include <QAccessible>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "shell/tform1.hpp"
#include "widgets/big_text_edit.hpp"

using numelio::widgets::BigTextEdit;

class TForm1AccessibleTest : public QObject {
    Q_OBJECT

private slots:
    void mainWindowBoxes() {
        QTemporaryDir folder;
        QVERIFY(QDir::setCurrent(folder.path()));
        numelio::shell::TForm1 form;
        for (const char* name : {"Memo_Valor", "Memo_CalculoAnterior"}) {
            auto* box = form.findChild<BigTextEdit*>(QString::fromLatin1(name));
            QVERIFY2(box, name);
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
            QVERIFY(iface);
            QCOMPARE(iface->role(), QAccessible::EditableText);
            QVERIFY(iface->textInterface());
            QCOMPARE(iface->editableTextInterface() != nullptr, !box->isReadOnly());
            QCOMPARE(iface->state().readOnly, box->isReadOnly());
        }
        QVERIFY(!form.findChild<BigTextEdit*>(QStringLiteral("Memo_Valor"))->isReadOnly());
        QDir::setCurrent(QDir::tempPath());
    }
};

QTEST_MAIN(TForm1AccessibleTest)
#include "tform1_accessible_test.moc"
