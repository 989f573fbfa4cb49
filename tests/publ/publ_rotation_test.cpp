// The advertisement rotation driven as the main window drives it: activations
// against a scripted HTTP server on 127.0.0.1, the rotation ticks called by the
// test, a fake main window recording what the rotation asked of it, and the
// panel's files in a temporary working folder.
#include <QtTest>

#include <QImage>
#include <QTcpServer>

#include "widgets/html_sanitizer.hpp"
#include "widgets/html_view.hpp"
#include "local_http_server.hpp"
#include "publ/advertisement_rotation.hpp"

using namespace numelio::publ;
using numelio::widgets::TSupImagemIpHtml;
using namespace std::chrono_literals;

// No trial child beside this test program: its pages are shown untried, as
// the view did before the trial (the trial itself: widgets/page_trial_test).
[[maybe_unused]] const bool untriedPages = (numelio::widgets::setUntriedPagesAllowed(true), true);

namespace {

// Stands in for the main window and records in order what the rotation asks of it. The three
// public flags let a test set the state the rotation reads before an activation. setEmApresentacao
// changes its flag without a log entry, so the end of the presentation is checked through
// presenting and not through log.
struct FakeHost : AdvertisingHost {
    bool presenting = true;
    bool pending = false;
    bool downloading = false;
    QStringList log;

    bool emApresentacao() const override { return presenting; }
    void setEmApresentacao(bool value) override { presenting = value; }
    bool idiomaPendente() const override { return pending; }
    void openLanguageWindow() override { log << QStringLiteral("languageWindow"); }
    void advanceSplash(int step) override { log << QStringLiteral("advance %1").arg(step); }
    void closeSplash() override { log << QStringLiteral("closeSplash"); }
    void enablePresentationTimer() override { log << QStringLiteral("presentationTimer"); }
    // The flag serves activate(), which wants it on while an activation runs and off once it has
    // ended. The log entry serves the tests that compare the order of calls; int(value) makes it
    // read "downloading 1" or "downloading 0".
    void setAdvertisementsDownloading(bool value) override {
        downloading = value;
        log << QStringLiteral("downloading %1").arg(int(value));
    }
};

// A 4 x 3 picture of one colour. PNG loses nothing, so the colour of pixel (0, 0) tells a test
// which file a picture came from: by default red for a served one, while init() writes a gray
// placeholder.
QByteArray pngBytes(QColor color = Qt::red) {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Creates the folders on the way, then writes the bytes untranslated, so the \r\n in the index
// files reach the disk as given. QVERIFY returns from this helper only: a failed open marks the
// test as failed, but the calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened gives "<missing>" instead of an empty array, so a comparison tells
// an absent file from an emptied one.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// An address on which nothing listens.
QByteArray refusingBase() {
    // Listening without a port number lets the system pick a free one. The port is read before
    // close(), because a server that no longer listens reports port 0.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return "http://127.0.0.1:" + QByteArray::number(port) + '/';
}

// The path the index is requested under: the name "va01/va01", the code "-br" and ".htm". With the
// code "-ou-en" it is "va01/va01-ou-en.htm". It has no leading slash, since the scripted server
// drops it before looking up the route.
const QByteArray IndexPath = "va01/va01-br.htm";

}  // namespace

// The data tables below carry answers as column values, which Qt Test handles through their meta
// type. The macro has to stand outside any namespace and ahead of the first such use.
Q_DECLARE_METATYPE(LocalHttpServer::Answer)

class PublRotationTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init() before and cleanup() after each test function, and again for each row of
    // its data, so no row sees the files, timers or requests of another.
    void init();
    void cleanup();

    void onlineRotationWithAFailedPage();
    void pagesRefusedWithoutTheChild();
    void splashBar_data();
    void splashBar();
    void indexFaults_data();
    void indexFaults();
    void restartsAreBounded();
    void restartThatGoesOfflineOpensTheLanguageWindow_data();
    void restartThatGoesOfflineOpensTheLanguageWindow();
    void offlineRotationReturnsToTheServer();
    void offlineFilesFoundWhateverTheirCase();
    void noOfflineRotation_data();
    void noOfflineRotation();
    void pageAndPictureFaults();
    void pageGrownPastTheLimitIsNotWritten();
    void replacementList_data();
    void replacementList();
    void everyBufferFileWrittenIsRecordedAndEmptied();
    void activationByteLimit();
    void leftoverBuffersAreEmptiedAtStart();
    void hostileBodies_data();
    void hostileBodies();
    void plantedLinks_data();
    void plantedLinks();
    void hostilePages_data();
    void hostilePages();
    void offlinePagesInsidePublOnly();
    void picturesWithinThePageBudget();
    void placeholderDecodedOncePerPage();
    void aNewActivationCancelsTheRunningOne();
    void stopTimersEndsTheDownloads();
    void linkClicks_data();
    void linkClicks();

private:
    // Runs one activation to its end.
    bool activate(const QByteArray& base, const QString& code = QStringLiteral("-br"));
    // Gives an absolute path, so the test's own file access does not depend on the current folder,
    // while the rotation is given names relative to it.
    QString local(const QString& name) const { return QDir(work_).filePath(name); }
    QStringList shownAfterTicks(int ticks, bool online);

    std::unique_ptr<QTemporaryDir> dir_;
    QString work_;  // the working folder, two levels below dir_
    // The process's current folder before init() changed it; cleanup() puts it back.
    QString oldCurrent_;
    std::unique_ptr<FakeHost> host_;
    std::unique_ptr<TSupImagemIpHtml> panel_;
    std::unique_ptr<LocalHttpServer> server_;
    std::unique_ptr<AdvertisementRotation> ad_;
    // Addresses the rotation passed to its opener. init() installs an opener that only appends
    // here, so a link test starts no browser.
    QList<QUrl> opened_;
};

// Builds a fresh working folder, host, panel, server and rotation. The folder and the placeholder
// come first because the rotation already works on Publ/TMP when it is constructed: it empties
// leftover buffer files there, as leftoverBuffersAreEmptiedAtStart shows.
void PublRotationTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    oldCurrent_ = QDir::currentPath();
    // Two levels down, so that a target such as ..\..\x still lands inside the temporary folder,
    // where replacementList() can look for it: from a/b it would appear next to "a".
    work_ = dir_->filePath(QStringLiteral("a/b"));
    QVERIFY(QDir().mkpath(work_));
    // The names the rotation uses, such as Publ/TMP/Buffer(1).Html, are relative, so the process
    // itself has to stand in the working folder.
    QDir::setCurrent(work_);
    QDir().mkpath(QStringLiteral("Publ/TMP"));
    // The placeholder shown for a picture that cannot be had. Gray is used for no other picture
    // here, so a gray pixel means the placeholder was supplied.
    writeFile(local(QStringLiteral("Publ/TMP/ErroOpenImagePubl.png")), pngBytes(Qt::gray));
    host_ = std::make_unique<FakeHost>();
    panel_ = std::make_unique<TSupImagemIpHtml>();
    panel_->resize(120, 460);
    server_ = std::make_unique<LocalHttpServer>();
    // The rotation gets a reference to the host and a plain pointer to the panel and owns neither.
    // Both must exist before it and outlive it.
    ad_ = std::make_unique<AdvertisementRotation>(*host_, panel_.get());
    opened_.clear();
    ad_->setUrlOpener([this](const QUrl& url) { opened_.append(url); });
}

// The rotation goes first, as it refers to the host and the panel. The current folder is restored
// before the temporary one is deleted, since some systems refuse to remove a folder that a process
// stands in.
void PublRotationTest::cleanup() {
    ad_.reset();
    server_.reset();
    panel_.reset();
    host_.reset();
    QDir::setCurrent(oldCurrent_);
    dir_.reset();
}

// Starts an activation and waits up to 60 seconds for its end. False means that it did not start,
// did not end in time, ended with more than one signal, or left the running state or the host's
// downloading flag set.
bool PublRotationTest::activate(const QByteArray& base, const QString& code) {
    // The spy is set up before the call, so that no signal can come too early to be counted.
    QSignalSpy finished(ad_.get(), &AdvertisementRotation::activationFinished);
    ad_->activate(QString::fromLatin1(base), QStringLiteral("va01/va01"), code);
    // The activation must still be running when activate() returns: its work is done from the
    // event loop, which finished.wait() turns below. One that ended inside the call would count as
    // a failure here.
    if (!ad_->activationRunning() || !host_->downloading) return false;
    return finished.wait(60000) && finished.size() == 1 && !ad_->activationRunning() && !host_->downloading;
}

