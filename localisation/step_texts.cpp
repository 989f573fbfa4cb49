/*
 * Supplies the wording for long calculations in three languages from constant tables, so fetching
 * a text, even the out-of-memory message, needs no allocation here.
 */
#include "localisation/step_texts.hpp"

namespace numelio::localisation {

namespace {

// Adjacent literals are joined with nothing between them, so the space that ends the first piece
// keeps "entry, " apart from "the". The message also promises that nothing has changed, so it fits
// only a step whose effects are dropped completely.
constexpr StepTable englishSteps{
    .cancel = "Cancel",
    .cancelAccessible = "Cancel the calculation",
    .progressAccessible = "Calculation progress",
    .outOfMemory = "There is not enough memory for this calculation. It was stopped, and the entry, "
                   "the previous calculations and the memory are as they were before it.",
};

constexpr StepTable spanishSteps{
    .cancel = "Cancelar",
    .cancelAccessible = "Cancelar el cálculo",
    .progressAccessible = "Progreso del cálculo",
    .outOfMemory = "No hay memoria suficiente para este cálculo. Se detuvo, y el valor, los cálculos "
                   "anteriores y la memoria quedan como estaban antes de él.",
};

constexpr StepTable portugueseSteps{
    .cancel = "Cancelar",
    .cancelAccessible = "Cancelar o cálculo",
    .progressAccessible = "Progresso do cálculo",
    .outOfMemory = "Não há memória suficiente para este cálculo. Ele foi interrompido, e o valor, os "
                   "cálculos anteriores e a memória estão como estavam antes dele.",
};

}  // namespace

// The argument order is English, Spanish, Portuguese, and the shared table type means a mix-up
// would not be caught at compile time.
const StepTable& stepTable(Language language) { return inLanguage(language, englishSteps, spanishSteps, portugueseSteps); }

}  // namespace numelio::localisation
