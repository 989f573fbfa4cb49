// The help window driven through its real controls on the offscreen platform,
// each case in a working folder of its own: the first page, a topic click, the
// links of each kind (the system's browser replaced by a recorder), the error
// bars, the translations, both searches with their reports, and bad files.
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

#include "help/help_topics.hpp"
#include "widgets/html_view.hpp"
#include "help/tform5.hpp"
#include "platform/text_files.hpp"
#include "tests/support/modal_answerer.hpp"

using numelio::help::TForm5;
using numelio::widgets::TSupImagemIpHtml;
using numelio::testing::clickButton;
using numelio::testing::ModalAnswerer;
using numelio::testing::SeenModal;

// No trial child beside this test program: its pages are shown untried, as
// the view did before the trial (the trial itself: widgets/page_trial_test).
[[maybe_unused]] const bool untriedPages = (numelio::widgets::setUntriedPagesAllowed(true), true);

// Stands in for the system's browser: records every address it is asked to open.
class Browser : public QObject {
    Q_OBJECT
public:
    // Filled in the order of the calls. links() expects no entry for a click that stays in the
    // help window and exactly one for a click that goes to the browser.
    QList<QUrl> opened;
public slots:
    // Has to be a slot: QDesktopServices::setUrlHandler() is given only the name "open" and calls
    // it through the meta-object, so renaming it here means changing the string in links() too.
    void open(const QUrl& url) { opened << url; }
};

namespace {

// Replaces a file that is already there and writes the bytes unchanged, so "\r\n" stays as given.
// The folder must exist; if it does not, or the write falls short, the result is false.
bool write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file that cannot be opened reads as empty, just like a file of no bytes, so a test that must
// tell them apart has to check QFile::exists() as well.
QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray cp1252(const QString& text) { return numelio::platform::encode1252(text); }

// The number on the first line counts the lines after it: 3 topics of 4 lines each, which are the
// stem of the page's file name and the English, Spanish and Portuguese titles. The stem, the
// language code and ".Html" make the name: "Keys" and "ES" give KeysES.Html. The last title holds
// ó as the single Windows-1252 byte F3; the "r" after it is no hex digit, so the escape ends
// there.
const char* const IndexText =
    "12\r\n"
    "Start\r\nGetting started\r\nPrimeros pasos\r\nPrimeiros passos\r\n"
    "Keys\r\nThe keypad\r\nEl teclado\r\nO teclado\r\n"
    "Memory\r\nMemory register\r\nRegistro de memoria\r\nRegistro de mem\xF3ria\r\n";

// The arg() overload with two texts fills both places in one pass, so a "%1" inside `extra` would
// stay as it is. The last paragraph gives the in-topic search three matches in three spellings,
// followed by a two-letter "me" that "memory" must leave alone.
QByteArray page(const QString& title, const QString& extra = {}) {
    return cp1252(QStringLiteral("<html><head><title>%1</title></head><body>\r\n<h1>%1</h1>\r\n%2\r\n"
                                 "<p>Memory memory MEMORY me</p>\r\n</body></html>\r\n")
                      .arg(title, extra));
}

// Each address must match its `href` row in links_data() letter for letter, because clickLink()
// compares whole strings. The word "memory" stands here exactly twice, and inTopicSearch() and
// scratchPageLinkNotFollowed() count on that: 3 in the page's own paragraph and 2 here make their
// 5. A new link with that word changes both totals.
const QString StartLinks = QStringLiteral(
    "<p><a href=\"https://numelio.example/web\">web link</a> <a href=\"www.numelio.example\">www link</a> "
    "<a href=\"ftp://files.numelio.example/x\">ftp link</a> <a href=\"HTTP://numelio.example/caps\">caps link</a> "
    "<a href=\"KeysEN.Html\">keys link</a> <a href=\"help\\MemoryEN.Html\">memory link</a> "
    "<a href=\"../../secret.Html\">outside link</a> <a href=\"MissingEN.Html\">missing link</a> "
    "<a href=\"../Other.Html\">other link</a> <a href=\"help-link\\KeysEN.Html\">linked folder</a></p>"
    "<p><img src=\"pic.png\" alt=\"pic\"></p>");

// A working folder ("work" in a temporary folder, beside a secret page that
// no link may reach) with LC.INI and an installed help folder: three topics in
// three languages, the first page holding links of every kind and a picture.
struct Folder {
    // Declared before `dir`, which is built from its path. It is also destroyed after `dir`, and
    // removes the whole tree from the disk when it goes.
    QTemporaryDir top;
    QDir dir{top.filePath("work")};
    // Taken while the members are set up, before the constructor's body moves to the new folder.
    QString saved = QDir::currentPath();

