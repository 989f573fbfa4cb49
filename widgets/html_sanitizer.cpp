#include "widgets/html_sanitizer.hpp"

#include <QByteArray>
#include <QList>

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace numelio::widgets {

namespace {

bool isOneOf(const char* name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (std::strcmp(name, n) == 0) return true;
    return false;
}

// Dropped with everything inside them.
bool droppedWithContent(const char* name) {
    return isOneOf(name, {"script", "iframe", "frame", "frameset", "object", "embed", "applet", "noembed",
                          "noframes", "template", "svg", "math"});
}

// Dropped alone (they have no content).
bool droppedAlone(const char* name) { return isOneOf(name, {"link", "base", "meta"}); }

bool isTablePart(const char* name) {
    return isOneOf(name, {"table", "tr", "td", "th", "tbody", "thead", "tfoot", "caption", "col", "colgroup"});
}

bool isListPart(const char* name) { return isOneOf(name, {"ul", "ol", "dl", "li", "dt", "dd", "menu", "dir"}); }

bool isCell(const char* name) { return isOneOf(name, {"td", "th"}); }

bool isList(const char* name) { return isOneOf(name, {"ul", "ol", "dl", "menu", "dir"}); }

// Elements without content or end tag.
bool isVoid(const char* name) {
    return isOneOf(name, {"area", "br", "col", "hr", "img", "input", "param", "source", "track", "wbr", "basefont",
                          "isindex", "keygen", "spacer"});
}

// The document's frame: never counted, always passed on.
bool isFrame(const char* name) { return isOneOf(name, {"html", "head", "body"}); }

bool isEventAttribute(const char* name) {
    return (name[0] == 'o' || name[0] == 'O') && (name[1] == 'n' || name[1] == 'N');
}

// A name as libxml2 gives it, checked to be plain: a letter, then letters,
// digits, "-", "_", ":".
bool plainName(const char* name) {
    if (name == nullptr || *name == 0) return false;
    // A tag must start with a letter, or the view would take it for text.
    const unsigned char first = static_cast<unsigned char>(*name);
    if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))) return false;
    for (const char* c = name; *c; ++c) {
        const unsigned char u = static_cast<unsigned char>(*c);
        if (!((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '_' ||
              u == ':'))
            return false;
    }
    return true;
}


// ---- Lengths and style sheets ------------------------------------------------
//
// Every length a page gives (in attributes, inline styles and its style
// sheet) is held to what the panel (120 px) or the help window can show, so
// that no page lays out taller than a few ten thousand pixels; the style
// sheet keeps only simple selectors and the properties below.

// A length's largest value in pixels, by what it sizes.
constexpr double SizeCap = 2048;     // width, height
constexpr double SpaceCap = 64;      // margins, padding, cell padding and spacing
constexpr double BorderCap = 16;     // border widths
constexpr double FontCap = 48;       // font sizes
constexpr int SpanCap = 32;          // colspan, rowspan
constexpr int FontSizeStepCap = 7;   // <font size>, 1..7 or a step of at most 7
constexpr int MaxStyleRules = 64;
constexpr qsizetype MaxStyleValue = 128;

QByteArray lowerTrimmed(QByteArrayView text) { return text.trimmed().toByteArray().toLower(); }

// A length token ("12", "12px", "9pt", "1.5em", "50%") clamped to `capPx`
// pixels (percentages to `capPercent`), kept as written when within them;
// empty for anything else (other units, signs, words).
QByteArray clampLength(QByteArrayView token, double capPx, double capPercent) {
    qsizetype k = 0;
    while (k < token.size() && ((token[k] >= '0' && token[k] <= '9') || token[k] == '.')) ++k;
    if (k == 0 || k > 12) return {};
    bool ok = false;
    const double value = token.first(k).toByteArray().toDouble(&ok);
    if (!ok) return {};
    const QByteArray unit = token.sliced(k).toByteArray().toLower();
    double cap;
    if (unit.isEmpty() || unit == "px") cap = capPx;
    else if (unit == "pt") cap = capPx * 3 / 4;
    else if (unit == "em") cap = capPx / 16;
    else if (unit == "%") cap = capPercent;
    else return {};
    if (value <= cap) return token.toByteArray();
    return QByteArray::number(cap, 'g', 6) + unit;
}

