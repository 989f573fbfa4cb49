#include "calculator/history_file.hpp"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

#include "tests/support/capped_child.hpp"

#include "file_bytes.hpp"

namespace numelio::calculator {

void PrintTo(const ConteudoMemoria& c, std::ostream* os) {
    *os << "{qtd " << c.qtd << ", linhas [";
    for (const QString& l : numelio::platform::toStringList(c.linhas)) *os << '"' << l.toStdString() << "\" ";
    *os << "]}";
}

namespace {

using namespace numelio::testing_files;
using settings::TConfiguracao;

const QString Sep = QString(72, u'=');
const QString Raiz = QStringLiteral("V\u00AF");
const QString Vezes = QStringLiteral("\u00D7");

const localisation::TextosPrincipal& ingles() { return localisation::TextosIngles(); }

// ---- count line and layout

struct CasoContagem {
    const char* nome;
    QString linha;
    qint32 valor;
};

void PrintTo(const CasoContagem& caso, std::ostream* os) { *os << caso.nome; }

class CountLine : public testing::TestWithParam<CasoContagem> {};

TEST_P(CountLine, ReadsAnIntegerOrZero) { EXPECT_EQ(LerContagem(GetParam().linha), GetParam().valor); }

INSTANTIATE_TEST_SUITE_P(
    Table, CountLine,
    testing::Values(CasoContagem{"Plain", "12", 12}, CasoContagem{"Zero", "0", 0},
                    CasoContagem{"LeadingZeros", "007", 7}, CasoContagem{"Empty", "", 0},
                    CasoContagem{"Letters", "abc", 0}, CasoContagem{"DigitsThenLetter", "12a", 0},
                    CasoContagem{"LeadingBlank", " 12", 0}, CasoContagem{"TrailingBlank", "12 ", 0},
                    CasoContagem{"Negative", "-3", -3}, CasoContagem{"Plus", "+4", 4},
                    CasoContagem{"SignOnly", "-", 0}, CasoContagem{"Exponent", "1e3", 0},
                    CasoContagem{"Largest", "2147483647", 2147483647},
                    CasoContagem{"TooLarge", "2147483648", 0},
                    CasoContagem{"Smallest", "-2147483648", -2147483647 - 1},
                    CasoContagem{"TooSmall", "-2147483649", 0},
                    CasoContagem{"ByteOrderMark", QString::fromLatin1("\xEF\xBB\xBF" "42"), 42},
                    CasoContagem{"HugeDigitRun", QString(400, u'9'), 0}),
    [](const auto& info) { return std::string(info.param.nome); });

// A stored count at the largest 32-bit value: the next calculation keeps that
// number instead of overflowing.
TEST(CountLine, LargestCountSaturates) {
    History box;
    box.definir({}, 2147483647);
    EXPECT_EQ(box.proximoNumero(), 2147483647);
    EXPECT_EQ(box.QtdCalcAnt(), 2147483647);
    EntradaAntesDaCarga entrada;
    entrada.linhas = {"x"};
    EXPECT_EQ(JuntarEntradasAntesDaCarga({2147483647, {}}, {entrada}).qtd, 2147483647);
}

TEST(MemoryLayout, FirstLineIsTheCount) {
    EXPECT_EQ(LerMemoria({}), (ConteudoMemoria{0, {}}));
    EXPECT_EQ(LerMemoria({"5"}), (ConteudoMemoria{5, {}}));
    EXPECT_EQ(LerMemoria({"x", "a", "", "b"}), (ConteudoMemoria{0, {"a", "", "b"}}));
    EXPECT_EQ(numelio::platform::toStringList(LinhasMemoria({3, {"a", "b"}})), (QStringList{"3", "a", "b"}));
    EXPECT_EQ(numelio::platform::toStringList(LinhasMemoria({0, {}})), (QStringList{"0"}));
}

TEST(MemoryFile, SaveWritesWindows1252WithCrLfAndLoadGivesItBack) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = CaminhoMemoriaTxt(QDir(dir.path()));
    const ConteudoMemoria conteudo{
        2, {"Number: 2", Raiz, "25,0", "=", "5,0", Sep, "Number: 1", "1,5", Vezes, "4,0", "=", "6,0", Sep, "",
            QStringLiteral("7 \u00F7 \\ {x}")}};
    ASSERT_TRUE(GravarArquivoMemoria(path, conteudo).ok());
    EXPECT_EQ(lerBytes(path), crlf({"2", "Number: 2", "V\xAF", "25,0", "=", "5,0", Separador, "Number: 1", "1,5",
                                    "\xD7", "4,0", "=", "6,0", Separador, "", "7 \xF7 \\ {x}"}));
    ConteudoMemoria lido;
    ASSERT_TRUE(LerArquivoMemoria(path, lido).ok());
    EXPECT_EQ(lido, conteudo);
}

// The lines are kept as the file's bytes: every byte of the languages'
// accented letters and of 0x80 to 0x9F (including the five that Windows-1252
// leaves unassigned) comes back and is written again exactly.
TEST(MemoryFile, LoadAndSaveKeepEveryByteOfTheLines) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = CaminhoMemoriaTxt(QDir(dir.path()));
    QByteArray alto;
    for (int b = 0x80; b < 0xA0; ++b) alto.append(char(b));
    const QByteArray arquivo = crlf({"2", "N\xFAmero: 2", "Fecha: 2024/03/05 - 14:07:09", "1.234,5", "\xD7",
                                     "-0,25", "=", "-308,625", alto, "C\xE1lculos anteriores \xE7\xE3\xF1\xC9",
                                     "V\xAF", "\x80 1,5"});
    ASSERT_TRUE(gravarBytes(path, arquivo));
    ConteudoMemoria lido;
    ASSERT_TRUE(LerArquivoMemoria(path, lido).ok());
    EXPECT_EQ(lido.qtd, 2);
    ASSERT_EQ(lido.linhas.size(), 11);
    EXPECT_EQ(lido.linhas[0], QStringLiteral("N\u00FAmero: 2"));
    EXPECT_EQ(lido.linhas[7].toString().at(0), QChar(0x20AC));
    EXPECT_EQ(lido.linhas[7].toString().at(0x1F), QChar(0x0178));
    EXPECT_EQ(lido.linhas[10], QStringLiteral("\u20AC 1,5"));
    for (const numelio::platform::CompactText& linha : lido.linhas) EXPECT_TRUE(linha.isNarrow());
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(GravarArquivoMemoria(path, lido).ok());
    EXPECT_EQ(lerBytes(path), arquivo);
}