// Calls the tick handlers directly instead of waiting 10 or 15 seconds for a timer, and notes
// after each tick which file the panel names. An entry repeated means the tick kept the page, and
// an empty one that the panel names no file.
QStringList PublRotationTest::shownAfterTicks(int ticks, bool online) {
    QStringList shown;
    for (int t = 0; t < ticks; ++t) {
        if (online) ad_->HTML_Publ_On_Line_TimerTimer();
        else ad_->HTML_Publ_Off_Line_TimerTimer();
        shown << QDir(work_).relativeFilePath(panel_->currentFile());
    }
    return shown;
}

void PublRotationTest::pagesRefusedWithoutTheChild() {
    // The window programs' rule: with no trial child beside the program, a
    // downloaded page is refused when its tick shows it, and counts as failed.
    ad_.reset();
    // The setting is program-wide and is off only while the rotation is constructed, which is when
    // the panel's trial is switched on. Turning it back at once keeps the other tests, which show
    // pages untried, unaffected; pageTrialOn() below confirms that the panel keeps the trial.
    numelio::widgets::setUntriedPagesAllowed(false);
    ad_ = std::make_unique<AdvertisementRotation>(*host_, panel_.get());
    numelio::widgets::setUntriedPagesAllowed(true);
    QVERIFY(panel_->pageTrialOn());
    LocalHttpServer& s = *server_;
    // The layout of an online index: the number of pages, the address of a replacement list (empty
    // here, so none is requested), then one page address per line.
    s.route(IndexPath, s.ok("2\r\n\r\n" + s.url("p1.html") + "\r\n" + s.url("p2.html") + "\r\n"));
    s.route("p1.html", s.ok("<p>One</p>"));
    s.route("p2.html", s.ok("<p>Two</p>"));
    host_->pending = true;
    QVERIFY(activate(s.base()));
    // The download itself succeeds, so both pages count as good until a tick tries to show one.
    QVERIFY(ad_->PaginaOk(1));
    QVERIFY(ad_->PaginaOk(2));
    QSignalSpy refused(panel_.get(), &TSupImagemIpHtml::pageRefused);
    // The panel names the file as soon as the tick has run. The refusal comes later as a signal,
    // which is why the next line waits for it and only then checks that page 1 has turned bad and
    // page 2 has not.
    QCOMPARE(shownAfterTicks(1, true), QStringList{QStringLiteral("Publ/TMP/Buffer(1).Html")});
    QVERIFY(refused.wait(20000));
    QVERIFY(!ad_->PaginaOk(1));
    QVERIFY(ad_->PaginaOk(2));
    QVERIFY(panel_->document()->isEmpty());
}

void PublRotationTest::onlineRotationWithAFailedPage() {
    LocalHttpServer& s = *server_;
    s.route(IndexPath, s.ok("4\r\n\r\n" + s.url("p1.html") + "\r\n" + s.url("p2.html") + "\r\n" + s.url("p3.html") + "\r\n" +
                            s.url("p4.html") + "\r\n"));
    // a.png has a route below and b.jpg has none, so the server answers 404 for it: one page with
    // a stored picture and a failed one.
    s.route("p1.html", s.ok("<p>One</p>\n<img src=\"" + s.url("a.png") + "\"> <img src=\"" + s.url("b.jpg") + "\">"));
    s.route("p2.html", s.response(404, "Not Found", "no"));
    s.route("p3.html", s.ok("<p>Three</p>"));
    s.route("p4.html", s.ok("<p>Four</p>"));
    s.route("a.png", s.ok(pngBytes()));
    host_->pending = true;

    QVERIFY(activate(s.base()));
    // Four pages give steps of 100 / 4 = 25, and the failed page 2 advances the bar like the
    // others. The language window opens after the splash has closed, and the downloading flag goes
    // off last.
    QCOMPARE(host_->log, (QStringList{"downloading 1", "advance 25", "advance 25", "advance 25", "advance 25", "closeSplash",
                                      "languageWindow", "downloading 0"}));
    QVERIFY(!host_->presenting);
    // Index twice, then each page with its pictures from the page's end.
    QCOMPARE(s.requests(), (QByteArrayList{IndexPath, IndexPath, "p1.html", "b.jpg", "a.png", "p2.html", "p3.html", "p4.html"}));
    // The stored page differs from the one sent: line ends become \r\n, the last line gets one
    // too, and each picture address becomes a backslash path. Numbers start at -2 from the page's
    // end, so b.jpg used up -2 though it failed, and a.png got -1.
    QCOMPARE(readFile(local("Publ/TMP/Buffer(1).Html")),
             QByteArray("<p>One</p>\r\n<img src=\"Publ\\TMP\\Buffer(1)Img(-1).png\"> "
                        "<img src=\"Publ\\TMP\\ErroOpenImagePubl.png\">\r\n"));
    QCOMPARE(readFile(local("Publ/TMP/Buffer(1)Img(-1).png")), pngBytes());
    QVERIFY(!QFile::exists(local("Publ/TMP/Buffer(1)Img(-2).jpg")));
    QVERIFY(!QFile::exists(local("Publ/TMP/Buffer(2).Html")));
    // A picture is recorded ahead of its page, because the page can be written only once its
    // picture names are settled. Neither the failed picture nor the failed page 2 leaves an entry.
    QCOMPARE(ad_->bufferNames(), (QStringList{"Publ/TMP/Buffer(1)Img(-1).png", "Publ/TMP/Buffer(1).Html",
                                              "Publ/TMP/Buffer(3).Html", "Publ/TMP/Buffer(4).Html"}));
    QVERIFY(ad_->onLineTimer()->isActive());
    QCOMPARE(ad_->onLineTimer()->interval(), 15000);
    QVERIFY(!ad_->offLineTimer()->isActive());
    QVERIFY(panel_->currentFile().isEmpty());  // nothing until the first tick

    // Page 2's tick keeps page 1; one empty tick after page 4; then page 1.
    QCOMPARE(shownAfterTicks(7, true),
             (QStringList{"Publ/TMP/Buffer(1).Html", "Publ/TMP/Buffer(1).Html", "Publ/TMP/Buffer(3).Html",
                          "Publ/TMP/Buffer(4).Html", "Publ/TMP/Buffer(4).Html", "Publ/TMP/Buffer(1).Html",
                          "Publ/TMP/Buffer(1).Html"}));

    // The page's picture comes from the buffer file, as the view asks for it.
    ad_->HTML_Publicidade_Abrir(local("Publ/TMP/Buffer(1).Html"));
    // Pages name pictures with backslashes, and the supplier has to find the file under that
    // spelling. Red is the picture the server sent; the name with Buffer(9) matches no file and
    // gets the gray placeholder.
    QCOMPARE(ad_->HTML_Publicidade_NovoGetImage(QStringLiteral("Publ\\TMP\\Buffer(1)Img(-1).png")).pixelColor(0, 0),
             QColor(Qt::red));
    QCOMPARE(ad_->HTML_Publicidade_NovoGetImage(QStringLiteral("Publ\\TMP\\Buffer(9)Img(-2).png")).pixelColor(0, 0),
             QColor(Qt::gray));
    // The view asks through the same supplier.
    const QImage shownPicture = panel_->document()
                                    ->resource(QTextDocument::ImageResource,
                                               QUrl(QStringLiteral("Publ\\TMP\\Buffer(1)Img(-1).png")))
                                    .value<QImage>();
    QCOMPARE(shownPicture.pixelColor(0, 0), QColor(Qt::red));

    // Shutdown empties exactly the recorded files.
    ad_->stopTimers();
    QVERIFY(!ad_->onLineTimer()->isActive());
    ad_->BufferExcluir();
    // Emptied means cut to size 0 with the file left in place;
    // everyBufferFileWrittenIsRecordedAndEmptied() counts the files after the same call.
    for (const QString& name : ad_->bufferNames()) QCOMPARE(QFileInfo(local(name)).size(), 0);
    QVERIFY(QFileInfo(local("Publ/TMP/ErroOpenImagePubl.png")).size() > 0);
}

