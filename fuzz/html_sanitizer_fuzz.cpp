// Any page through sanitizeHtml, under limits that the first bytes choose
// (small ones, so that short inputs reach them): the result, counted tag by
// tag, never nests deeper, holds more elements, tables, lists, pictures or
// text than the limits allow, and holds no script, frame, outside style sheet
// or event attribute.
#include <QString>

#include "fuzz/fuzz_input.hpp"
#include "widgets/html_sanitizer.hpp"

using namespace numelio;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in(data, size);
    widgets::SanitizerLimits limits;
    if (in.byte() & 1) {
        limits.maxDepth = 1 + in.byte() % 16;
        limits.maxTableDepth = in.byte() % 5;
        limits.maxTableCells = in.byte() % 16;
        limits.maxListDepth = in.byte() % 5;
        limits.maxElements = in.byte() % 64;
        limits.maxPictures = in.byte() % 8;
        limits.maxTextChars = in.byte() % 128;
    }
    const std::string_view rest = in.rest();
    const QString page = QString::fromUtf8(rest.data(), qsizetype(rest.size()));
    const widgets::HtmlShape shape = widgets::measureHtml(widgets::sanitizeHtml(page, limits));
    NUMELIO_FUZZ_CHECK(shape.depth <= limits.maxDepth);
    NUMELIO_FUZZ_CHECK(shape.tableDepth <= limits.maxTableDepth);
    NUMELIO_FUZZ_CHECK(shape.cells <= limits.maxTableCells);
    NUMELIO_FUZZ_CHECK(shape.listDepth <= limits.maxListDepth);
    NUMELIO_FUZZ_CHECK(shape.elements <= limits.maxElements);
    NUMELIO_FUZZ_CHECK(shape.pictures <= limits.maxPictures);
    NUMELIO_FUZZ_CHECK(shape.textChars <= limits.maxTextChars);
    NUMELIO_FUZZ_CHECK(!shape.forbidden);
    return 0;
}
