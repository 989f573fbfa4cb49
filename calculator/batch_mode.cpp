#include "calculator/batch_mode.hpp"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "calculator/batch_files.hpp"
#include "calculator/batch_system.hpp"
#include "calculator/history_core.hpp"
#include "calculator/number_format.hpp"
#include "engine/operations.hpp"

namespace numelio::calculator {

namespace {

constexpr std::string_view Crlf = "\r\n";

// Beside "Memory.txt" while its new content is committed and "input.txt" not
// yet emptied: the fingerprints of that input and of that new history. A run
// that finds both unchanged knows its entry is already in the history.
constexpr std::string_view NomeMarcaMemoria = ".numelio-memory-done";

// Largest "Memory.txt" read.
constexpr std::size_t LimiteMemoria = std::size_t(1) << 30;

// Test builds stop the process at a commit point named by
// NUMELIO_TEST_KILL_AT, as a crash or power cut there would.
void pontoDeCommit([[maybe_unused]] const char* ponto) {
#ifdef NUMELIO_TEST_HOOKS
    const char* alvo = std::getenv("NUMELIO_TEST_KILL_AT");
    if (alvo != nullptr && std::strcmp(alvo, ponto) == 0) batch_system::stopProcessAbruptly();
#endif
}

std::string_view semBom(std::string_view bytes) {
    if (bytes.starts_with(Utf8Bom)) bytes.remove_prefix(Utf8Bom.size());
    return bytes;
}

// The next line of `rest` (without its end: CR LF, CR or LF); `rest` moves past
// it. The end is found with memchr: an LF first, then a CR only within the line
// it closes, so the whole text is scanned once.
std::string_view proximaLinha(std::string_view& rest) {
    if (rest.empty()) return {};
    const char* inicio = rest.data();
    const void* lf = std::memchr(inicio, '\n', rest.size());
    const std::size_t ateLf = lf == nullptr ? rest.size() : std::size_t(static_cast<const char*>(lf) - inicio);
    const void* cr = std::memchr(inicio, '\r', ateLf);
    const std::size_t fim = cr == nullptr ? ateLf : std::size_t(static_cast<const char*>(cr) - inicio);
    const std::string_view linha = rest.substr(0, fim);
    if (fim == rest.size()) {
        rest = {};
    } else {
        rest.remove_prefix(fim + (rest[fim] == '\r' && fim + 1 < rest.size() && rest[fim + 1] == '\n' ? 2 : 1));
    }
    return linha;
}

// Appends the lines of `bytes`, each with CR LF.
void anexarLinhas(std::string& out, std::string_view bytes) {
    while (!bytes.empty()) {
        out.append(proximaLinha(bytes));
        out.append(Crlf);
    }
}

NumberFormat formatoDe(const settings::ConfigIniValues& c) {
    NumberFormat f;
    f.simboloD = c.SimboloD;
    f.simboloA = c.SimboloA;
    f.agrupamento = c.Agrupamento;
    f.zero = c.Zero;
    f.ocultarD = c.OcultarD;
    f.casasD = c.CasasD;
    return f;
}

// FormatExibicao of a sign and a magnitude, as one line.
void exibirLinha(std::string& out, bool negativo, std::string_view valor, const NumberFormat& formato) {
    if (negativo) out.push_back('-');
    formatExibicao(valor, formato, out);
    out.append(Crlf);
}

using OperacaoBinaria = engine::OpResult (*)(std::string_view, std::string_view, std::string_view,
                                             std::string_view, unsigned);

OperacaoBinaria operacaoDoCodigo(char codigo) {
    switch (codigo) {
    case '+': return engine::OpSomar;
    case '-': return engine::OpSubtrair;
    case '*': return engine::OpMultiplicar;
    case '/': return engine::OpDividir;
    case '\\': return engine::OpDiv;
    case '|': return engine::OpResto;
    default: return nullptr;
    }
}

std::string_view sinal(bool negativo) { return negativo ? "-" : ""; }

// FNV-1a over the bytes and their length: a fingerprint, not a protection.
std::uint64_t impressao(std::string_view bytes) {
    std::uint64_t h = 14695981039346656037ull ^ bytes.size();
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

std::string marca(std::string_view entrada, std::string_view memoria) {
    return std::to_string(impressao(entrada)) + " " + std::to_string(impressao(memoria)) + "\r\n";
}

}  // namespace

CalculoSilencioso CalcularEntradaSilenciosa(std::string_view entrada, const settings::ConfigIniValues& config,
                                            const localisation::MainWindowTable& textos, const std::tm& agora,
                                            bool comEntrada) {
    std::string_view resto = semBom(entrada);
    const std::string_view linhaA = proximaLinha(resto);
    const std::string_view linhaOperador = proximaLinha(resto);
    const std::string_view linhaB = proximaLinha(resto);
    const std::string_view linhaPercentual = proximaLinha(resto);

    const NumberFormat formato = formatoDe(config);
    const char codigo = linhaOperador.empty() ? '\0' : linhaOperador[0];
    const OperacaoBinaria operacao = operacaoDoCodigo(codigo);
    const bool raiz = codigo == 'R' || codigo == 'r';

    CalculoSilencioso calculo;
    if (operacao == nullptr && !raiz) {
        calculo.erro = true;
        calculo.saida.append(engine::TextoErro).append(Crlf);
        if (comEntrada) calculo.entrada = calculo.saida;
        return calculo;
    }

    std::string a, b;
    const bool negativoA = formatNumero(linhaA, formato, a);
    const unsigned casas = config.CasasD;
    engine::OpResult resultado;
    bool negativoB = false;
    if (raiz) {
        resultado = engine::OpRaizQuadrada(sinal(negativoA), a, casas);
    } else {
        negativoB = formatNumero(linhaB, formato, b);
        if (!linhaPercentual.empty() && linhaPercentual[0] == '%') {
            // The keypad's percent rule: A + B % adds B per cent of A's
            // magnitude; A × B % multiplies by B / 100. Signs stay as typed.
            b = engine::OpDividir("", b, "", "100,0", casas).valor;
            if (codigo == '+' || codigo == '-') b = engine::OpMultiplicar("", a, "", b, casas).valor;
        }
        resultado = operacao(sinal(negativoA), a, sinal(negativoB), b, casas);
    }
    calculo.saida.reserve(formatExibicaoCapacity(resultado.valor, formato) + 2);
    formatExibicao(resultado.valor, formato, calculo.saida);
    calculo.saida.append(Crlf);
    resultado = {};
    if (!comEntrada) return calculo;

    // The entry as the history writes it, without its number and separator.
    std::string& e = calculo.entrada;
    if (config.ForData != 0) {
        appendUtf8As1252(e, textos.TxtData);
        appendHistoryDate(e, agora);
        e.append(Crlf);
    }
    if (raiz) {
        e.append(RootLine).append(Crlf);
        exibirLinha(e, negativoA, a, formato);
    } else {
        exibirLinha(e, negativoA, a, formato);
        switch (codigo) {
        case '*': e.append(TimesLine); break;
        case '/': e.append(DivideLine); break;
        case '|': appendUtf8As1252(e, textos.SpButton_OpResto); break;
        default: e.push_back(codigo);
        }
        e.append(Crlf);
        exibirLinha(e, negativoB, b, formato);
    }
    e.append(EqualsLine).append(Crlf);
    e.append(calculo.saida);
    return calculo;
}

std::string NovaMemoria(std::string_view anterior, std::string_view entrada, const settings::ConfigIniValues& config,
                        const localisation::MainWindowTable& textos) {
    std::string_view historico = semBom(anterior);
    std::int32_t qtd = 0;
    if (!historico.empty()) {
        qtd = parseHistoryCount(proximaLinha(historico));
        if (qtd >= config.LimparCalcAnt) {
            qtd = 0;
            historico = {};
        }
    }
    qtd = nextHistoryNumber(qtd);
    const std::string numero = std::to_string(qtd);

    std::string novo;
    novo.reserve(historico.size() + entrada.size() + 2 * SeparatorLine.size() + 64);
    novo.append(numero).append(Crlf);
    auto anexarEntrada = [&] {
        if (config.ForNumero != 0) {
            appendUtf8As1252(novo, textos.TxtNumero);
            novo.append(numero).append(Crlf);
        }
        novo.append(entrada);
    };
    auto anexarSeparador = [&] {
        if (config.ForSeparador != 0) novo.append(SeparatorLine).append(Crlf);
    };
    if (config.IncCalcAnt == 1) {
        anexarLinhas(novo, historico);
        anexarSeparador();
        anexarEntrada();
    } else {
        anexarEntrada();
        anexarSeparador();
        anexarLinhas(novo, historico);
    }
    return novo;
}

ResultadoModoSilencioso Modo_Silencioso(const settings::ConfigIniValues& config,
                                        const localisation::MainWindowTable& textos) {
    ResultadoModoSilencioso r;
    if (config.ArquivoUsar == 0) return r;
    try {
        BatchFolder pasta;
        if (!pasta.open(config.ArquivoCaminho, r.erro)) {
            r.executou = true;
            return r;
        }
        const std::string nomeEntrada = pasta.resolve(NomeArquivoEntrada);
        ByteBuffer bytesEntrada;
        switch (pasta.read(nomeEntrada, LimiteEntrada, bytesEntrada, r.erro)) {
        case BatchFolder::Read::Absent: return r;
        case BatchFolder::Read::Failed: r.executou = true; return r;
        case BatchFolder::Read::Read: break;
        }
        const std::string_view entrada = bytesEntrada.view();
        if (semBom(entrada).empty()) return r;
        r.executou = true;

        const bool comUltimo = config.ArquivoMemoriaRecente != 0;
        const bool comMemoria = config.ArquivoCalcAnt != 0;
        const std::string nomeSaida = pasta.resolve(NomeArquivoSaida);
        const std::string nomeUltimo = pasta.resolve(NomeArquivoUltimo);
        const std::string nomeMemoria = pasta.resolve(NomeArquivoMemoria);
        const std::string nomeMarca(NomeMarcaMemoria);

        // Nothing is written unless every file to be written may be.
        if (!pasta.checkRegularOrAbsent(nomeSaida, r.erro)) return r;
        if (comUltimo && !pasta.checkRegularOrAbsent(nomeUltimo, r.erro)) return r;
        if (comMemoria && !pasta.checkRegularOrAbsent(nomeMarca, r.erro)) return r;

        const std::tm momento = batch_system::localTime(std::time(nullptr));
        const CalculoSilencioso calculo =
            CalcularEntradaSilenciosa(entrada, config, textos, momento, comUltimo || comMemoria);

        std::string memoriaNova, marcaNova;
        bool memoriaFeita = false;
        if (comMemoria) {
            ByteBuffer anterior;
            if (pasta.read(nomeMemoria, LimiteMemoria, anterior, r.erro) == BatchFolder::Read::Failed) return r;
            ByteBuffer marcaAntiga;
            std::string ignorado;
            // A run stopped after committing "Memory.txt" left the marker: the
            // entry of this same input is already in, so it is not added twice.
            memoriaFeita = pasta.read(nomeMarca, 4096, marcaAntiga, ignorado) == BatchFolder::Read::Read &&
                           marcaAntiga.view() == marca(entrada, anterior.view());
            if (!memoriaFeita) {
                memoriaNova = NovaMemoria(anterior.view(), calculo.entrada, config, textos);
                marcaNova = marca(entrada, memoriaNova);
            }
        }

        if (!pasta.replace(nomeSaida, calculo.saida, r.erro)) return r;
        pontoDeCommit("output");
        if (comUltimo) {
            if (!pasta.replace(nomeUltimo, calculo.entrada, r.erro)) return r;
            pontoDeCommit("last");
        }
        if (comMemoria && !memoriaFeita) {
            // A folder that takes no new file gets no marker; the history is
            // still written (in place).
            std::string semMarca;
            pasta.replace(nomeMarca, marcaNova, semMarca, false);
            if (!pasta.replace(nomeMemoria, memoriaNova, r.erro)) return r;
            pontoDeCommit("memory");
        }
        // Only now that every file is out may the calculation be dropped.
        if (!pasta.empty(nomeEntrada, r.erro)) return r;
        pontoDeCommit("input");
        if (comMemoria) pasta.remove(nomeMarca);
    } catch (const std::bad_alloc&) {
        r.executou = true;
        r.erro = "not enough memory for this calculation; input.txt keeps it";
    } catch (const std::exception& e) {
        r.executou = true;
        r.erro = std::string(e.what()) + "; input.txt keeps the calculation";
    }
    return r;
}

}  // namespace numelio::calculator
