// The history's three documents: plain text, RTF and HTML.
//
// Each is a list of lines, written as Windows-1252 with CR LF after every line
// (the history's "×", "÷" and "V¯" are one byte each, which the RTF header's
// code page 1252 and the HTML's ISO-8859-1 declaration both cover). The history
// lines appear exactly as the box shows them, except where the format needs an
// escape: in RTF a backslash is doubled and a brace is preceded by a
// backslash; in HTML "&", "<" and ">" become "&amp;", "&lt;" and "&gt;", so a
// line loaded from an edited MEMORY.TXT can never turn into markup.
#pragma once

#include <QString>
#include <QStringList>

#include "localisation/main_texts.hpp"
#include "platform/text_files.hpp"

namespace numelio::calculator {

enum class ExportFormat { RTF, HTML, TXT };

// The save dialog of one export (SaveDialog_MCalculo): the title is the
// caption of the menu item that started it, the filter is in Qt's syntax
// ("Format RTF (*.rtf)") and the default suffix has no dot (QFileDialog).
struct ExportDialog {
    QString title;
    QString filter;
    QString suffix;
};
ExportDialog ExportDialogParameters(ExportFormat format,
                                              const localisation::MainTexts& texts);

// MenuItem_SalvarTXTClick's document: the caption, an empty line, the history.
QStringList TxtDocument(const QString& caption, const QStringList& history);

// MenuItem_SalvarRTFClick's document: header, the logo picture (RtfLogoLines),
// the caption in bold Arial, then one "\par" line per history line in Courier New.
QStringList RtfDocument(const QString& caption, const QStringList& history);

// MenuItem_SalvarHTMLClick's document. `logo` is the img element's src, written
// as given: the window passes the logo file's name (HtmlLogoName of the chosen
// file name) relative to the page, percent-encoded, `language` the
// language code TxtIdiomaHtml, `site` the maker's web site linked from the logo.
QStringList HtmlDocument(const QString& caption, const QStringList& history, const QString& language,
                          const QString& logo, const QString& site);

// The logo bitmap's name beside an HTML export: the chosen name with its last
// five characters replaced by ".bmp" (calc.html gives calc.bmp, calc.htm gives
// cal.bmp). A name of five characters or fewer becomes ".bmp".
QString HtmlLogoName(const QString& chosenName);

// One history line as RTF text and as HTML text.
QString EscapeRtf(const QString& line);
QString EscapeHtml(const QString& line);

// The RTF document's picture (lines 4 to 417): a Windows metafile whose one
// drawing record (META_STRETCHDIB) stretches the 133 x 40, 24-bit logo, as
// lower-case hexadecimal, 78 digits a line, the last line shorter. Generated
// by tools/make_rtf_logo from the program's logo.
const QStringList& RtfLogoLines();

// Writes a document, replacing any file of that name only once it is complete.
platform::FileStatus SaveDocument(const QString& path, const QStringList& lines);

}  // namespace numelio::calculator