// A whole number clamped to [0, cap]; empty when the text is none.
QByteArray clampCount(QByteArrayView text, int cap) {
    const QByteArrayView t = text.trimmed();
    if (t.isEmpty() || t.size() > 12) return {};
    for (char c : t)
        if (c < '0' || c > '9') return {};
    return t.size() > 6 || t.toByteArray().toInt() > cap ? QByteArray::number(cap) : t.toByteArray();
}

bool isKeyword(QByteArrayView value) {
    if (value.isEmpty() || value.size() > MaxStyleValue) return false;
    for (char c : value)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == ' '))
            return false;
    return true;
}

bool isColour(QByteArrayView value) {
    if (value.isEmpty() || value.size() > 40) return false;
    for (char c : value)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '#' || c == '(' ||
              c == ')' || c == ',' || c == '.' || c == '%' || c == ' '))
            return false;
    return true;
}

bool isFontFamily(QByteArrayView value) {
    if (value.isEmpty() || value.size() > MaxStyleValue) return false;
    for (char c : value)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == ' ' ||
              c == ',' || c == '\'' || c == '"'))
            return false;
    return true;
}

// The value of a length property: one to `most` tokens, each a length
// clamped to `cap` (or one of `words`); empty when any token is neither.
QByteArray clampLengths(QByteArrayView value, int most, double capPx, double capPercent,
                        std::initializer_list<const char*> words = {}) {
    const QList<QByteArray> tokens = value.toByteArray().simplified().split(' ');
    if (tokens.isEmpty() || tokens.size() > most) return {};
    QByteArray out;
    for (const QByteArray& token : tokens) {
        QByteArray kept = clampLength(token, capPx, capPercent);
        if (kept.isEmpty())
            for (const char* word : words)
                if (token.compare(word, Qt::CaseInsensitive) == 0) kept = token;
        if (kept.isEmpty()) return {};
        if (!out.isEmpty()) out += ' ';
        out += kept;
    }
    return out;
}

// A border shorthand: widths (clamped), styles and colours.
QByteArray clampBorder(QByteArrayView value) {
    const QList<QByteArray> tokens = value.toByteArray().simplified().split(' ');
    if (tokens.isEmpty() || tokens.size() > 3) return {};
    QByteArray out;
    for (const QByteArray& token : tokens) {
        QByteArray kept = clampLength(token, BorderCap, 0);
        if (kept.isEmpty() && (isKeyword(token) || isColour(token)) && !(token.front() >= '0' && token.front() <= '9'))
            kept = token;
        if (kept.isEmpty()) return {};
        if (!out.isEmpty()) out += ' ';
        out += kept;
    }
    return out;
}

// One declaration of an inline style or a style sheet, as kept: the
// properties the pages use, their lengths clamped; empty to drop it.
QByteArray cleanDeclaration(QByteArrayView declaration) {
    const qsizetype colon = declaration.indexOf(':');
    if (colon <= 0) return {};
    const QByteArray property = lowerTrimmed(declaration.first(colon));
    QByteArray value = declaration.sliced(colon + 1).trimmed().toByteArray();
    if (value.endsWith("!important")) value = value.chopped(10).trimmed();
    if (value.isEmpty() || value.size() > MaxStyleValue) return {};
    QByteArray kept;
    if (property == "font-family") {
        if (isFontFamily(value)) kept = value;
    } else if (property == "font-size") {
        kept = clampLengths(value, 1, FontCap, 300,
                            {"xx-small", "x-small", "small", "medium", "large", "x-large", "xx-large", "smaller", "larger"});
    } else if (property == "color" || property == "background-color" || property == "border-color") {
        if (isColour(value)) kept = value;
    } else if (property == "font-weight" || property == "font-style" || property == "text-align" ||
               property == "text-decoration" || property == "vertical-align" || property == "border-style" ||
               property == "border-collapse") {
        if (isKeyword(value)) kept = value;
    } else if (property == "width" || property == "height") {
        kept = clampLengths(value, 1, SizeCap, 100, {"auto"});
    } else if (property == "margin" || property == "padding") {
        kept = clampLengths(value, 4, SpaceCap, 10, {"auto"});
    } else if (property.startsWith("margin-") || property.startsWith("padding-")) {
        const QByteArray side = property.sliced(property.indexOf('-') + 1);
        if (isOneOf(side.constData(), {"top", "right", "bottom", "left"}))
            kept = clampLengths(value, 1, SpaceCap, 10, {"auto"});
    } else if (property == "border-width") {
        kept = clampLengths(value, 4, BorderCap, 0, {"thin", "medium", "thick"});
    } else if (property == "border" ||
               isOneOf(property.constData(), {"border-top", "border-right", "border-bottom", "border-left"})) {
        kept = clampBorder(value);
    }
    if (kept.isEmpty()) return {};
    return property + ": " + kept;
}

