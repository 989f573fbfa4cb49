// The rotation's rules without a window or a network: the image rewriting of a
// downloaded page, the readers of the indexes and the replacement list, the
// check of replacement targets, the buffer list and the HTTP success test.
#include <QtTest>

#include <QSslSocket>

#include "platform/http_get.hpp"
#include "publ/rules.hpp"

using namespace numelio::publ;

// Qt Test runs the private slots in the order they are declared and calls each slot once per row
// built by its `_data` partner. A QFETCH must name a column exactly as addColumn did and with the
// same type, or the run aborts. Since the class has Q_OBJECT and lives in a .cpp file, the
// generated .moc has to be included after it at the bottom.
class PublRulesTest : public QObject {
    Q_OBJECT
private slots:
    void rewriting_data();
    void rewriting();
    void rewritingLongPagesEnds_data();
    void rewritingLongPagesEnds();
    void imageExtensions_data();
    void imageExtensions();
    void pageCounts_data();
    void pageCounts();
    void replacementLists_data();
    void replacementLists();
    void replacementTargets_data();
    void replacementTargets();
    void bufferListKeepsTheFirstThousand();
    void httpSuccess_data();
    void httpSuccess();
    void webAddresses_data();
    void webAddresses();
    void httpsThroughOpenSsl();
};

// Stores every address listed in `available` and records what was asked.
struct FakeStore {
    // Addresses whose download succeeds. One that is missing here still gets recorded in `asked`
    // but returns false, which stands for a failed download.
    QSet<QByteArray> available;
    QList<QByteArray> asked;  // "address -> local name", in order
    // Records the request before answering, so refused addresses show up too. A test can then
    // check both the order of the requests and that some addresses were never requested.
    bool operator()(const QByteArray& address, const QByteArray& localName) {
        asked.append(address + " -> " + localName);
        return available.contains(address);
    }
};

