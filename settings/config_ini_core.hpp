// CONFIG.INI read as plain C++ over the file's bytes: the one parser of the
// settings file, used by the batch program before anything else exists and, through
// settings/config_ini.hpp, by the window's Carregar_CONFIG_INI.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace numelio::settings {

// The settings record's fields as the file stores them: the two symbols are
// single Windows-1252 bytes, the folder the raw bytes of line 7 (the system's
// local 8-bit encoding). Every field starts at its default.
struct ConfigIniValues {
    char SimboloD = ',';
    std::uint8_t OcultarD = 1;
    char SimboloA = '.';
    std::uint8_t Agrupamento = 1;
    std::uint8_t Zero = 1;
    std::uint16_t CasasD = 50;
    std::uint8_t TelaCalcAnt = 60;
    std::int32_t LimparCalcAnt = 200;
    std::uint8_t IncCalcAnt = 0;
    std::uint8_t ForNumero = 1;
    std::uint8_t ForSeparador = 1;
    std::uint8_t ForData = 0;
    std::uint8_t SalvarCalcAnterior = 1;
    std::uint8_t ArquivoUsar = 0;
    std::uint8_t ArquivoCalcAnt = 0;
    std::uint8_t ArquivoMemoriaRecente = 0;
    std::string ArquivoCaminho;

    bool operator==(const ConfigIniValues&) const = default;
};

// The file's lines: bytes split at CR LF, CR or LF (a line end at the very end
// starts no further line), a UTF-8 byte order mark at the start skipped.
std::vector<std::string_view> splitConfigLines(std::string_view bytes);

// The record the lines give: every field at its default, then each value that
// passes its check. Never fails; bad content only leaves defaults. A UTF-8
// byte order mark in front of line 1 is skipped.
ConfigIniValues parseConfigIniLines(const std::vector<std::string_view>& lines);

// parseConfigIniLines(splitConfigLines(bytes)).
ConfigIniValues parseConfigIni(std::string_view bytes);

}  // namespace numelio::settings
