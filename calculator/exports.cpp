/*
 * Turns the history into a list of text lines for one of three formats and hands such a list to
 * the file writer. The builders only assemble strings in memory; SaveDocument is the one step that
 * reaches the disk. RTF and HTML wrap the history in fixed markup whose groups and elements open
 * and close on different lines, so the order of the appended lines matters. History lines pass
 * through the escape of their format, while plain text takes them unchanged.
 */
#include "calculator/exports.hpp"

namespace numelio::calculator {

ExportDialog ExportDialogParameters(ExportFormat format,
                                              const localisation::MainTexts& texts) {
    switch (format) {
    case ExportFormat::RTF:
        return {texts.MI_SalvarRTF, texts.TxtFormato + QStringLiteral(" RTF (*.rtf)"), QStringLiteral("rtf")};
    case ExportFormat::HTML:
        return {texts.MI_SalvarHTML, texts.TxtFormato + QStringLiteral(" HTML (*.html)"),
                QStringLiteral("html")};
    case ExportFormat::TXT:
        // TXT leaves the switch for the return below it, so the function has a result on every
        // path, even for a value outside the enum.
        break;
    }
    return {texts.MI_SalvarTXT, texts.TxtFormato + QStringLiteral(" TXT (*.txt)"), QStringLiteral("txt")};
}

QStringList TxtDocument(const QString& caption, const QStringList& history) {
    QStringList lines;
    lines.reserve(history.size() + 2);
    lines << caption << QString();
    lines.append(history);
    return lines;
}

// Works in one pass over the source, so a backslash it adds is never escaped again: "{a\b}"
// becomes "\{a\\b\}".
QString EscapeRtf(const QString& line) {
    QString output;
    output.reserve(line.size());
    for (QChar c : line) {
        if (c == u'\\' || c == u'{' || c == u'}') output.append(u'\\');
        output.append(c);
    }
    return output;
}

// Reads each source character once, so the ampersand that begins an entity is not itself escaped;
// "x&y" gives "x&amp;y", not a doubly escaped form.
QString EscapeHtml(const QString& line) {
    QString output;
    output.reserve(line.size());
    for (QChar c : line) {
        if (c == u'&')
            output.append(QStringLiteral("&amp;"));
        else if (c == u'<')
            output.append(QStringLiteral("&lt;"));
        else if (c == u'>')
            output.append(QStringLiteral("&gt;"));
        else
            output.append(c);
    }
    return output;
}

QStringList RtfDocument(const QString& caption, const QStringList& history) {
    const QStringList& logo = RtfLogoLines();
    QStringList lines;
    // The 7 covers the fixed lines: three before the logo, three between logo and history, one at
    // the end.
    lines.reserve(logo.size() + history.size() + 7);
    lines << QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1046{\\fonttbl{\\f1\\fswiss\\fprq2\\fcharset0 Arial;}"
        "{\\f2\\fswiss\\fcharset0 Courier New;}}");
    lines << QStringLiteral("{\\colortbl ;\\red0\\green0\\blue255;}");
    // Opens the picture group that the lone brace after the logo lines closes; only the picture's
    // hexadecimal data may stand between them. The goal size is in twips, 15 to a pixel at 96 dpi,
    // so 1994 by 600 is about 133 by 40 pixels.
    lines << QStringLiteral(
        "{\\*\\generator Msftedit 5.41.15.1507;}\\viewkind4\\uc1\\pard\\sb100\\sa100\\f0\\fs24"
        "{\\pict\\wmetafile8\\picwgoal1994\\pichgoal600 ");
    lines.append(logo);
    lines << QStringLiteral("}");
    // The blank after \fs32 ends the control word; without it a caption starting with a digit
    // would run into the font size.
    lines << QStringLiteral("\\tab\\b\\f1\\fs32 ") + caption + QStringLiteral("\\b0  \\par");
    // Font 2 at \fs20 (half-points, so 10 pt) is set once here and stays in force for the history
    // lines that follow.
    lines << QStringLiteral("\\pard\\tx0\\tx959\\tx1918\\tx2877\\tx3836\\tx4795\\tx5754\\tx6713\\tx7672\\tx8631\\f2\\fs20");
    for (const QString& line : history) lines << EscapeRtf(line) + QStringLiteral("\\par");
    // This brace closes the group opened by the very first line, so nothing may be appended after
    // it.
    lines << QStringLiteral("\\pard }");
    return lines;
}

QStringList HtmlDocument(const QString& caption, const QStringList& history, const QString& language,
                          const QString& logo, const QString& site) {
    QStringList lines;
    lines.reserve(history.size() + 13);
    lines << QStringLiteral(
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
        "\"http://www.w3.org/TR/html4/loose.dtd\">");
    lines << QStringLiteral("<html><head><TITLE> ") + caption + QStringLiteral(" - Varendo</TITLE>");
    lines << QStringLiteral("<meta http-equiv=\"Content-type\" content=\"text/html; charset=iso-8859-1\">");
    lines << QStringLiteral("<meta http-equiv=\"Content-Language\" content=\"") + language + QStringLiteral("\">");
    lines << QStringLiteral("<meta name=Generator content=\"") + caption + QStringLiteral("\">");
    lines << QStringLiteral("<meta name=Originator content=\"") + caption + QStringLiteral("\">");
    lines << QStringLiteral("</head><body>");
    // The two columns, 140 and 660 pixels, fill the 800 of the table; the history's row spans
    // both.
    lines << QStringLiteral(
        "<table width=\"800px\" style=\"border-style:none;border-width:0px;margin:0px 0px 0px 0px;\" "
        "cellspacing=\"0\" cellpadding=\"0\">");
    lines << QStringLiteral("<tr><td width=\"140px\"><a href=\"") + site + QStringLiteral("\"><img src=\"") +
                  logo +
                  QStringLiteral("\" style=\"border-style:none;border-width:0px;margin:1px 1px 1px 1px;\"></a></td>");
    lines << QStringLiteral(
                  "<td width=\"660px\"><span style=\"font-family:Arial;font-size:16pt;font-weight:bold;"
                  "text-align:center;\">") +
                  caption + QStringLiteral("</span></td></tr>");
    // Inside the pre element line breaks and runs of blanks show as written, so the history lines
    // need no break tags and keep their alignment.
    lines << QStringLiteral(
        "<tr><td colspan=\"2\"><pre><div style=\"font-family:Lucida Console;font-size:10pt;text-align:left;\">");
    lines << QString();
    for (const QString& line : history) lines << EscapeHtml(line);
    lines << QStringLiteral("</div></pre></td></tr></table></html>");
    return lines;
}

QString HtmlLogoName(const QString& chosenName) {
    // QString::chopped needs a count no larger than the length; qMin ensures that, so a
    // three-character name loses 3 characters, not 5.
    return chosenName.chopped(qMin<qsizetype>(5, chosenName.size())) + QStringLiteral(".bmp");
}

platform::FileStatus SaveDocument(const QString& path, const QStringList& lines) {
    return platform::writeLines(path, lines);
}

}  // namespace numelio::calculator