QByteArray cleanDeclarations(QByteArrayView declarations) {
    QByteArray out;
    for (const QByteArray& declaration : declarations.toByteArray().split(';')) {
        const QByteArray kept = cleanDeclaration(declaration);
        if (kept.isEmpty()) continue;
        if (!out.isEmpty()) out += "; ";
        out += kept;
    }
    return out;
}

// A selector of one element kind, class or id (no combinators, attributes
// or pseudo-classes: their matching is what costs).
bool simpleSelector(QByteArrayView selector) {
    if (selector.isEmpty() || selector.size() > 64) return false;
    bool marker = false;
    for (qsizetype k = 0; k < selector.size(); ++k) {
        const char c = selector[k];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (c == '.' || c == '#') {
            if (marker || k + 1 == selector.size()) return false;
            marker = true;
        } else if (!(letter || (k > 0 && (digit || ((c == '-' || c == '_') && marker))))) {
            return false;
        }
    }
    return true;
}

// The text of a style sheet as kept: at most MaxStyleRules rules of simple
// selectors with clean declarations; comments, at-rules and anything nested
// dropped.
QByteArray cleanStyleSheet(QByteArrayView sheet) {
    QByteArray text;
    for (qsizetype k = 0; k < sheet.size(); ++k) {
        if (sheet[k] == '/' && k + 1 < sheet.size() && sheet[k + 1] == '*') {
            const qsizetype end = sheet.indexOf("*/", k + 2);
            if (end < 0) break;
            k = end + 1;
            text += ' ';
            continue;
        }
        text += sheet[k];
    }
    QByteArray out;
    int rules = 0;
    qsizetype pos = 0;
    while (pos < text.size() && rules < MaxStyleRules) {
        const qsizetype open = text.indexOf('{', pos);
        if (open < 0) break;
        // The block, with whatever is nested in it.
        qsizetype close = open + 1;
        int depth = 1;
        bool nested = false;
        for (; close < text.size(); ++close) {
            if (text[close] == '{') {
                ++depth;
                nested = true;
            } else if (text[close] == '}' && --depth == 0) {
                break;
            }
        }
        QByteArrayView prelude = QByteArrayView(text).sliced(pos, open - pos);
        // Statements before the rule (@import ...;) and stray braces go.
        const qsizetype cut = std::max(prelude.lastIndexOf(';'), prelude.lastIndexOf('}'));
        if (cut >= 0) prelude = prelude.sliced(cut + 1);
        const QByteArrayView block = QByteArrayView(text).sliced(open + 1, std::min(close, text.size()) - open - 1);
        pos = close + 1;
        if (nested || prelude.trimmed().startsWith('@')) continue;
        QByteArray selectors;
        for (const QByteArray& selector : prelude.toByteArray().split(',')) {
            const QByteArray trimmed = selector.trimmed();
            if (!simpleSelector(trimmed)) continue;
            if (!selectors.isEmpty()) selectors += ", ";
            selectors += trimmed;
        }
        const QByteArray declarations = cleanDeclarations(block);
        if (selectors.isEmpty() || declarations.isEmpty()) continue;
        out += selectors + " { " + declarations + " }\n";
        ++rules;
    }
    return out;
}

