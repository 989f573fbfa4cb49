#include "calculator/batch_mode.hpp"

#include <QTemporaryDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <ostream>

#include "file_bytes.hpp"

namespace numelio::calculator {
namespace {

using namespace numelio::testing_files;
using TConfiguracao = settings::ConfigIniValues;

const localisation::MainWindowTable& Ingles = localisation::mainWindowTable(localisation::Language::EN);

ResultadoModoSilencioso executar(const TConfiguracao& config) { return Modo_Silencioso(config, Ingles); }

template <typename Ajuste>
TConfiguracao cfg(Ajuste ajuste) {
    return testing_files::cfg<TConfiguracao>(ajuste);
}

struct CasoLote {
    const char* nome;
    TConfiguracao config;                // ArquivoCaminho is set to the test's folder
    QMap<QString, QByteArray> antes;     // the folder's files before the run
    bool executou;
    QMap<QString, QByteArray> depois;    // every file of the folder after the run
};

void PrintTo(const CasoLote& caso, std::ostream* os) { *os << caso.nome; }

class BatchMode : public testing::TestWithParam<CasoLote> {};

TEST_P(BatchMode, WritesTheFilesOfOneCalculation) {
    const CasoLote& caso = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir pasta(dir.path());
    for (auto it = caso.antes.begin(); it != caso.antes.end(); ++it)
        ASSERT_TRUE(gravarBytes(pasta.filePath(it.key()), it.value()));

    TConfiguracao config = caso.config;
    config.ArquivoCaminho = dir.path().toStdString();
    const ResultadoModoSilencioso resultado = executar(config);
    EXPECT_TRUE(resultado.ok()) << resultado.erro;
    EXPECT_EQ(resultado.executou, caso.executou);
    EXPECT_EQ(arquivosDaPasta(pasta), caso.depois);
}

const TConfiguracao Ligado = cfg([](TConfiguracao& c) { c.ArquivoUsar = 1; });
const TConfiguracao ComUltimo = cfg([](TConfiguracao& c) { c.ArquivoUsar = 1; c.ArquivoMemoriaRecente = 1; });
const TConfiguracao ComMemoria = cfg([](TConfiguracao& c) { c.ArquivoUsar = 1; c.ArquivoCalcAnt = 1; });
const QByteArray Soma = crlf({"2", "+", "3"});

INSTANTIATE_TEST_SUITE_P(
    Calculations, BatchMode,
    testing::Values(
        CasoLote{"Addition", Ligado, {{"input.txt", Soma}}, true, {{"input.txt", ""}, {"output.txt", crlf({"5,0"})}}},
        CasoLote{"GroupedProduct", Ligado, {{"input.txt", crlf({"1234567", "*", "2"})}}, true,
                 {{"input.txt", ""}, {"output.txt", crlf({"2.469.134,0"})}}},
        CasoLote{"PercentOfSum", Ligado, {{"input.txt", crlf({"200", "+", "10", "%"})}}, true,
                 {{"input.txt", ""}, {"output.txt", crlf({"220,0"})}}},
        CasoLote{"PercentOfDifference", Ligado, {{"input.txt", crlf({"200", "-", "10", "%"})}}, true,
                 {{"input.txt", ""}, {"output.txt", crlf({"180,0"})}}},
        CasoLote{"PercentOfNegativeSum", Ligado, {{"input.txt", crlf({"-200", "+", "10", "%"})}}, true,
                 {{"input.txt", ""}, {"output.txt", crlf({"-180,0"})}}},
        CasoLote{"PercentDivision", Ligado, {{"input.txt", crlf({"200", "/", "10", "%"})}}, true,
                 {{"input.txt", ""}, {"output.txt", crlf({"2.000,0"})}}},
        CasoLote{"RootLowerCaseNoThirdLine", Ligado, {{"input.txt", crlf({"25", "r"})}}, true,
                 {{"input.txt", ""}, {"output.txt", crlf({"5,0"})}}},
        CasoLote{"RootUpperCaseIgnoresThirdLine", Ligado, {{"input.txt", crlf({"1.000.000", "R", "7"})}}, true,
                 {{"input.txt", ""}, {"output.txt", crlf({"1.000,0"})}}},
        CasoLote{"UnknownOperator", Ligado, {{"input.txt", crlf({"2", "x", "3"})}}, true,
                 {{"input.txt", ""}, {"output.txt", crlf({"#Erro#"})}}},
        CasoLote{"NoOperatorLine", Ligado, {{"input.txt", crlf({"2"})}}, true,
                 {{"input.txt", ""}, {"output.txt", crlf({"#Erro#"})}}},
        CasoLote{"OnlyFirstCharacterOfOperatorLine", Ligado, {{"input.txt", crlf({"7", "-7", "2"})}}, true,
                 {{"input.txt", ""}, {"output.txt", crlf({"5,0"})}}},
        CasoLote{"MissingSecondOperandCountsAsZero", ComUltimo, {{"input.txt", crlf({"2", "+"})}}, true,
                 {{"input.txt", ""}, {"output.txt", crlf({"2,0"})}, {"last.txt", crlf({"2,0", "+", "0,0", "=", "2,0"})}}},
        CasoLote{"LinesAfterTheFourthIgnored", Ligado, {{"input.txt", crlf({"2", "*", "3", "x", "%", "9"})}}, true,
                 {{"input.txt", ""}, {"output.txt", crlf({"6,0"})}}},
        CasoLote{"LfLineEnds", Ligado, {{"input.txt", "9\n-\n4"}}, true,
                 {{"input.txt", ""}, {"output.txt", crlf({"5,0"})}}},
        CasoLote{"DivisionByZeroGivesTheOperationsValue", Ligado, {{"input.txt", crlf({"1", "/", "0"})}}, true,
                 {{"input.txt", ""}, {"output.txt", crlf({"0,0"})}}},
        CasoLote{"UserNumberFormat", cfg([](TConfiguracao& c) { c.SimboloD = '.'; c.SimboloA = ','; c.ArquivoUsar = 1; }),
                 {{"input.txt", crlf({"1,234.5", "+", "0.25"})}}, true,
                 {{"input.txt", ""}, {"output.txt", crlf({"1,234.75"})}}}),
    [](const auto& info) { return std::string(info.param.nome); });

INSTANTIATE_TEST_SUITE_P(
    NotRun, BatchMode,
    testing::Values(CasoLote{"EmptyInput", ComMemoria, {{"input.txt", ""}}, false, {{"input.txt", ""}}},
                    CasoLote{"ExternalFilesOff", cfg([](TConfiguracao& c) { c.ArquivoCalcAnt = 1; c.ArquivoMemoriaRecente = 1; }),
                             {{"input.txt", Soma}}, false, {{"input.txt", Soma}}},
                    CasoLote{"NoInput", ComMemoria, {{"Memory.txt", crlf({"1", "x"})}}, false,
                             {{"Memory.txt", crlf({"1", "x"})}}}),
    [](const auto& info) { return std::string(info.param.nome); });

INSTANTIATE_TEST_SUITE_P(
    HistoryFiles, BatchMode,
    testing::Values(
        CasoLote{"LastWithoutDate", ComUltimo, {{"input.txt", Soma}}, true,
                 {{"input.txt", ""}, {"output.txt", crlf({"5,0"})}, {"last.txt", crlf({"2,0", "+", "3,0", "=", "5,0"})}}},
        CasoLote{"LastOperatorLines", ComUltimo, {{"input.txt", crlf({"-7", "|", "2"})}}, true,
                 {{"input.txt", ""},
                  {"output.txt", crlf({"-1,0"})},
                  {"last.txt", crlf({"-7,0", "Remain", "2,0", "=", "-1,0"})}}},
        CasoLote{"LastProductAndQuotientSymbols", ComUltimo, {{"input.txt", crlf({"7", "\\", "2"})}}, true,
                 {{"input.txt", ""}, {"output.txt", crlf({"3,0"})}, {"last.txt", crlf({"7,0", "\\", "2,0", "=", "3,0"})}}},
        CasoLote{"LastPercentRecordsAdjustedOperand", ComUltimo, {{"input.txt", crlf({"200", "*", "10", "%"})}}, true,
                 {{"input.txt", ""}, {"output.txt", crlf({"20,0"})}, {"last.txt", crlf({"200,0", "\xD7", "0,1", "=", "20,0"})}}},
        CasoLote{"LastError", ComUltimo, {{"input.txt", crlf({"2", "?", "3"})}}, true,
                 {{"input.txt", ""}, {"output.txt", crlf({"#Erro#"})}, {"last.txt", crlf({"#Erro#"})}}},
        CasoLote{"NewMemoryAtTheTop", ComMemoria, {{"input.txt", Soma}}, true,
                 {{"input.txt", ""},
                  {"output.txt", crlf({"5,0"})},
                  {"Memory.txt", crlf({"1", "Number: 1", "2,0", "+", "3,0", "=", "5,0", Separador})}}},
        CasoLote{"NewMemoryAtTheEnd", cfg([](TConfiguracao& c) { c.IncCalcAnt = 1; c.ArquivoUsar = 1; c.ArquivoCalcAnt = 1; }),
                 {{"input.txt", Soma}}, true,
                 {{"input.txt", ""},
                  {"output.txt", crlf({"5,0"})},
                  {"Memory.txt", crlf({"1", Separador, "Number: 1", "2,0", "+", "3,0", "=", "5,0"})}}},
        CasoLote{"MemoryAddsAtTheTop", ComMemoria,
                 {{"input.txt", crlf({"6", "/", "4"})}, {"Memory.txt", crlf({"4", "Number: 4", "old", Separador})}},
                 true,
                 {{"input.txt", ""},
                  {"output.txt", crlf({"1,5"})},
                  {"Memory.txt", crlf({"5", "Number: 5", "6,0", "\xF7", "4,0", "=", "1,5", Separador, "Number: 4",
                                       "old", Separador})}}},
        CasoLote{"MemoryAddsAtTheEndWithoutSeparator",
                 cfg([](TConfiguracao& c) { c.IncCalcAnt = 1; c.ForSeparador = 0; c.ArquivoUsar = 1; c.ArquivoCalcAnt = 1; }),
                 {{"input.txt", Soma}, {"Memory.txt", crlf({"1", "Number: 1", "old"})}}, true,
                 {{"input.txt", ""},
                  {"output.txt", crlf({"5,0"})},
                  {"Memory.txt", crlf({"2", "Number: 1", "old", "Number: 2", "2,0", "+", "3,0", "=", "5,0"})}}},
        CasoLote{"MemoryWithoutNumbers", cfg([](TConfiguracao& c) { c.ForNumero = 0; c.ArquivoUsar = 1; c.ArquivoCalcAnt = 1; }),
                 {{"input.txt", Soma}, {"Memory.txt", crlf({"1", "old"})}}, true,
                 {{"input.txt", ""},
                  {"output.txt", crlf({"5,0"})},
                  {"Memory.txt", crlf({"2", "2,0", "+", "3,0", "=", "5,0", Separador, "old"})}}},
        CasoLote{"MemoryAtLimitStartsAgainWithoutAsking",
                 cfg([](TConfiguracao& c) { c.LimparCalcAnt = 3; c.ArquivoUsar = 1; c.ArquivoCalcAnt = 1; }),
                 {{"input.txt", Soma}, {"Memory.txt", crlf({"3", "Number: 3", "old"})}}, true,
                 {{"input.txt", ""},
                  {"output.txt", crlf({"5,0"})},
                  {"Memory.txt", crlf({"1", "Number: 1", "2,0", "+", "3,0", "=", "5,0", Separador})}}},
        CasoLote{"MemoryCountNotAnInteger", ComMemoria,
                 {{"input.txt", Soma}, {"Memory.txt", crlf({"many", "old"})}}, true,
                 {{"input.txt", ""},
                  {"output.txt", crlf({"5,0"})},
                  {"Memory.txt", crlf({"1", "Number: 1", "2,0", "+", "3,0", "=", "5,0", Separador, "old"})}}},
        CasoLote{"EmptyMemoryFile", ComMemoria, {{"input.txt", Soma}, {"Memory.txt", ""}}, true,
                 {{"input.txt", ""},
                  {"output.txt", crlf({"5,0"})},
                  {"Memory.txt", crlf({"1", "Number: 1", "2,0", "+", "3,0", "=", "5,0", Separador})}}},
        CasoLote{"MemoryError", ComMemoria, {{"input.txt", crlf({"2", "", "3"})}}, true,
                 {{"input.txt", ""},
                  {"output.txt", crlf({"#Erro#"})},
                  {"Memory.txt", crlf({"1", "Number: 1", "#Erro#", Separador})}}},
        CasoLote{"NamesInAnyCase", cfg([](TConfiguracao& c) { c.ArquivoUsar = 1; c.ArquivoCalcAnt = 1; c.ArquivoMemoriaRecente = 1; }),
                 {{"INPUT.TXT", Soma}, {"memory.txt", crlf({"1", "old"})}, {"Output.Txt", "stale"}, {"LAST.txt", "stale"}},
                 true,
                 {{"INPUT.TXT", ""},
                  {"Output.Txt", crlf({"5,0"})},
                  {"LAST.txt", crlf({"2,0", "+", "3,0", "=", "5,0"})},
                  {"memory.txt", crlf({"2", "Number: 2", "2,0", "+", "3,0", "=", "5,0", Separador, "old"})}}}),
    [](const auto& info) { return std::string(info.param.nome); });

// A date line: the words of the language, then the moment.
TEST(BatchEntry, DateLinesInTheFilesLanguage) {
    std::tm momento{};
    momento.tm_year = 124;
    momento.tm_mon = 2;
    momento.tm_mday = 5;
    momento.tm_hour = 14;
    momento.tm_min = 7;
    momento.tm_sec = 9;
    const TConfiguracao comData = cfg([](TConfiguracao& c) { c.ForData = 1; });
    const CalculoSilencioso raiz = CalcularEntradaSilenciosa(crlf({"25", "r"}).toStdString(), comData, Ingles, momento, true);
    EXPECT_EQ(raiz.saida, "5,0\r\n");
    EXPECT_EQ(QByteArray::fromStdString(raiz.entrada), crlf({"Date: 2024/03/05 - 14:07:09", "V\xAF", "25,0", "=", "5,0"}));

    const auto& pt = localisation::mainWindowTable(localisation::Language::PT);
    const CalculoSilencioso resto = CalcularEntradaSilenciosa(crlf({"7", "|", "2"}).toStdString(), comData, pt, momento, true);
    EXPECT_EQ(QByteArray::fromStdString(resto.entrada), crlf({"Data: 2024/03/05 - 14:07:09", "7,0", "Resto", "2,0", "=", "1,0"}));
    EXPECT_EQ(QByteArray::fromStdString(NovaMemoria("", resto.entrada, comData, pt)),
              crlf({"1", "N\xFAmero: 1", "Data: 2024/03/05 - 14:07:09", "7,0", "Resto", "2,0", "=", "1,0", Separador}));
}

// The history file's count: a byte order mark is skipped, a count that is no
// number or too large starts at 1, the limit starts a new history.
TEST(BatchEntry, MemoryCounts) {
    const std::string entrada = crlf({"x"}).toStdString();
    const TConfiguracao padrao;
    struct Caso {
        const char* nome;
        QByteArray anterior;
        QByteArray novo;
    };
    for (const Caso& caso : {
             Caso{"bom", "\xEF\xBB\xBF" + crlf({"4", "old"}), crlf({"5", "Number: 5", "x", Separador, "old"})},
             Caso{"too large", crlf({"99999999999999999999", "old"}), crlf({"1", "Number: 1", "x", Separador, "old"})},
             Caso{"largest 32-bit count is past the limit", crlf({"2147483647", "old"}),
                  crlf({"1", "Number: 1", "x", Separador})},
             Caso{"lone CR and LF line ends", "2\rold\nolder", crlf({"3", "Number: 3", "x", Separador, "old", "older"})},
         })
        EXPECT_EQ(QByteArray::fromStdString(NovaMemoria(caso.anterior.toStdString(), entrada, padrao, Ingles)), caso.novo)
            << caso.nome;
}

// A batch file that is not a regular file, or a folder in its place, stops
// the run with an error before anything is written; "input.txt" keeps the
// calculation.
struct CasoFalha {
    const char* nome;
    QString pastaNoLugarDe;  // a folder of this name stands where a file is expected
};

void PrintTo(const CasoFalha& caso, std::ostream* os) { *os << caso.nome; }

class BatchModeFailures : public testing::TestWithParam<CasoFalha> {};

TEST_P(BatchModeFailures, ReportTheFileAndWriteNothing) {
    QTemporaryDir dir;
    const QDir pasta(dir.path());
    ASSERT_TRUE(pasta.mkdir(GetParam().pastaNoLugarDe));
    const bool entradaNoLugar = GetParam().pastaNoLugarDe != "input.txt";
    if (entradaNoLugar) {
        ASSERT_TRUE(gravarBytes(pasta.filePath("input.txt"), Soma));
    }

    const ResultadoModoSilencioso resultado = executar(cfg([&](TConfiguracao& c) {
        c.ArquivoUsar = 1;
        c.ArquivoCalcAnt = 1;
        c.ArquivoMemoriaRecente = 1;
        c.ArquivoCaminho = dir.path().toStdString();
    }));
    EXPECT_TRUE(resultado.executou);
    ASSERT_FALSE(resultado.ok());
    EXPECT_NE(resultado.erro.find(GetParam().pastaNoLugarDe.toStdString()), std::string::npos) << resultado.erro;
    QMap<QString, QByteArray> esperado;
    if (entradaNoLugar) esperado["input.txt"] = Soma;
    EXPECT_EQ(arquivosDaPasta(pasta), esperado);
}

INSTANTIATE_TEST_SUITE_P(Table, BatchModeFailures,
                         testing::Values(CasoFalha{"InputUnreadable", "input.txt"},
                                         CasoFalha{"LastUnwritable", "last.txt"},
                                         CasoFalha{"MemoryUnreadable", "Memory.txt"},
                                         CasoFalha{"OutputUnwritable", "output.txt"}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST(BatchModeFolder, EmptyFolderMeansTheWorkingFolder) {
    QTemporaryDir dir;
    const QString antes = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    ASSERT_TRUE(gravarBytes("input.txt", Soma));
    const ResultadoModoSilencioso resultado = executar(cfg([](TConfiguracao& c) { c.ArquivoUsar = 1; }));
    QDir::setCurrent(antes);
    EXPECT_TRUE(resultado.executou);
    EXPECT_TRUE(resultado.ok()) << resultado.erro;
    EXPECT_EQ(lerBytes(QDir(dir.path()).filePath("output.txt")), crlf({"5,0"}));
}

// The external files are on but line 7 names no folder: an error, not a
// silent start of the window.
TEST(BatchModeFolder, MissingFolderIsAnError) {
    QTemporaryDir dir;
    const std::string ausente = QDir(dir.path()).filePath("absent").toStdString();
    const ResultadoModoSilencioso resultado = executar(cfg([&](TConfiguracao& c) {
        c.ArquivoUsar = 1;
        c.ArquivoCaminho = ausente;
    }));
    EXPECT_TRUE(resultado.executou);
    EXPECT_NE(resultado.erro.find(ausente), std::string::npos) << resultado.erro;
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(ausente)));
}

}  // namespace
}  // namespace numelio::calculator