// Each page advances the bar by 100 / pages in whole numbers, and the last one takes what is left
// so that the sum is 100. For 7 pages that is six times 14 = 84, then 16; for 3 pages 33, 33 and
// 34. Without a splash neither advance nor closeSplash is called.
void PublRotationTest::splashBar_data() {
    QTest::addColumn<int>("pages");
    QTest::addColumn<bool>("presenting");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("3 pages") << 3 << true
                             << QStringList{"downloading 1", "advance 33", "advance 33", "advance 34", "closeSplash", "downloading 0"};
    QTest::newRow("1 page") << 1 << true << QStringList{"downloading 1", "advance 100", "closeSplash", "downloading 0"};
    QTest::newRow("7 pages") << 7 << true
                             << QStringList{"downloading 1", "advance 14", "advance 14", "advance 14", "advance 14", "advance 14",
                                            "advance 14", "advance 16", "closeSplash", "downloading 0"};
    QTest::newRow("no splash") << 3 << false << QStringList{"downloading 1", "downloading 0"};
}

void PublRotationTest::splashBar() {
    QFETCH(int, pages);
    QFETCH(bool, presenting);
    QFETCH(QStringList, log);
    QByteArray index = QByteArray::number(pages) + "\r\n\r\n";
    for (int i = 1; i <= pages; ++i) {
        const QByteArray name = "p" + QByteArray::number(i) + ".html";
        index += server_->url(name) + "\r\n";
        server_->route(name, server_->ok("<p>" + name + "</p>"));
    }
    server_->route(IndexPath, server_->ok(index));
    host_->presenting = presenting;
    QVERIFY(activate(server_->base()));
    QCOMPARE(host_->log, log);
    // The position starts at the first page that came through, here page 1. In
    // pageAndPictureFaults(), where page 1 fails, it starts at 2.
    QCOMPARE(ad_->QtdOnLine(), pages);
    QCOMPARE(ad_->PosOnLine(), 1);
}

// The number of index requests shows where a fault is noticed. A failed answer ends the activation
// at the first request (1), while a bad page count is judged after the second (2). With a refused
// connection the scripted server sees none (0).
void PublRotationTest::indexFaults_data() {
    using S = LocalHttpServer;
    QTest::addColumn<QList<S::Answer>>("answers");
    QTest::addColumn<int>("indexRequests");
    QTest::addColumn<bool>("refused");
    QTest::newRow("connection refused") << QList<S::Answer>{} << 0 << true;
    QTest::newRow("no answer") << QList<S::Answer>{S::silence()} << 1 << false;
    QTest::newRow("connection closed") << QList<S::Answer>{S::close()} << 1 << false;
    QTest::newRow("404") << QList<S::Answer>{S::response(404, "Not Found", "1\r\n")} << 1 << false;
    // Status 200 is not enough: with a reason other than "OK" the index counts as failed, although
    // its body holds a valid count.
    QTest::newRow("200 Fine") << QList<S::Answer>{S::response(200, "Fine", "1\r\n")} << 1 << false;
    // The redirect points to a path that indexFaults() serves with a valid index. Following it
    // would therefore show up as an extra request.
    QTest::newRow("redirect") << QList<S::Answer>{S::response(302, "Found", "", "Location: /va01/other.htm\r\n")} << 1 << false;
    QTest::newRow("0 pages") << QList<S::Answer>{S::ok("0\r\n")} << 2 << false;
    // One more than the largest count accepted: everyBufferFileWrittenIsRecordedAndEmptied() runs
    // with 20 pages.
    QTest::newRow("21 pages") << QList<S::Answer>{S::ok("21\r\n")} << 2 << false;
    QTest::newRow("abc pages") << QList<S::Answer>{S::ok("abc\r\n")} << 2 << false;
    QTest::newRow("empty index") << QList<S::Answer>{S::ok("")} << 2 << false;
    // The first line is a valid count of 1, so it is the size alone that makes this index fail,
    // and at the first request already.
    QTest::newRow("10 MB index") << QList<S::Answer>{S::ok("1\r\n" + QByteArray(10 * 1000 * 1000, 'x'))} << 1 << false;
}

// Every fault has to end the same way: no page requested, nothing written to Publ/TMP, the online
// timer off and the offline rotation started.
void PublRotationTest::indexFaults() {
    QFETCH(QList<LocalHttpServer::Answer>, answers);
    QFETCH(int, indexRequests);
    QFETCH(bool, refused);
    // The first line of LC.INI picks the offline index, here IndexEN.INI. Its two pages are not
    // written, because no tick is run and the test needs only their count.
    writeFile(local("LC.INI"), "EN\r\nUS\r\n");
    writeFile(local("Publ/IndexEN.INI"), "2\r\nPubl\\EN\\1.html\r\nPubl\\EN\\2.html\r\n");
    // Only a silent server waits for the time-out: keep it short there.
    if (!answers.isEmpty() && answers.front().kind == LocalHttpServer::Answer::Silence) ad_->setTransferTimeout(300ms);
    server_->route(IndexPath, answers);
    server_->route("va01/other.htm", server_->ok("1\r\n\r\n" + server_->url("p1.html")));
    server_->route("p1.html", server_->ok("<p>1</p>"));
    QVERIFY(activate(refused ? refusingBase() : server_->base()));
    QCOMPARE(server_->count(IndexPath), indexRequests);
    QCOMPARE(server_->requests().size(), indexRequests);  // no page, no redirect target
    QVERIFY(host_->log.contains("presentationTimer"));
    // When going offline the rotation does not close the splash itself: it has the host start the
    // presentation timer and only ends the presenting state.
    QVERIFY(!host_->log.contains("closeSplash"));
    QVERIFY(!host_->presenting);
    QVERIFY(!ad_->onLineTimer()->isActive());
    QVERIFY(ad_->offLineTimer()->isActive());
    QCOMPARE(ad_->QtdOffLine(), 2);
    QVERIFY(ad_->bufferNames().isEmpty());
    QCOMPARE(QDir(local("Publ/TMP")).entryList(QDir::Files), QStringList{"ErroOpenImagePubl.png"});
}

// An index is requested twice before any page. When the first request succeeds and the second
// fails, the loader starts over, a limited number of times.
void PublRotationTest::restartsAreBounded() {
    LocalHttpServer& s = *server_;
    const auto index = s.ok("1\r\n\r\n" + s.url("p1.html") + "\r\n");
    const auto fail = s.response(500, "Internal Server Error", "");
    s.route("p1.html", s.ok("<p>1</p>"));

    // Answers once, then fails, every time: three restarts, then offline.
    s.route(IndexPath, {index, fail, index, fail, index, fail, index, fail, index});
    QVERIFY(activate(s.base()));
    // One start and three restarts, with two index requests each, make 8. The ninth scripted
    // answer stays unused; a fourth restart would take it and raise the count.
    QCOMPARE(s.count(IndexPath), 8);
    QCOMPARE(s.count("p1.html"), 0);
    QVERIFY(host_->log.contains("presentationTimer"));
    QVERIFY(!ad_->onLineTimer()->isActive());

    // One restart, then the index comes through.
    s.clearRequests();
    host_->log.clear();
    // The first activation ended the presentation. Without setting it again the second would log
    // neither advance nor closeSplash.
    host_->presenting = true;
    s.route(IndexPath, {index, fail, index, index});
    QVERIFY(activate(s.base()));
    QCOMPARE(s.requests(), (QByteArrayList{IndexPath, IndexPath, IndexPath, IndexPath, "p1.html"}));
    QCOMPARE(host_->log, (QStringList{"downloading 1", "advance 100", "closeSplash", "downloading 0"}));
    QVERIFY(ad_->onLineTimer()->isActive());
}

// The index answers, fails at its second request, and the restart finds no
// server: the loader goes offline, and a pending language is asked for at
// once, as on the loader's other offline branches; without a pending
// language, and when the very first request fails, it is not.
void PublRotationTest::restartThatGoesOfflineOpensTheLanguageWindow_data() {
    using S = LocalHttpServer;
    QTest::addColumn<bool>("pending");
    QTest::addColumn<QList<S::Answer>>("answers");
    QTest::addColumn<QStringList>("log");
    // The page address is there to make the index valid. No row gets past the second index
    // request, so it is not contacted.
    const auto index = S::ok("1\r\n\r\n" + QByteArray("http://127.0.0.1:1/p1.html") + "\r\n");
    const auto fail = S::response(500, "Internal Server Error", "");
    // The three answers are the first index request, the failing second one and the failing
    // request of the restart.
    QTest::newRow("restart fails, language pending")
        << true << QList<S::Answer>{index, fail, fail}
        << QStringList{"downloading 1", "presentationTimer", "languageWindow", "downloading 0"};
    QTest::newRow("restart fails, no language pending")
        << false << QList<S::Answer>{index, fail, fail} << QStringList{"downloading 1", "presentationTimer", "downloading 0"};
    QTest::newRow("first request fails, language pending")
        << true << QList<S::Answer>{fail} << QStringList{"downloading 1", "presentationTimer", "downloading 0"};
}

