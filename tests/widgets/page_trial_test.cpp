// The confined trial of outside pages: the child accepts ordinary pages with
// their pictures re-encoded as plain PNG within the view's size, refuses a
// page whose layout runs past the height allowed, and the runner refuses a
// child that spins, hangs or runs out of memory. The view shows a page only
// when its trial answered, on the window's thread but after the worker's.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include "widgets/html_view.hpp"
#include "widgets/page_trial.hpp"

using namespace numelio::widgets;

namespace {

// A PNG of `side` x `side` pixels with a text chunk, written by Qt.
QByteArray pngWithText(int side) {
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::blue);
    image.setText(QStringLiteral("Comment"), QStringLiteral("outside text"));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

QList<QByteArray> chunkTypes(const QByteArray& png) {
    QList<QByteArray> types;
    for (qsizetype pos = 8; pos + 12 <= png.size();) {
        types.append(png.mid(pos + 4, 4));
        pos += 12 + qsizetype(qFromBigEndian<quint32>(png.constData() + pos));
    }
    return types;
}

void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

class PageTrialTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void acceptsPageWithPlainPictures();
    void refusesPageTooLong();
    void hostileChildren_data();
    void hostileChildren();
    void viewShowsOnlyTrialAnswers();
    void plainPngKeepsPixelChunksOnly();
    void refusesEveryPageWithoutTheChild();

private:
    PageTrialRequest request(const QByteArray& page) const;
    QTemporaryDir work_;
};

void PageTrialTest::init() {
    QVERIFY(work_.isValid());
    QVERIFY(QDir(work_.path()).mkpath(QStringLiteral("Publ")));
    write(work_.filePath(QStringLiteral("Publ/big.png")), pngWithText(500));
    write(work_.filePath(QStringLiteral("Publ/wait.png")), pngWithText(8));
    write(work_.filePath(QStringLiteral("Publ/bad.png")), QByteArray("\x89PNG\r\n\x1a\n garbage", 17));
}

PageTrialRequest PageTrialTest::request(const QByteArray& page) const {
    PageTrialRequest r;
    r.program = QStringLiteral(NUMELIO_PAGE_TRIAL);
    r.workFolder = work_.path();
    r.allowed = QStringLiteral("Publ");
    r.pagePath = work_.filePath(QStringLiteral("Publ/page.htm"));
    r.placeholder = QStringLiteral("Publ/wait.png");
    r.bytes = page;
    r.viewSize = QSize(120, 200);
    // Room for a slow sanitizer build; the hostile cases set their own.
    r.limits.cpuSeconds = 20;
    r.limits.deadline = std::chrono::seconds(60);
    return r;
}

void PageTrialTest::acceptsPageWithPlainPictures() {
    const PageTrialResult result = runPageTrial(
        request("<html><body><p>Offer</p><img src=\"Publ/big.png\"><img src=\"bad.png\"><script>x()</script></body></html>"));
    QVERIFY2(result.accepted, qPrintable(result.reason));
    QVERIFY(result.html.contains(QLatin1String("Offer")));
    QVERIFY(!result.html.contains(QLatin1String("script")));
    QCOMPARE(result.pictures.size(), 2);
    const QImage big = QImage::fromData(result.pictures.value(QStringLiteral("Publ/big.png")), "png");
    QCOMPARE(big.size(), QSize(120, 120));  // scaled into the view
    // The picture that cannot be decoded is the placeholder, re-encoded too.
    const QImage placeholder = QImage::fromData(result.pictures.value(QStringLiteral("bad.png")), "png");
    QCOMPARE(placeholder.size(), QSize(8, 8));
    for (const QByteArray& png : result.pictures)
        for (const QByteArray& type : chunkTypes(png))
            QVERIFY2(type == "IHDR" || type == "IDAT" || type == "IEND" || type == "PLTE" || type == "tRNS",
                     type.constData());
}

void PageTrialTest::refusesPageTooLong() {
    PageTrialRequest r = request(QByteArray("<p>line</p>").repeated(400));
    r.limits.maxPageHeight = 500;
    const PageTrialResult result = runPageTrial(r);
    QVERIFY(!result.accepted);
    QCOMPARE(result.reason, QStringLiteral("refused (status 3)"));
    r.limits.maxPageHeight = 100000;
    QVERIFY(runPageTrial(r).accepted);
}

void PageTrialTest::hostileChildren_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("cpuSeconds");
    QTest::addColumn<int>("deadlineMs");
    QTest::addColumn<QString>("reason");
    // Spinning: the CPU limit ends it long before the deadline.
    QTest::newRow("spin") << "spin" << 1 << 60000 << "the trial program ended by signal";
    // Waiting: killed at the deadline.
    QTest::newRow("sleep") << "sleep" << 60 << 300 << "deadline";
#if !defined(__SANITIZE_ADDRESS__) && !(defined(__has_feature) && __has_feature(address_sanitizer))
    // Allocating: the address-space limit makes its allocations fail.
    QTest::newRow("allocate") << "allocate" << 60 << 60000 << "refused (status 4)";
#endif
}

