// The sanitiser every page passes before it reaches an HTML view: the page is
// parsed by libxml2's HTML parser (which repairs any markup the way browsers
// of its kind do) and written out again as a safe subset that the view can
// lay out in bounded time.
//
// Passed on: the elements and attributes of ordinary pages, unchanged, with
// their text. Dropped with their content: scripts, frames, embedded objects,
// comments. Dropped alone: <link> (no outside style sheet), <base>, <meta>,
// event attributes (on...). Past a limit, an element's tags are dropped but
// its text is kept: nesting deeper than maxDepth (html, head and body
// included), a table inside maxTableDepth tables, a table cell after
// maxTableCells, a list inside maxListDepth lists, any element after
// maxElements. Pictures after maxPictures are dropped. Text after
// maxTextChars is dropped, and a run of more than 200 characters without a
// space gets a zero-width space, where a line may break.
//
// Lengths are held to what the panel (120 px) or the help window can show:
// widths and heights to 2048 px (100 %), margins, padding, cell padding and
// spacing to 64 px, border widths to 16 px, font sizes to 48 px (a <font>
// size to 7 or a step of 7), colspan and rowspan to 32, in attributes, inline
// styles and style sheets alike; a length in another unit goes. Inline styles
// and style sheets keep only the properties ordinary pages use (fonts,
// colours, alignment, decoration, sizes, margins, padding, borders), and a
// style sheet at most 64 rules whose selectors name one element kind, class
// or id (combinators cost the layout time); comments and at-rules go.
//
// The limits keep the layout of any page within about 100 ms (measured by
// bench/page_bench.cpp): QTextDocument's cost grows with the table cells, the
// blocks and the length of unbreakable words.
#pragma once

#include <QString>

namespace numelio::widgets {

struct SanitizerLimits {
    int maxDepth = 48;
    int maxTableDepth = 4;
    int maxTableCells = 200;
    int maxListDepth = 8;
    int maxElements = 1000;
    int maxPictures = 64;
    qsizetype maxTextChars = 64 * 1024;
    // Only the page's first characters are parsed (the shipped pages are a
    // few kilobytes; parsing dense markup costs about 0.2 ms a kilobyte).
    qsizetype maxInputChars = 128 * 1024;
};

// The safe form of `html` within `limits` (an empty page for empty input).
// Linear in the page's length.
QString sanitizeHtml(const QString& html, const SanitizerLimits& limits = {});

// What a sanitised page holds, counted by parsing it again: for the tests and
// the fuzz target, which check the limits above.
struct HtmlShape {
    int depth = 0;       // deepest nesting of elements
    int tableDepth = 0;  // deepest nesting of tables
    int listDepth = 0;   // deepest nesting of ul, ol and dl
    int elements = 0;    // elements below the document (html, head and body not counted)
    int cells = 0;       // td and th
    int pictures = 0;
    qsizetype textChars = 0;
    bool forbidden = false;  // a script, frame, object, link, base, meta or on... attribute
};
HtmlShape measureHtml(const QString& html);

}  // namespace numelio::widgets