TEST(MemoryFile, NameReachesTheFileWhateverItsCase) {
    QTemporaryDir dir;
    const QDir pasta(dir.path());
    EXPECT_EQ(CaminhoMemoriaTxt(pasta), pasta.filePath("MEMORY.TXT"));
    ASSERT_TRUE(gravarBytes(pasta.filePath("Memory.txt"), "0\r\n"));
    EXPECT_EQ(CaminhoMemoriaTxt(pasta), pasta.filePath("Memory.txt"));
}

// ---- the load: file states and the limit question

struct CasoCarga {
    const char* nome;
    std::optional<QByteArray> arquivo;  // MEMORY.TXT's bytes; none: no file
    qint32 limite;
    bool resposta;                      // Yes (true) or No to the question
    bool perguntaEsperada;
    QList<int> posicoes;
    ConteudoMemoria esperado;
};

void PrintTo(const CasoCarga& caso, std::ostream* os) { *os << caso.nome; }

class Load : public testing::TestWithParam<CasoCarga> {};

TEST_P(Load, SetsBoxAndCount) {
    const CasoCarga& caso = GetParam();
    QTemporaryDir dir;
    const QString path = CaminhoMemoriaTxt(QDir(dir.path()));
    if (caso.arquivo) {
        ASSERT_TRUE(gravarBytes(path, *caso.arquivo));
    }

    int perguntas = 0;
    QList<int> posicoes;
    HistoricoAntesDaCarga antes;
    const CargaMemoria carga = MemoriaDeCalcCarregar(
        path, caso.limite, antes,
        [&] {
            ++perguntas;
            return caso.resposta;
        },
        [&](int p) { posicoes.append(p); });

    ASSERT_TRUE(carga.status.ok()) << carga.status.error.toStdString();
    EXPECT_EQ(carga.historico, caso.esperado);
    EXPECT_EQ(perguntas, caso.perguntaEsperada ? 1 : 0);
    EXPECT_EQ(posicoes, caso.posicoes);
    EXPECT_FALSE(antes.pendente());
    EXPECT_FALSE(antes.cargaFalhou());
    if (caso.arquivo) {
        EXPECT_EQ(lerBytes(path), *caso.arquivo) << "the load never writes";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Load,
    testing::Values(
        CasoCarga{"NoFile", std::nullopt, 200, false, false, {20, 80}, {0, {}}},
        CasoCarga{"EmptyFile", QByteArray(), 200, false, false, {20, 50, 60}, {0, {}}},
        CasoCarga{"BelowLimit", crlf({"3", "A", "B"}), 200, true, false, {20, 50, 80}, {3, {"A", "B"}}},
        CasoCarga{"AtLimitAnsweredNo", crlf({"200", "A"}), 200, false, true, {20, 50, 80, 90}, {200, {"A"}}},
        CasoCarga{"AtLimitAnsweredYes", crlf({"200", "A"}), 200, true, true, {20, 50, 80, 90}, {0, {}}},
        CasoCarga{"AboveLimitAnsweredYes", crlf({"250", "A"}), 200, true, true, {20, 50, 80, 90}, {0, {}}},
        CasoCarga{"CountNotAnInteger", crlf({"abc", "A"}), 1, true, false, {20, 50, 80}, {0, {"A"}}},
        CasoCarga{"CountOnly", crlf({"5"}), 5, false, true, {20, 50, 80, 90}, {5, {}}},
        CasoCarga{"LfEndsAndSingleByteSymbols", QByteArray("2\n\xD7\nV\xAF"), 200, false, false, {20, 50, 80},
                  {2, {Vezes, Raiz}}}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(LoadFailure, IsReportedAndStopsTheSave) {
    QTemporaryDir dir;
    const QDir pasta(dir.path());
    ASSERT_TRUE(pasta.mkdir(NomeMemoriaTxt));  // exists, cannot be read
    HistoricoAntesDaCarga antes;
    const CargaMemoria carga = MemoriaDeCalcCarregar(pasta.filePath(NomeMemoriaTxt), 200, antes, nullptr, nullptr);
    EXPECT_FALSE(carga.status.ok());
    EXPECT_TRUE(antes.cargaFalhou());
    EXPECT_FALSE(antes.pendente());
    EXPECT_FALSE(DeveSalvarMemoria(cfg([](TConfiguracao& c) { c.SalvarCalcAnterior = 0; }), false, antes));
}

// Numbers longer than the pieces a file is read and written in (1 MiB) come
// back whole.
TEST(MemoryFile, NumbersLongerThanAFilePieceComeBackWhole) {
    QTemporaryDir dir;
    const QString path = CaminhoMemoriaTxt(QDir(dir.path()));
    QString grande(3 * (1 << 20) + 5, u'7');
    grande[1 << 20] = u',';
    const ConteudoMemoria conteudo{1, {"Number: 1", grande, Vezes, grande.left(1 << 20), "=", grande}};
    ASSERT_TRUE(GravarArquivoMemoria(path, conteudo).ok());
    EXPECT_EQ(QFileInfo(path).size(), 3 + 11 + 2 * (grande.size() + 2) + 3 + (1 << 20) + 2 + 3);
    ConteudoMemoria lido;
    ASSERT_TRUE(LerArquivoMemoria(path, lido).ok());
    EXPECT_TRUE(lido == conteudo);
}

#ifdef NUMELIO_CAPPED_CHILD

// A history too large for the memory at hand: the load fails with a message,
// and the close then leaves the file as it is. Run in a child whose address
// space is capped, on a sparse file of 1 GiB.
TEST(LoadFailure, OutOfMemoryIsReportedAndTheCloseKeepsTheFile) {
    QTemporaryDir dir;
    const QString path = CaminhoMemoriaTxt(QDir(dir.path()));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write("7\r\nNumber: 7\r\n"), 14);
        ASSERT_TRUE(f.resize(qint64(1) << 30));
    }
    const test_support::CappedChildEnd end = test_support::runCappedChild([&](std::string& mensagem) {
        HistoricoAntesDaCarga antes;
        const CargaMemoria carga = MemoriaDeCalcCarregar(path, 200, antes, nullptr, nullptr);
        mensagem = carga.status.error.toStdString();
        if (carga.status.ok() || !antes.cargaFalhou()) return 1;
        const DescargaMemoria descarga = MemoriaDeCalcDescarregar(
            path, cfg([](TConfiguracao& c) { c.SalvarCalcAnterior = 0; }), false, antes, {1, {"x"}}, nullptr);
        return descarga.salvou ? 2 : 0;
    });
    const std::string& mensagem = end.message;
    ASSERT_FALSE(end.died) << "the child died: " << mensagem;
    if (end.capUnavailable) GTEST_SKIP() << "cannot cap the address space here";
    EXPECT_EQ(end.status, 0) << "1: the load did not fail, 2: the close saved; " << mensagem;
    EXPECT_NE(mensagem.find("not enough memory"), std::string::npos) << mensagem;
    EXPECT_EQ(QFileInfo(path).size(), qint64(1) << 30);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.read(14), QByteArray("7\r\nNumber: 7\r\n"));
}

