// MEMORY.TXT, the history kept across runs, and the two moments it is used:
// the load a moment after start-up (MemoriaDeCalcCarregar) and the save at
// close (MemoriaDeCalcDescarregar).
//
// Layout: line 1 the count of calculations (QtdCalcAnt) in decimal, then the
// history box's lines exactly as shown. Windows-1252 with CR LF, so "×", "÷"
// and the macron of "V¯" are one byte each. The batch mode's "Memory.txt" has
// the same layout.
//
// Calculations made before the load. The load runs about ten seconds after
// start-up (after the splash), and the user may calculate meanwhile. Those
// entries are not lost and do not clash with the stored numbers: after the
// load the box reads exactly as if the stored history had been loaded first
// and those calculations made afterwards, numbered after the stored count and
// placed where IncCalcAnt put them. For that the calculator records each entry
// made while the load is pending in a HistoricoAntesDaCarga.
#pragma once

#include <QDir>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "calculator/history.hpp"
#include "localisation/textos.hpp"
#include "platform/compact_text.hpp"
#include "platform/text_files.hpp"
#include "settings/configuracao.hpp"

namespace numelio::calculator {

// The file's name, in the working folder.
inline const QString NomeMemoriaTxt = QStringLiteral("MEMORY.TXT");

// The path of MEMORY.TXT in `pastaDeTrabalho`, reaching an existing file
// whatever the letter case of its name.
QString CaminhoMemoriaTxt(const QDir& pastaDeTrabalho);

// A history as stored: the count and the box's lines (the file's bytes, one
// per character).
struct ConteudoMemoria {
    qint32 qtd = 0;
    platform::CompactLines linhas;
    bool operator==(const ConteudoMemoria&) const = default;
};

// A count line: an optional sign and decimal digits, within 32 bits (a UTF-8
// byte order mark in front is skipped); anything else (blanks and numbers too
// large included) reads as 0. Shares parseHistoryCount with the batch program.
qint32 LerContagem(const platform::CompactText& linha);

// The file's lines to count and history. No lines at all: count 0, no history;
// otherwise the first line is the count and the rest, unvalidated, the history.
ConteudoMemoria LerMemoria(const platform::CompactLines& linhasArquivo);

// The file's lines: the count, then the history lines.
platform::CompactLines LinhasMemoria(const ConteudoMemoria& conteudo);

// Whole-file read and write through the platform's Windows-1252 helpers, the
// lines kept as the file's bytes (no UTF-16 copy of the history); the write
// replaces the file only once the new content is complete.
platform::FileStatus LerArquivoMemoria(const QString& caminho, ConteudoMemoria& conteudo);
platform::FileStatus GravarArquivoMemoria(const QString& caminho, const ConteudoMemoria& conteudo);

// One calculation recorded while the load was pending.
struct EntradaAntesDaCarga {
    platform::CompactLines linhas;  // the entry's lines, as placed in the box
    quint8 incCalcAnt = 0;       // where they went: 0 at the top, 1 at the end
    qsizetype linhaNumero = -1;  // index of the number line in `linhas`; -1 when there is none
    QString txtNumero;           // the number line's prefix (TxtNumero) when it was written
};

// What the calculator keeps from start-up until the stored history is loaded.
class HistoricoAntesDaCarga {
public:
    // MemoriaDeCalcAdcionar, every time: records the entry while the load is
    // pending and does nothing afterwards. `linhas` are the entry's lines as
    // LinhasDaEntrada built them for `entrada` with `config` and `textos`.
    void registrar(const platform::CompactLines& linhas, const EntradaHistorico& entrada,
                   const settings::TConfiguracao& config, const localisation::TextosPrincipal& textos);

    // MenuItem_LimparClick, every time: while the load is pending, a clear
    // also clears the stored history (as it would have, had the load come
    // first), so the load then adds nothing; the entries made after the clear
    // are recorded from scratch.
    void limpar();

    bool pendente() const { return !concluida_; }
    bool limpoAntesDaCarga() const { return limpo_; }
    // The load ran but the file could not be read: saving at close would
    // replace a history that was never shown, so it is skipped.
    bool cargaFalhou() const { return falhou_; }
    const QList<EntradaAntesDaCarga>& entradas() const { return entradas_; }

    // Marks the load as done (MemoriaDeCalcCarregar calls it).
    void concluir(bool falhou);

private:
    QList<EntradaAntesDaCarga> entradas_;
    bool limpo_ = false;
    bool concluida_ = false;
    bool falhou_ = false;
};

// The history after the load: `carregado`, then every recorded entry in the
// order made, numbered carregado.qtd + 1, + 2, … and placed at the top or the
// end as it was; the count covers them. The number lines are rewritten with
// the prefix they were written with; every other line is kept as it was.
ConteudoMemoria JuntarEntradasAntesDaCarga(const ConteudoMemoria& carregado,
                                           const QList<EntradaAntesDaCarga>& entradas);

// The limit question (TxtLimiteCalcAnt, Yes/No); true means Yes: clear. An
// empty function counts as No.
using PerguntaLimite = std::function<bool()>;
// Progress bar positions of the load and the save (0 to 100).
using PosicaoProgresso = std::function<void(int)>;

struct CargaMemoria {
    ConteudoMemoria historico;    // what the box and QtdCalcAnt become
    platform::FileStatus status;  // failure: the file exists but could not be
                                  // read; the box and count stay as they are
};

// MemoriaDeCalcCarregar's decision on the file's lines (`existe` false: no
// file). The stored history is taken whole unless its count has reached
// `limparCalcAnt` and the question is answered Yes, which empties it. The
// entries of `antes` then follow it. When the history was cleared before the
// load, the stored history is not used and no question is asked.
// Progress positions: 20; with a file 50, then 80 (and 90 before the question)
// or 60 for a file without lines; without a file 80.
ConteudoMemoria DecidirCargaMemoria(bool existe, const platform::CompactLines& linhasArquivo, qint32 limparCalcAnt,
                                    const HistoricoAntesDaCarga& antes, const PerguntaLimite& perguntar,
                                    const PosicaoProgresso& progresso);

// MemoriaDeCalcCarregar: reads MEMORY.TXT at `caminho` and decides as above;
// marks `antes` as loaded (failed when the file exists but cannot be read).
CargaMemoria MemoriaDeCalcCarregar(const QString& caminho, qint32 limparCalcAnt, HistoricoAntesDaCarga& antes,
                                   const PerguntaLimite& perguntar, const PosicaoProgresso& progresso);

// MemoriaDeCalcDescarregar's rule: save only when SalvarCalcAnterior is 0, no
// batch run took place at this start-up, and the load did not fail.
bool DeveSalvarMemoria(const settings::TConfiguracao& config, bool executouModoSilencioso,
                       const HistoricoAntesDaCarga& antes);

struct DescargaMemoria {
    bool salvou = false;
    ConteudoMemoria historico;    // what was written (the box when the load had already run)
    platform::FileStatus status;  // failure: nothing was replaced
};

// MemoriaDeCalcDescarregar: when the rule allows, writes `box` to MEMORY.TXT at
// `caminho`. When the program closes before the load has run, the stored
// history is first loaded without the question (nothing is cleared) and the
// box's entries are joined to it, so closing early loses nothing.
// Progress position 20 before writing.
DescargaMemoria MemoriaDeCalcDescarregar(const QString& caminho, const settings::TConfiguracao& config,
                                         bool executouModoSilencioso, HistoricoAntesDaCarga& antes,
                                         const ConteudoMemoria& box, const PosicaoProgresso& progresso);

}  // namespace numelio::calculator
