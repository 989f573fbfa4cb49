// The manual installed with the program (data/help), checked the way the help
// window uses it: the folder is copied into a fresh working folder, as the run
// script lays it out, and the real window opens every topic in every language.
// Each page must be present, small, parsed into a titled document, and free of
// broken links and pictures.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>

#include "help/help_topics.hpp"
#include "widgets/html_view.hpp"
#include "help/tform5.hpp"
#include "platform/text_files.hpp"

using namespace numelio::help;
using numelio::localisation::Language;

// No trial child beside this test program: its pages are shown untried, as
// the view did before the trial (the trial itself: widgets/page_trial_test).
[[maybe_unused]] const bool untriedPages = (numelio::widgets::setUntriedPagesAllowed(true), true);

namespace {

const QString DataHelp = QStringLiteral(NUMELIO_DATA_DIR "/help");

bool copyFolder(const QString& from, const QString& to) {
    if (!QDir().mkpath(to)) return false;
    for (const QFileInfo& info : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + u'/' + info.fileName();
        if (info.isDir() ? !copyFolder(info.filePath(), target) : !QFile::copy(info.filePath(), target)) return false;
    }
    return true;
}

}  // namespace

class HelpDataTest : public QObject {
    Q_OBJECT
private slots:
    void indexAndFiles();
    void everyPageInTheWindow_data();
    void everyPageInTheWindow();
    void picturesInThePagesLanguage();
};

void HelpDataTest::indexAndFiles() {
    const TopicIndex index = readTopicIndex(QDir(NUMELIO_DATA_DIR));
    QVERIFY(index.present);
    QCOMPARE(index.topics.size(), 10);
    for (const HelpTopic& topic : index.topics)
        for (Language l : {Language::EN, Language::ES, Language::PT}) {
            const QFileInfo page(QDir(NUMELIO_DATA_DIR).filePath(topicPagePath(topic.base, l)));
            QVERIFY2(page.isFile(), qPrintable(page.filePath()));
            QVERIFY2(page.size() > 0 && page.size() < 64 * 1024, qPrintable(page.filePath()));
            QVERIFY(!topic.title(l).isEmpty());
        }
    // Pages and pictures only; nothing left over from a search.
    QVERIFY(!QFile::exists(DataHelp + "/FindType2.Html"));
}

void HelpDataTest::everyPageInTheWindow_data() {
    QTest::addColumn<QByteArray>("code");
    QTest::newRow("English") << QByteArray("EN");
    QTest::newRow("Spanish") << QByteArray("ES");
    QTest::newRow("Portuguese") << QByteArray("PT");
}

void HelpDataTest::everyPageInTheWindow() {
    QFETCH(QByteArray, code);
    QTemporaryDir work;
    QVERIFY(copyFolder(DataHelp, work.filePath("help")));
    {
        QFile lc(work.filePath("LC.INI"));
        QVERIFY(lc.open(QIODevice::WriteOnly));
        lc.write(code + "\r\nBR\r\n");
    }
    const QString saved = QDir::currentPath();
    QDir::setCurrent(work.path());
    const QDir workDir = QDir::current();
    const QString helpFolder = workDir.absoluteFilePath("help");
    const TopicIndex index = readTopicIndex(workDir);
    const Language language = *numelio::localisation::languageFromCode(code.toStdString());

    TForm5 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* list = form.findChild<QListWidget*>("ListBox_Topico");
    auto* view = form.findChild<TSupImagemIpHtml*>("IpHtmlPanel_Conteudo");
    QVERIFY(list && view);
    QCOMPARE(list->count(), index.topics.size());
    int pictures = 0;
    for (int row = 0; row < list->count(); ++row) {
        const HelpTopic& topic = index.topics[row];
        list->setCurrentRow(row);
        const QString expected = workDir.absoluteFilePath(topicPagePath(topic.base, language));
        QCOMPARE(view->currentFile(), expected);
        QTextDocument* doc = view->document();
        QCOMPARE(doc->metaInformation(QTextDocument::DocumentTitle), topic.title(language));
        QVERIFY2(doc->toPlainText().size() > 300, qPrintable(expected));
        QVERIFY2(!doc->toPlainText().contains(QChar::ReplacementCharacter), qPrintable(expected));
        int links = 0;
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                const QTextCharFormat format = f.charFormat();
                if (format.isImageFormat()) {
                    const QString name = format.toImageFormat().name();
                    const QImage image = doc->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
                    // A picture that cannot be supplied shows as an empty 1 x 1 one.
                    QVERIFY2(image.width() > 1 && image.height() > 1, qPrintable(expected + ": picture " + name));
                    ++pictures;
                }
                const QString href = format.anchorHref();
                if (href.isEmpty()) continue;
                ++links;
                if (classifyLink(href) == LinkKind::Web) {
                    QVERIFY2(webUrl(href).has_value(), qPrintable(expected + ": " + href));
                } else {
                    const QString target = fileInsideHelp(workDir, helpFolder, href);
                    QVERIFY2(QFileInfo(target).isFile(), qPrintable(expected + ": link " + href));
                }
            }
        QVERIFY2(links >= index.topics.size() - 1, qPrintable(expected));  // every other topic is linked
    }
    QVERIFY(pictures >= 3);  // the window, the keypad, the settings
    QDir::setCurrent(saved);
}

// Every picture a page names is in data/help, and the Spanish and Portuguese
// pages show the window in their own language: a picture of their own where
// the English page has one, of the same size, with other words in it.
void HelpDataTest::picturesInThePagesLanguage() {
    const TopicIndex index = readTopicIndex(QDir(NUMELIO_DATA_DIR));
    const QRegularExpression img(QStringLiteral("<img[^>]*src=\"([^\"]*)\""), QRegularExpression::CaseInsensitiveOption);
    auto pictures = [&](const HelpTopic& topic, Language l) {
        QStringList lines;
        const QString page = QDir(NUMELIO_DATA_DIR).filePath(topicPagePath(topic.base, l));
        if (!numelio::platform::readLines(page, lines).ok()) qFatal("cannot read %s", qPrintable(page));
        QStringList names;
        for (auto m = img.globalMatch(lines.join(u'\n')); m.hasNext();) names << m.next().captured(1);
        return names;
    };
    int compared = 0;
    for (const HelpTopic& topic : index.topics) {
        const QStringList english = pictures(topic, Language::EN);
        for (Language l : {Language::EN, Language::ES, Language::PT}) {
            const QStringList names = pictures(topic, l);
            for (const QString& name : names)
                QVERIFY2(QFileInfo(DataHelp + u'/' + name).isFile(), qPrintable(topic.base + ": " + name));
            if (l == Language::EN) continue;
            for (qsizetype i = 0; i < names.size() && i < english.size(); ++i) {
                QVERIFY2(names[i] != english[i], qPrintable(topic.base + ": the English picture " + names[i]));
                const QImage own(DataHelp + u'/' + names[i]);
                const QImage theirs(DataHelp + u'/' + english[i]);
                QCOMPARE(own.size(), theirs.size());
                QVERIFY2(own.convertToFormat(QImage::Format_RGB32) != theirs.convertToFormat(QImage::Format_RGB32),
                         qPrintable(topic.base + ": " + names[i] + " shows the English window"));
                ++compared;
            }
        }
    }
    QVERIFY(compared >= 4);  // the window and the keypad, in Spanish and in Portuguese
}

QTEST_MAIN(HelpDataTest)
#include "help_data_test.moc"
