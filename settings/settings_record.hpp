// The settings record: one instance for the whole process, every field at its
// default until the settings file is loaded. Everything that formats or computes
// reads it at that moment, so a change applies from the next number shown.
#pragma once

#include <QChar>
#include <QString>
#include <QtGlobal>

namespace numelio::settings {

struct TConfiguracao {
    QChar SimboloD{u','};        // decimal symbol
    quint8 OcultarD = 1;          // 1: decimals as computed; 0: zero-filled to CasasD
    QChar SimboloA{u'.'};        // digit-grouping symbol
    quint8 Agrupamento = 1;       // 0 none, 1 threes, 2 twos, 3 three then twos
    quint8 Zero = 1;              // 1: "0,73"; 0: ",73"
    quint16 CasasD = 50;          // decimal places, 1..65535
    quint8 TelaCalcAnt = 60;      // percent of the screens area given to the history
    qint32 LimparCalcAnt = 200;   // history size at which the load offers clearing
    quint8 IncCalcAnt = 0;        // 0: new history entries at the top; 1: at the end
    quint8 ForNumero = 1;         // history entries carry their number
    quint8 ForSeparador = 1;      // history entries are divided by separator lines
    quint8 ForData = 0;           // history entries carry the date
    quint8 SalvarCalcAnterior = 1;  // 1: the history is NOT saved at close
    quint8 ArquivoUsar = 0;       // batch mode through external files
    quint8 ArquivoCalcAnt = 0;    // batch mode keeps a history file
    quint8 ArquivoMemoriaRecente = 0;  // batch mode writes the last calculation
    QString ArquivoCaminho;       // folder of the batch files

    bool operator==(const TConfiguracao&) const = default;
};

// The process's one settings record.
TConfiguracao& Configuracao();

}  // namespace numelio::settings