void PublRotationTest::restartThatGoesOfflineOpensTheLanguageWindow() {
    QFETCH(bool, pending);
    QFETCH(QList<LocalHttpServer::Answer>, answers);
    QFETCH(QStringList, log);
    writeFile(local("LC.INI"), "EN\r\nUS\r\n");
    writeFile(local("Publ/IndexEN.INI"), "1\r\nPubl\\EN\\1.html\r\n");
    host_->pending = pending;
    server_->route(IndexPath, answers);
    QVERIFY(activate(server_->base()));
    // The last answer of a route repeats, so a further request would still be answered. Only the
    // exact count shows that the loader stopped after the scripted answers.
    QCOMPARE(server_->count(IndexPath), answers.size());
    QCOMPARE(host_->log, log);
    QVERIFY(!host_->presenting);
    QVERIFY(ad_->offLineTimer()->isActive());
}

// The language file, the offline index and its pages are found whatever the
// letter case of their names and folders.
void PublRotationTest::offlineFilesFoundWhateverTheirCase() {
    // The folder, the language file, the index and the pages now differ in case from the names the
    // rotation and the index use, and PUBL2.HTML differs even in its extension.
    QVERIFY(QDir(work_).rename("Publ", "publ"));
    writeFile(local("lc.ini"), "PT\r\nBR\r\n");
    writeFile(local("publ/indexpt.ini"), "2\r\nPubl\\PT\\Publ1.html\r\nPubl\\PT\\Publ2.html\r\n");
    writeFile(local("publ/pt/publ1.html"), "<p>1</p>");
    writeFile(local("publ/pt/PUBL2.HTML"), "<p>2</p>");
    QVERIFY(activate(refusingBase()));
    QCOMPARE(ad_->QtdOffLine(), 2);
    QVERIFY(ad_->offLineTimer()->isActive());
    // The panel reports the names as they stand on the disk, not as the index spells them.
    QCOMPARE(shownAfterTicks(2, false), (QStringList{"publ/pt/publ1.html", "publ/pt/PUBL2.HTML"}));
}

// Follows one offline round: three ticks show the three pages, and the fourth starts an
// activation. As the server has no index, that ends offline again with the position back at 1.
void PublRotationTest::offlineRotationReturnsToTheServer() {
    writeFile(local("LC.INI"), "PT\r\nBR\r\n");
    // The layout of an offline index: the number of pages, then one path per line, with
    // backslashes and relative to the working folder.
    writeFile(local("Publ/IndexPT.INI"), "3\r\nPubl\\PT\\1.html\r\nPubl\\PT\\2.html\r\nPubl\\PT\\3.html\r\n");
    // Page 1 names a picture on the network: the panel must never fetch it.
    writeFile(local("Publ/PT/1.html"), "<p>1</p><img src=\"" + server_->url("never.png") + "\"><img src=\"Publ\\Img\\r.png\">");
    writeFile(local("Publ/PT/2.html"), "<p>2</p>");
    writeFile(local("Publ/PT/3.html"), "<p>3</p>");
    writeFile(local("Publ/Img/r.png"), pngBytes(Qt::blue));
    // The picture has a working route on purpose: a fetch would succeed and be counted, so a count
    // of 0 means that the panel did not ask.
    server_->route("never.png", server_->ok(pngBytes()));

    QVERIFY(activate(server_->base(), QStringLiteral("-br")));  // the index is a 404
    QCOMPARE(host_->log, (QStringList{"downloading 1", "presentationTimer", "downloading 0"}));
    QVERIFY(ad_->offLineTimer()->isActive());
    QCOMPARE(ad_->offLineTimer()->interval(), 10000);
    QVERIFY(panel_->currentFile().isEmpty());

    QCOMPARE(shownAfterTicks(3, false), (QStringList{"Publ/PT/1.html", "Publ/PT/2.html", "Publ/PT/3.html"}));

    // The page's own picture is read from the working folder.
    ad_->HTML_Publicidade_Abrir(local("Publ/PT/1.html"));
    panel_->show();
    QCoreApplication::processEvents();
    QCOMPARE(ad_->HTML_Publicidade_NovoGetImage(QStringLiteral("Publ\\Img\\r.png")).pixelColor(0, 0), QColor(Qt::blue));
    // Runs the event loop for a moment, so that a request already under way would reach the server
    // before it is counted.
    QTest::qWait(100);
    QCOMPARE(server_->count("never.png"), 0);
    // Opening page 1 by hand above changed what the panel shows but not the rotation's position.
    // Page 3 is put back so that the check after the fourth tick starts from the page the rotation
    // had shown last.
    ad_->HTML_Publicidade_Abrir(local("Publ/PT/3.html"));

    // The fourth tick tries the server again; the last page stays meanwhile.
    server_->clearRequests();
    host_->log.clear();
    QSignalSpy finished(ad_.get(), &AdvertisementRotation::activationFinished);
    ad_->HTML_Publ_Off_Line_TimerTimer();
    QVERIFY(ad_->activationRunning());
    // The timer rests while the activation runs, so no offline tick comes in between. It starts
    // again once the activation has failed.
    QVERIFY(!ad_->offLineTimer()->isActive());
    QVERIFY(finished.wait(20000));
    QCOMPARE(server_->requests(), QByteArrayList{IndexPath});
    QCOMPARE(QDir(work_).relativeFilePath(panel_->currentFile()), QStringLiteral("Publ/PT/3.html"));
    QVERIFY(ad_->offLineTimer()->isActive());
    QCOMPARE(ad_->PosOffLine(), 1);
}

// Each row spoils one condition of the offline rotation. The case of file names does not matter,
// but the language code in LC.INI has to match exactly: "en" and "EN " with a space are both
// turned down. The offline index also has a lower limit than the online one, as 11 pages are too
// many.
void PublRotationTest::noOfflineRotation_data() {
    QTest::addColumn<QByteArray>("lcIni");  // "<none>": no file
    QTest::addColumn<QByteArray>("indexEn");  // "<none>": no file
    QTest::newRow("no LC.INI") << QByteArray("<none>") << QByteArray("1\r\nPubl\\EN\\1.html\r\n");
    QTest::newRow("unknown language") << QByteArray("XX\r\nBR\r\n") << QByteArray("1\r\nPubl\\EN\\1.html\r\n");
    QTest::newRow("language with a space") << QByteArray("EN \r\nUS\r\n") << QByteArray("1\r\nPubl\\EN\\1.html\r\n");
    QTest::newRow("lower case language") << QByteArray("en\r\nUS\r\n") << QByteArray("1\r\nPubl\\EN\\1.html\r\n");
    QTest::newRow("no offline index") << QByteArray("EN\r\nUS\r\n") << QByteArray("<none>");
    QTest::newRow("11 offline pages") << QByteArray("EN\r\nUS\r\n") << QByteArray("11\r\nPubl\\EN\\1.html\r\n");
    QTest::newRow("0 offline pages") << QByteArray("EN\r\nUS\r\n") << QByteArray("0\r\n");
}

void PublRotationTest::noOfflineRotation() {
    QFETCH(QByteArray, lcIni);
    QFETCH(QByteArray, indexEn);
    if (lcIni != "<none>") writeFile(local("LC.INI"), lcIni);
    if (indexEn != "<none>") writeFile(local("Publ/IndexEN.INI"), indexEn);
    // The page itself exists in every row, so what stops the rotation is the language file or the
    // index.
    writeFile(local("Publ/EN/1.html"), "<p>1</p>");
    QVERIFY(activate(refusingBase()));
    QCOMPARE(host_->log, (QStringList{"downloading 1", "presentationTimer", "downloading 0"}));
    QVERIFY(!ad_->offLineTimer()->isActive());
    QVERIFY(!ad_->onLineTimer()->isActive());
    QVERIFY(panel_->currentFile().isEmpty());
}

