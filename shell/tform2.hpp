// The splash window: the product's identity and a progress bar, borderless,
// white and always on top, centred on the screen. It is shown at start-up and
// after a saved language change; the main window's presentation timer and the
// advertisement loader move its bar, the window itself never does.
#pragma once

#include <QWidget>

#include "shell/identity.hpp"

class QProgressBar;

namespace numelio::shell {

class TForm2 : public QWidget {
    Q_OBJECT
public:
    static constexpr int DesignWidth = 390;
    static constexpr int DesignHeight = 260;

    // FormCreate: reads LC.INI from the working folder and translates itself
    // by the simple rule (line 1's language, else English).
    explicit TForm2(QWidget* parent = nullptr);

    // Applies the splash texts for "EN", "ES" or "PT"; any other code changes
    // nothing.
    void PTraduzir(const QString& code);

    // ProgressBar_Carregar, 0..100.
    int progress() const;
    void setProgress(int value);

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    IdentityLabels labels_;
    QProgressBar* ProgressBar_Carregar = nullptr;
};

}  // namespace numelio::shell