    // `lc` becomes LC.INI, whose first line picks the language of the window. Without `withHelp`
    // the help folder is still made, but it stays empty. A Folder has to be built before the
    // Window that is to use it, since the window is given no path and works from the current
    // folder.
    explicit Folder(const QByteArray& lc = "EN\r\nBR\r\n", bool withHelp = true) {
        QDir(top.path()).mkpath("work/help");
        write(dir.filePath("LC.INI"), lc);
        write(top.filePath("secret.Html"), "<html><body>secret</body></html>");
        write(dir.filePath("Other.Html"), "<html><body>other</body></html>");
        QDir(top.path()).mkdir("outside");
        // Has the name of a real help page but another text. A view that followed help-link would
        // still report KeysEN.Html, so only the word "secret" in the text gives it away.
        write(top.filePath("outside/KeysEN.Html"), "<html><body>secret keys</body></html>");
        QFile::link(top.filePath("outside"), dir.filePath("help-link"));
        if (withHelp) {
            write(dir.filePath("help/Topics.INI"), IndexText);
            // Three pages for each of three languages make 9 files. With Topics.INI and pic.png
            // that is the 11 installed files inTopicSearch() counts, so a file added here changes
            // that number.
            for (const char* l : {"EN", "ES", "PT"}) {
                const QString lang = QString::fromLatin1(l);
                // Only the English first page holds the links and the picture; tests that need
                // them must start with EN on the first line of LC.INI.
                write(dir.filePath("help/Start" + lang + ".Html"),
                      page("Start " + lang, lang == "EN" ? StartLinks : QString()));
                write(dir.filePath("help/Keys" + lang + ".Html"), page("Keys " + lang));
                write(dir.filePath("help/Memory" + lang + ".Html"), page("Memory " + lang));
            }
            // One plain colour, so that pictures() can tell from a single pixel which file was
            // loaded: blue here, white for Publ/Img/w.png, green for the one outside and red for
            // the placeholder.
            QImage pic(4, 4, QImage::Format_RGB32);
            pic.fill(Qt::blue);
            pic.save(dir.filePath("help/pic.png"));
        }
        QDir::setCurrent(dir.path());
    }
    // Runs before the members are destroyed, so the program has already left the temporary folder
    // when `top` deletes it.
    ~Folder() { QDir::setCurrent(saved); }
    QString path(const QString& name) const { return dir.filePath(name); }
};

// Looks a control up by object name and type among all descendants. A missing one ends the whole
// test program through qFatal(), so callers use the pointer without a null check; a control that
// may be absent has to be looked up with findChild(), as Window::text() does.
template <typename T>
T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c) qFatal("no control %s", name);
    return c;
}

// Shows a new help window and drives it by its controls. Being declared after the Folder in each
// test, it is destroyed first, while its files and the working folder are still there.
struct Window {
    std::unique_ptr<TForm5> form = std::make_unique<TForm5>();
    Window() {
        form->show();
        // Clicks are sent to positions taken from the layout, so the window should be up before a
        // test goes on. A window that is not exposed in time gives only a warning, and the test
        // carries on.
        if (!QTest::qWaitForWindowExposed(form.get())) qWarning("the help window was not exposed");
    }
    TSupImagemIpHtml* view() const { return child<TSupImagemIpHtml>(form.get(), "IpHtmlPanel_Conteudo"); }
    QListWidget* list() const { return child<QListWidget>(form.get(), "ListBox_Topico"); }
    // The file name without its folder, and empty when no page is open. Pages of the same name in
    // two folders look alike here, which is why links() checks the text of the page too.
    QString shown() const { return QFileInfo(view()->currentFile()).fileName(); }
    QStringList titles() const {
        QStringList t;
        for (int i = 0; i < list()->count(); ++i) t << list()->item(i)->text();
        return t;
    }
    // Tries a button first and then a label, so one list of names can hold both kinds, as in
    // translations(). A name that is neither ends the program in child().
    QString text(const char* name) const {
        if (auto* b = form->findChild<QPushButton*>(QString::fromLatin1(name))) return b->text();
        return child<QLabel>(form.get(), name)->text();
    }
    // Runs a search as the user does: keyword, type, the Search button; the
    // report is answered and returned.
    QList<SeenModal> search(const QString& keyword, const QString& type = {}) {
        child<QLineEdit>(form.get(), "Edit_Pesquisar")->setText(keyword);
        auto* typeBox = child<QComboBox>(form.get(), "ComboBox_Tipo");
        // An empty type leaves the box as it is, so a type chosen by an earlier search in the same
        // window stays in force. The tests also pass texts that are no item of the list, such as
        // "2" and "3. Elsewhere"; setCurrentText() takes these over only in an editable box.
        if (!type.isEmpty()) typeBox->setCurrentText(type);
        // Must exist before the click: the report comes up while the click is still being handled,
        // and `seen` is read as soon as the click returns.
        ModalAnswerer answerer({}, clickButton(QMessageBox::Ok));
        QTest::mouseClick(child<QPushButton>(form.get(), "Button_Pesquisar"), Qt::LeftButton);
        return answerer.seen;
    }
    // Clicks the link whose address is `href`, in the middle of its text.
    bool clickLink(const QString& href) {
        QTextDocument* doc = view()->document();
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                // A fragment is a run of characters with one format, so the text of a link is a
                // fragment of its own, apart from the plain spaces around it.
                const QTextFragment f = it.fragment();
                if (f.charFormat().anchorHref() != href) continue;
                QTextCursor c(doc);
                // For "web link", 8 characters long, the cursor goes 4 characters past its start,
                // well away from the edges where a click could land on a neighbour.
                c.setPosition(f.position() + f.length() / 2);
                // cursorRect() gives viewport coordinates, so the click goes to the viewport and
                // not to the view itself. Nothing is scrolled first: the link must already be in
                // sight.
                QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, view()->cursorRect(c).center());
                return true;
            }
        return false;
    }
};

}  // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// fills the table for the slot named before the suffix, which then runs once for each row. Every
// case makes its own Folder and Window, so no case depends on the files of another.
class TForm5Test : public QObject {
    Q_OBJECT
private slots:
    void firstPageAndTopicClick();
    void links_data();
    void links();
    void pictures();
    void errorBars_data();
    void errorBars();
    void translations();
    void titleSearch();
    void inTopicSearch();
    void oversizedScratchPageNotWritten();
    void searchWithTheKeyboard();
    void searchErrors();
    void unwritableHelpFolder();
    void scratchPageLinkNotFollowed();
    void badIndexStaysInside();
    void hugeAndOddPages();
    void hostilePages_data();
    void hostilePages();
    void hostileIndex_data();
    void hostileIndex();
    void closedSignal();
    void pagesRefusedWithoutTheChild();
};