#endif

// ---- calculations made before the load

struct Calculo {
    TConfiguracao config;
    EntradaHistorico entrada;  // number given when it is made
};

EntradaHistorico soma(const QString& a, const QString& b, const QString& r) {
    return EntradaHistorico{0, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), a, "+", b, r};
}

EntradaHistorico raiz(const QString& a, const QString& r) {
    return EntradaHistorico{0, QDateTime(QDate(2024, 3, 5), QTime(14, 8, 0)), a, "", "", r};
}

// Makes the calculations the way the calculator does before the load: numbered
// from the box's count, placed by History, recorded for the load.
History calcularAntesDaCarga(QList<Calculo> calculos, HistoricoAntesDaCarga& antes, bool limparAntes = false) {
    History box;
    if (limparAntes) {
        box.adicionar({"lost"}, 0);
        box.limpar();
        antes.limpar();
    }
    for (Calculo& c : calculos) {
        c.entrada.numero = box.proximoNumero();
        const numelio::platform::CompactLines linhas = LinhasDaEntrada(c.entrada, c.config, ingles(), "Remain");
        box.adicionar(linhas, c.config.IncCalcAnt);
        antes.registrar(linhas, c.entrada, c.config, ingles());
    }
    return box;
}

TEST(EarlyCalculations, FollowTheStoredHistoryRenumbered) {
    QTemporaryDir dir;
    const QString path = CaminhoMemoriaTxt(QDir(dir.path()));
    ASSERT_TRUE(gravarBytes(path, crlf({"7", "Number: 7", "1,0", "+", "1,0", "=", "2,0", Separador})));

    HistoricoAntesDaCarga antes;
    const History box = calcularAntesDaCarga({{{}, soma("2,0", "3,0", "5,0")}, {{}, raiz("25,0", "5,0")}}, antes);
    ASSERT_EQ(numelio::platform::toStringList(box.linhas()), (QStringList{"Number: 2", Raiz, "25,0", "=", "5,0", Sep, "Number: 1", "2,0", "+",
                                         "3,0", "=", "5,0", Sep}));

    const CargaMemoria carga = MemoriaDeCalcCarregar(path, 200, antes, nullptr, nullptr);
    ASSERT_TRUE(carga.status.ok());
    EXPECT_EQ(carga.historico,
              (ConteudoMemoria{9,
                               {"Number: 9", Raiz, "25,0", "=", "5,0", Sep, "Number: 8", "2,0", "+", "3,0", "=",
                                "5,0", Sep, "Number: 7", "1,0", "+", "1,0", "=", "2,0", Sep}}));
}

