// The language window driven through its real controls in an empty working
// folder of its own: what it preselects from LC.INI, what its save button
// writes or refuses, its check of the language box, and its translations.
// Message boxes are answered by their OK button as a user answers them.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "localisation/country_table.hpp"
#include "localisation/language_window_texts.hpp"
#include "localisation/tform4.hpp"
#include "tests/support/modal_answerer.hpp"

using namespace numelio::localisation;
using numelio::testing::clickButton;
using numelio::testing::ModalAnswerer;

namespace {

QString q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

struct Window {
    // Every box the window shows is answered with OK and recorded.
    ModalAnswerer boxes{{}, clickButton(QMessageBox::Ok)};
    std::unique_ptr<TForm4> form = std::make_unique<TForm4>();
    QComboBox* language = form->findChild<QComboBox*>(QStringLiteral("ComboBox_Idioma"));
    QComboBox* country = form->findChild<QComboBox*>(QStringLiteral("ComboBox_Pais"));
    QPushButton* save = form->findChild<QPushButton*>(QStringLiteral("Button_Salvar"));
    QPushButton* noSave = form->findChild<QPushButton*>(QStringLiteral("Button_N_Salvar"));
    QLabel* labelLanguage = form->findChild<QLabel*>(QStringLiteral("Label_Idioma"));
    QLabel* labelCountry = form->findChild<QLabel*>(QStringLiteral("Label_Pais"));

