// The meeting point of the main window and the advertisement rotation.
//
// The main window owns the splash presentation and the language window; the
// rotation owns the panel's pages, its timers and its buffer files. Each side
// sees the other only through the interface below that it needs.
#pragma once

#include <QString>

namespace numelio::publ {

// What the rotation asks of the main window (implemented by TForm1).
class AdvertisingHost {
public:
    virtual ~AdvertisingHost() = default;

    // EmApresentacao: a splash presentation is running whose end the next
    // activation decides. The activation clears it when it has finished.
    virtual bool emApresentacao() const = 0;
    virtual void setEmApresentacao(bool value) = 0;

    // IdiomaPendente: LC.INI held no valid language and country.
    virtual bool idiomaPendente() const = 0;

    // Opens the language window exactly as the menu item "Language Options"
    // does (or focuses the open one).
    virtual void openLanguageWindow() = 0;

    // Adds `step` to the splash's progress bar (which stops at 100); nothing
    // when no splash exists.
    virtual void advanceSplash(int step) = 0;

    // Closes and destroys the splash window if it exists (the online loader
    // ends the presentation this way).
    virtual void closeSplash() = 0;

    // Enables the presentation timer (Timer_Fim_Apresentacao), so that it runs
    // the splash bar up and ends the presentation.
    virtual void enablePresentationTimer() = 0;

    // True from the start of an activation until it has finished (or was
    // stopped). Downloads run on the event loop, so the presentation timer
    // keeps ticking meanwhile; while this is true its tick must neither
    // advance nor end the splash: the loader advances the bar per page and
    // the activation decides how the presentation ends.
    virtual void setAdvertisementsDownloading(bool downloading) = 0;
};

// What the main window asks of the rotation.
class Advertising {
public:
    virtual ~Advertising() = default;

    // Ativar_HTML_Publicidade: starts (or restarts, cancelling the one
    // running) an activation for the server base address, the index path and
    // the locale suffix CodigoPubl.
    virtual void activate(const QString& enderecoPubl, const QString& caminhoPubl, const QString& codigoPubl) = 0;

    // Shutdown step 1: stops both rotation timers and any request in flight.
    virtual void stopTimers() = 0;

    // BufferExcluir: empties the buffer files written during this run.
    virtual void BufferExcluir() = 0;
};

}  // namespace numelio::publ