TEST(EarlyCalculations, AtTheEndWithDatesAndASettingsChangeBetween) {
    const TConfiguracao noFim = cfg([](TConfiguracao& c) { c.IncCalcAnt = 1; c.ForData = 1; });
    const TConfiguracao semNumero = cfg([](TConfiguracao& c) { c.ForNumero = 0; });
    HistoricoAntesDaCarga antes;
    calcularAntesDaCarga({{noFim, soma("2,0", "3,0", "5,0")}, {semNumero, raiz("25,0", "5,0")}}, antes);

    const ConteudoMemoria guardado{4, {Sep, "Number: 4", "1,0", "+", "1,0", "=", "2,0"}};
    const ConteudoMemoria depois =
        DecidirCargaMemoria(true, LinhasMemoria(guardado), 200, antes, nullptr, nullptr);
    EXPECT_EQ(depois, (ConteudoMemoria{6,
                                       {Raiz, "25,0", "=", "5,0", Sep, Sep, "Number: 4", "1,0", "+", "1,0", "=",
                                        "2,0", Sep, "Number: 5", "Date: 2024/03/05 - 14:07:09", "2,0", "+", "3,0",
                                        "=", "5,0"}}));
}

TEST(EarlyCalculations, ClearedStoredHistoryLeavesThemAsNumbered) {
    HistoricoAntesDaCarga antes;
    const History box = calcularAntesDaCarga({{{}, soma("2,0", "3,0", "5,0")}}, antes);
    int perguntas = 0;
    const ConteudoMemoria depois = DecidirCargaMemoria(
        true, {"300", "old"}, 200, antes, [&] { return ++perguntas > 0; }, nullptr);
    EXPECT_EQ(perguntas, 1);
    EXPECT_EQ(depois, (ConteudoMemoria{1, box.linhas()}));
}