    Window() {
        form->show();
        QApplication::setActiveWindow(form.get());
        (void)QTest::qWaitForWindowActive(form.get());
    }
    // Picks a language as a user does: types its name into the box and
    // presses Enter, which chooses the matching item.
    void chooseLanguage(const QString& name) {
        language->setFocus();
        language->setEditText(name);
        QTest::keyClick(language->lineEdit(), Qt::Key_Return);
    }
    // Types a country's name into its box.
    void typeCountry(const QString& name) {
        country->setFocus();
        country->setEditText(name);
    }
};

// The file's bytes, or "<none>" when there is no file.
QByteArray lcIni() {
    QFile file(QDir::current().filePath(QStringLiteral("LC.INI")));
    if (!file.exists()) return "<none>";
    if (!file.open(QIODevice::ReadOnly)) return "<unreadable>";
    return file.readAll();
}

void writeLcIni(const QByteArray& bytes) {
    QFile file(QDir::current().filePath(QStringLiteral("LC.INI")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The captions `form` shows, in the table's order.
QStringList captions(const Window& w) {
    return {w.form->windowTitle(), w.labelLanguage->text(), w.labelCountry->text(), w.save->text(), w.noSave->text()};
}

QStringList expectedCaptions(Language language) {
    const LanguageWindowTable& t = languageWindowTable(language);
    return {q(t.Caption), q(t.Label_Idioma), q(t.Label_Pais), q(t.Button_Salvar), q(t.Button_N_Salvar)};
}

QStringList items(const QComboBox* box) {
    QStringList list;
    for (int i = 0; i < box->count(); ++i) list << box->itemText(i);
    return list;
}

}  // namespace

class TForm4Test : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder_;

private slots:
    void init() {
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
        QVERIFY(QDir::setCurrent(folder_->path()));
    }
    void cleanup() {
        QDir::setCurrent(QDir::tempPath());
        folder_.reset();
    }

    void layout() {
        Window w;
        QCOMPARE(w.form->size(), QSize(238, 118));
        QCOMPARE(w.form->minimumSize(), QSize(238, 118));
        QCOMPARE(w.form->maximumSize(), QSize(238, 118));
        QCOMPARE(w.form->findChild<QLabel*>(QStringLiteral("Image_logo"))->geometry(), QRect(3, 3, 136, 40));
        QCOMPARE(w.language->geometry().topLeft(), QPoint(148, 24));
        QCOMPARE(w.language->width(), 88);
        QCOMPARE(w.country->geometry().topLeft(), QPoint(3, 64));
        QCOMPARE(w.country->width(), 233);
        QCOMPARE(w.labelLanguage->pos(), QPoint(148, 8));
        QCOMPARE(w.labelCountry->pos(), QPoint(3, 48));
        QCOMPARE(w.save->geometry(), QRect(3, 88, 114, 28));
        QCOMPARE(w.noSave->geometry(), QRect(121, 88, 114, 28));
        QCOMPARE(items(w.language), (QStringList{"English", "Español", "Português"}));
        QVERIFY(w.language->isEditable() && w.country->isEditable());
        QCOMPARE(QApplication::focusWidget(), w.country);
        QCOMPARE(w.country->accessibleName(), w.labelCountry->text());
        QCOMPARE(w.language->accessibleName(), w.labelLanguage->text());
    }

    // FormCreate preselects only a stored choice whose language and country
    // are both valid.
    void preselection_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("country");
        QTest::addColumn<int>("captions");
        QTest::newRow("PT and BR") << QByteArray("PT\r\nBR\r\n") << "Português" << "Brasil" << int(Language::PT);
        QTest::newRow("ES and OU") << QByteArray("ES\r\nOU\r\n") << "Español" << "ZZ (Otros Países)"
                                   << int(Language::ES);
        QTest::newRow("EN and MX, the name's space kept")
            << QByteArray("EN\nMX") << "English" << "Mexico " << int(Language::EN);
        QTest::newRow("name=value lines") << QByteArray("L=PT\r\nC=EN\r\n") << "Português" << "Eslovénia"
                                          << int(Language::PT);
        QTest::newRow("invalid language XX") << QByteArray("XX\r\nBR\r\n") << "English" << "" << int(Language::EN);
        QTest::newRow("invalid country") << QByteArray("ES\r\nXX\r\n") << "English" << "" << int(Language::EN);
        QTest::newRow("lower case") << QByteArray("pt\r\nbr\r\n") << "English" << "" << int(Language::EN);
        QTest::newRow("one line") << QByteArray("PT\r\n") << "English" << "" << int(Language::EN);
        QTest::newRow("empty file") << QByteArray("") << "English" << "" << int(Language::EN);
        QTest::newRow("no file") << QByteArray("<none>") << "English" << "" << int(Language::EN);
    }
    void preselection() {
        QFETCH(QByteArray, file);
        QFETCH(QString, language);
        QFETCH(QString, country);
        QFETCH(int, captions);
        if (file != "<none>") writeLcIni(file);
        Window w;
        QCOMPARE(w.language->currentText(), language);
        QCOMPARE(w.country->currentText(), country);
        QCOMPARE(::captions(w), expectedCaptions(Language(captions)));
        QCOMPARE(lcIni(), file);
        QVERIFY(!w.form->saveRequested() && !w.form->cancelRequested());
    }

    // What the save button writes, or the message it shows instead (in the
    // language chosen in the window) with nothing written.
    void save_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QString>("message");
        const auto& en = languageWindowTable(Language::EN);
        const auto& es = languageWindowTable(Language::ES);
        const auto& pt = languageWindowTable(Language::PT);
        QTest::newRow("Español, other countries") << "Español" << "ZZ (Otros Países)" << QByteArray("ES\r\nOU\r\n")
                                                  << QString();
        QTest::newRow("English, Mexico with its space") << "English" << "Mexico " << QByteArray("EN\r\nMX\r\n")
                                                        << QString();
        QTest::newRow("Português, Eslovénia") << "Português" << "Eslovénia" << QByteArray("PT\r\nEN\r\n")
                                              << QString();
        QTest::newRow("English, Mexico without its space") << "English" << "Mexico" << QByteArray("<none>")
                                                           << q(en.TxtInvalidCountry);
        // The box itself puts a name typed in another case right when it is
        // left, as its completion does.
        QTest::newRow("English, lower case put right by the box")
            << "English" << "brazil" << QByteArray("EN\r\nBR\r\n") << QString();
        QTest::newRow("Español, an English name") << "Español" << "Spain" << QByteArray("<none>")
                                                  << q(es.TxtInvalidCountry);
        QTest::newRow("Português, empty") << "Português" << "" << QByteArray("<none>") << q(pt.TxtEmptyCountry);
        QTest::newRow("Español, empty") << "Español" << "" << QByteArray("<none>") << q(es.TxtEmptyCountry);
    }
    void save() {
        QFETCH(QString, language);
        QFETCH(QString, country);
        QFETCH(QByteArray, written);
        QFETCH(QString, message);
        Window w;
        w.chooseLanguage(language);
        QCOMPARE(w.language->currentText(), language);
        QCOMPARE(::captions(w), expectedCaptions(*languageFromName(language.toStdString())));
        w.typeCountry(country);
        QTest::mouseClick(w.save, Qt::LeftButton);
        if (!message.isEmpty()) w.boxes.waitFor(1);
        QTest::qWait(20);
        QCOMPARE(lcIni(), written);
        QCOMPARE(w.form->saveRequested(), message.isEmpty());
        QCOMPARE(w.boxes.seen.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) QCOMPARE(w.boxes.seen[0].text, message);
        QVERIFY(w.form->isVisible());
        QVERIFY(!w.form->cancelRequested());
    }

