#include "calculator/calculator.hpp"

#include <QByteArray>
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "calculator/format.hpp"
#include "engine/operations.hpp"

namespace numelio::calculator {

namespace {

using BinaryOperation = engine::OpResult (*)(std::string_view, std::string_view, std::string_view,
                                              std::string_view, unsigned);

// The engine operation behind each of the six operator codes; nullptr for any
// other text, the finishing codes included.
BinaryOperation operationOfCode(const QString& code) {
    if (code == u"+") return &engine::OpSomar;
    if (code == u"-") return &engine::OpSubtrair;
    if (code == u"*") return &engine::OpMultiplicar;
    if (code == u"/") return &engine::OpDividir;
    if (code == u"\\") return &engine::OpDiv;
    if (code == u"|") return &engine::OpResto;
    return nullptr;
}

bool isFinisher(const QString& code) { return code == u"=" || code == u"%"; }

std::string_view asText(const QByteArray& bytes) {
    return std::string_view(bytes.constData(), std::size_t(bytes.size()));
}

// Engine text is ASCII: a one-byte text is handed over as it is.
std::string_view asText(const platform::CompactText& value) { return value.view(); }

const platform::CompactText Hundred = platform::CompactText::fromWindows1252(QByteArray("100,0"));

}  // namespace

Calculator::Calculator(CalculatorView& view, const settings::TConfiguracao& config)
    : view_(view),
      config_(config),
      texts_(localisation::EnglishTexts()),
      clock_([] { return QDateTime::currentDateTime(); }) {}

Calculator::Calculator(const Calculator& other, CalculatorView& view, const settings::TConfiguracao& config)
    : view_(view),
      config_(config),
      texts_(other.texts_),
      clock_(other.clock_),
      state_(other.state_),
      Memoria_(other.Memoria_),
      SinalMemoria_(other.SinalMemoria_),
      history_(other.history_),
      journal_(other.journal_) {}

void Calculator::swapState(Calculator& other) {
    std::swap(state_, other.state_);
    std::swap(Memoria_, other.Memoria_);
    std::swap(SinalMemoria_, other.SinalMemoria_);
    std::swap(history_, other.history_);
    std::swap(journal_, other.journal_);
}

void Calculator::setTexts(const localisation::MainTexts& texts) { texts_ = texts; }

void Calculator::setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

void Calculator::reset() {
    state_ = CalculationState{};
    Memoria_.clear();
    SinalMemoria_.clear();
    view_.setMemoryIndicator(QString());
}

// ---- engine calls ---------------------------------------------------------
// Every call leaves the error line as the operation left it: "#Erro#" when it
// could not produce a value, empty otherwise, so the last call decides.

std::string Calculator::operate(BinaryOperation op, const QString& sinalA, std::string_view valorA,
                                const QString& sinalB, std::string_view valorB) {
    const QByteArray sa = sinalA.toLatin1(), sb = sinalB.toLatin1();
    engine::OpResult r = op(asText(sa), valorA, asText(sb), valorB, config_.CasasD);
    view_.engineCallDone();
    view_.setErrorText(r.error ? QString::fromLatin1(engine::ErrorText) : QString());
    return std::move(r.value);
}

std::string Calculator::root(const QString& sign, std::string_view value) {
    const QByteArray s = sign.toLatin1();
    engine::OpResult r = engine::OpRaizQuadrada(asText(s), value, config_.CasasD);
    view_.engineCallDone();
    view_.setErrorText(r.error ? QString::fromLatin1(engine::ErrorText) : QString());
    return std::move(r.value);
}

// ---- formatting -----------------------------------------------------------

platform::CompactText Calculator::formatForDisplay(std::string_view signalled) {
    DigitCounters counters;
    platform::CompactText text = FormatExibicao(signalled, config_, counters);
    view_.setDigitCounters(counters.integer, counters.decimal);
    return text;
}

platform::CompactText Calculator::formatForDisplay(const QString& sign, const platform::CompactText& magnitude) {
    DigitCounters counters;
    platform::CompactText text = FormatExibicao(sign, asText(magnitude), config_, counters);
    view_.setDigitCounters(counters.integer, counters.decimal);
    return text;
}

platform::CompactText Calculator::operandLine(const QString& sign, const platform::CompactText& value) const {
    DigitCounters ignored;
    return FormatExibicao(sign, asText(value), config_, ignored);
}

platform::CompactText Calculator::readEntry(QString& sign) { return FormatNumero(view_.entryText(), config_, sign); }

void Calculator::updateEntryCounters() {
    QString sign;
    const platform::CompactText value = readEntry(sign);
    formatForDisplay(sign, value);
}

// ---- keypad ---------------------------------------------------------------

void Calculator::keyDigits(const QString& digits) { view_.replaceEntrySelection(digits); }

void Calculator::keySeparator() { view_.replaceEntrySelection(QString(config_.SimboloD)); }

void Calculator::keyBackspace() { view_.entryBackspace(); }

void Calculator::keyCE() { view_.setEntryText({}); }

void Calculator::keyC() {
    view_.setEntryText({});
    state_ = CalculationState{};
    view_.setErrorText(QString());
}

void Calculator::keyInvert() {
    // The entry is first put in display form with its old sign, then the sign
    // flips. Zero never gets a minus.
    QString sign;
    const platform::CompactText value = readEntry(sign);
    platform::CompactText text = formatForDisplay(sign, value);
    if (!text.isEmpty() && text.at(0) == u'-')
        text.replace(0, 1, {});
    else if (!(value == u"0,0"))  // FormatNumero of the display is the value read
        text.prepend(platform::CompactText::fromWindows1252(QByteArray("-")));
    view_.setEntryText(text);
}

void Calculator::keyPi() {
    // The constant is in the engine's form whatever SimboloD is: cut its
    // fraction to CasasD digits (no rounding) and drop the trailing zeros.
    const std::string_view pi = engine::ConstantePi;
    const std::size_t comma = pi.find(',');
    std::size_t end = std::min(pi.size(), comma + 1 + config_.CasasD);
    while (end > comma + 1 && pi[end - 1] == '0') --end;
    std::string value(pi.data(), end);
    if (end == comma + 1) value.push_back('0');
    view_.setEntryText(formatForDisplay(value));
}

void Calculator::keySquareRoot() {
    if (!state_.Operacao.isEmpty() && !state_.ValorA.isEmpty()) OrdenarCalculo(QStringLiteral("="));

    view_.progressShow();
    view_.progressSet(10);
    state_.ValorA = readEntry(state_.SinalA);
    view_.progressSet(20);
    view_.setEntryText(formatForDisplay(root(state_.SinalA, asText(state_.ValorA))));
    view_.progressSet(70);
    MemoriaDeCalcAdcionar(operandLine(state_.SinalA, state_.ValorA), {});
    view_.progressSet(80);
    state_ = CalculationState{};
    // The counters are those of the root just shown (see calculate).
    view_.progressSet(100);
    view_.progressFinish(200);
}

// ---- memory register ------------------------------------------------------

void Calculator::keyM() { view_.setEntryText(Memoria_); }

void Calculator::keyMPlus() { memoryPlusMinus(true); }

void Calculator::keyMMinus() { memoryPlusMinus(false); }

void Calculator::keyCM() {
    view_.setMemoryIndicator(QString());
    Memoria_.clear();
    SinalMemoria_.clear();
}

void Calculator::memoryPlusMinus(bool add) {
    view_.setMemoryIndicator(QStringLiteral("M"));
    // The register holds display text: it is read with the settings in force now.
    Memoria_ = FormatNumero(Memoria_, config_, SinalMemoria_);
    if (!state_.Operacao.isEmpty() && !state_.ValorA.isEmpty()) OrdenarCalculo(QStringLiteral("="));
    state_.ValorA = readEntry(state_.SinalA);
    Memoria_ = formatForDisplay(operate(add ? &engine::OpSomar : &engine::OpSubtrair, SinalMemoria_,
                                       asText(Memoria_), state_.SinalA, asText(state_.ValorA)));
    state_.ValorA.clear();
    state_.SinalA.clear();
}

// ---- sequencing -----------------------------------------------------------

void Calculator::OrdenarCalculo(const QString& code) {
    if (!operationOfCode(code) && !isFinisher(code)) return;

    // One operand is read from the entry when a slot is free.
    if (state_.ValorA.isEmpty()) {
        state_.ValorA = readEntry(state_.SinalA);
        view_.setEntryText({});
    } else if (state_.ValorB.isEmpty()) {
        state_.ValorB = readEntry(state_.SinalB);
        view_.setEntryText({});
    }

    // A pending operator is never replaced.
    if (!isFinisher(code) && state_.Operacao.isEmpty()) state_.Operacao = code;

    if (state_.Operacao.isEmpty() || state_.ValorA.isEmpty() || state_.ValorB.isEmpty()) return;
    calculate(code);
}

void Calculator::calculate(const QString& code) {
    view_.progressShow();
    view_.progressSet(10);

    const QString& op = state_.Operacao;
    if (code == u"%") {
        // A + B % adds B per cent of A; A × B % multiplies by B / 100. The
        // magnitudes go in unsigned, and the operands keep their signs.
        auto toText = [](const std::string& v) { return platform::CompactText::fromWindows1252(v); };
        if (op == u"+" || op == u"-") {
            state_.ValorB = toText(
                operate(&engine::OpDividir, QString(), asText(state_.ValorB), QString(), asText(Hundred)));
            state_.ValorB = toText(operate(&engine::OpMultiplicar, QString(), asText(state_.ValorA),
                                              QString(), asText(state_.ValorB)));
        } else {
            state_.ValorB = toText(
                operate(&engine::OpDividir, QString(), asText(state_.ValorB), QString(), asText(Hundred)));
        }
    }
    view_.progressSet(20);

    // The operands go to the engine as the bytes they are held in; the
    // result is formatted once, straight from the engine's bytes, which also
    // sets the digit counters, and each operand once, for its history line.
    view_.setEntryText(formatForDisplay(operate(operationOfCode(op), state_.SinalA, asText(state_.ValorA),
                                               state_.SinalB, asText(state_.ValorB))));
    view_.progressSet(60);
    // A number times itself: its line is formatted once and shared by both
    // operands (sizes differ at once for other pairs).
    platform::CompactText lineA = operandLine(state_.SinalA, state_.ValorA);
    const bool sameOperands = state_.SinalB == state_.SinalA && state_.ValorB == state_.ValorA;
    if (sameOperands)
        lineA.noteLineBreaks();  // once, for both lines' copies
    MemoriaDeCalcAdcionar(lineA, sameOperands ? lineA : operandLine(state_.SinalB, state_.ValorB));
    view_.progressSet(90);

    state_ = CalculationState{};
    // Chaining: the result just shown becomes the first operand of `code`.
    const bool chained = !isFinisher(code);
    if (chained) OrdenarCalculo(code);

    view_.progressSet(100);
    // The counters follow the entry field: after "=" or "%" it shows the
    // result, whose counters were set when it was formatted (reading it back
    // gives the same value); after a chained operator it is empty.
    if (chained) updateEntryCounters();
    view_.progressFinish(300);
}

bool Calculator::Memo_ValorKeyPress(QChar c) {
    switch (c.unicode()) {
    case u'+': case u'-': case u'/': case u'*': case u'\\': case u'|': case u'=': case u'%':
        OrdenarCalculo(QString(c));
        return true;
    case u'\r': case u'\n':
        OrdenarCalculo(QStringLiteral("="));
        return true;  // the entry field takes no line breaks
    case u'r': case u'R': keySquareRoot(); return true;
    case u'i': case u'I': keyInvert(); return true;
    case u'p': case u'P': keyPi(); return true;
    case u'd': case u'D': keyCE(); return true;
    case u'c': case u'C': keyC(); return true;
    case u'm': case u'M': keyM(); return true;
    case u'n': case u'N': keyMPlus(); return true;
    case u'b': case u'B': keyMMinus(); return true;
    case u'j': case u'J': keyCM(); return true;
    default: return false;  // digits, symbols, other letters: typed as they are
    }
}

bool Calculator::isCommandKey(QChar c) {
    static constexpr std::u16string_view Commands = u"+-/*\\|=%\r\nrRiIpPdDcCmMnNbBjJ";
    return Commands.find(c.unicode()) != std::u16string_view::npos;
}

bool Calculator::commandMayTakeLong(QChar c) {
    static constexpr std::u16string_view Quick = u"dDcCjJ";
    return isCommandKey(c) && Quick.find(c.unicode()) == std::u16string_view::npos;
}

// ---- history --------------------------------------------------------------

void Calculator::MemoriaDeCalcAdcionar(const platform::CompactText& operandA,
                                        const platform::CompactText& operandB) {
    const qint32 number = history_.nextNumber();
    view_.setHistoryCounter(QString::number(number) + texts_.TxtCalcAnteriores);

    HistoryEntry entry;
    entry.number = number;
    if (config_.ForData != 0) entry.data = clock_();
    entry.operandA = operandA;
    entry.operation = state_.Operacao;
    if (!entry.operation.isEmpty()) entry.operandB = operandB;
    entry.result = view_.entryText();  // shared with the entry field

    const platform::CompactLines lines = EntryLines(entry, config_, texts_, view_.remainCaption());
    journal_.record(lines, entry, config_, texts_);
    history_.add(lines, config_.IncCalcAnt);
    if (config_.IncCalcAnt == 1)
        view_.historyAppend(lines);
    else
        view_.historyInsertAtTop(lines);
}

void Calculator::clearHistory() {
    history_.clear();
    journal_.clear();
    view_.historySetLines({});
    view_.setHistoryCounter(QString::number(history_.QtdCalcAnt()) + texts_.TxtCalcAnteriores);
}

void Calculator::setHistory(const platform::CompactLines& lines, qint32 count) {
    history_.set(lines, count);
    view_.historySetLines(lines);
    view_.setHistoryCounter(QString::number(count) + texts_.TxtCalcAnteriores);
}

}  // namespace numelio::calculator