void TForm5Test::firstPageAndTopicClick() {
    Folder folder;
    Window w;
    QCOMPARE(w.titles(), (QStringList{"Getting started", "The keypad", "Memory register"}));
    QCOMPARE(w.shown(), QStringLiteral("StartEN.Html"));
    QVERIFY(w.view()->toPlainText().contains("Start EN"));
    QVERIFY(!child<QPushButton>(w.form.get(), "Button_Erro_Topics")->isVisible());
    QVERIFY(!child<QPushButton>(w.form.get(), "Button_Remover")->isVisible());
    // The list has the focus from the start, so the arrow keys work without a click.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.list()));
    QCOMPARE(w.form->minimumSize(), QSize(624, 416));

    QListWidget* list = w.list();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    QCOMPARE(w.shown(), QStringLiteral("MemoryEN.Html"));
    // From row 2 to row 1: the page follows the current row however it changes, not only a mouse
    // click.
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(w.shown(), QStringLiteral("KeysEN.Html"));

    // The resize rule: the page as high as the list, as wide as the search box + 192.
    w.form->resize(900, 600);
    QCOMPARE(w.view()->height(), list->height());
    QCOMPARE(w.view()->width(), child<QLineEdit>(w.form.get(), "Edit_Pesquisar")->width() + 192);
    // QRect::bottom() is the last row of pixels inside the rectangle, one less than top plus
    // height. A list that ends 6 pixels above the lower edge of a window 600 high therefore has
    // its bottom at 593.
    QCOMPARE(list->geometry().bottom(), 600 - 6 - 1);
}

void TForm5Test::links_data() {
    QTest::addColumn<QString>("href");
    QTest::addColumn<QString>("opened");  // what the browser got, or empty
    QTest::addColumn<QString>("page");    // the page shown after the click
    QTest::newRow("https to the browser") << "https://numelio.example/web" << "https://numelio.example/web"
                                          << "StartEN.Html";
    QTest::newRow("www as http") << "www.numelio.example" << "http://www.numelio.example" << "StartEN.Html";
    QTest::newRow("ftp") << "ftp://files.numelio.example/x" << "ftp://files.numelio.example/x" << "StartEN.Html";
    // Only a scheme in small letters counts as a web address. This one is taken as the name of a
    // page, which does not exist, so neither the browser nor the view changes.
    QTest::newRow("capitals are a help page, none such") << "HTTP://numelio.example/caps" << "" << "StartEN.Html";
    QTest::newRow("page beside the page") << "KeysEN.Html" << "" << "KeysEN.Html";
    // The backslash counts as a folder separator. Beside the page this would be
    // help/help/MemoryEN.Html, which does not exist; taken from the working folder it is the real
    // page.
    QTest::newRow("page from the working folder") << "help\\MemoryEN.Html" << "" << "MemoryEN.Html";
    // Counted from the help folder, one step up is the working folder, where Other.Html is
    // allowed. The next row goes two steps up, to the temporary folder, and is refused although
    // secret.Html exists there.
    QTest::newRow("inside the working folder, outside help") << "../Other.Html" << "" << "Other.Html";
    QTest::newRow("outside the working folder: nothing") << "../../secret.Html" << "" << "StartEN.Html";
    QTest::newRow("through a linked folder: nothing") << "help-link\\KeysEN.Html" << "" << "StartEN.Html";
    QTest::newRow("missing page: nothing") << "MissingEN.Html" << "" << "StartEN.Html";
}