// An attribute's value as kept (its lengths clamped), or nothing to drop it.
std::optional<QByteArray> cleanAttribute(const char* element, const char* name, const QByteArray& value) {
    QByteArray lower = QByteArray(name).toLower();
    QByteArray kept;
    if (lower == "style") return cleanDeclarations(value);
    if (lower == "width" || lower == "height") {
        kept = clampLength(value.trimmed(), SizeCap, 100);
    } else if (isOneOf(lower.constData(), {"cellpadding", "cellspacing", "hspace", "vspace"})) {
        kept = clampLength(value.trimmed(), SpaceCap, 0);
    } else if (lower == "border") {
        kept = clampLength(value.trimmed(), BorderCap, 0);
    } else if (lower == "colspan" || lower == "rowspan") {
        kept = clampCount(value, SpanCap);
    } else if (lower == "size") {
        if (std::strcmp(element, "font") == 0 || std::strcmp(element, "basefont") == 0) {
            const QByteArray t = value.trimmed();
            const bool signed_ = t.startsWith('+') || t.startsWith('-');
            const QByteArray count = clampCount(signed_ ? t.sliced(1) : t, FontSizeStepCap);
            if (!count.isEmpty()) kept = (signed_ ? t.first(1) : QByteArray()) + count;
        } else {
            kept = clampCount(value, int(SpaceCap));
        }
    } else {
        return value;
    }
    if (kept.isEmpty()) return std::nullopt;
    return kept;
}

// Characters without a space after which a place to break is put in.
constexpr qsizetype LongRun = 200;

class Writer {
public:
    explicit Writer(const SanitizerLimits& limits) : limits_(limits) {}

    void document(xmlDocPtr doc) {
        for (xmlNodePtr n = doc->children; n; n = n->next) node(n, 0);
    }

