/*
 * Keeps the wording for a failed save at close in three complete tables, one per language, and
 * picks one of them on request. The tables are compile-time constants private to this source, so
 * callers reach them through the selector alone and share the same read-only data.
 */
#include "localisation/close_save_texts.hpp"

namespace numelio::localisation {

namespace {

// Both question and rescuedNotice must keep their %1 in every translation; without it the error or
// the file names would have no place in the text.
constexpr CloseSaveTable englishCloseSave{
    .question = "The previous calculations could not be saved.\n\n%1\n\n"
                "Try again, save them in another file, or close without saving them?",
    .retry = "Retry",
    .saveAs = "Save As…",
    .closeWithoutSaving = "Close without saving",
    .saveAsTitle = "Save previous calculations as",
    .saveAsFilter = "Text files (*.txt);;All files (*)",
    .rescuedNotice = "When the last session ended, the previous calculations could not be saved in MEMORY.TXT. "
                     "They were saved in the working folder in:\n\n%1",
};

// In the filter, ";;" separates the entries of a Qt file dialog; a translation changes the
// descriptions but leaves the patterns in parentheses alone.
constexpr CloseSaveTable spanishCloseSave{
    .question = "No se pudieron guardar los cálculos anteriores.\n\n%1\n\n"
                "¿Intentar de nuevo, guardarlos en otro archivo o cerrar sin guardarlos?",
    .retry = "Reintentar",
    .saveAs = "Guardar como…",
    .closeWithoutSaving = "Cerrar sin guardar",
    .saveAsTitle = "Guardar los cálculos anteriores como",
    .saveAsFilter = "Archivos de texto (*.txt);;Todos los archivos (*)",
    .rescuedNotice = "Al terminar la última sesión, no se pudieron guardar los cálculos anteriores en MEMORY.TXT. "
                     "Se guardaron en la carpeta de trabajo en:\n\n%1",
};

// Designated initialisers must follow the struct's declaration order, and a field left out still
// compiles, as an empty text.
constexpr CloseSaveTable portugueseCloseSave{
    .question = "Não foi possível salvar os cálculos anteriores.\n\n%1\n\n"
                "Tentar de novo, salvá-los em outro arquivo ou fechar sem salvá-los?",
    .retry = "Tentar de novo",
    .saveAs = "Salvar como…",
    .closeWithoutSaving = "Fechar sem salvar",
    .saveAsTitle = "Salvar os cálculos anteriores como",
    .saveAsFilter = "Arquivos de texto (*.txt);;Todos os arquivos (*)",
    .rescuedNotice = "Ao terminar a última sessão, não foi possível salvar os cálculos anteriores em MEMORY.TXT. "
                     "Eles foram salvos na pasta de trabalho em:\n\n%1",
};

}  // namespace

const CloseSaveTable& closeSaveTable(Language language) { return inLanguage(language, englishCloseSave, spanishCloseSave, portugueseCloseSave); }

}  // namespace numelio::localisation