void TForm5Test::links() {
    QFETCH(QString, href);
    QFETCH(QString, opened);
    QFETCH(QString, page);
    Folder folder;
    Browser browser;
    // Handlers hold for the whole process, one for each scheme. They are set before the click and
    // taken off again while `browser` still exists, so that later cases do not reach it.
    for (const char* scheme : {"http", "https", "ftp"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &browser, "open");
    Window w;
    QVERIFY(w.clickLink(href));
    for (const char* scheme : {"http", "https", "ftp"}) QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    QCOMPARE(browser.opened.size(), opened.isEmpty() ? 0 : 1);
    if (!opened.isEmpty()) QCOMPARE(browser.opened.front().toString(), opened);
    QCOMPARE(w.shown(), page);
    // The name alone would not show a page fetched from the wrong folder; both pages outside the
    // working folder hold this word.
    QVERIFY(!w.view()->toPlainText().contains("secret"));
}

void TForm5Test::pictures() {
    // A picture inside the working folder is shown, named from the working
    // folder ("help\\pic.png", "help/pic.png", "Publ\\Img\\w.png") or beside
    // the page ("pic.png"); a broken one, one with an unknown extension, one
    // outside the working folder, one reached through a link, a device and a
    // missing one get the placeholder when one is installed, an empty
    // picture otherwise (never one that Qt loads by itself).
    for (const bool placeholder : {false, true}) {
        Folder folder;
        write(folder.path("help/broken.png"), "not a picture");
        // A valid picture under an unknown extension: its bytes would load, so a refusal can only
        // come from the name.
        write(folder.path("help/odd.xyz"), read(folder.path("help/pic.png")));
        QImage outside(4, 4, QImage::Format_RGB32);
        outside.fill(Qt::green);
        // A valid picture too, so that a load from outside would show as green instead of passing
        // for a broken file.
        QVERIFY(outside.save(folder.top.filePath("outside.png")));
        QVERIFY(QFile::link(folder.top.filePath("outside.png"), folder.path("help/linked.png")));
        QVERIFY(QDir(folder.path("")).mkpath("Publ/Img"));
        QImage white(4, 4, QImage::Format_RGB32);
        white.fill(Qt::white);
        QVERIFY(white.save(folder.path("Publ/Img/w.png")));
        // The placeholder is looked for in the working folder. It is 2 by 2 pixels of plain red, a
        // colour no other picture here has.
        if (placeholder)
            write(folder.path("ErroOpenImagem.xpm"),
                  "/* XPM */\nstatic char *x[] = {\n\"2 2 1 1\",\n\"r c #FF0000\",\n\"rr\",\n\"rr\"};");
        write(folder.path("help/StartEN.Html"), "<html><body><img src=\"pic.png\"></body></html>");
        Window w;
        QTextDocument* doc = w.view()->document();
        // Asks the document for a picture by name, as the layout does for an <img>. The names
        // tried below therefore need not stand in the page, which holds only pic.png.
        auto image = [&](const char* name) {
            return doc->resource(QTextDocument::ImageResource, QUrl(QString::fromLatin1(name))).value<QImage>();
        };
        // The same file named four ways: beside the page, from the working folder with either
        // slash, and with the backslash percent-encoded as %5C.
        for (const char* good : {"pic.png", "help\\pic.png", "help/pic.png", "help%5Cpic.png"})
            QVERIFY2(image(good).pixelColor(0, 0) == QColor(Qt::blue), good);
        QCOMPARE(image("Publ\\Img\\w.png").pixelColor(0, 0), QColor(Qt::white));
        QCOMPARE(image("../Publ/Img/w.png").pixelColor(0, 0), QColor(Qt::white));
        // Kept in a variable because the list below holds only a pointer to its bytes; a temporary
        // would be gone before the loop reads them.
        const QByteArray absoluteOutside = QFile::encodeName(folder.top.filePath("outside.png"));
        for (const char* bad : {"broken.png", "odd.xyz", "../../outside.png", "linked.png", "/dev/zero", "/dev/stdin",
                                "file:///dev/zero", absoluteOutside.constData(), "missing.png",
                                "http://127.0.0.1:1/x.png"}) {
            const QImage got = image(bad);
            if (placeholder) {
                QVERIFY2(got.pixelColor(0, 0) == QColor(Qt::red), bad);
            } else {
                // The empty picture is a real one, a single transparent pixel. A null QImage has
                // the size 0 by 0 and would fail here.
                QVERIFY2(got.size() == QSize(1, 1), bad);
                QVERIFY2(got.pixelColor(0, 0).alpha() == 0, bad);
            }
        }
    }
}

void TForm5Test::errorBars_data() {
    QTest::addColumn<bool>("writeIndex");
    QTest::addColumn<QByteArray>("index");
    QTest::newRow("no index") << false << QByteArray();
    QTest::newRow("empty index") << true << QByteArray();
    // One complete topic follows, so it is the unreadable count alone that makes the index bad.
    QTest::newRow("first line text") << true << QByteArray("twelve\r\nStart\r\nA\r\nB\r\nC\r\n");
}

void TForm5Test::errorBars() {
    QFETCH(bool, writeIndex);
    QFETCH(QByteArray, index);
    Folder folder("PT\r\nBR\r\n");
    // Only the index goes; the pages stay in the help folder. That the view is empty at the end
    // shows that no page opens without a usable index, even though StartPT.Html is there.
    QFile::remove(folder.path("help/Topics.INI"));
    if (writeIndex) write(folder.path("help/Topics.INI"), index);
    Window w;
    auto* bar1 = child<QPushButton>(w.form.get(), "Button_Erro_Topics");
    auto* bar2 = child<QPushButton>(w.form.get(), "Button_Erro_Topics2");
    QVERIFY(bar1->isVisible());
    QVERIFY(bar2->isVisible());
    QCOMPARE(bar1->text(), QStringLiteral("Não foi possível abrir os tópicos de ajuda, sistema corrompido."));
    QCOMPARE(bar2->text(), QStringLiteral("Reinstale o programa para corrigir o erro."));
    QCOMPARE(bar1->geometry().top(), 138);
    QCOMPARE(bar2->geometry().top(), 240);
    QVERIFY(!w.list()->isEnabled());
    QCOMPARE(w.list()->count(), 0);
    QVERIFY(!child<QPushButton>(w.form.get(), "Button_Pesquisar")->isEnabled());
    QVERIFY(w.view()->currentFile().isEmpty());
}

void TForm5Test::translations() {
    Folder folder("ES\r\nXX\r\n");  // line 1 alone decides
    Window w;
    struct Row {
        const char* code;
        QStringList texts;  // Label_Topico, Label_Conteudo, Label_Pesquisar, Button_Pesquisar, Button_Remover, Label_Tipo
        QStringList items;
        QString firstTitle, page;
    };
    // The order matters. ES comes first because the window starts in it, and EN comes last because
    // the checks after the loop expect English titles and the English first page.
    const QList<Row> rows{
        {"ES",
         {"Temas:", "Contenido:", "Búsqueda:", "Investigación", "Eliminar de búsqueda", "Tipo de Búsqueda:"},
         {"1. Todos los Temas", "2. En este Tema"},
         "Primeros pasos",
         "StartES.Html"},
        {"PT",
         {"Tópicos:", "Conteúdo:", "Pesquisa:", "Pesquisar", "Remover Pesquisa", "Tipo de Pesquisa:"},
         {"1. Todos os Tópicos", "2. Nesse Tópico"},
         "Primeiros passos",
         "StartPT.Html"},
        {"EN",
         {"Topics:", "Content:", "Search:", "Search", "Remove Search", "Type of Search:"},
         {"1. All Topics", "2. In this Topic"},
         "Getting started",
         "StartEN.Html"},
    };
    for (const Row& row : rows) {
        // The ES row is checked without a call, so it tests what the constructor made of LC.INI;
        // the other rows test a change of language in an open window.
        if (QByteArray(row.code) != "ES") w.form->PTraduzir(QString::fromLatin1(row.code));
        const char* names[] = {"Label_Topico",     "Label_Conteudo", "Label_Pesquisar",
                               "Button_Pesquisar", "Button_Remover", "Label_Tipo"};
        for (int i = 0; i < 6; ++i) QCOMPARE(w.text(names[i]), row.texts[i]);
        auto* typeBox = child<QComboBox>(w.form.get(), "ComboBox_Tipo");
        QCOMPARE(typeBox->count(), 2);
        QCOMPARE(typeBox->itemText(0), row.items[0]);
        QCOMPARE(typeBox->itemText(1), row.items[1]);
        QCOMPARE(typeBox->currentText(), row.items[0]);
        QCOMPARE(w.list()->item(0)->text(), row.firstTitle);
        QCOMPARE(w.shown(), row.page);
        QCOMPARE(child<QLineEdit>(w.form.get(), "Edit_Pesquisar")->accessibleName(), row.texts[2]);
    }
    QCOMPARE(w.list()->item(2)->text(), QStringLiteral("Memory register"));
    // Any other code changes nothing.
    for (const char* other : {"en", "FR", "", "EN "}) {
        // "en" and "EN " are refused along with the unknown codes: the code must match exactly,
        // with no folding of case and no trimming.
        w.form->PTraduzir(QString::fromLatin1(other));
        QCOMPARE(w.text("Label_Topico"), QStringLiteral("Topics:"));
        QCOMPARE(w.shown(), QStringLiteral("StartEN.Html"));
    }
    // The messages follow the language.
    w.form->PTraduzir("PT");
    const QList<SeenModal> seen = w.search("zzzz");
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].text, QStringLiteral("Nenhuma ocorrência foi localizada."));
}

