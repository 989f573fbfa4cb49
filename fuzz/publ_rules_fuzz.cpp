// The advertisement files and pages from the server: the online and offline
// indexes and the replacement list (read as lines), a replacement target, and
// the rewriting of a downloaded page's image addresses. Any input gives page
// counts in range, targets inside Publ, and a rewriting that ends.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include "fuzz/fuzz_input.hpp"
#include "platform/text_files.hpp"
#include "publ/rules.hpp"

using namespace numelio;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in(data, size);
    const std::uint8_t choice = in.byte();
    const std::string_view rest = in.rest();
    const QByteArray bytes(rest.data(), qsizetype(rest.size()));

    if (choice % 2 == 0) {
        const QList<QByteArray> lines = platform::splitLines(bytes);
        if (const auto n = publ::onlinePageCount(lines)) NUMELIO_FUZZ_CHECK(*n >= 0 && *n <= publ::MaxOnlinePages);
        if (const auto n = publ::offlinePageCount(lines)) NUMELIO_FUZZ_CHECK(*n >= 0 && *n <= publ::MaxOfflinePages);
        const QList<publ::Replacement> pairs = publ::replacementPairs(lines);
        NUMELIO_FUZZ_CHECK(pairs.size() <= lines.size() / 2);
        for (const publ::Replacement& r : pairs) {
            const auto target = publ::safePublTarget(QString::fromLatin1(r.target));
            if (!target) continue;
            NUMELIO_FUZZ_CHECK(target->startsWith(QStringLiteral("Publ/")) && target->size() > 5);
            NUMELIO_FUZZ_CHECK(!target->contains(u':') && !target->contains(u'\\'));
            for (const QString& part : target->split(u'/')) NUMELIO_FUZZ_CHECK(!part.isEmpty() && part != u"..");
        }
        return 0;
    }
    // A page: every address with a picture type is stored or replaced by the
    // placeholder, alternately.
    int asked = 0;
    const QByteArray page = publ::Alterar_HtmlOnLine_HtmlOffLine(
        bytes, choice >> 1, [&](const QByteArray&, const QByteArray& localName) {
            NUMELIO_FUZZ_CHECK(localName.startsWith("Publ\\TMP\\Buffer"));
            return (asked++ % 2) == 0;
        });
    // Each "img" gives at most one address, replaced by a name of at most 48
    // characters.
    const qsizetype images = bytes.toLower().count("img");
    NUMELIO_FUZZ_CHECK(asked <= images);
    NUMELIO_FUZZ_CHECK(page.size() <= bytes.size() + 48 * images);
    return 0;
}
