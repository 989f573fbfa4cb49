#include "calculator/batch_mode.hpp"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

#include "file_bytes.hpp"

namespace numelio::calculator {
namespace {

using namespace numelio::testing_files;
using settings::TConfiguracao;

const QDateTime Agora(QDate(2024, 3, 5), QTime(14, 7, 9));

ResultadoModoSilencioso executar(const TConfiguracao& config) {
    const auto& en = localisation::TextosIngles();
    return Modo_Silencioso(config, en, en.SpButton_OpResto, [] { return Agora; });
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
    config.ArquivoCaminho = dir.path();
    const ResultadoModoSilencioso resultado = executar(config);
    EXPECT_TRUE(resultado.status.ok()) << resultado.status.error.toStdString();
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
        CasoLote{"UserNumberFormat", cfg([](TConfiguracao& c) { c.SimboloD = u'.'; c.SimboloA = u','; c.ArquivoUsar = 1; }),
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
        CasoLote{"LastWithDate", cfg([](TConfiguracao& c) { c.ForData = 1; c.ArquivoUsar = 1; c.ArquivoMemoriaRecente = 1; }),
                 {{"input.txt", crlf({"25", "r"})}}, true,
                 {{"input.txt", ""},
                  {"output.txt", crlf({"5,0"})},
                  {"last.txt", crlf({"Date: 2024/03/05 - 14:07:09", "V\xAF", "25,0", "=", "5,0"})}}},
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
        CasoLote{"BothFilesWithDate",
                 cfg([](TConfiguracao& c) { c.ForData = 1; c.ArquivoUsar = 1; c.ArquivoCalcAnt = 1; c.ArquivoMemoriaRecente = 1; }),
                 {{"input.txt", Soma}}, true,
                 {{"input.txt", ""},
                  {"output.txt", crlf({"5,0"})},
                  {"last.txt", crlf({"Date: 2024/03/05 - 14:07:09", "2,0", "+", "3,0", "=", "5,0"})},
                  {"Memory.txt", crlf({"1", "Number: 1", "Date: 2024/03/05 - 14:07:09", "2,0", "+", "3,0", "=", "5,0",
                                       Separador})}}},
        CasoLote{"NamesInAnyCase", cfg([](TConfiguracao& c) { c.ArquivoUsar = 1; c.ArquivoCalcAnt = 1; c.ArquivoMemoriaRecente = 1; }),
                 {{"INPUT.TXT", Soma}, {"memory.txt", crlf({"1", "old"})}, {"Output.Txt", "stale"}, {"LAST.txt", "stale"}},
                 true,
                 {{"INPUT.TXT", ""},
                  {"Output.Txt", crlf({"5,0"})},
                  {"LAST.txt", crlf({"2,0", "+", "3,0", "=", "5,0"})},
                  {"memory.txt", crlf({"2", "Number: 2", "2,0", "+", "3,0", "=", "5,0", Separador, "old"})}}}),
    [](const auto& info) { return std::string(info.param.nome); });

// A file that cannot be read or written stops the run with an error, and the
// calculation stays in "input.txt" unless "output.txt" was written.
struct CasoFalha {
    const char* nome;
    QString pastaNoLugarDe;  // a folder of this name stands where a file is expected
    bool escreveuUltimo;
};

void PrintTo(const CasoFalha& caso, std::ostream* os) { *os << caso.nome; }

class BatchModeFailures : public testing::TestWithParam<CasoFalha> {};

TEST_P(BatchModeFailures, ReportTheFileAndKeepTheInput) {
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
        c.ArquivoCaminho = dir.path();
    }));
    EXPECT_TRUE(resultado.executou);
    ASSERT_FALSE(resultado.status.ok());
    EXPECT_TRUE(resultado.status.error.contains(GetParam().pastaNoLugarDe)) << resultado.status.error.toStdString();
    if (entradaNoLugar) {
        EXPECT_EQ(lerBytes(pasta.filePath("input.txt")), Soma);
    }
    EXPECT_EQ(QFileInfo::exists(pasta.filePath("last.txt")), GetParam().escreveuUltimo);
}

INSTANTIATE_TEST_SUITE_P(Table, BatchModeFailures,
                         testing::Values(CasoFalha{"InputUnreadable", "input.txt", false},
                                         CasoFalha{"LastUnwritable", "last.txt", true},
                                         CasoFalha{"MemoryUnreadable", "Memory.txt", true},
                                         CasoFalha{"OutputUnwritable", "output.txt", true}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST(BatchModeFolder, EmptyFolderMeansTheWorkingFolder) {
    QTemporaryDir dir;
    const QString antes = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    ASSERT_TRUE(gravarBytes("input.txt", Soma));
    const ResultadoModoSilencioso resultado = executar(cfg([](TConfiguracao& c) { c.ArquivoUsar = 1; }));
    QDir::setCurrent(antes);
    EXPECT_TRUE(resultado.executou);
    EXPECT_TRUE(resultado.status.ok());
    EXPECT_EQ(lerBytes(QDir(dir.path()).filePath("output.txt")), crlf({"5,0"}));
}

TEST(BatchModeFolder, MissingFolderIsNoBatchRun) {
    QTemporaryDir dir;
    const ResultadoModoSilencioso resultado =
        executar(cfg([&](TConfiguracao& c) {
            c.ArquivoUsar = 1;
            c.ArquivoCaminho = QDir(dir.path()).filePath("absent");
        }));
    EXPECT_FALSE(resultado.executou);
    EXPECT_TRUE(resultado.status.ok());
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath("absent")));
}

}  // namespace
}  // namespace numelio::calculator