TEST(EarlyCalculations, AClearBeforeTheLoadAlsoClearsTheStoredHistory) {
    HistoricoAntesDaCarga antes;
    const History box = calcularAntesDaCarga({{{}, soma("2,0", "3,0", "5,0")}}, antes, true);
    int perguntas = 0;
    QList<int> posicoes;
    const ConteudoMemoria depois = DecidirCargaMemoria(
        true, {"300", "old"}, 200, antes, [&] { return ++perguntas > 0; }, [&](int p) { posicoes.append(p); });
    EXPECT_EQ(perguntas, 0);
    EXPECT_EQ(posicoes, QList<int>{20});
    EXPECT_EQ(depois, (ConteudoMemoria{1, box.linhas()}));
    EXPECT_EQ(depois.linhas.first(), "Number: 1");
}

TEST(EarlyCalculations, NothingIsRecordedOnceTheLoadRan) {
    HistoricoAntesDaCarga antes;
    QTemporaryDir dir;
    ASSERT_TRUE(MemoriaDeCalcCarregar(CaminhoMemoriaTxt(QDir(dir.path())), 200, antes, nullptr, nullptr).status.ok());
    calcularAntesDaCarga({{{}, soma("2,0", "3,0", "5,0")}}, antes);
    antes.limpar();
    EXPECT_TRUE(antes.entradas().isEmpty());
    EXPECT_FALSE(antes.limpoAntesDaCarga());
}