    // The preselected choice survives the focus moving into and out of both
    // boxes, by keyboard or by mouse, without anything chosen: Save then writes
    // it as it was, with no message. Every path in every language.
    void preselectionKeptThroughFocus_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("steps");  // space-separated: tab, backtab, clickLanguage,
                                             // clickCountry, popup (the language list opened
                                             // and closed with Escape), then the save: clickSave
                                             // or keySave (Tab to the button and Space)
        const QList<std::pair<const char*, QByteArray>> files{
            {"EN", "EN\r\nEU\r\n"}, {"ES", "ES\r\nMX\r\n"}, {"PT", "PT\r\nBR\r\n"}};
        const QList<std::pair<const char*, const char*>> paths{
            {"tab into the language box, tab to Save", "tab keySave"},
            {"tab into the language box, click Save", "tab clickSave"},
            {"click into the language box, click Save", "clickLanguage clickSave"},
            {"click into the language box, click back into the country box", "clickLanguage clickCountry clickSave"},
            {"tab in, shift-tab back to the country box", "tab backtab clickSave"},
            {"click into the language box, shift-tab back", "clickLanguage backtab clickSave"},
            {"language list opened and closed, then tab out", "clickLanguage popup keySave"},
            {"back and forth twice", "tab backtab tab backtab clickLanguage clickCountry clickSave"},
            {"no focus change", "clickSave"},
        };
        for (const auto& [language, bytes] : files)
            for (const auto& [name, steps] : paths)
                QTest::addRow("%s: %s", language, name) << bytes << QString::fromLatin1(steps);
    }
    void preselectionKeptThroughFocus() {
        QFETCH(QByteArray, file);
        QFETCH(QString, steps);
        writeLcIni(file);
        Window w;
        const QString language = w.language->currentText();
        const QString country = w.country->currentText();
        QVERIFY(!country.isEmpty());
        QCOMPARE(QApplication::focusWidget(), w.country);
        for (const QString& step : steps.split(u' ')) {
            QWidget* focus = QApplication::focusWidget();
            if (step == u"tab") {
                QTest::keyClick(focus, Qt::Key_Tab);
            } else if (step == u"backtab") {
                QTest::keyClick(focus, Qt::Key_Backtab, Qt::ShiftModifier);
            } else if (step == u"clickLanguage") {
                QTest::mouseClick(w.language->lineEdit(), Qt::LeftButton);
                QCOMPARE(QApplication::focusWidget(), w.language);
            } else if (step == u"clickCountry") {
                QTest::mouseClick(w.country->lineEdit(), Qt::LeftButton);
                QCOMPARE(QApplication::focusWidget(), w.country);
            } else if (step == u"popup") {
                w.language->showPopup();
                QTRY_VERIFY(w.language->view()->isVisible());
                QTest::keyClick(w.language->view(), Qt::Key_Escape);
                QTRY_VERIFY(!w.language->view()->isVisible());
            } else if (step == u"clickSave") {
                QTest::mouseClick(w.save, Qt::LeftButton);
            } else if (step == u"keySave") {
                QTest::keyClick(focus, Qt::Key_Tab);
                QCOMPARE(QApplication::focusWidget(), w.save);
                QTest::keyClick(w.save, Qt::Key_Space);
            } else {
                QFAIL(qPrintable(step));
            }
            QCOMPARE(w.language->currentText(), language);
            if (!step.endsWith(u"Save")) QCOMPARE(w.country->currentText(), country);
        }
        QTest::qWait(20);
        QCOMPARE(w.boxes.texts(), QStringList());
        QCOMPARE(lcIni(), file.replace("\n", "\r\n").replace("\r\r", "\r"));
        QVERIFY(w.form->saveRequested());
        // The boxes' current items are the preselected ones, not only their texts.
        QCOMPARE(w.language->itemText(w.language->currentIndex()), language);
        QCOMPARE(w.country->itemText(w.country->currentIndex()), country);
    }

    // Saving again replaces the file whole: two lines, 8 bytes.
    void saveReplacesFile() {
        writeLcIni("PT\r\nBR\r\nsomething else\r\n");
        Window w;
        w.chooseLanguage("English");
        w.typeCountry("Portugal");
        QTest::mouseClick(w.save, Qt::LeftButton);
        QCOMPARE(lcIni(), QByteArray("EN\r\nPT\r\n"));
        QVERIFY(w.form->saveRequested());
        QVERIFY(w.boxes.seen.isEmpty());
    }

    // A new language empties the country box: the country has to be chosen
    // again, and saving at once is refused.
    void languageChangeEmptiesCountry() {
        writeLcIni("PT\r\nBR\r\n");
        Window w;
        QCOMPARE(w.country->currentText(), QStringLiteral("Brasil"));
        w.chooseLanguage("Español");
        QCOMPARE(w.country->currentText(), QString());
        QCOMPARE(::captions(w), expectedCaptions(Language::ES));
        QCOMPARE(items(w.country).size(), 117);
        QVERIFY(items(w.country).contains(QStringLiteral("España")));
        QTest::mouseClick(w.save, Qt::LeftButton);
        w.boxes.waitFor(1);
        QCOMPARE(w.boxes.seen[0].text, q(languageWindowTable(Language::ES).TxtEmptyCountry));
        QCOMPARE(lcIni(), QByteArray("PT\r\nBR\r\n"));
        QVERIFY(!w.form->saveRequested());
    }

    // Leaving the language box with a text that names no language puts
    // "English" back and shows the message in all three languages.
    void invalidLanguageText() {
        writeLcIni("ES\r\nBR\r\n");
        Window w;
        QCOMPARE(w.language->currentText(), QStringLiteral("Español"));
        w.language->setFocus();
        w.language->setEditText(QStringLiteral("Klingon"));
        QTest::keyClick(w.language, Qt::Key_Tab);
        w.boxes.waitFor(1);
        QCOMPARE(w.boxes.seen[0].text, q(TxtInvalidLanguage));
        QVERIFY(w.boxes.seen[0].text.startsWith(QStringLiteral("(English)Please choose an option of language.\r\n")));
        QCOMPARE(w.language->currentText(), QStringLiteral("English"));
        QCOMPARE(::captions(w), expectedCaptions(Language::EN));
        QCOMPARE(w.country->currentText(), QString());
        QCOMPARE(lcIni(), QByteArray("ES\r\nBR\r\n"));
    }

    // A language name typed and left with Tab counts as chosen: the country
    // names follow it.
    void typedLanguageNameTranslates() {
        Window w;
        w.language->setFocus();
        w.language->setEditText(QStringLiteral("Português"));
        QTest::keyClick(w.language, Qt::Key_Tab);
        QCOMPARE(::captions(w), expectedCaptions(Language::PT));
        QVERIFY(items(w.country).contains(QStringLiteral("Brasil")));
    }

    // A failed write is shown, sets no request and keeps the window open.
    void unwritableLcIni() {
        QVERIFY(QDir::current().mkdir(QStringLiteral("LC.INI")));
        Window w;
        w.chooseLanguage("English");
        w.typeCountry("Brazil");
        QTest::mouseClick(w.save, Qt::LeftButton);
        w.boxes.waitFor(1);
        QCOMPARE(w.boxes.seen[0].icon, QMessageBox::Critical);
        QVERIFY2(w.boxes.seen[0].text.contains(QStringLiteral("LC.INI")), qPrintable(w.boxes.seen[0].text));
        QVERIFY(!w.form->saveRequested());
        QVERIFY(!w.form->cancelRequested());
        QVERIFY(w.form->isVisible());
        QVERIFY(QFileInfo(QStringLiteral("LC.INI")).isDir());
    }

    void cancelAndClose() {
        writeLcIni("PT\r\nBR\r\n");
        Window w;
        QSignalSpy closed(w.form.get(), &TForm4::closed);
        w.chooseLanguage("English");
        w.typeCountry("Spain");
        QTest::mouseClick(w.noSave, Qt::LeftButton);
        QVERIFY(w.form->cancelRequested());
        QVERIFY(!w.form->saveRequested());
        QCOMPARE(lcIni(), QByteArray("PT\r\nBR\r\n"));
        QCOMPARE(closed.count(), 0);
        w.form->close();
        QCOMPARE(closed.count(), 1);
    }

    // Every switch between the three languages leaves every caption and the
    // country list in the new language; other codes change nothing.
    void translation_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        for (const char* from : {"EN", "ES", "PT"})
            for (const char* to : {"EN", "ES", "PT"})
                QTest::addRow("%s to %s", from, to) << QString::fromLatin1(from) << QString::fromLatin1(to);
    }
    void translation() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        Window w;
        w.form->PTraduzir(from);
        w.country->setEditText(QStringLiteral("typed"));
        w.form->PTraduzir(to);
        const Language language = *languageFromCode(to.toStdString());
        QCOMPARE(::captions(w), expectedCaptions(language));
        QCOMPARE(w.country->currentText(), QString());
        QCOMPARE(items(w.language), (QStringList{"English", "Español", "Português"}));

        // The country box lists the language's 117 names, sorted.
        QStringList names;
        for (const Country& p : ArrayPais) names << q(p.name(language));
        QStringList shown = items(w.country);
        QCOMPARE(shown.size(), 117);
        QStringList sortedShown = shown;
        sortedShown.sort();
        names.sort();
        QCOMPARE(sortedShown, names);
        QCOMPARE(w.country->accessibleName(), w.labelCountry->text());

        w.form->PTraduzir(QStringLiteral("pt"));
        w.form->PTraduzir(QString());
        QCOMPARE(::captions(w), expectedCaptions(language));
        QCOMPARE(items(w.country), shown);
    }

    // The list is alphabetical in its language, accented letters beside the
    // plain ones.
    void countryOrder() {
        Window w;
        w.form->PTraduzir(QStringLiteral("PT"));
        const QStringList shown = items(w.country);
        QVERIFY(shown.indexOf(QStringLiteral("África do Sul")) < shown.indexOf(QStringLiteral("Alemanha")));
        QVERIFY(shown.indexOf(QStringLiteral("Zimbábue")) == shown.size() - 2);  // "ZZ(Outros Países)" last
        QCOMPARE(shown.first(), QStringLiteral("África do Sul"));
        w.form->PTraduzir(QStringLiteral("EN"));
        QCOMPARE(items(w.country).first(), QStringLiteral("Algeria"));
        QCOMPARE(items(w.country).last(), QStringLiteral("ZZ (Other Countries)"));
    }

    // The country box completes a typed beginning from its items.
    void completion() {
        Window w;
        w.country->setFocus();
        QTest::keyClicks(w.country, QStringLiteral("Switz"));
        QCOMPARE(w.country->currentText(), QStringLiteral("Switzerland"));
    }
};

QTEST_MAIN(TForm4Test)
#include "tform4_test.moc"