void TForm5Test::titleSearch() {
    Folder folder;
    Window w;
    auto* remove = child<QPushButton>(w.form.get(), "Button_Remover");
    // Capitals find "Memory register", so case does not count. Its page opens by itself, as the
    // first title left in the list.
    QList<SeenModal> seen = w.search("MEM");
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].text, QStringLiteral("It was a localized incident."));
    QCOMPARE(seen[0].buttons, int(QMessageBox::Ok));
    QCOMPARE(w.titles(), QStringList{"Memory register"});
    QCOMPARE(w.shown(), QStringLiteral("MemoryEN.Html"));
    QVERIFY(remove->isVisible());
    QVERIFY(child<QLineEdit>(w.form.get(), "Edit_Pesquisar")->isEnabled());

    QTest::mouseClick(remove, Qt::LeftButton);
    QVERIFY(!remove->isVisible());
    QCOMPARE(w.titles().size(), 3);
    QCOMPARE(w.shown(), QStringLiteral("StartEN.Html"));

    seen = w.search("e");  // every title holds an "e"
    QCOMPARE(seen[0].text, QStringLiteral("3 occurrences were located."));
    // The report counts titles, not letters: "r" stands once in "Getting started" and three times
    // in "Memory register", but the result is 2.
    seen = w.search("r");
    QCOMPARE(seen[0].text, QStringLiteral("2 occurrences were located."));
    QCOMPARE(w.titles(), (QStringList{"Getting started", "Memory register"}));
    // Clicking the second remaining title opens its own page.
    QListWidget* list = w.list();
    // This title is row 1 of the shortened list but row 2 of the index. The window has to shorten
    // its page names along with the titles, or this click would open KeysEN.Html.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QCOMPARE(w.shown(), QStringLiteral("MemoryEN.Html"));
    seen = w.search("zzz");
    QCOMPARE(seen[0].text, QStringLiteral("No occurrence was located."));
    QCOMPARE(w.list()->count(), 0);
}

