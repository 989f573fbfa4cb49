#include "widgets/html_sanitizer.hpp"

#include <QByteArray>

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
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
            xmlChar* value = xmlNodeListGetString(element->doc, a->children, 1);
            out_ += "=\"";
            if (value) {
                for (const char* c = reinterpret_cast<const char*>(value); *c; ++c) {
                    switch (*c) {
                    case '&': out_ += "&amp;"; break;
                    case '"': out_ += "&quot;"; break;
                    case '<': out_ += "&lt;"; break;
                    case '>': out_ += "&gt;"; break;
                    default: out_ += *c; break;
                    }
                }
                xmlFree(value);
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