// `expected` is the page after rewriting and `asked` is the exact sequence of downloads. Both are
// needed: a placeholder in the page does not tell whether a download was tried and failed or was
// never tried.
void PublRulesTest::rewriting_data() {
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QByteArrayList>("available");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QByteArrayList>("asked");

    // Held as a QByteArray because two string literals cannot be joined with +. With it in the
    // middle, the rows below can build their expected page by concatenation.
    const QByteArray err = PlaceholderImage;
    // The counter in the local name starts at -2, so a page with a single picture gets Img(-2).
    // The 1 in Buffer(1) is the number that rewriting() passes as second argument.
    QTest::newRow("one png") << QByteArray(R"(<p><img src="http://h/a.png"></p>)") << QByteArrayList{"http://h/a.png"}
                             << QByteArray(R"(<p><img src="Publ\TMP\Buffer(1)Img(-2).png"></p>)")
                             << QByteArrayList{R"(http://h/a.png -> Publ\TMP\Buffer(1)Img(-2).png)"};
    // A .gif is not an accepted picture type, so it becomes the placeholder without a request and
    // leaves the counter alone. The .PNG handled after it therefore still gets -2, and its
    // extension keeps its upper case.
    QTest::newRow(".PNG then .gif: the gif first, without a counter step")
        << QByteArray(R"(<img src="http://h/a.PNG"><img src="http://h/b.gif">)") << QByteArrayList{"http://h/a.PNG", "http://h/b.gif"}
        << QByteArray(R"(<img src="Publ\TMP\Buffer(1)Img(-2).PNG"><img src=")" + err + R"(">)")
        << QByteArrayList{R"(http://h/a.PNG -> Publ\TMP\Buffer(1)Img(-2).PNG)"};
    // The page is worked through from its last image to its first: 3.xpm gets -2, 2.jpeg gets -1
    // and 1.jpg gets 0. The requests come in that same backward order. IMG and SRC match in any
    // case, and the page keeps its own spelling.
    QTest::newRow("counter from the end of the page")
        << QByteArray(R"(<IMG SRC="http://h/1.jpg"><img src="http://h/2.jpeg"><img src="http://h/3.xpm">)")
        << QByteArrayList{"http://h/1.jpg", "http://h/2.jpeg", "http://h/3.xpm"}
        << QByteArray(R"(<IMG SRC="Publ\TMP\Buffer(1)Img(0).jpg"><img src="Publ\TMP\Buffer(1)Img(-1).jpeg">)"
                      R"(<img src="Publ\TMP\Buffer(1)Img(-2).xpm">)")
        << QByteArrayList{R"(http://h/3.xpm -> Publ\TMP\Buffer(1)Img(-2).xpm)", R"(http://h/2.jpeg -> Publ\TMP\Buffer(1)Img(-1).jpeg)",
                          R"(http://h/1.jpg -> Publ\TMP\Buffer(1)Img(0).jpg)"};
    // gone.png is asked for first and uses up -2 although it fails, so a.bmp gets -1. Only
    // addresses refused before the request, like the .gif above, leave the counter where it was.
    QTest::newRow("a failed download still takes its counter step")
        << QByteArray(R"(<img src="http://h/a.bmp"><img src="http://h/gone.png">)") << QByteArrayList{"http://h/a.bmp"}
        << QByteArray(R"(<img src="Publ\TMP\Buffer(1)Img(-1).bmp"><img src=")" + err + R"(">)")
        << QByteArrayList{R"(http://h/gone.png -> Publ\TMP\Buffer(1)Img(-2).png)", R"(http://h/a.bmp -> Publ\TMP\Buffer(1)Img(-1).bmp)"};
    QTest::newRow("no extension") << QByteArray(R"(<img src="http://h/picture">)") << QByteArrayList{"http://h/picture"}
                                  << QByteArray(R"(<img src=")" + err + R"(">)") << QByteArrayList{};
    // An empty pair of quotes still counts as an address. It has no extension, so it becomes the
    // placeholder with no request.
    QTest::newRow("empty address") << QByteArray(R"(<img src="">)") << QByteArrayList{}
                                   << QByteArray(R"(<img src=")" + err + R"(">)") << QByteArrayList{};
    QTest::newRow("no quotes") << QByteArray(R"(<img src=http://h/a.png>)") << QByteArrayList{"http://h/a.png"}
                               << QByteArray(R"(<img src=http://h/a.png>)") << QByteArrayList{};
    QTest::newRow("single quotes do not count")
        << QByteArray(R"(<img src='http://h/a.png'>)") << QByteArrayList{"http://h/a.png"}
        << QByteArray(R"(<img src='http://h/a.png'>)") << QByteArrayList{};
    // After src the search takes the next double quote wherever it stands, here the one of the
    // href. That link is treated as the image address, and since .html is no picture extension it
    // becomes the placeholder without a request.
    QTest::newRow("single quotes, then a double-quoted attribute later")
        << QByteArray(R"(<img src='http://h/a.png'> <a href="http://h/x.html">)") << QByteArrayList{}
        << QByteArray(R"(<img src='http://h/a.png'> <a href=")" + err + R"(">)") << QByteArrayList{};
    // The search for src does not stop at the end of the img tag, so the script's address is
    // downloaded and renamed as if it belonged to the image.
    QTest::newRow("src in a later tag")
        << QByteArray(R"(<img alt="logo"><script src="http://h/s.png"></script>)") << QByteArrayList{"http://h/s.png"}
        << QByteArray(R"(<img alt="logo"><script src="Publ\TMP\Buffer(1)Img(-2).png"></script>)")
        << QByteArrayList{R"(http://h/s.png -> Publ\TMP\Buffer(1)Img(-2).png)"};
    // The match is on the bare letters img, not on a tag, so ordinary text followed by src and a
    // quoted address is rewritten as well.
    QTest::newRow("img in plain text") << QByteArray(R"(An img: src="http://h/a.png")") << QByteArrayList{"http://h/a.png"}
                                       << QByteArray(R"(An img: src="Publ\TMP\Buffer(1)Img(-2).png")")
                                       << QByteArrayList{R"(http://h/a.png -> Publ\TMP\Buffer(1)Img(-2).png)"};
    QTest::newRow("img without src") << QByteArray(R"(<img alt="x">)") << QByteArrayList{} << QByteArray(R"(<img alt="x">)")
                                     << QByteArrayList{};
    // Both img find the same src. The later one stores the picture as -2; the earlier one then
    // reads that local name as an address, asks for it with -1, is refused and leaves the
    // placeholder. This happens because the closing quote, now at index 44, still lies within the
    // page's initial 56 bytes.
    QTest::newRow("two img before one src: the second sees the local name")
        << QByteArray(R"(<img <img src="http://h/a/long/path/to/the/picture.png">)")
        << QByteArrayList{"http://h/a/long/path/to/the/picture.png"} << QByteArray(R"(<img <img src=")" + err + R"(">)")
        << QByteArrayList{R"(http://h/a/long/path/to/the/picture.png -> Publ\TMP\Buffer(1)Img(-2).png)",
                          R"(Publ\TMP\Buffer(1)Img(-2).png -> Publ\TMP\Buffer(1)Img(-1).png)"};
    // Here the page starts with 31 bytes. The 14-byte address becomes a 29-byte local name, which
    // moves the closing quote from index 29 to 44. The search for the first img goes no further
    // than the initial length, so it finds no closed address and the name is not asked for again.
    QTest::newRow("longer name: the closing quote moves past the page's initial length")
        << QByteArray(R"(<img <img src="http://h/a.png">)") << QByteArrayList{"http://h/a.png"}
        << QByteArray(R"(<img <img src="Publ\TMP\Buffer(1)Img(-2).png">)")
        << QByteArrayList{R"(http://h/a.png -> Publ\TMP\Buffer(1)Img(-2).png)"};
    // The same limit without tags: the page has 32 bytes and the closing quote moves from index 31
    // to 46. The first src has no quote of its own, so without the limit it would have reached the
    // renamed address.
    QTest::newRow("closing quote moved past the page's initial length")
        << QByteArray(R"(img src img src="http://h/a.png")") << QByteArrayList{"http://h/a.png"}
        << QByteArray(R"(img src img src="Publ\TMP\Buffer(1)Img(-2).png")")
        << QByteArrayList{R"(http://h/a.png -> Publ\TMP\Buffer(1)Img(-2).png)"};
    // Without a closing quote there is no address: the page stays as it was and nothing is
    // requested.
    QTest::newRow("unclosed address") << QByteArray(R"(<img src="http://h/a.png)") << QByteArrayList{"http://h/a.png"}
                                      << QByteArray(R"(<img src="http://h/a.png)") << QByteArrayList{};
    // The search runs forward from img, so a src that stands before it is not found.
    QTest::newRow("img at the very end") << QByteArray("src=\"x\" img") << QByteArrayList{} << QByteArray("src=\"x\" img")
                                         << QByteArrayList{};
}

void PublRulesTest::rewriting() {
    QFETCH(QByteArray, page);
    QFETCH(QByteArrayList, available);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArrayList, asked);
    FakeStore store;
    for (const QByteArray& a : available) store.available.insert(a);
    // The lambda holds the store by reference. However often the callable is copied on the way,
    // every request lands in this one `asked` list.
    const QByteArray result =
        Alterar_HtmlOnLine_HtmlOffLine(page, 1, [&store](const QByteArray& a, const QByteArray& l) { return store(a, l); });
    QCOMPARE(result, expected);
    QCOMPARE(store.asked, asked);
}

// Pages that a scan from every "img" to the end would take hours over.
void PublRulesTest::rewritingLongPagesEnds_data() {
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<int>("addresses");
    // Gives about 1.4 million img in 4 MB with no src at all. Scanning to the end from each of
    // them would read some 2.9 million million bytes, so a regression shows up as a test that does
    // not finish.
    QTest::newRow("img only") << QByteArray(4 * 1024 * 1024, 'g').replace("ggg", "img") << 0;
    QTest::newRow("img src, no quote") << QByteArray("img src ").repeated(500000) << 0;
    // The one src has an opening quote but no closing one, so each of the million img before it
    // would search the two million x in vain if the result were not carried over.
    QTest::newRow("many img, one src at the end, no closing quote")
        << QByteArray("img").repeated(1000000) + "src=\"" + QByteArray(2000000, 'x') << 0;
    // The counterpart with many hits: each img has its own empty address, so the loop must stop
    // exactly 200000 times.
    QTest::newRow("img src=\"\" repeated") << QByteArray("img src=\"\" ").repeated(200000) << 200000;
}

void PublRulesTest::rewritingLongPagesEnds() {
    QFETCH(QByteArray, page);
    QFETCH(int, addresses);
    int seen = 0;
    ImageRewriter rewriter(page, 3);
    // next() moves to an address and returns false when none is left; replace() then acts on the
    // address just found, so the two must alternate. Passing false puts in the placeholder, as for
    // a failed download.
    while (rewriter.next()) {
        ++seen;
        rewriter.replace(false);
    }
    QCOMPARE(seen, addresses);
    // Every address found became the placeholder's name.
    QCOMPARE(rewriter.text().size(), page.size() + addresses * qsizetype(sizeof(PlaceholderImage) - 1));
}

void PublRulesTest::imageExtensions_data() {
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QByteArray>("extension");
    QTest::addColumn<bool>("picture");
    QTest::newRow("png") << QByteArray("http://h/a.png") << QByteArray(".png") << true;
    QTest::newRow("PNG keeps its case") << QByteArray("http://h/a.PNG") << QByteArray(".PNG") << true;
    QTest::newRow("jpeg fills the window") << QByteArray("http://h/a.jpeg") << QByteArray(".jpeg") << true;
    // The extension is looked for in the last five bytes only and starts at the leftmost dot
    // there: "a.b.c" gives ".b.c", not ".c". In the next row the last five bytes are "pngxx",
    // which hold no dot, so the result is empty.
    QTest::newRow("leftmost dot of the last five") << QByteArray("http://h/a.b.c") << QByteArray(".b.c") << false;
    QTest::newRow("dot too far left") << QByteArray("http://h/a.pngxx") << QByteArray() << false;
    QTest::newRow("gif") << QByteArray("http://h/a.gif") << QByteArray(".gif") << false;
    QTest::newRow("none") << QByteArray("http://h/picture") << QByteArray() << false;
    // The query is not cut off first. The last five bytes are "g?v=1", so a picture address with
    // such a query has no extension and would not be downloaded.
    QTest::newRow("query after the name") << QByteArray("http://h/a.png?v=1") << QByteArray() << false;
    QTest::newRow("short") << QByteArray(".bmp") << QByteArray(".bmp") << true;
    QTest::newRow("empty") << QByteArray() << QByteArray() << false;
}

void PublRulesTest::imageExtensions() {
    QFETCH(QByteArray, address);
    QFETCH(QByteArray, extension);
    QFETCH(bool, picture);
    QCOMPARE(imageExtension(address), extension);
    QCOMPARE(isPictureExtension(imageExtension(address)), picture);
}

// The count is read from the first line. An online index may announce 0 to 20 pages and an offline
// one 0 to 10, so 11 and 20 pass only as online. Spaces around the number are allowed, but a sign,
// trailing text or a number too large for an int is refused.
void PublRulesTest::pageCounts_data() {
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<int>("online");   // -1: not an index
    QTest::addColumn<int>("offline");  // -1: not an index
    QTest::newRow("no lines") << QByteArrayList{} << -1 << -1;
    QTest::newRow("empty first line") << QByteArrayList{"", "x"} << -1 << -1;
    QTest::newRow("0") << QByteArrayList{"0"} << 0 << 0;
    QTest::newRow("10") << QByteArrayList{"10"} << 10 << 10;
    QTest::newRow("11") << QByteArrayList{"11"} << 11 << -1;
    QTest::newRow("20") << QByteArrayList{"20"} << 20 << -1;
    QTest::newRow("21") << QByteArrayList{"21"} << -1 << -1;
    QTest::newRow("abc") << QByteArrayList{"abc"} << -1 << -1;
    QTest::newRow("spaces around") << QByteArrayList{" 3 "} << 3 << 3;
    QTest::newRow("sign") << QByteArrayList{"-1"} << -1 << -1;
    QTest::newRow("plus") << QByteArrayList{"+3"} << -1 << -1;
    QTest::newRow("trailing text") << QByteArrayList{"3x"} << -1 << -1;
    QTest::newRow("huge") << QByteArrayList{"99999999999999999999"} << -1 << -1;
}

void PublRulesTest::pageCounts() {
    QFETCH(QByteArrayList, lines);
    QFETCH(int, online);
    QFETCH(int, offline);
    // A refused index comes back as an empty optional. -1 can stand for it in the table because no
    // accepted count is negative.
    QCOMPARE(onlinePageCount(lines).value_or(-1), online);
    QCOMPARE(offlinePageCount(lines).value_or(-1), offline);
}

void PublRulesTest::replacementLists_data() {
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<QByteArrayList>("pairs");  // "address>target"
    // The first line counts the lines that follow, not the pairs: 4 means two addresses, each
    // followed by its target.
    QTest::newRow("two pairs") << QByteArrayList{"4", "a1", "t1", "a2", "t2"} << QByteArrayList{"a1>t1", "a2>t2"};
    // When lines are missing, the complete pairs are kept and the address without a target, a2, is
    // dropped. An odd count, as in the next row, rejects the whole list even though a1 and t1 are
    // complete.
    QTest::newRow("list shorter than its count") << QByteArrayList{"4", "a1", "t1", "a2"} << QByteArrayList{"a1>t1"};
    QTest::newRow("odd count") << QByteArrayList{"3", "a1", "t1", "a2"} << QByteArrayList{};
    QTest::newRow("zero") << QByteArrayList{"0", "a1", "t1"} << QByteArrayList{};
    QTest::newRow("not a number") << QByteArrayList{"two", "a1", "t1"} << QByteArrayList{};
    QTest::newRow("empty") << QByteArrayList{} << QByteArrayList{};
}

void PublRulesTest::replacementLists() {
    QFETCH(QByteArrayList, lines);
    QFETCH(QByteArrayList, pairs);
    QByteArrayList got;
    for (const Replacement& r : replacementPairs(lines)) got.append(r.address + '>' + r.target);
    QCOMPARE(got, pairs);
}

// A target must be a relative path below Publ. An accepted one comes back with forward slashes,
// the first folder spelled Publ, and empty or "." parts removed, so callers should use the
// returned path and not the original text.
void PublRulesTest::replacementTargets_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("path");  // empty: refused
    QTest::newRow("offline page") << QStringLiteral("Publ\\EN\\1.html") << QStringLiteral("Publ/EN/1.html");
    QTest::newRow("offline index") << QStringLiteral("Publ\\IndexEN.INI") << QStringLiteral("Publ/IndexEN.INI");
    QTest::newRow("forward slashes") << QStringLiteral("Publ/Img/a.png") << QStringLiteral("Publ/Img/a.png");
    QTest::newRow("folder in lower case") << QStringLiteral("publ\\a.png") << QStringLiteral("Publ/a.png");
    QTest::newRow("dot part") << QStringLiteral("Publ\\.\\a.png") << QStringLiteral("Publ/a.png");
    QTest::newRow("doubled separators") << QStringLiteral("Publ\\\\a.png") << QStringLiteral("Publ/a.png");
    QTest::newRow("parent of parent") << QStringLiteral("..\\..\\x") << QString();
    QTest::newRow("absolute") << QStringLiteral("/etc/x") << QString();
    QTest::newRow("drive letter") << QStringLiteral("C:\\x") << QString();
    QTest::newRow("back out of Publ") << QStringLiteral("Publ\\..\\x") << QString();
    // This would resolve to Publ/x, still inside the folder, but any ".." part is refused without
    // working out where it leads.
    QTest::newRow("up and back into Publ") << QStringLiteral("Publ\\EN\\..\\x") << QString();
    // Doubled separators inside a path are merged, but one at the start makes the path absolute
    // and is refused.
    QTest::newRow("root of the drive") << QStringLiteral("\\Publ\\x") << QString();
    QTest::newRow("Publ itself") << QStringLiteral("Publ") << QString();
    QTest::newRow("Publ with a separator") << QStringLiteral("Publ\\") << QString();
    QTest::newRow("other folder") << QStringLiteral("help\\Topics.INI") << QString();
    QTest::newRow("Publ as a prefix") << QStringLiteral("Publx\\a") << QString();
    // On Windows a colon inside a file name selects an alternate data stream of that file, so it
    // is refused anywhere in the target and not just after a drive letter.
    QTest::newRow("stream name") << QStringLiteral("Publ\\a:b") << QString();
    QTest::newRow("empty") << QString() << QString();
}

void PublRulesTest::replacementTargets() {
    QFETCH(QString, target);
    QFETCH(QString, path);
    QCOMPARE(safePublTarget(target).value_or(QString()), path);
}

// One name more than the limit is added. The list still ends with n1000, so the extra name is
// dropped and no older entry is pushed out to make room.
void PublRulesTest::bufferListKeepsTheFirstThousand() {
    ListaBuffer list;
    for (int i = 1; i <= 1001; ++i) list.BufferIncluir(QStringLiteral("n%1").arg(i));
    QCOMPARE(list.names().size(), 1000);
    QCOMPARE(list.names().front(), QStringLiteral("n1"));
    QCOMPARE(list.names().back(), QStringLiteral("n1000"));
}

// Success needs status 200 and a reason of exactly "OK", upper case included. HTTP/2 carries no
// reason phrase, so an empty one is accepted there but not over HTTP/1.1. Status 0 stands for a
// request that got no answer.
void PublRulesTest::httpSuccess_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reason");
    QTest::addColumn<bool>("http2");
    QTest::addColumn<bool>("ok");
    QTest::newRow("200 OK") << 200 << QByteArray("OK") << false << true;
    QTest::newRow("200 without reason over HTTP/2") << 200 << QByteArray() << true << true;
    QTest::newRow("200 without reason over HTTP/1.1") << 200 << QByteArray() << false << false;
    QTest::newRow("200 Ok") << 200 << QByteArray("Ok") << false << false;
    QTest::newRow("200 Fine") << 200 << QByteArray("Fine") << false << false;
    QTest::newRow("404 OK") << 404 << QByteArray("OK") << false << false;
    QTest::newRow("302 Found") << 302 << QByteArray("Found") << false << false;
    QTest::newRow("no answer") << 0 << QByteArray() << false << false;
}

void PublRulesTest::httpSuccess() {
    QFETCH(int, status);
    QFETCH(QByteArray, reason);
    QFETCH(bool, http2);
    QFETCH(bool, ok);
    QCOMPARE(numelio::platform::HttpGet::isSuccess(status, reason, http2), ok);
}

void PublRulesTest::webAddresses_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("web");
    QTest::newRow("http") << QStringLiteral("http://example.org/a") << true;
    QTest::newRow("https upper case") << QStringLiteral("HTTPS://example.org/") << true;
    QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << false;
    QTest::newRow("ftp") << QStringLiteral("ftp://example.org/a") << false;
    QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << false;
    QTest::newRow("mailto") << QStringLiteral("mailto:a@example.org") << false;
    QTest::newRow("relative") << QStringLiteral("page.html") << false;
    QTest::newRow("windows path") << QStringLiteral("C:\\Windows\\notepad.exe") << false;
    QTest::newRow("no host") << QStringLiteral("http:///a") << false;
}

void PublRulesTest::webAddresses() {
    QFETCH(QString, address);
    QFETCH(bool, web);
    QCOMPARE(numelio::platform::HttpGet::isWebAddress(QUrl(address)), web);
}

// The advertisement server is reached over https: the installed Qt must offer
// its OpenSSL backend.
void PublRulesTest::httpsThroughOpenSsl() {
    // This checks that the OpenSSL backend is present in the Qt installation. The next check asks
    // whether TLS really works at run time, which a listed backend alone does not prove, since its
    // libraries must also load.
    QVERIFY(QSslSocket::availableBackends().contains(QStringLiteral("openssl")));
    QVERIFY(QSslSocket::supportsSsl());
}

// Creates a QCoreApplication instead of a GUI application, so the test also runs on a machine with
// no display.
QTEST_GUILESS_MAIN(PublRulesTest)
#include "publ_rules_test.moc"