// The same calculations made after the stored history was loaded give the
// same box, for every layout setting.
class EarlyCalculationsAsIfLoadedFirst : public testing::TestWithParam<std::pair<const char*, TConfiguracao>> {};

TEST_P(EarlyCalculationsAsIfLoadedFirst, GiveTheSameBox) {
    const TConfiguracao& config = GetParam().second;
    const QList<Calculo> calculos{{config, soma("2,0", "3,0", "5,0")},
                                  {config, raiz("25,0", "5,0")},
                                  {config, EntradaHistorico{0, {}, "7,0", "|", "2,0", "1,0"}}};
    const ConteudoMemoria guardado{41, {"Number: 41", "9,0", "=", "x"}};

    HistoricoAntesDaCarga antes;
    calcularAntesDaCarga(calculos, antes);
    const ConteudoMemoria juntado = DecidirCargaMemoria(true, LinhasMemoria(guardado), 200, antes, nullptr, nullptr);

    History primeiro;
    primeiro.definir(guardado.linhas, guardado.qtd);
    for (Calculo c : calculos) {
        c.entrada.numero = primeiro.proximoNumero();
        primeiro.adicionar(LinhasDaEntrada(c.entrada, c.config, ingles(), "Remain"), c.config.IncCalcAnt);
    }
    EXPECT_EQ(juntado, (ConteudoMemoria{primeiro.QtdCalcAnt(), primeiro.linhas()}));
    EXPECT_EQ(juntado.qtd, 44);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, EarlyCalculationsAsIfLoadedFirst,
    testing::Values(std::pair{"Defaults", TConfiguracao{}}, std::pair{"AtTheEnd", cfg([](TConfiguracao& c) { c.IncCalcAnt = 1; })},
                    std::pair{"AtTheEndWithDate", cfg([](TConfiguracao& c) { c.IncCalcAnt = 1; c.ForData = 1; })},
                    std::pair{"NoSeparator", cfg([](TConfiguracao& c) { c.ForSeparador = 0; })},
                    std::pair{"NoNumber", cfg([](TConfiguracao& c) { c.ForNumero = 0; })},
                    std::pair{"DateOnlyAtTheEnd",
                              cfg([](TConfiguracao& c) { c.IncCalcAnt = 1; c.ForNumero = 0; c.ForSeparador = 0; c.ForData = 1; })}),
    [](const auto& info) { return std::string(info.param.first); });

// ---- the save at close

struct CasoRegra {
    const char* nome;
    quint8 salvarCalcAnterior;
    bool executouModoSilencioso;
    bool salva;
};

void PrintTo(const CasoRegra& caso, std::ostream* os) { *os << caso.nome; }

class SaveRule : public testing::TestWithParam<CasoRegra> {};

TEST_P(SaveRule, SavesOnlyWhenAllowed) {
    const CasoRegra& caso = GetParam();
    QTemporaryDir dir;
    const QString path = CaminhoMemoriaTxt(QDir(dir.path()));
    const QByteArray antigo = crlf({"1", "old"});
    ASSERT_TRUE(gravarBytes(path, antigo));
    HistoricoAntesDaCarga antes;
    if (!caso.executouModoSilencioso) {
        ASSERT_TRUE(MemoriaDeCalcCarregar(path, 200, antes, nullptr, nullptr).status.ok());
    }

    const TConfiguracao config = cfg([&](TConfiguracao& c) { c.SalvarCalcAnterior = caso.salvarCalcAnterior; });
    EXPECT_EQ(DeveSalvarMemoria(config, caso.executouModoSilencioso, antes), caso.salva);
    QList<int> posicoes;
    const DescargaMemoria descarga = MemoriaDeCalcDescarregar(path, config, caso.executouModoSilencioso, antes,
                                                              {2, {"new", "old"}}, [&](int p) { posicoes.append(p); });
    EXPECT_TRUE(descarga.status.ok());
    EXPECT_EQ(descarga.salvou, caso.salva);
    EXPECT_EQ(lerBytes(path), caso.salva ? crlf({"2", "new", "old"}) : antigo);
    EXPECT_EQ(posicoes, caso.salva ? QList<int>{20} : QList<int>{});
}