void TForm5Test::inTopicSearch() {
    Folder folder;
    Window w;
    const QString scratch = folder.path("help/FindType2.Html");
    QList<SeenModal> seen = w.search("memory", "2. In this Topic");
    QCOMPARE(seen.size(), 1);
    // Three in the text, one in a link's text, one in its address.
    QCOMPARE(seen[0].text, QStringLiteral("5 occurrences were located."));
    QCOMPARE(w.shown(), QStringLiteral("FindType2.Html"));
    const QByteArray written = read(scratch);
    // The closing tags are expected in just this order, though they do not mirror the opening
    // ones. Whether the view still ends the formatting properly is checked below through
    // `plainAfter`.
    QVERIFY(written.contains("<Font Color=\"#FF0000\"><B><I><U>MEMORY</Font></B></I></U>"));
    QVERIFY(written.endsWith("</html>\r\n"));
    // The highlighted word is shown red, and the text after it is plain again.
    const QString plain = w.view()->toPlainText();
    // The three spellings come through the highlighting unchanged: a match keeps its own letters
    // and does not take those of the keyword.
    QVERIFY(plain.contains("Memory memory MEMORY me"));
    bool red = false, plainAfter = false;
    QTextDocument* doc = w.view()->document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            // The fragment is exactly this word only if its format differs from the text around
            // it. Without highlighting, the paragraph would be one fragment and `red` would stay
            // false.
            if (f.text() == u"MEMORY")
                red = f.charFormat().foreground().color() == QColor(Qt::red) && f.charFormat().fontUnderline();
            if (f.text().startsWith(u" me")) plainAfter = f.charFormat().fontWeight() == QFont::Normal && !f.charFormat().fontItalic();
        }
    QVERIFY(red);
    QVERIFY(plainAfter);

    // A second search runs on the highlighted page: the markup is found too.
    seen = w.search("<B><I>", "2");
    // One "<B><I>" for each of the five matches of the first search. The installed page holds
    // none, so the search must have read the scratch page.
    QCOMPARE(seen[0].text, QStringLiteral("5 occurrences were located."));
    // Two characters highlight nothing, but the page is still written.
    const QByteArray before = read(scratch);
    seen = w.search("me", "2");
    QCOMPARE(seen[0].text, QStringLiteral("No occurrence was located."));
    QCOMPARE(read(scratch), before);
    // A keyword of 10,000 characters, and one of markup.
    seen = w.search(QString(10000, u'x'), "2");
    QCOMPARE(seen[0].text, QStringLiteral("No occurrence was located."));
    seen = w.search("</body></html>", "2");
    // The search runs over the source of the page, not over the text shown, so the closing tags
    // are found, once.
    QCOMPARE(seen[0].text, QStringLiteral("It was a localized incident."));
    // Only the scratch page was written.
    QCOMPARE(QDir(folder.path("help")).entryList(QDir::Files).size(), 12);  // 11 installed + the scratch page
    QCOMPARE(read(folder.path("help/StartEN.Html")), page("Start EN", StartLinks));
}

void TForm5Test::oversizedScratchPageNotWritten() {
    // 1.6 MB of matches: highlighted, the page would pass the 2 MiB a page
    // may hold, so it is not written and the page in view stays.
    Folder folder;
    // 400,000 words of 4 bytes make about 1.6 million, below the limit of 2,097,152, so the page
    // itself opens. The highlighting seen in inTopicSearch() adds 50 characters to each match, so
    // some 10,000 matches are enough to pass the limit.
    const QByteArray big = "<p>" + QByteArray("abc ").repeated(400000) + "</p>";
    write(folder.path("help/StartEN.Html"), big);
    Window w;
    QCOMPARE(w.shown(), QStringLiteral("StartEN.Html"));
    // The number to expect comes from highlightKeyword() itself, so the test does not fix how many
    // of the 400,000 words are counted. The line end is added because the file has none after its
    // last tag.
    const numelio::help::Highlight expected = numelio::help::highlightKeyword(QString::fromLatin1(big + "\r\n"), "ABC");
    QVERIFY(expected.text.size() > numelio::help::PageLimit);
    const QList<SeenModal> seen = w.search("abc", "2");
    QCOMPARE(seen.size(), 1);
    // The matches are reported although the highlighted page is not written.
    QCOMPARE(seen[0].text, QString::number(expected.count) + QStringLiteral(" occurrences were located."));
    QVERIFY(!QFile::exists(folder.path("help/FindType2.Html")));
    QCOMPARE(w.shown(), QStringLiteral("StartEN.Html"));
}

void TForm5Test::searchWithTheKeyboard() {
    // Typing a keyword and pressing Enter searches; the focus comes back to
    // the search box.
    Folder folder;
    Window w;
    w.form->activateWindow();
    auto* box = child<QLineEdit>(w.form.get(), "Edit_Pesquisar");
    box->setFocus();
    QTest::keyClicks(box, "keypad");
    // In place before the key is sent, for the same reason as in Window::search(): the box must be
    // answered while the key press is being handled.
    ModalAnswerer answerer({}, clickButton(QMessageBox::Ok));
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen[0].text, QStringLiteral("It was a localized incident."));
    QCOMPARE(w.titles(), QStringList{"The keypad"});
    // Repeated until it holds or times out, since the focus may come back only after further
    // events. QWidget::focusWidget() names the last child of the window given the focus, even if
    // the window is not the active one.
    QTRY_COMPARE(w.form->focusWidget(), static_cast<QWidget*>(box));
}

void TForm5Test::searchErrors() {
    Folder folder;
    Window w;
    QList<SeenModal> seen = w.search("");
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].text, QStringLiteral("Unable to perform the search, incorrect parameters.\r\n"
                                          "Enter the keyword you want to search in the \"Search:\"."));
    seen = w.search("memory", "3. Elsewhere");
    QCOMPARE(seen[0].text, QStringLiteral("Unable to perform the search, incorrect parameters.\r\n"
                                          "Choose a \"Type of Search:\" valid."));
    // A refused search leaves no trace: the full list, no scratch page and no button to remove a
    // search.
    QCOMPARE(w.titles().size(), 3);
    QVERIFY(!QFile::exists(folder.path("help/FindType2.Html")));
    QVERIFY(!child<QPushButton>(w.form.get(), "Button_Remover")->isVisible());
}

void TForm5Test::unwritableHelpFolder() {
    // A folder in the scratch page's place stops the write even for root.
    Folder folder;
    QVERIFY(QDir(folder.path("help")).mkdir("FindType2.Html"));
    Window w;
    const QList<SeenModal> seen = w.search("memory", "2");
    QCOMPARE(seen.size(), 1);
    // The failed write gives one box, an error in place of the usual report. The page in view
    // stays and the search box works again, so the user can go on.
    QCOMPARE(seen[0].icon, QMessageBox::Critical);
    QVERIFY(seen[0].text.contains("FindType2.Html"));
    QCOMPARE(w.shown(), QStringLiteral("StartEN.Html"));
    QVERIFY(!w.view()->toPlainText().isEmpty());
    QVERIFY(child<QLineEdit>(w.form.get(), "Edit_Pesquisar")->isEnabled());
}

