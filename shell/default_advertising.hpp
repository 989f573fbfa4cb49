// The advertisement rotation the main window uses until a real one is set:
// it never reaches a server and shows no page, and does to the splash
// presentation exactly what an activation without a reachable server does,
// so that the presentation timer ends every splash.
#pragma once

#include "publ/advertising.hpp"

namespace numelio::shell {

class PresentationOnlyAdvertising : public publ::Advertising {
public:
    explicit PresentationOnlyAdvertising(publ::AdvertisingHost& host) : host_(host) {}

    // If a presentation is running, enables the presentation timer; then
    // clears EmApresentacao.
    void activate(const QString& enderecoPubl, const QString& caminhoPubl, const QString& codigoPubl) override;
    void stopTimers() override {}
    void BufferExcluir() override {}

private:
    publ::AdvertisingHost& host_;
};

}  // namespace numelio::shell