// Covers the size limits on both sides, pages announced without an address, and picture addresses
// that are requested but not stored.
void PublRotationTest::pageAndPictureFaults() {
    LocalHttpServer& s = *server_;
    // Three pages announced, two listed; page 1 too large; page 2 with pictures
    // of every kind.
    s.route(IndexPath, s.ok("3\r\n\r\n" + s.url("p1.html") + "\r\n" + s.url("p2.html") + "\r\n"));
    // One byte more than the 4 MiB a page may have.
    s.route("p1.html", s.ok(QByteArray(4 * 1024 * 1024 + 1, 'x')));
    s.route("p2.html", s.ok("<img src=\"" + s.url("big.png") + "\"><img src=\"" + s.url("a.PNG") + "\"><img src=\"" +
                            s.url("b.gif") + "\"><img src=\"" + s.url("c") + "\"><img src=\"" + s.url("q.png?v=1") +
                            "\"><img src=\"" + s.url("ok.png") + "\">"));
    // One byte more than the 16 MiB a picture may have; ok.png below has exactly 16 MiB and is
    // kept.
    s.route("big.png", s.ok(QByteArray(16 * 1024 * 1024 + 1, 'p')));
    s.route("a.PNG", s.ok(pngBytes(Qt::green)));
    s.route("b.gif", s.ok("GIF89a"));
    s.route("c", s.ok(pngBytes()));
    s.route("ok.png", s.ok(QByteArray(16 * 1024 * 1024, 'q')));  // exactly at the limit

    QVERIFY(activate(s.base()));
    // Every image address is requested, whatever its extension (the server
    // counts its impressions so); only the picture types are stored.
    QCOMPARE(s.requests(), (QByteArrayList{IndexPath, IndexPath, "p1.html", "p2.html", "ok.png", "q.png?v=1", "c", "b.gif",
                                           "a.PNG", "big.png"}));
    QVERIFY(!ad_->PaginaOk(1));
    QVERIFY(ad_->PaginaOk(2));
    // The index announces three pages but lists two. The third counts as failed, yet it still
    // takes its step of the splash bar, the 34 in the log below.
    QVERIFY(!ad_->PaginaOk(3));
    const QByteArray err = "Publ\\TMP\\ErroOpenImagePubl.png";
    // Only addresses ending in a stored picture type use up a number. From the page's end ok.png
    // gets -2, then q.png?v=1, c and b.gif get none, a.PNG gets -1 with its extension's case kept,
    // and big.png would have been 0.
    QCOMPARE(readFile(local("Publ/TMP/Buffer(2).Html")),
             "<img src=\"" + err + "\"><img src=\"Publ\\TMP\\Buffer(2)Img(-1).PNG\"><img src=\"" + err + "\"><img src=\"" + err +
                 "\"><img src=\"" + err + "\"><img src=\"Publ\\TMP\\Buffer(2)Img(-2).png\">\r\n");
    QCOMPARE(readFile(local("Publ/TMP/Buffer(2)Img(-1).PNG")), pngBytes(Qt::green));
    // The body is the letter q repeated, not a picture. It is stored all the same: the type is
    // taken from the address, and the bytes are not decoded on the way to the disk.
    QCOMPARE(QFileInfo(local("Publ/TMP/Buffer(2)Img(-2).png")).size(), 16 * 1024 * 1024);
    QVERIFY(!QFile::exists(local("Publ/TMP/Buffer(2)Img(0).png")));
    QVERIFY(!QFile::exists(local("Publ/TMP/Buffer(1).Html")));
    QCOMPARE(ad_->PosOnLine(), 2);
    QCOMPARE(host_->log, (QStringList{"downloading 1", "advance 33", "advance 33", "advance 34", "closeSplash", "downloading 0"}));
}

void PublRotationTest::pageGrownPastTheLimitIsNotWritten() {
    // 3 MiB of empty picture addresses: each becomes the placeholder's name,
    // and the page grows past the 4 MiB the panel reads.
    LocalHttpServer& s = *server_;
    s.route(IndexPath, s.ok("2\r\n\r\n" + s.url("p1.html") + "\r\n" + s.url("p2.html") + "\r\n"));
    // Each tag is 12 bytes, so there are 262144 of them. With the 30 characters of the
    // placeholder's path in each, the page would grow to 262144 x 42 bytes, about 10.5 MiB, though
    // the 3 MiB download was within the limit.
    s.route("p1.html", s.ok(QByteArray("<img src=\"\">").repeated(3 * 1024 * 1024 / 12)));
    s.route("p2.html", s.ok("<p>2</p>"));
    QVERIFY(activate(s.base()));
    QVERIFY(!ad_->PaginaOk(1));
    QVERIFY(ad_->PaginaOk(2));
    QVERIFY(!QFile::exists(local("Publ/TMP/Buffer(1).Html")));
    QVERIFY(!ad_->bufferNames().contains("Publ/TMP/Buffer(1).Html"));
}

// The layout of a replacement list: the number of lines that follow, then pairs of a source
// address and a target path. The count covers both lines of a pair, so 14 means seven files.
void PublRotationTest::replacementList_data() {
    QTest::addColumn<QByteArray>("list");  // "@" stands for the server's address
    QTest::addColumn<QByteArrayList>("requested");
    QTest::addColumn<QStringList>("written");  // files below the working folder now holding "new"
    // The process number in the name keeps two runs of the test at the same time apart.
    const QString outside = QDir::tempPath() + QStringLiteral("/numelio-publ-outside-%1").arg(QCoreApplication::applicationPid());
    // Targets that leave Publ (r1 to r4) are dropped before their download, so they do not appear
    // among the requests. r7 is requested, but its folder does not exist and is not created, so
    // nothing is written. r5 replaces a file and r6 adds one.
    QTest::newRow("safe and unsafe targets")
        << QByteArray("14\r\n@r1\r\n..\\..\\x\r\n@r2\r\n" + outside.toLocal8Bit() +
                      "\r\n@r3\r\nC:\\x\r\n@r4\r\nPubl\\..\\x\r\n@r5\r\nPubl\\IndexEN.INI\r\n@r6\r\nPubl\\EN\\new.html\r\n"
                      "@r7\r\nPubl\\Nowhere\\x.html\r\n")
        << QByteArrayList{"list.txt", "r5", "r6", "r7"} << QStringList{"Publ/IndexEN.INI", "Publ/EN/new.html"};
    // A count of 3 cannot be made of pairs, and the whole list is dropped, including its complete
    // first pair.
    QTest::newRow("odd count") << QByteArray("3\r\n@r1\r\nPubl\\a.html\r\n@r2\r\n") << QByteArrayList{"list.txt"} << QStringList{};
    QTest::newRow("count 0") << QByteArray("0\r\n@r1\r\nPubl\\a.html\r\n") << QByteArrayList{"list.txt"} << QStringList{};
    QTest::newRow("failed download") << QByteArray("2\r\n@gone\r\nPubl\\a.html\r\n") << QByteArrayList{"list.txt", "gone"}
                                     << QStringList{};
    // The count decides, not the length: after two lines the list ends, and r2 is not requested.
    QTest::newRow("list longer than its count") << QByteArray("2\r\n@r1\r\nPubl\\a.html\r\n@r2\r\nPubl\\b.html\r\n")
                                                << QByteArrayList{"list.txt", "r1"} << QStringList{"Publ/a.html"};
}