void TForm5Test::scratchPageLinkNotFollowed() {
    // A link planted in the scratch page's place is replaced, not written
    // through: nothing outside the help folder changes.
    Folder folder;
    write(folder.path("outside.txt"), "keep");
    QVERIFY(QFile::link(folder.path("outside.txt"), folder.path("help/FindType2.Html")));
    Window w;
    const QList<SeenModal> seen = w.search("memory", "2");
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].text, QStringLiteral("5 occurrences were located."));
    QCOMPARE(read(folder.path("outside.txt")), QByteArray("keep"));
    // Checked apart from the contents, because read() follows a link and would find the
    // highlighted text either way.
    QVERIFY(!QFileInfo(folder.path("help/FindType2.Html")).isSymLink());
    QVERIFY(read(folder.path("help/FindType2.Html")).contains("<Font Color="));
}

void TForm5Test::badIndexStaysInside() {
    Folder folder;
    // The 20 lines are five topics: a stem that leaves the help folder, a page that does not
    // exist, a good topic, an absolute path and a path with a drive letter. The titles are listed
    // even when the page cannot be opened.
    write(folder.path("help/Topics.INI"),
          "20\r\n"
          "../secret\r\nOutside\r\nFuera\r\nFora\r\n"
          "Missing\r\nMissing\r\nFalta\r\nFalta\r\n"
          "Keys\r\nThe keypad\r\nEl teclado\r\nO teclado\r\n" +
              QDir(folder.path("")).absoluteFilePath("secret").toUtf8() +
              "\r\nAbsolute\r\nAbs\r\nAbs\r\n"
              "C:\\secret\r\nDrive\r\nDrive\r\nDrive\r\n");
    // Both "../secret" and the absolute stem lead to this file once "EN.Html" is added. It exists,
    // so only a refusal keeps it shut. A topic is held to the help folder more strictly than a
    // link, which may open Other.Html in this same place.
    write(folder.path("secretEN.Html"), "<html><body>secret</body></html>");
    Window w;
    QCOMPARE(w.titles().size(), 5);
    QVERIFY(w.view()->currentFile().isEmpty());  // the first topic is refused
    QListWidget* list = w.list();
    // Row 2, the good topic, goes first so that a page is in view; each refused topic after it
    // must leave that page standing.
    for (int row : {2, 0, 1, 3, 4}) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        QCOMPARE(w.shown(), QStringLiteral("KeysEN.Html"));  // nothing else opens
    }
    QVERIFY(!w.view()->toPlainText().contains("secret"));
}

void TForm5Test::hugeAndOddPages() {
    Folder folder;
    write(folder.path("help/KeysEN.Html"), QByteArray(10 * 1024 * 1024, 'a'));
    write(folder.path("help/MemoryEN.Html"), QByteArray());
    QByteArray binary;
    // 7 and 256 have no common factor, so the low byte of i * 7 runs through all 256 values before
    // it repeats, 16 times over in 4096 bytes. The page thus holds every byte value, zero
    // included, and starts with a zero.
    for (int i = 0; i < 4096; ++i) binary += char(i * 7);
    write(folder.path("help/StartEN.Html"), binary);
    Window w;
    QCOMPARE(w.shown(), QStringLiteral("StartEN.Html"));  // shown as it is
    QListWidget* list = w.list();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QCOMPARE(w.shown(), QStringLiteral("StartEN.Html"));  // 10 MB: not opened
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    // An empty file is a page like any other: the view moves to it and shows nothing, whereas the
    // oversized one left the earlier page in place.
    QCOMPARE(w.shown(), QStringLiteral("MemoryEN.Html"));
    QVERIFY(w.view()->toPlainText().isEmpty());
    const QList<SeenModal> seen = w.search("memory", "2");
    QCOMPARE(seen[0].text, QStringLiteral("No occurrence was located."));
}

void TForm5Test::hostilePages_data() {
    QTest::addColumn<QByteArray>("body");
    // Reading /dev/zero has no end and reading /dev/stdin may wait for input, so a view that
    // opened either would hang here and not merely fail a comparison.
    QTest::newRow("device as a style sheet") << QByteArray("<link rel=\"stylesheet\" href=\"/dev/zero\">");
    QTest::newRow("stdin as a style sheet") << QByteArray("<link rel=\"stylesheet\" href=\"/dev/stdin\">");
    QTest::newRow("@import of devices") << QByteArray("<style>@import \"/dev/zero\"; @import url(/dev/stdin);</style>");
    QTest::newRow("style sheet outside help") << QByteArray("<link rel=\"stylesheet\" href=\"/etc/hostname\">");
    QTest::newRow("style sheet inside help") << QByteArray("<link rel=\"stylesheet\" href=\"red.css\">");
    QTest::newRow("@import inside help") << QByteArray("<style>@import \"red.css\";</style>");
    QTest::newRow("device as a picture") << QByteArray("<img src=\"/dev/zero\"><img src=\"/dev/stdin\">");
    // The tags are left unclosed, so each repetition nests one level deeper in the one before. In
    // the row with b and i each repetition adds two levels, hence 50,000 for a depth of 100,000.
    QTest::newRow("tables 1000 deep") << QByteArray("<table><tr><td>").repeated(1000);
    QTest::newRow("tables 3000 deep") << QByteArray("<table><tr><td>").repeated(3000);
    QTest::newRow("divs 100000 deep") << QByteArray("<div>").repeated(100000);
    QTest::newRow("b and i 100000 deep") << QByteArray("<b><i>").repeated(50000);
    QTest::newRow("lists 20000 deep") << QByteArray("<ul><li>").repeated(20000);
}