void PageTrialTest::hostileChildren() {
    QFETCH(QString, mode);
    QFETCH(int, cpuSeconds);
    QFETCH(int, deadlineMs);
    QFETCH(QString, reason);
    PageTrialRequest r = request("<p>x</p>");
    r.program = QStringLiteral(NUMELIO_PAGE_TRIAL_HOSTILE);
    r.extraArguments = QStringList{mode};
    r.limits.cpuSeconds = cpuSeconds;
    r.limits.memoryMiB = 512;
    r.limits.deadline = std::chrono::milliseconds(deadlineMs);
    const PageTrialResult result = runPageTrial(r);
    QVERIFY(!result.accepted);
    QCOMPARE(result.reason, reason);
}

void PageTrialTest::viewShowsOnlyTrialAnswers() {
    TSupImagemIpHtml view;
    view.setConfinement(work_.path(), QStringLiteral("Publ"));
    view.resize(140, 220);
    // Any picture the window would decode itself is a fault here.
    int supplied = 0;
    view.setImageSupplier([&supplied](const QString&) {
        ++supplied;
        return QImage();
    });
    PageTrialLimits limits;
    limits.cpuSeconds = 20;
    limits.deadline = std::chrono::seconds(60);
    view.setPageTrial(QStringLiteral(NUMELIO_PAGE_TRIAL), QStringLiteral("Publ/wait.png"), limits);
    QSignalSpy shown(&view, &TSupImagemIpHtml::pageShown);
    QSignalSpy refused(&view, &TSupImagemIpHtml::pageRefused);
    const QString path = work_.filePath(QStringLiteral("Publ/page.htm"));
    write(path, "<p>Offer</p><img src=\"Publ/big.png\">");
    QVERIFY(view.showFile(path));
    // The page is not parsed on this thread: until the worker answers, the
    // view holds the empty page.
    QVERIFY(view.document()->isEmpty());
    QVERIFY(shown.wait(60000));
    QCOMPARE(view.toPlainText().trimmed().left(5), QStringLiteral("Offer"));
    view.document()->setTextWidth(view.viewport()->width());
    QVERIFY(view.document()->size().height() > 100);  // the re-encoded picture laid out
    QCOMPARE(supplied, 0);
    // A page whose trial fails is never shown.
    limits.deadline = std::chrono::milliseconds(300);
    view.setPageTrial(QStringLiteral(NUMELIO_PAGE_TRIAL_HOSTILE), QString(), limits);
    view.showBytes(path, "<p>Other</p>");
    QVERIFY(refused.wait(20000));
    QCOMPARE(refused.first().at(0).toString(), path);
    QVERIFY(view.document()->isEmpty());
    QCOMPARE(shown.size(), 1);
}

void PageTrialTest::plainPngKeepsPixelChunksOnly() {
    const QByteArray png = pngWithText(4);
    QVERIFY(chunkTypes(png).contains("tEXt"));
    const QByteArray plain = plainPng(png);
    QCOMPARE(chunkTypes(plain), (QList<QByteArray>{"IHDR", "IDAT", "IEND"}));
    QCOMPARE(QImage::fromData(plain, "png").pixel(0, 0), QImage::fromData(png, "png").pixel(0, 0));
    QVERIFY(plainPng(png.first(png.size() - 3)).isEmpty());  // cut short
    QVERIFY(plainPng("GIF89a").isEmpty());
}

void PageTrialTest::refusesEveryPageWithoutTheChild() {
    // This test program has no child beside it: the window programs' rule
    // refuses the page, and nothing of it is shown.
    QVERIFY(pageTrialProgram().isEmpty());
    QVERIFY(!untriedPagesAllowed());
    TSupImagemIpHtml view;
    view.setConfinement(work_.path(), QStringLiteral("Publ"));
    view.usePageTrialBesideProgram(QStringLiteral("Publ/wait.png"));
    QVERIFY(view.pageTrialOn());
    QSignalSpy shown(&view, &TSupImagemIpHtml::pageShown);
    QSignalSpy refused(&view, &TSupImagemIpHtml::pageRefused);
    const QString path = work_.filePath(QStringLiteral("Publ/page.htm"));
    write(path, "<p>Offer</p>");
    QVERIFY(view.showFile(path));
    QVERIFY(refused.wait(20000));
    QCOMPARE(refused.first().at(0).toString(), path);
    QVERIFY(view.document()->isEmpty());
    QCOMPARE(shown.size(), 0);
    // A test program that allowed untried pages sees them at once, as before.
    setUntriedPagesAllowed(true);
    TSupImagemIpHtml direct;
    direct.setConfinement(work_.path(), QStringLiteral("Publ"));
    direct.usePageTrialBesideProgram(QStringLiteral("Publ/wait.png"));
    setUntriedPagesAllowed(false);
    QVERIFY(!direct.pageTrialOn());
    QVERIFY(direct.showFile(path));
    QCOMPARE(direct.toPlainText().trimmed(), QStringLiteral("Offer"));
}

QTEST_MAIN(PageTrialTest)
#include "page_trial_test.moc"