    QString result() { return QString::fromUtf8(out_); }

private:
    void text(const xmlChar* content, bool raw) {
        if (content == nullptr) return;
        const char* s = reinterpret_cast<const char*>(content);
        const qsizetype length = qsizetype(std::strlen(s));
        // Characters, counted as UTF-8 lead bytes.
        qsizetype room = limits_.maxTextChars - textChars_;
        if (room <= 0) return;
        qsizetype end = 0;
        qsizetype chars = 0;
        while (end < length && chars < room) {
            ++end;
            while (end < length && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) ++end;
            ++chars;
        }
        textChars_ += chars;
        for (qsizetype k = 0; k < end; ++k) {
            const char c = s[k];
            if (raw) {
                // A style sheet's text: nothing in it may end the element.
                out_ += c == '<' ? ' ' : c;
                continue;
            }
            // A line may break after a space; a run longer than LongRun
            // characters gets a zero-width space, a place to break, so that
            // one endless word cannot make the layout slow.
            const bool lead = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
            if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
                run_ = 0;
            } else if (lead && ++run_ > LongRun) {
                out_ += "\xE2\x80\x8B";
                run_ = 1;
            }
            switch (c) {
            case '&': out_ += "&amp;"; break;
            case '<': out_ += "&lt;"; break;
            case '>': out_ += "&gt;"; break;
            default: out_ += c; break;
            }
        }
    }

    void attributes(xmlNodePtr element) {
        for (xmlAttrPtr a = element->properties; a; a = a->next) {
            const char* name = reinterpret_cast<const char*>(a->name);
            if (!plainName(name) || isEventAttribute(name)) continue;
            out_ += ' ';
            out_ += name;
            if (a->children == nullptr) continue;
            xmlChar* raw = xmlNodeListGetString(element->doc, a->children, 1);
            const std::optional<QByteArray> value =
                cleanAttribute(reinterpret_cast<const char*>(element->name), name,
                               QByteArray(raw ? reinterpret_cast<const char*>(raw) : ""));
            if (raw) xmlFree(raw);
            if (!value) {
                // A length that is none, or beyond what a view shows: the
                // attribute goes.
                out_.chop(qsizetype(std::strlen(name)) + 1);
                continue;
            }
            out_ += "=\"";
            {
                for (const char* c = value->constData(); *c; ++c) {
                    switch (*c) {
                    case '&': out_ += "&amp;"; break;
                    case '"': out_ += "&quot;"; break;
                    case '<': out_ += "&lt;"; break;
                    case '>': out_ += "&gt;"; break;
                    default: out_ += *c; break;
                    }
                }
            }
            out_ += '"';
        }
    }

    void children(xmlNodePtr n, int depth, bool raw = false) {
        for (xmlNodePtr c = n->children; c; c = c->next) node(c, depth, raw);
    }

    // `depth`: the elements passed on around this node.
    void node(xmlNodePtr n, int depth, bool raw = false) {
        switch (n->type) {
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
            text(n->content, raw);
            return;
        case XML_ELEMENT_NODE:
            // Inside a style sheet only its text counts (the view reads the
            // sheet as text up to its end tag).
            if (raw) return;
            break;
        default:
            return;  // comments, processing instructions, the doctype
        }
        const char* name = reinterpret_cast<const char*>(n->name);
        if (!plainName(name) || droppedWithContent(name)) return;
        if (droppedAlone(name)) return;

        // html only at the top, head and body only right inside it; anywhere
        // else their tags go.
        const bool frame = isFrame(name);
        if (frame && !(std::strcmp(name, "html") == 0 ? depth == 0 && !sawHtml_ : depth == 1 && inHtml_)) {
            children(n, depth, raw);
            return;
        }
        bool keep = depth < limits_.maxDepth;
        if (!frame) {
            if (elements_ >= limits_.maxElements) keep = false;
            if (isTablePart(name) && (std::strcmp(name, "table") == 0 ? tableDepth_ >= limits_.maxTableDepth
                                                                       : tableDepth_ > limits_.maxTableDepth))
                keep = false;
            if (isCell(name) && cells_ >= limits_.maxTableCells) keep = false;
            if (isListPart(name) && (isList(name) ? listDepth_ >= limits_.maxListDepth : listDepth_ > limits_.maxListDepth))
                keep = false;
            if (std::strcmp(name, "img") == 0) {
                if (!keep || pictures_ >= limits_.maxPictures) return;
                ++pictures_;
            }
            if (keep && isCell(name)) ++cells_;
        }
        const bool isTable = std::strcmp(name, "table") == 0;
        const bool isAList = isList(name);
        const bool isHtml = frame && std::strcmp(name, "html") == 0;
        if (keep && isHtml) sawHtml_ = inHtml_ = true;
        if (keep) {
            if (!frame) ++elements_;
            out_ += '<';
            out_ += name;
            attributes(n);
            out_ += '>';
            if (isTable) ++tableDepth_;
            if (isAList) ++listDepth_;
        } else {
            // Beyond a limit: the tags go, the text stays. Tables and lists
            // whose tags went still count, so that what lies inside them is
            // not passed on as table or list parts either.
            if (isTable) ++tableDepth_;
            if (isAList) ++listDepth_;
        }
        if (!isVoid(name)) {
            const bool style = std::strcmp(name, "style") == 0;
            if (style && !keep) {
                // A style sheet without its element would show as text.
            } else if (style && !raw) {
                // The sheet's text as kept: simple rules, clamped lengths.
                QByteArray sheet;
                for (xmlNodePtr c = n->children; c; c = c->next)
                    if ((c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) && c->content)
                        sheet += reinterpret_cast<const char*>(c->content);
                const QByteArray kept = cleanStyleSheet(sheet);
                text(reinterpret_cast<const xmlChar*>(kept.constData()), true);
            } else {
                children(n, keep ? depth + 1 : depth, raw || style);
            }
            if (keep) {
                out_ += "</";
                out_ += name;
                out_ += '>';
            }
        }
        if (isTable) --tableDepth_;
        if (isAList) --listDepth_;
        if (keep && isHtml) inHtml_ = false;
    }

    const SanitizerLimits& limits_;
    QByteArray out_;
    int elements_ = 0;
    int pictures_ = 0;
    int tableDepth_ = 0;
    int listDepth_ = 0;
    int cells_ = 0;
    bool sawHtml_ = false;
    bool inHtml_ = false;
    qsizetype textChars_ = 0;
    qsizetype run_ = 0;  // characters since the last place a line may break
};