void TForm5Test::hostilePages() {
    // The page opens at once, shows its text, and nothing outside is read:
    // style sheets are never loaded (a red one inside help included).
    QFETCH(QByteArray, body);
    Folder folder;
    write(folder.path("help/red.css"), "p { color: #ff0000 }");
    // The marker stands before the hostile part, so it must be shown however much of the nesting
    // is kept.
    write(folder.path("help/StartEN.Html"), "<html><body><p>marker</p>" + body + "</body></html>");
    Window w;
    QCOMPARE(w.shown(), QStringLiteral("StartEN.Html"));
    QVERIFY(w.view()->toPlainText().startsWith("marker"));
    QTextCursor c(w.view()->document());
    // Position 2 lies inside "marker", and charFormat() describes the character before the cursor.
    // That text is in a <p>, the element red.css would turn red.
    c.setPosition(2);
    QVERIFY(c.charFormat().foreground().color() != QColor(0xff, 0, 0));
}

void TForm5Test::hostileIndex_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("link to an index outside") << "link";
    QTest::newRow("index above its limit") << "huge";
    QTest::newRow("pipe in its place") << "fifo";
    QTest::newRow("linked help folder") << "folder";
    QTest::newRow("second name of an index outside") << "hard link";
}

void TForm5Test::hostileIndex() {
    // Each counts as a missing index: the error bars, nothing read outside,
    // and no wait on a pipe.
    QFETCH(QString, kind);
    Folder folder;
    const QString index = folder.path("help/Topics.INI");
    // Has to go first: a link or a pipe cannot be made under a name that is taken.
    QFile::remove(index);
    // A complete, valid index outside the working folder. If the window read it by way of one of
    // the links, three titles would appear in the list.
    write(folder.top.filePath("Topics.INI"), IndexText);
    if (kind == "link") QVERIFY(QFile::link(folder.top.filePath("Topics.INI"), index));
    // Begins with the valid index and is then filled up with empty lines, so its size alone is the
    // reason to refuse it.
    if (kind == "huge") write(index, QByteArray(IndexText) + QByteArray(numelio::help::IndexLimit, '\n'));
    // A hard link is an ordinary file under a second name, and isSymLink() does not reveal it;
    // what differs is its link count, 2 here.
    if (kind == "hard link")
        QCOMPARE(::link(QFile::encodeName(folder.top.filePath("Topics.INI")).constData(), QFile::encodeName(index).constData()), 0);
    // Opening a pipe for reading normally waits until something opens it for writing. Nothing does
    // so here, so a plain open would block the test for good.
    if (kind == "fifo") QCOMPARE(::mkfifo(QFile::encodeName(index).constData(), 0600), 0);
    // Here the index is a regular file and the link is one step higher, in the path to it, so a
    // check of the last name alone would not notice it.
    if (kind == "folder") {
        QVERIFY(QDir(folder.path("help")).removeRecursively());
        QDir(folder.top.path()).mkdir("help2");
        write(folder.top.filePath("help2/Topics.INI"), IndexText);
        QVERIFY(QFile::link(folder.top.filePath("help2"), folder.path("help")));
    }
    Window w;
    QVERIFY(child<QPushButton>(w.form.get(), "Button_Erro_Topics")->isVisible());
    QCOMPARE(w.titles(), QStringList{});
}

void TForm5Test::closedSignal() {
    Folder folder;
    Window w;
    QSignalSpy spy(w.form.get(), &TForm5::closed);
    w.form->close();
    QCOMPARE(spy.size(), 1);
    // The form belongs to the unique_ptr in Window. If closing also deleted it, it would be
    // destroyed twice.
    QVERIFY(!w.form->testAttribute(Qt::WA_DeleteOnClose));
}

void TForm5Test::pagesRefusedWithoutTheChild() {
    // The window programs' rule: with no trial child beside the program, the
    // window refuses every page and the view stays empty.
    numelio::widgets::setUntriedPagesAllowed(false);
    Folder folder;
    Window w;
    // Set back before the first check, since a failed QVERIFY leaves the function at once and the
    // other cases need untried pages. The view keeps the rule it was built under, as pageTrialOn()
    // confirms on the next line.
    numelio::widgets::setUntriedPagesAllowed(true);
    QVERIFY(w.view()->pageTrialOn());
    QSignalSpy refused(w.view(), &TSupImagemIpHtml::pageRefused);
    QListWidget* list = w.list();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    // The name changes as soon as the topic is clicked; the refusal is reported by a signal that
    // may come later, so the name is no proof that the page was shown.
    QCOMPARE(w.shown(), QStringLiteral("MemoryEN.Html"));
    // Looks for the refusal by the name of the page, because the one for the first page,
    // StartEN.Html, may still arrive after the spy is set. Counting signals would mistake it for
    // this one.
    const auto memoryRefused = [&refused] {
        for (const QList<QVariant>& signal : refused)
            if (signal.at(0).toString().endsWith(QLatin1String("MemoryEN.Html"))) return true;
        return false;
    };
    while (!memoryRefused()) QVERIFY(refused.wait(20000));
    QVERIFY(w.view()->document()->isEmpty());
}

// Supplies main() with a QApplication and runs the slots of TForm5Test. The moc file is included
// after it because classes with Q_OBJECT are defined in this source file and not in a header.
QTEST_MAIN(TForm5Test)
#include "tform5_test.moc"
