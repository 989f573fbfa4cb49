#include "calculator/calculadora.hpp"

#include <QByteArray>
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "calculator/format.hpp"
#include "engine/operations.hpp"

namespace numelio::calculator {

namespace {

using OperacaoBinaria = engine::OpResult (*)(std::string_view, std::string_view, std::string_view,
                                              std::string_view, unsigned);

// The engine operation behind each of the six operator codes; nullptr for any
// other text, the finishing codes included.
OperacaoBinaria operacaoDoCodigo(const QString& codigo) {
    if (codigo == u"+") return &engine::OpSomar;
    if (codigo == u"-") return &engine::OpSubtrair;
    if (codigo == u"*") return &engine::OpMultiplicar;
    if (codigo == u"/") return &engine::OpDividir;
    if (codigo == u"\\") return &engine::OpDiv;
    if (codigo == u"|") return &engine::OpResto;
    return nullptr;
}

bool ehFinalizador(const QString& codigo) { return codigo == u"=" || codigo == u"%"; }

std::string_view comoTexto(const QByteArray& bytes) {
    return std::string_view(bytes.constData(), std::size_t(bytes.size()));
}

// Engine text is ASCII: a one-byte text is handed over as it is.
std::string_view comoTexto(const platform::CompactText& valor) { return valor.view(); }

const platform::CompactText Cem = platform::CompactText::fromWindows1252(QByteArray("100,0"));

}  // namespace

Calculadora::Calculadora(CalculatorView& view, const settings::TConfiguracao& config)
    : view_(view),
      config_(config),
      textos_(localisation::TextosIngles()),
      relogio_([] { return QDateTime::currentDateTime(); }) {}

Calculadora::Calculadora(const Calculadora& other, CalculatorView& view, const settings::TConfiguracao& config)
    : view_(view),
      config_(config),
      textos_(other.textos_),
      relogio_(other.relogio_),
      estado_(other.estado_),
      Memoria_(other.Memoria_),
      SinalMemoria_(other.SinalMemoria_),
      historico_(other.historico_),
      antesDaCarga_(other.antesDaCarga_) {}

void Calculadora::swapState(Calculadora& other) {
    std::swap(estado_, other.estado_);
    std::swap(Memoria_, other.Memoria_);
    std::swap(SinalMemoria_, other.SinalMemoria_);
    std::swap(historico_, other.historico_);
    std::swap(antesDaCarga_, other.antesDaCarga_);
}

void Calculadora::setTextos(const localisation::TextosPrincipal& textos) { textos_ = textos; }

void Calculadora::setRelogio(std::function<QDateTime()> relogio) { relogio_ = std::move(relogio); }

void Calculadora::reset() {
    estado_ = EstadoCalculo{};
    Memoria_.clear();
    SinalMemoria_.clear();
    view_.setMemoryIndicator(QString());
}

// ---- engine calls ---------------------------------------------------------
// Every call leaves the error line as the operation left it: "#Erro#" when it
// could not produce a value, empty otherwise, so the last call decides.

std::string Calculadora::operar(OperacaoBinaria op, const QString& sinalA, std::string_view valorA,
                                const QString& sinalB, std::string_view valorB) {
    const QByteArray sa = sinalA.toLatin1(), sb = sinalB.toLatin1();
    engine::OpResult r = op(comoTexto(sa), valorA, comoTexto(sb), valorB, config_.CasasD);
    view_.setErrorText(r.erro ? QString::fromLatin1(engine::TextoErro) : QString());
    return std::move(r.valor);
}

std::string Calculadora::raiz(const QString& sinal, std::string_view valor) {
    const QByteArray s = sinal.toLatin1();
    engine::OpResult r = engine::OpRaizQuadrada(comoTexto(s), valor, config_.CasasD);
    view_.setErrorText(r.erro ? QString::fromLatin1(engine::TextoErro) : QString());
    return std::move(r.valor);
}

// ---- formatting -----------------------------------------------------------

platform::CompactText Calculadora::formatForDisplay(std::string_view sinalizado) {
    ContadoresDigitos contadores;
    platform::CompactText texto = FormatExibicao(sinalizado, config_, contadores);
    view_.setDigitCounters(contadores.inteiro, contadores.decimal);
    return texto;
}

platform::CompactText Calculadora::formatForDisplay(const QString& sinal, const platform::CompactText& magnitude) {
    ContadoresDigitos contadores;
    platform::CompactText texto = FormatExibicao(sinal, comoTexto(magnitude), config_, contadores);
    view_.setDigitCounters(contadores.inteiro, contadores.decimal);
    return texto;
}

platform::CompactText Calculadora::operandLine(const QString& sinal, const platform::CompactText& valor) const {
    ContadoresDigitos ignorados;
    return FormatExibicao(sinal, comoTexto(valor), config_, ignorados);
}

platform::CompactText Calculadora::readEntry(QString& sinal) { return FormatNumero(view_.entryText(), config_, sinal); }

void Calculadora::atualizarContadoresDaEntrada() {
    QString sinal;
    const platform::CompactText valor = readEntry(sinal);
    formatForDisplay(sinal, valor);
}

// ---- keypad ---------------------------------------------------------------

void Calculadora::teclaDigitos(const QString& digitos) { view_.replaceEntrySelection(digitos); }

void Calculadora::teclaSeparador() { view_.replaceEntrySelection(QString(config_.SimboloD)); }

void Calculadora::teclaBackspace() { view_.entryBackspace(); }

void Calculadora::teclaCE() { view_.setEntryText({}); }

void Calculadora::teclaC() {
    view_.setEntryText({});
    estado_ = EstadoCalculo{};
    view_.setErrorText(QString());
}

void Calculadora::teclaInverter() {
    // The entry is first put in display form with its old sign, then the sign
    // flips. Zero never gets a minus.
    QString sinal;
    const platform::CompactText valor = readEntry(sinal);
    platform::CompactText texto = formatForDisplay(sinal, valor);
    if (!texto.isEmpty() && texto.at(0) == u'-')
        texto.replace(0, 1, {});
    else if (!(valor == u"0,0"))  // FormatNumero of the display is the value read
        texto.prepend(platform::CompactText::fromWindows1252(QByteArray("-")));
    view_.setEntryText(texto);
}

void Calculadora::teclaPi() {
    // The constant is in the engine's form whatever SimboloD is: cut its
    // fraction to CasasD digits (no rounding) and drop the trailing zeros.
    const std::string_view pi = engine::ConstantePi;
    const std::size_t virgula = pi.find(',');
    std::size_t fim = std::min(pi.size(), virgula + 1 + config_.CasasD);
    while (fim > virgula + 1 && pi[fim - 1] == '0') --fim;
    std::string valor(pi.data(), fim);
    if (fim == virgula + 1) valor.push_back('0');
    view_.setEntryText(formatForDisplay(valor));
}

void Calculadora::teclaRaiz() {
    if (!estado_.Operacao.isEmpty() && !estado_.ValorA.isEmpty()) OrdenarCalculo(QStringLiteral("="));

    view_.progressShow();
    view_.progressSet(10);
    estado_.ValorA = readEntry(estado_.SinalA);
    view_.progressSet(20);
    view_.setEntryText(formatForDisplay(raiz(estado_.SinalA, comoTexto(estado_.ValorA))));
    view_.progressSet(70);
    MemoriaDeCalcAdcionar(operandLine(estado_.SinalA, estado_.ValorA), {});
    view_.progressSet(80);
    estado_ = EstadoCalculo{};
    // The counters are those of the root just shown (see calcular).
    view_.progressSet(100);
    view_.progressFinish(200);
}

// ---- memory register ------------------------------------------------------

void Calculadora::teclaM() { view_.setEntryText(Memoria_); }

void Calculadora::teclaMmais() { memoriaMaisMenos(true); }

void Calculadora::teclaMmenos() { memoriaMaisMenos(false); }

void Calculadora::teclaCM() {
    view_.setMemoryIndicator(QString());
    Memoria_.clear();
    SinalMemoria_.clear();
}

void Calculadora::memoriaMaisMenos(bool somar) {
    view_.setMemoryIndicator(QStringLiteral("M"));
    // The register holds display text: it is read with the settings in force now.
    Memoria_ = FormatNumero(Memoria_, config_, SinalMemoria_);
    if (!estado_.Operacao.isEmpty() && !estado_.ValorA.isEmpty()) OrdenarCalculo(QStringLiteral("="));
    estado_.ValorA = readEntry(estado_.SinalA);
    Memoria_ = formatForDisplay(operar(somar ? &engine::OpSomar : &engine::OpSubtrair, SinalMemoria_,
                                       comoTexto(Memoria_), estado_.SinalA, comoTexto(estado_.ValorA)));
    estado_.ValorA.clear();
    estado_.SinalA.clear();
}

// ---- sequencing -----------------------------------------------------------

void Calculadora::OrdenarCalculo(const QString& codigo) {
    if (!operacaoDoCodigo(codigo) && !ehFinalizador(codigo)) return;

    // One operand is read from the entry when a slot is free.
    if (estado_.ValorA.isEmpty()) {
        estado_.ValorA = readEntry(estado_.SinalA);
        view_.setEntryText({});
    } else if (estado_.ValorB.isEmpty()) {
        estado_.ValorB = readEntry(estado_.SinalB);
        view_.setEntryText({});
    }

    // A pending operator is never replaced.
    if (!ehFinalizador(codigo) && estado_.Operacao.isEmpty()) estado_.Operacao = codigo;

    if (estado_.Operacao.isEmpty() || estado_.ValorA.isEmpty() || estado_.ValorB.isEmpty()) return;
    calcular(codigo);
}

void Calculadora::calcular(const QString& codigo) {
    view_.progressShow();
    view_.progressSet(10);

    const QString& op = estado_.Operacao;
    if (codigo == u"%") {
        // A + B % adds B per cent of A; A × B % multiplies by B / 100. The
        // magnitudes go in unsigned, and the operands keep their signs.
        auto paraTexto = [](const std::string& v) { return platform::CompactText::fromWindows1252(v); };
        if (op == u"+" || op == u"-") {
            estado_.ValorB = paraTexto(
                operar(&engine::OpDividir, QString(), comoTexto(estado_.ValorB), QString(), comoTexto(Cem)));
            estado_.ValorB = paraTexto(operar(&engine::OpMultiplicar, QString(), comoTexto(estado_.ValorA),
                                              QString(), comoTexto(estado_.ValorB)));
        } else {
            estado_.ValorB = paraTexto(
                operar(&engine::OpDividir, QString(), comoTexto(estado_.ValorB), QString(), comoTexto(Cem)));
        }
    }
    view_.progressSet(20);

    // The operands go to the engine as the bytes they are held in; the
    // result is formatted once, straight from the engine's bytes, which also
    // sets the digit counters, and each operand once, for its history line.
    view_.setEntryText(formatForDisplay(operar(operacaoDoCodigo(op), estado_.SinalA, comoTexto(estado_.ValorA),
                                               estado_.SinalB, comoTexto(estado_.ValorB))));
    view_.progressSet(60);
    MemoriaDeCalcAdcionar(operandLine(estado_.SinalA, estado_.ValorA), operandLine(estado_.SinalB, estado_.ValorB));
    view_.progressSet(90);

    estado_ = EstadoCalculo{};
    // Chaining: the result just shown becomes the first operand of `codigo`.
    const bool encadeado = !ehFinalizador(codigo);
    if (encadeado) OrdenarCalculo(codigo);

    view_.progressSet(100);
    // The counters follow the entry field: after "=" or "%" it shows the
    // result, whose counters were set when it was formatted (reading it back
    // gives the same value); after a chained operator it is empty.
    if (encadeado) atualizarContadoresDaEntrada();
    view_.progressFinish(300);
}

bool Calculadora::Memo_ValorKeyPress(QChar c) {
    switch (c.unicode()) {
    case u'+': case u'-': case u'/': case u'*': case u'\\': case u'|': case u'=': case u'%':
        OrdenarCalculo(QString(c));
        return true;
    case u'\r': case u'\n':
        OrdenarCalculo(QStringLiteral("="));
        return true;  // the entry field takes no line breaks
    case u'r': case u'R': teclaRaiz(); return true;
    case u'i': case u'I': teclaInverter(); return true;
    case u'p': case u'P': teclaPi(); return true;
    case u'd': case u'D': teclaCE(); return true;
    case u'c': case u'C': teclaC(); return true;
    case u'm': case u'M': teclaM(); return true;
    case u'n': case u'N': teclaMmais(); return true;
    case u'b': case u'B': teclaMmenos(); return true;
    case u'j': case u'J': teclaCM(); return true;
    default: return false;  // digits, symbols, other letters: typed as they are
    }
}

bool Calculadora::isCommandKey(QChar c) {
    static constexpr std::u16string_view Commands = u"+-/*\\|=%\r\nrRiIpPdDcCmMnNbBjJ";
    return Commands.find(c.unicode()) != std::u16string_view::npos;
}

bool Calculadora::commandMayTakeLong(QChar c) {
    static constexpr std::u16string_view Quick = u"dDcCjJ";
    return isCommandKey(c) && Quick.find(c.unicode()) == std::u16string_view::npos;
}

// ---- history --------------------------------------------------------------

void Calculadora::MemoriaDeCalcAdcionar(const platform::CompactText& operandoA,
                                        const platform::CompactText& operandoB) {
    const qint32 numero = historico_.proximoNumero();
    view_.setHistoryCounter(QString::number(numero) + textos_.TxtCalcAnteriores);

    EntradaHistorico entrada;
    entrada.numero = numero;
    if (config_.ForData != 0) entrada.data = relogio_();
    entrada.operandoA = operandoA;
    entrada.operacao = estado_.Operacao;
    if (!entrada.operacao.isEmpty()) entrada.operandoB = operandoB;
    entrada.resultado = view_.entryText();  // shared with the entry field

    const platform::CompactLines linhas = LinhasDaEntrada(entrada, config_, textos_, view_.remainCaption());
    antesDaCarga_.registrar(linhas, entrada, config_, textos_);
    historico_.adicionar(linhas, config_.IncCalcAnt);
    if (config_.IncCalcAnt == 1)
        view_.historyAppend(linhas);
    else
        view_.historyInsertAtTop(linhas);
}

void Calculadora::limparHistorico() {
    historico_.limpar();
    antesDaCarga_.limpar();
    view_.historySetLines({});
    view_.setHistoryCounter(QString::number(historico_.QtdCalcAnt()) + textos_.TxtCalcAnteriores);
}

void Calculadora::definirHistorico(const platform::CompactLines& linhas, qint32 qtd) {
    historico_.definir(linhas, qtd);
    view_.historySetLines(linhas);
    view_.setHistoryCounter(QString::number(qtd) + textos_.TxtCalcAnteriores);
}

}  // namespace numelio::calculator
