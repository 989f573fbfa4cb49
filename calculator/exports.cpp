#include "calculator/exports.hpp"

namespace numelio::calculator {

DialogoExportacao ParametrosDialogoExportacao(FormatoExportacao formato,
                                              const localisation::TextosPrincipal& textos) {
    switch (formato) {
    case FormatoExportacao::RTF:
        return {textos.MI_SalvarRTF, textos.TxtFormato + QStringLiteral(" RTF (*.rtf)"), QStringLiteral("rtf")};
    case FormatoExportacao::HTML:
        return {textos.MI_SalvarHTML, textos.TxtFormato + QStringLiteral(" HTML (*.html)"),
                QStringLiteral("html")};
    case FormatoExportacao::TXT:
        break;
    }
    return {textos.MI_SalvarTXT, textos.TxtFormato + QStringLiteral(" TXT (*.txt)"), QStringLiteral("txt")};
}

QStringList DocumentoTXT(const QString& caption, const QStringList& historico) {
    QStringList linhas;
    linhas.reserve(historico.size() + 2);
    linhas << caption << QString();
    linhas.append(historico);
    return linhas;
}

QString EscaparRTF(const QString& linha) {
    QString saida;
    saida.reserve(linha.size());
    for (QChar c : linha) {
        if (c == u'\\' || c == u'{' || c == u'}') saida.append(u'\\');
        saida.append(c);
    }
    return saida;
}

QString EscaparHTML(const QString& linha) {
    QString saida;
    saida.reserve(linha.size());
    for (QChar c : linha) {
        if (c == u'&')
            saida.append(QStringLiteral("&amp;"));
        else if (c == u'<')
            saida.append(QStringLiteral("&lt;"));
        else if (c == u'>')
            saida.append(QStringLiteral("&gt;"));
        else
            saida.append(c);
    }
    return saida;
}

QStringList DocumentoRTF(const QString& caption, const QStringList& historico) {
    const QStringList& logo = LinhasLogoRTF();
    QStringList linhas;
    linhas.reserve(logo.size() + historico.size() + 7);
    linhas << QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1046{\\fonttbl{\\f1\\fswiss\\fprq2\\fcharset0 Arial;}"
        "{\\f2\\fswiss\\fcharset0 Courier New;}}");
    linhas << QStringLiteral("{\\colortbl ;\\red0\\green0\\blue255;}");
    linhas << QStringLiteral(
        "{\\*\\generator Msftedit 5.41.15.1507;}\\viewkind4\\uc1\\pard\\sb100\\sa100\\f0\\fs24"
        "{\\pict\\wmetafile8\\picwgoal1994\\pichgoal600 ");
    linhas.append(logo);
    linhas << QStringLiteral("}");
    linhas << QStringLiteral("\\tab\\b\\f1\\fs32 ") + caption + QStringLiteral("\\b0  \\par");
    linhas << QStringLiteral("\\pard\\tx0\\tx959\\tx1918\\tx2877\\tx3836\\tx4795\\tx5754\\tx6713\\tx7672\\tx8631\\f2\\fs20");
    for (const QString& linha : historico) linhas << EscaparRTF(linha) + QStringLiteral("\\par");
    linhas << QStringLiteral("\\pard }");
    return linhas;
}

QStringList DocumentoHTML(const QString& caption, const QStringList& historico, const QString& idioma,
                          const QString& logo, const QString& site) {
    QStringList linhas;
    linhas.reserve(historico.size() + 13);
    linhas << QStringLiteral(
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
        "\"http://www.w3.org/TR/html4/loose.dtd\">");
    linhas << QStringLiteral("<html><head><TITLE> ") + caption + QStringLiteral(" - Varendo</TITLE>");
    linhas << QStringLiteral("<meta http-equiv=\"Content-type\" content=\"text/html; charset=iso-8859-1\">");
    linhas << QStringLiteral("<meta http-equiv=\"Content-Language\" content=\"") + idioma + QStringLiteral("\">");
    linhas << QStringLiteral("<meta name=Generator content=\"") + caption + QStringLiteral("\">");
    linhas << QStringLiteral("<meta name=Originator content=\"") + caption + QStringLiteral("\">");
    linhas << QStringLiteral("</head><body>");
    linhas << QStringLiteral(
        "<table width=\"800px\" style=\"border-style:none;border-width:0px;margin:0px 0px 0px 0px;\" "
        "cellspacing=\"0\" cellpadding=\"0\">");
    linhas << QStringLiteral("<tr><td width=\"140px\"><a href=\"") + site + QStringLiteral("\"><img src=\"") +
                  logo +
                  QStringLiteral("\" style=\"border-style:none;border-width:0px;margin:1px 1px 1px 1px;\"></a></td>");
    linhas << QStringLiteral(
                  "<td width=\"660px\"><span style=\"font-family:Arial;font-size:16pt;font-weight:bold;"
                  "text-align:center;\">") +
                  caption + QStringLiteral("</span></td></tr>");
    linhas << QStringLiteral(
        "<tr><td colspan=\"2\"><pre><div style=\"font-family:Lucida Console;font-size:10pt;text-align:left;\">");
    linhas << QString();
    for (const QString& linha : historico) linhas << EscaparHTML(linha);
    linhas << QStringLiteral("</div></pre></td></tr></table></html>");
    return linhas;
}

QString NomeLogoHTML(const QString& nomeEscolhido) {
    return nomeEscolhido.chopped(qMin<qsizetype>(5, nomeEscolhido.size())) + QStringLiteral(".bmp");
}

platform::FileStatus SalvarDocumento(const QString& caminho, const QStringList& linhas) {
    return platform::writeLines(caminho, linhas);
}

}  // namespace numelio::calculator