void PublRotationTest::replacementList() {
    QFETCH(QByteArray, list);
    QFETCH(QByteArrayList, requested);
    QFETCH(QStringList, written);
    LocalHttpServer& s = *server_;
    writeFile(local("LC.INI"), "EN\r\nUS\r\n");
    writeFile(local("Publ/IndexEN.INI"), "1\r\nPubl\\EN\\1.html\r\n");
    writeFile(local("Publ/EN/1.html"), "<p>1</p>");
    const QStringList before = QDir(work_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // An index of 0 pages: no page, the list all the same, then offline.
    s.route(IndexPath, s.ok("0\r\n" + s.url("list.txt") + "\r\n"));
    s.route("list.txt", s.ok(list.replace("@", s.base())));
    // All seven sources can be downloaded, so a missing file is due to its target and not to a
    // 404.
    for (const char* r : {"r1", "r2", "r3", "r4", "r5", "r6", "r7"}) s.route(r, s.ok("new"));
    QVERIFY(activate(s.base()));
    // The first two requests are the index, asked for twice.
    QCOMPARE(s.requests().mid(2), requested);
    for (const QString& name : written) QCOMPARE(readFile(local(name)), QByteArray("new"));
    // The targets C:\x and Publ\..\x would show up as a new entry in the working folder; the two
    // checks on dir_ below do the same for ..\..\x.
    QCOMPARE(QDir(work_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QVERIFY(!QFile::exists(QDir::tempPath() + QStringLiteral("/numelio-publ-outside-%1").arg(QCoreApplication::applicationPid())));
    QCOMPARE(QDir(dir_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"a"});
    QCOMPARE(QDir(dir_->filePath("a")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"b"});
    QVERIFY(!QFile::exists(local("Publ/Nowhere")));
    // The offline rotation follows, with the index as the list left it ("new"
    // is no page count).
    const bool indexReplaced = written.contains("Publ/IndexEN.INI");
    QCOMPARE(ad_->offLineTimer()->isActive(), !indexReplaced);
    QCOMPARE(ad_->QtdOffLine(), indexReplaced ? 0 : 1);
}

// Uses the largest number of pages and more pictures than a page may have, so that the record of
// buffer files is checked at full size.
void PublRotationTest::everyBufferFileWrittenIsRecordedAndEmptied() {
    LocalHttpServer& s = *server_;
    QByteArray index = "20\r\n\r\n";
    QByteArray page;
    for (int k = 0; k < 60; ++k) page += "<img src=\"" + s.url("i.png") + "\">";
    for (int i = 1; i <= 20; ++i) {
        const QByteArray name = "p" + QByteArray::number(i) + ".html";
        index += s.url(name) + "\r\n";
        s.route(name, s.ok(page));
    }
    s.route(IndexPath, s.ok(index));
    s.route("i.png", s.ok(pngBytes()));
    // Two activations write the same names: each is recorded once.
    for (int run = 0; run < 2; ++run) {
        s.clearRequests();
        QVERIFY(activate(s.base()));
        // 48 pictures a page are requested, the rest take the placeholder.
        QCOMPARE(s.count("i.png"), 20 * AdvertisementRotation::MaxPicturesPerPage);
        // For each page 48 pictures and the page itself: 20 x 49 = 980 names. The second run
        // writes the same files again and must not add to that.
        QCOMPARE(ad_->bufferNames().size(), 20 * (AdvertisementRotation::MaxPicturesPerPage + 1));
    }
    // The 48 pictures are numbered from -2, so the last one is 45. The other 12 of the 60 show the
    // placeholder.
    QVERIFY(readFile(local("Publ/TMP/Buffer(20).Html")).contains("Img(45).png"));
    QVERIFY(readFile(local("Publ/TMP/Buffer(20).Html")).contains("ErroOpenImagePubl.png"));
    ad_->BufferExcluir();
    const QStringList files = QDir(local("Publ/TMP")).entryList({"Buffer*"}, QDir::Files);
    QCOMPARE(files.size(), 20 * (AdvertisementRotation::MaxPicturesPerPage + 1));
    for (const QString& f : files) {
        QVERIFY2(ad_->bufferNames().contains("Publ/TMP/" + f), qPrintable(f));
        QCOMPARE(QFileInfo(local("Publ/TMP/" + f)).size(), 0);
    }
}

// The limit covers the bytes of one whole activation, across its pages and pictures, and not a
// single download.
void PublRotationTest::activationByteLimit() {
    LocalHttpServer& s = *server_;
    ad_->setActivationByteLimit(1024 * 1024);
    // Three of these make 921600 bytes, still below the limit of 1048576. The fourth brings the
    // sum to 1228800 and passes it.
    const QByteArray big(300 * 1024, 'p');
    QByteArray page;
    for (int k = 0; k < 10; ++k) page += "<img src=\"" + s.url("b" + QByteArray::number(k) + ".png") + "\">";
    s.route(IndexPath, s.ok("2\r\n" + s.url("list.txt") + "\r\n" + s.url("p1.html") + "\r\n" + s.url("p2.html") + "\r\n"));
    s.route("p1.html", s.ok(page));
    s.route("p2.html", s.ok("<p>2</p>"));
    s.route("list.txt", s.ok("2\r\n" + s.url("r1") + "\r\nPubl\\a.html\r\n"));
    for (int k = 0; k < 10; ++k) s.route("b" + QByteArray::number(k) + ".png", s.ok(big));
    QVERIFY(activate(s.base()));
    // Four pictures pass the megabyte; nothing is requested after that.
    QCOMPARE(s.requests(), (QByteArrayList{IndexPath, IndexPath, "p1.html", "b9.png", "b8.png", "b7.png", "b6.png", "list.txt"}));
    // Page 1 stays good although six of its ten pictures were not requested. Page 2 was not
    // requested and counts as failed, and the file named in the replacement list is not fetched
    // either.
    QVERIFY(ad_->PaginaOk(1));
    QVERIFY(!ad_->PaginaOk(2));
    QVERIFY(!QFile::exists(local("Publ/a.html")));
}

void PublRotationTest::leftoverBuffersAreEmptiedAtStart() {
    // A killed run left its buffer files full; the next one empties them and
    // nothing else.
    ad_.reset();
    // The files are written while no rotation exists, because the emptying is done when one is
    // constructed.
    writeFile(local("Publ/TMP/Buffer(3).Html"), "<p>old</p>");
    writeFile(local("Publ/TMP/Buffer(3)Img(-2).png"), pngBytes());
    // Lower case letters, a number with two digits and a picture number above 0 still make a
    // buffer file's name.
    writeFile(local("Publ/TMP/buffer(12)img(7).JPG"), "x");
    writeFile(local("Publ/TMP/Notes.txt"), "keep");
    writeFile(dir_->filePath("outside.txt"), "keep");
    // The name is that of a buffer file, but it leads outside. Emptying it through the link would
    // empty outside.txt, which has to keep its text.
    QVERIFY(QFile::link(dir_->filePath("outside.txt"), local("Publ/TMP/Buffer(4).Html")));
    ad_ = std::make_unique<AdvertisementRotation>(*host_, panel_.get());
    for (const char* name : {"Publ/TMP/Buffer(3).Html", "Publ/TMP/Buffer(3)Img(-2).png", "Publ/TMP/buffer(12)img(7).JPG"})
        QCOMPARE(QFileInfo(local(name)).size(), 0);
    QCOMPARE(readFile(local("Publ/TMP/Notes.txt")), QByteArray("keep"));
    QCOMPARE(readFile(dir_->filePath("outside.txt")), QByteArray("keep"));
    QVERIFY(QFileInfo(local("Publ/TMP/ErroOpenImagePubl.png")).size() > 0);
}

// Each row is an answer that does not end, or whose chunk size makes no sense. hostileBodies()
// serves it once as a page and once as a picture.
void PublRotationTest::hostileBodies_data() {
    using S = LocalHttpServer;
    QTest::addColumn<S::Answer>("answer");
    const QByteArray head = S::chunkedHead();
    // The size line is hexadecimal: 4000 there is the 0x4000 = 16384 bytes that follow. The chunks
    // are well formed, and only their total is without end.
    QTest::newRow("endless chunks") << S::stream(head, "4000\r\n" + QByteArray(0x4000, 'a') + "\r\n");
    QTest::newRow("chunk extension that never ends") << S::stream(head + "5;", QByteArray(64 * 1024, 'x'));
    // Each chunk brings one byte of body after a 1 MiB extension, so a limit that counted the body
    // alone would take far too long to be reached.
    QTest::newRow("chunks with 1 MiB extensions for ever") << S::stream(head, "1;" + QByteArray(1024 * 1024, 'x') + "\r\na\r\n");
    // One byte every 20 ms is about 50 a second. The 4 MiB of a page would take some 23 hours, and
    // the pauses stay far below the 1500 ms time-out, so neither size nor silence could end this
    // within the 60 seconds activate() waits.
    QTest::newRow("chunks trickled for ever") << S::stream(head, "1\r\na\r\n", 20);
    // This is the largest unsigned 64-bit number, and -1 if the same bits are read as signed. It
    // must not pass a size check by wrapping round.
    QTest::newRow("chunk size ffffffffffffffff") << S::raw(head + "ffffffffffffffff\r\nabc\r\n0\r\n\r\n");
    QTest::newRow("chunk size -1") << S::raw(head + "-1\r\n\r\n");
    QTest::newRow("chunk size not hex") << S::raw(head + "zz\r\nabc\r\n0\r\n\r\n");
    QTest::newRow("length above the limit, endless") << S::stream("HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\n",
                                                                  QByteArray(64 * 1024, 'b'));
    QTest::newRow("endless body without length") << S::stream("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n",
                                                              QByteArray(64 * 1024, 'c'));
    // The empty line that ends the headers does not come, so no body ever starts and a limit on
    // the body has nothing to count.
    QTest::newRow("endless headers") << S::stream("HTTP/1.1 200 OK\r\n", "X-Numelio: aaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n");
}

void PublRotationTest::hostileBodies() {
    QFETCH(LocalHttpServer::Answer, answer);
    LocalHttpServer& s = *server_;
    // Short enough that the rows which end by time-out, for the page and again for the picture,
    // fit well within the wait in activate().
    ad_->setTransferTimeout(1500ms);
    s.route(IndexPath, s.ok("3\r\n\r\n" + s.url("p1.html") + "\r\n" + s.url("p2.html") + "\r\n" + s.url("p3.html") + "\r\n"));
    // The hostile answer as a page and as a picture; the pages after it
    // still come through.
    s.route("p1.html", answer);
    s.route("p2.html", s.ok("<img src=\"" + s.url("bad.png") + "\"><p>2</p>"));
    s.route("bad.png", answer);
    s.route("p3.html", s.ok("<p>3</p>"));
    // An endless answer would hold the activation for ever: that it ends at
    // all shows the limits held.
    QVERIFY(activate(s.base()));
    QVERIFY(!ad_->PaginaOk(1));
    QVERIFY(ad_->PaginaOk(2));
    QVERIFY(ad_->PaginaOk(3));
    QVERIFY(readFile(local("Publ/TMP/Buffer(2).Html")).contains("ErroOpenImagePubl.png"));
    // The picture is the first one from the page's end, so this is the name it would have been
    // stored under.
    QVERIFY(!QFile::exists(local("Publ/TMP/Buffer(2)Img(-2).png")));
    // The aborted transfers really stopped: the server sees them closed.
    QTRY_COMPARE_WITH_TIMEOUT(s.openStreams(), 0, 5000);
}

// Each row puts a symbolic link where the rotation is about to write: a buffer page, a picture, a
// replacement target or one of their folders. The picture's link has -2 in its name because the
// page has one picture, and numbering starts there.
void PublRotationTest::plantedLinks_data() {
    QTest::addColumn<QString>("link");    // below the working folder
    QTest::addColumn<bool>("folder");     // the link points at the outside folder, else at the outside file
    QTest::newRow("buffer page") << "Publ/TMP/Buffer(1).Html" << false;
    QTest::newRow("buffer picture") << "Publ/TMP/Buffer(1)Img(-2).png" << false;
    QTest::newRow("replacement target") << "Publ/EN/1.html" << false;
    QTest::newRow("buffer folder") << "Publ/TMP" << true;
    QTest::newRow("folder of a replacement target") << "Publ/EN" << true;
}

void PublRotationTest::plantedLinks() {
    QFETCH(QString, link);
    QFETCH(bool, folder);
    LocalHttpServer& s = *server_;
    const QString outsideFolder = dir_->filePath("outside");
    const QString outsideFile = dir_->filePath("outside/file.txt");
    QVERIFY(QDir().mkpath(outsideFolder));
    writeFile(outsideFile, "keep");
    // The folder made by init() has to go before a link can take its name, and the placeholder is
    // then read through the link.
    if (link == "Publ/TMP") {
        // The placeholder lives there too: keep a copy outside, as the link finds it.
        writeFile(outsideFolder + "/ErroOpenImagePubl.png", pngBytes(Qt::gray));
        QVERIFY(QDir(local("Publ/TMP")).removeRecursively());
    }
    QDir().mkpath(QFileInfo(local(link)).absolutePath());
    QVERIFY(QFile::link(folder ? outsideFolder : outsideFile, local(link)));
    // Taken after the placeholder's copy was put there, so that the later comparison shows only
    // what the activation and the shutdown changed.
    const QStringList outsideBefore = QDir(outsideFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    s.route(IndexPath, s.ok("1\r\n" + s.url("list.txt") + "\r\n" + s.url("p1.html") + "\r\n"));
    s.route("p1.html", s.ok("<img src=\"" + s.url("a.png") + "\"><p>1</p>"));
    s.route("a.png", s.ok(pngBytes()));
    s.route("list.txt", s.ok("2\r\n" + s.url("r1") + "\r\nPubl\\EN\\1.html\r\n"));
    s.route("r1", s.ok("new"));
    QVERIFY(activate(s.base()));
    ad_->stopTimers();
    ad_->BufferExcluir();
    // Nothing outside changed, nothing was created there, the link is still
    // a link, and the shutdown emptied nothing through it.
    QCOMPARE(readFile(outsideFile), QByteArray("keep"));
    QCOMPARE(QDir(outsideFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), outsideBefore);
    // The link must not have been replaced by a plain file either.
    QVERIFY(QFileInfo(local(link)).isSymLink());
    // And the page shown never comes from outside.
    ad_->HTML_Publicidade_Abrir(local("Publ/TMP/Buffer(1).Html"));
    QVERIFY(!panel_->toPlainText().contains("keep"));
}

// Reading /dev/zero would not end, and reading /dev/stdin could wait for ever, so a page that got
// the view to open one would hang the test. The word "marker" shows that the page's own text
// survives the clean-up.
void PublRotationTest::hostilePages_data() {
    QTest::addColumn<QByteArray>("page");
    QTest::newRow("device as a style sheet") << QByteArray("<link rel=\"stylesheet\" href=\"/dev/zero\"><p>marker</p>");
    QTest::newRow("stdin as a style sheet") << QByteArray("<link rel=\"stylesheet\" href=\"/dev/stdin\"><p>marker</p>");
    QTest::newRow("@import of a device") << QByteArray("<style>@import \"/dev/zero\"; @import url(/dev/stdin);</style><p>marker</p>");
    QTest::newRow("style sheet outside") << QByteArray("<link rel=\"stylesheet\" href=\"../../../outside.css\"><p>marker</p>");
    QTest::newRow("device as a picture") << QByteArray("<img src=\"/dev/zero\"><img src=\"file:///dev/stdin\"><p>marker</p>");
    QTest::newRow("device as a background") << QByteArray("<body background=\"/dev/zero\"><p style=\"background-image: url(/dev/stdin)\">marker</p>");
    // In the table rows the word stands ahead of the nesting, so finding it does not depend on how
    // many of the levels are kept.
    QTest::newRow("tables 24 deep") << QByteArray("marker") + QByteArray("<table><tr><td>").repeated(24) + "x";
    QTest::newRow("tables 300 deep") << QByteArray("marker") + QByteArray("<table><tr><td>").repeated(300) + "x";
    QTest::newRow("tables 3000 deep") << QByteArray("marker") + QByteArray("<table><tr><td>").repeated(3000) + "x";
    QTest::newRow("divs 100000 deep") << QByteArray("<p>marker</p>") + QByteArray("<div>").repeated(100000) + "x";
    QTest::newRow("lists 20000 deep") << QByteArray("<p>marker</p>") + QByteArray("<ul><li>").repeated(20000) + "x";
    // The function is called on the spot and builds 4000 different names, so that the pictures
    // cannot pass as one repeated.
    QTest::newRow("4000 pictures") << QByteArray("<p>marker</p>") + [] {
        QByteArray p;
        for (int k = 0; k < 4000; ++k) p += "<img src=\"Publ\\Img\\" + QByteArray::number(k) + ".png\">";
        return p;
    }();
    QTest::newRow("script and frames") << QByteArray("<script>document.write('x')</script><iframe src=\"/etc/passwd\"></iframe><p>marker</p>");
}

void PublRotationTest::hostilePages() {
    QFETCH(QByteArray, page);
    writeFile(dir_->filePath("outside.css"), "p { color: red }");
    writeFile(local("Publ/EN/hostile.html"), page);
    panel_->show();
    ad_->HTML_Publicidade_Abrir(local("Publ/EN/hostile.html"));
    // The page is accepted and named as the current file: its forbidden parts are taken out, and
    // the page as a whole is not turned down.
    QCOMPARE(QDir(work_).relativeFilePath(panel_->currentFile()), QStringLiteral("Publ/EN/hostile.html"));
    QCoreApplication::processEvents();
    QVERIFY(panel_->toPlainText().contains("marker"));
    // What the view holds stays within the sanitiser's limits.
    const numelio::widgets::HtmlShape shape = numelio::widgets::measureHtml(
        numelio::widgets::sanitizeHtml(QString::fromLatin1(page)));
    // The default limits. The shape is measured on a separate pass of the sanitiser over the same
    // page, not on the panel's document.
    const numelio::widgets::SanitizerLimits limits;
    QVERIFY(shape.tableDepth <= limits.maxTableDepth);
    QVERIFY(shape.elements <= limits.maxElements);
    QVERIFY(shape.pictures <= limits.maxPictures);
    QVERIFY(!shape.forbidden);
}

void PublRotationTest::offlinePagesInsidePublOnly() {
    // An offline index (which a replacement list may rewrite) shows pages
    // inside Publ only: never another file of the working folder, one
    // outside it, or one reached through a link.
    writeFile(local("LC.INI"), "EN\r\nUS\r\n");
    writeFile(local("CONFIG.INI"), "<p>config</p>");
    writeFile(dir_->filePath("outside.html"), "<p>outside</p>");
    writeFile(local("Publ/EN/ok.html"), "<p>ok</p>");
    QVERIFY(QFile::link(dir_->filePath("outside.html"), local("Publ/EN/link.html")));
    // In order: a file of the working folder, the same file by way of Publ, a relative path
    // outside, an absolute path outside, a link inside Publ that leads outside, and one proper
    // page.
    writeFile(local("Publ/IndexEN.INI"),
              "6\r\nCONFIG.INI\r\nPubl\\..\\CONFIG.INI\r\n..\\..\\outside.html\r\n" +
                  QFile::encodeName(dir_->filePath("outside.html")) + "\r\nPubl\\EN\\link.html\r\nPubl\\EN\\ok.html\r\n");
    QVERIFY(activate(refusingBase()));
    // The index is taken as a whole, and each page is judged when its tick comes. The first five
    // ticks therefore leave the panel empty, and the sixth shows ok.html.
    QCOMPARE(ad_->QtdOffLine(), 6);
    QCOMPARE(shownAfterTicks(6, false), (QStringList{"", "", "", "", "", "Publ/EN/ok.html"}));
    QCOMPARE(panel_->toPlainText(), QStringLiteral("ok"));
}

void PublRotationTest::picturesWithinThePageBudget() {
    // Two pictures of 1500 x 1500: the second would pass the page's pixels,
    // and gets the placeholder instead of being decoded.
    QImage big(1500, 1500, QImage::Format_RGB32);
    big.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    big.save(&buffer, "PNG");
    writeFile(local("Publ/Img/a.png"), bytes);
    writeFile(local("Publ/Img/b.png"), bytes);
    writeFile(local("Publ/EN/two.html"), "<img src=\"Publ\\Img\\a.png\"><img src=\"Publ\\Img\\b.png\">");
    ad_->HTML_Publicidade_Abrir(local("Publ/EN/two.html"));
    // Asks the document for a picture by the name in the page, the same way the view does when it
    // draws.
    auto picture = [this](const char* name) {
        return panel_->document()->resource(QTextDocument::ImageResource, QUrl(QString::fromLatin1(name))).value<QImage>();
    };
    QCOMPARE(picture("Publ\\Img\\a.png").size(), QSize(1500, 1500));
    QCOMPARE(picture("Publ\\Img\\b.png").pixelColor(0, 0), QColor(Qt::gray));
}

void PublRotationTest::placeholderDecodedOncePerPage() {
    // 64 missing pictures share one decoded placeholder; the next page reads
    // the placeholder afresh (a replacement list may have changed it).
    QByteArray page;
    for (int k = 0; k < 64; ++k) page += "<img src=\"Publ\\Img\\missing" + QByteArray::number(k) + ".png\">";
    writeFile(local("Publ/EN/missing.html"), page);
    ad_->HTML_Publicidade_Abrir(local("Publ/EN/missing.html"));
    auto picture = [this](int k) {
        return panel_->document()
            ->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("Publ\\Img\\missing%1.png").arg(k)))
            .value<QImage>();
    };
    const QImage first = picture(0);
    QCOMPARE(first.pixelColor(0, 0), QColor(Qt::gray));
    // Copies of a QImage that share their data have the same cacheKey(), while a second decoding
    // would give a new one. Equal keys therefore show that the file was decoded once for all 64.
    for (int k = 1; k < 64; ++k) QCOMPARE(picture(k).cacheKey(), first.cacheKey());
    writeFile(local("Publ/TMP/ErroOpenImagePubl.png"), pngBytes(Qt::blue));
    // The file on the disk is blue by now, but the page is still the same one, so a further
    // missing picture gets the gray placeholder already decoded. Opening a page again is what
    // drops it.
    QCOMPARE(ad_->HTML_Publicidade_NovoGetImage(QStringLiteral("Publ\\Img\\other.png")).cacheKey(), first.cacheKey());
    ad_->HTML_Publicidade_Abrir(local("Publ/EN/missing.html"));
    QCOMPARE(picture(0).pixelColor(0, 0), QColor(Qt::blue));
}

void PublRotationTest::aNewActivationCancelsTheRunningOne() {
    LocalHttpServer& s = *server_;
    // Longer than any wait in this test, so the silent first activation can end only by being
    // cancelled and not by its time-out.
    ad_->setTransferTimeout(60s);
    s.route("va01/va01-ou-en.htm", s.silence());
    s.route(IndexPath, s.ok("1\r\n\r\n" + s.url("p1.html") + "\r\n"));
    s.route("p1.html", s.ok("<p>1</p>"));
    QSignalSpy finished(ad_.get(), &AdvertisementRotation::activationFinished);
    ad_->activate(QString::fromLatin1(s.base()), QStringLiteral("va01/va01"), QStringLiteral("-ou-en"));
    // The second activation starts only when the server has seen the first one's request, so that
    // there really is a transfer to cancel.
    QTRY_VERIFY(s.count("va01/va01-ou-en.htm") == 1);
    ad_->activate(QString::fromLatin1(s.base()), QStringLiteral("va01/va01"), QStringLiteral("-br"));
    QVERIFY(finished.wait(20000));
    // Leaves time for a late signal from the cancelled activation, which would make the count 2.
    QTest::qWait(200);
    QCOMPARE(finished.size(), 1);
    // The host sees both activations as one stretch of downloading: the cancelled one logs neither
    // a "downloading 0" nor a turn to the offline rotation.
    QCOMPARE(host_->log, (QStringList{"downloading 1", "advance 100", "closeSplash", "downloading 0"}));
    QVERIFY(ad_->onLineTimer()->isActive());
    QVERIFY(!ad_->offLineTimer()->isActive());
}

void PublRotationTest::stopTimersEndsTheDownloads() {
    ad_->setTransferTimeout(60s);
    server_->route(IndexPath, server_->silence());
    QSignalSpy finished(ad_.get(), &AdvertisementRotation::activationFinished);
    // Called directly and not through the helper, which waits for the finished signal that must
    // not come here.
    ad_->activate(QString::fromLatin1(server_->base()), QStringLiteral("va01/va01"), QStringLiteral("-br"));
    QTRY_VERIFY(server_->count(IndexPath) == 1);
    ad_->stopTimers();
    QVERIFY(!ad_->activationRunning());
    // Stopping is not a failure: the host's flag is taken back at once, but there is no
    // presentation timer and no offline rotation.
    QCOMPARE(host_->log, (QStringList{"downloading 1", "downloading 0"}));
    QTest::qWait(200);
    QCOMPARE(finished.size(), 0);
    QVERIFY(!ad_->onLineTimer()->isActive());
    QVERIFY(!ad_->offLineTimer()->isActive());
}

// Only the http and https rows are opened. The others name local files or programs, a relative
// page, a script or a mail address, and a click on them does nothing.
void PublRotationTest::linkClicks_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opened");
    QTest::newRow("http") << QStringLiteral("http://numelio.example/batch") << true;
    QTest::newRow("https") << QStringLiteral("https://numelio.example/") << true;
    QTest::newRow("local file") << QStringLiteral("file:///etc/passwd") << false;
    QTest::newRow("windows path") << QStringLiteral("C:\\Windows\\System32\\calc.exe") << false;
    QTest::newRow("relative page") << QStringLiteral("Publ\\EN\\2.html") << false;
    QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << false;
    QTest::newRow("mailto") << QStringLiteral("mailto:someone@numelio.example") << false;
}

void PublRotationTest::linkClicks() {
    QFETCH(QString, address);
    QFETCH(bool, opened);
    // Emits the panel's signal as a click would, without needing a page or a mouse. The rotation's
    // handler has run by the time emit returns, so the list can be compared at once.
    emit panel_->anchorClicked(QUrl(address));
    QCOMPARE(opened_, opened ? QList<QUrl>{QUrl(address)} : QList<QUrl>{});
}

// Supplies a main() with the application object that the panel, a widget, needs. The .moc file is
// included below because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_MAIN(PublRotationTest)
#include "publ_rotation_test.moc"