struct DocFree {
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};

}  // namespace

QString sanitizeHtml(const QString& html, const SanitizerLimits& limits) {
    if (html.isEmpty()) return {};
    static const bool initialised = [] {
        xmlInitParser();
        return true;
    }();
    (void)initialised;
    const QByteArray utf8 = QStringView(html).first(std::min(html.size(), std::max<qsizetype>(limits.maxInputChars, 0))).toUtf8();
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET |
                        HTML_PARSE_IGNORE_ENC;
    std::unique_ptr<xmlDoc, DocFree> doc(htmlReadMemory(utf8.constData(), int(std::min<qsizetype>(utf8.size(), INT_MAX)),
                                                        nullptr, "UTF-8", options));
    if (!doc) return {};
    Writer writer(limits);
    writer.document(doc.get());
    return writer.result();
}

HtmlShape measureHtml(const QString& html) {
    HtmlShape shape;
    std::vector<QString> open;
    int tables = 0;
    int lists = 0;
    const qsizetype n = html.size();
    qsizetype i = 0;
    bool inStyle = false;
    while (i < n) {
        const QChar c = html.at(i);
        if (c == u'<' && i + 1 < n && (html.at(i + 1).isLetter() || html.at(i + 1) == u'/')) {
            const bool closing = html.at(i + 1) == u'/';
            qsizetype j = i + (closing ? 2 : 1);
            const qsizetype start = j;
            while (j < n && html.at(j) != u' ' && html.at(j) != u'>') ++j;
            const QString name = html.mid(start, j - start).toLower();
            // The rest of the tag, quoted values skipped whole.
            bool quoted = false;
            qsizetype attrStart = j;
            while (j < n && (quoted || html.at(j) != u'>')) {
                if (html.at(j) == u'"') quoted = !quoted;
                ++j;
            }
            const QString attrs = html.mid(attrStart, j - attrStart);
            i = j + 1;
            const QByteArray latin = name.toLatin1();
            if (inStyle && !(closing && name == u"style")) {
                shape.textChars += i - (start - (closing ? 2 : 1));
                continue;
            }
            if (closing) {
                if (!open.empty() && open.back() == name) {
                    open.pop_back();
                    if (name == u"table") --tables;
                    if (isList(latin.constData())) --lists;
                    if (name == u"style") inStyle = false;
                }
                continue;
            }
            if (droppedWithContent(latin.constData()) || droppedAlone(latin.constData())) shape.forbidden = true;
            // An event attribute: " on" at the start of an attribute name.
            for (qsizetype k = 0; k + 2 < attrs.size(); ++k) {
                if (attrs.at(k) == u'"') {
                    const qsizetype close = attrs.indexOf(u'"', k + 1);
                    if (close < 0) break;
                    k = close;
                    continue;
                }
                if (attrs.at(k) == u' ' && attrs.at(k + 1).toLower() == u'o' && attrs.at(k + 2).toLower() == u'n')
                    shape.forbidden = true;
            }
            if (!isFrame(latin.constData())) ++shape.elements;
            if (name == u"img") ++shape.pictures;
            if (name == u"td" || name == u"th") ++shape.cells;
            if (isVoid(latin.constData())) continue;
            open.push_back(name);
            shape.depth = std::max(shape.depth, int(open.size()));
            if (name == u"table") shape.tableDepth = std::max(shape.tableDepth, ++tables);
            if (isList(latin.constData())) shape.listDepth = std::max(shape.listDepth, ++lists);
            if (name == u"style") inStyle = true;
            continue;
        }
        if (c == u'&') {
            const qsizetype semi = html.indexOf(u';', i);
            i = (semi > i && semi - i < 12) ? semi + 1 : i + 1;
        } else {
            i += (c.isHighSurrogate() && i + 1 < n) ? 2 : 1;
            if (c == QChar(0x200B)) continue;  // a place to break the sanitiser put in
        }
        ++shape.textChars;
    }
    return shape;
}

}  // namespace numelio::widgets