INSTANTIATE_TEST_SUITE_P(
    Table, SaveRule,
    testing::Values(CasoRegra{"NotSaveSet", 1, false, false}, CasoRegra{"SaveSet", 0, false, true},
                    CasoRegra{"AfterBatchRun", 0, true, false}, CasoRegra{"NotSaveAfterBatchRun", 1, true, false}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(SaveAtClose, BeforeTheLoadKeepsTheStoredHistoryWithoutAsking) {
    QTemporaryDir dir;
    const QString path = CaminhoMemoriaTxt(QDir(dir.path()));
    ASSERT_TRUE(gravarBytes(path, crlf({"300", "Number: 300", "1,0", "+", "1,0", "=", "2,0", Separador})));
    HistoricoAntesDaCarga antes;
    const History box = calcularAntesDaCarga({{{}, soma("2,0", "3,0", "5,0")}}, antes);

    const DescargaMemoria descarga = MemoriaDeCalcDescarregar(path, cfg([](TConfiguracao& c) { c.SalvarCalcAnterior = 0; }), false,
                                                              antes, {box.QtdCalcAnt(), box.linhas()}, nullptr);
    ASSERT_TRUE(descarga.status.ok());
    EXPECT_TRUE(descarga.salvou);
    EXPECT_EQ(lerBytes(path), crlf({"301", "Number: 301", "2,0", "+", "3,0", "=", "5,0", Separador, "Number: 300",
                                    "1,0", "+", "1,0", "=", "2,0", Separador}));
}

TEST(SaveAtClose, ThenLoadGivesTheSameBoxAndCount) {
    QTemporaryDir dir;
    const QString path = CaminhoMemoriaTxt(QDir(dir.path()));
    HistoricoAntesDaCarga primeiraExecucao;
    const History box = calcularAntesDaCarga(
        {{{}, soma("2,0", "3,0", "5,0")}, {cfg([](TConfiguracao& c) { c.ForData = 1; }), raiz("25,0", "5,0")}}, primeiraExecucao);
    ASSERT_TRUE(MemoriaDeCalcCarregar(path, 200, primeiraExecucao, nullptr, nullptr).status.ok());
    ASSERT_TRUE(MemoriaDeCalcDescarregar(path, cfg([](TConfiguracao& c) { c.SalvarCalcAnterior = 0; }), false, primeiraExecucao,
                                         {box.QtdCalcAnt(), box.linhas()}, nullptr)
                    .salvou);

    HistoricoAntesDaCarga segundaExecucao;
    const CargaMemoria carga = MemoriaDeCalcCarregar(path, 200, segundaExecucao, nullptr, nullptr);
    ASSERT_TRUE(carga.status.ok());
    EXPECT_EQ(carga.historico, (ConteudoMemoria{box.QtdCalcAnt(), box.linhas()}));
}

TEST(SaveAtClose, WriteFailureIsReported) {
    QTemporaryDir dir;
    HistoricoAntesDaCarga antes;
    antes.concluir(false);
    const DescargaMemoria descarga = MemoriaDeCalcDescarregar(
        QDir(dir.path()).filePath("missing/MEMORY.TXT"), cfg([](TConfiguracao& c) { c.SalvarCalcAnterior = 0; }), false, antes,
        {1, {"x"}}, nullptr);
    EXPECT_FALSE(descarga.salvou);
    EXPECT_FALSE(descarga.status.ok());
}

}  // namespace
}  // namespace numelio::calculator
