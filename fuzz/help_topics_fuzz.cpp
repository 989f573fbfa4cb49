// help/Topics.INI through parseTopicIndex, and the in-topic search through
// highlightKeyword: any index gives at most one topic per four lines after the
// count, each with its three titles; any page and keyword give a page that is
// the original with 50 characters of markup per occurrence counted.
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include "fuzz/fuzz_input.hpp"
#include "help/help_topics.hpp"
#include "platform/text_files.hpp"

using namespace numelio;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in(data, size);
    const bool index = in.byte() & 1;
    const std::string_view rest = in.rest();
    const QStringList lines = platform::decodeLines(QByteArrayView(rest.data(), qsizetype(rest.size())));

    if (index) {
        const help::TopicIndex topics = help::parseTopicIndex(lines);
        NUMELIO_FUZZ_CHECK(topics.present || topics.topics.isEmpty());
        NUMELIO_FUZZ_CHECK(topics.topics.size() <= qMax<qsizetype>(0, lines.size() - 1) / 4);
        for (qsizetype t = 0; t < topics.topics.size(); ++t) {
            NUMELIO_FUZZ_CHECK(topics.topics[t].base == lines[1 + 4 * t]);
            for (int l = 0; l < 3; ++l) NUMELIO_FUZZ_CHECK(topics.topics[t].titles[l] == lines[2 + 4 * t + l]);
        }
        return 0;
    }
    // Line 1 the keyword, the rest the page.
    const QString keyword = lines.value(0);
    const QString page = lines.mid(1).join(u'\n');
    const help::Highlight h = help::highlightKeyword(page, keyword);
    NUMELIO_FUZZ_CHECK(h.count >= 0);
    NUMELIO_FUZZ_CHECK(h.text.size() == page.size() + qsizetype(h.count) * 50);
    if (keyword.size() <= 2) NUMELIO_FUZZ_CHECK(h.count == 0 && h.text == page);
    return 0;
}
