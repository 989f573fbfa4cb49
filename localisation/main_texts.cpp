/*
 * Turns the plain UTF-8 tables of the main window into QStrings and keeps one converted set per
 * language. Texts converts all three sets on its first call and afterwards only selects among
 * them; the other two functions go through it.
 */
#include "localisation/main_texts.hpp"

namespace numelio::localisation {

namespace {

// The length is passed explicitly because a string_view need not end in a null byte.
QString q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Copies member by member, so a new text needs a field in both structs and a line here; without
// that line the QString stays empty and nothing fails to compile.
MainTexts fromTable(const MainWindowTable& m) {
    MainTexts t;
    t.TxtFormato = q(m.TxtFormato);
    t.TxtConvertido = q(m.TxtConvertido);
    t.TxtIdiomaHtml = q(m.TxtIdiomaHtml);
    t.TxtCalcAnteriores = q(m.TxtCalcAnteriores);
    t.TxtLimiteCalcAnt = q(m.TxtLimiteCalcAnt);
    t.TxtNumero = q(m.TxtNumero);
    t.TxtData = q(m.TxtData);
    t.MM_Valor = q(m.MM_Valor);
    t.MI_Selecionar = q(m.MI_Selecionar);
    t.MI_Colar = q(m.MI_Colar);
    t.MI_Copiar = q(m.MI_Copiar);
    t.MM_MCalculoAnterior = q(m.MM_MCalculoAnterior);
    t.MI_SalvarRTF = q(m.MI_SalvarRTF);
    t.MI_SalvarHTML = q(m.MI_SalvarHTML);
    t.MI_SalvarTXT = q(m.MI_SalvarTXT);
    t.MM_Opcao = q(m.MM_Opcao);
    t.MI_Idioma = q(m.MI_Idioma);
    t.MI_Config = q(m.MI_Config);
    t.MM_ajuda = q(m.MM_ajuda);
    t.MI_Topicos = q(m.MI_Topicos);
    t.MI_sobre = q(m.MI_sobre);
    t.MM_fechar = q(m.MM_fechar);
    t.Label_Publicidade = q(m.Label_Publicidade);
    t.Label_TMostrarInteiro = q(m.Label_TMostrarInteiro);
    t.Label_TMostrarDecimal = q(m.Label_TMostrarDecimal);
    t.Button_LimparCalculoAnterior = q(m.Button_LimparCalculoAnterior);
    t.GroupBox_Tela = q(m.GroupBox_Tela);
    t.Label_CalculoAnterior = q(m.Label_CalculoAnterior);
    t.Label_Valor = q(m.Label_Valor);
    t.SpButton_OpDiv = q(m.SpButton_OpDiv);
    t.SpButton_OpResto = q(m.SpButton_OpResto);
    return t;
}

}  // namespace

const MainTexts& Texts(Language language) {
    // Function-local statics are built once, safely even with concurrent first calls, and
    // references to them stay valid until static objects are destroyed at exit.
    static const MainTexts en = fromTable(mainWindowTable(Language::EN));
    static const MainTexts es = fromTable(mainWindowTable(Language::ES));
    static const MainTexts pt = fromTable(mainWindowTable(Language::PT));
    return inLanguage(language, en, es, pt);
}

const MainTexts& EnglishTexts() { return Texts(Language::EN); }

const MainTexts* TextsForLanguage(const QString& code) {
    const std::optional<Language> language = languageFromCode(code.toStdString());
    // The pointer refers to a shared static set, so the caller must not delete it and must check
    // for nullptr, which a code such as "en" gives.
    return language ? &Texts(*language) : nullptr;
}

}  // namespace numelio::localisation
