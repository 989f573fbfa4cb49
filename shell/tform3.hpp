// The about window: the product's identity as on the splash, plus the licence
// agreement and a Close button. Resizable, never smaller than its design size,
// centred on the window that opens it.
#pragma once

#include <QWidget>

#include "widgets/anchors.hpp"
#include "shell/identity.hpp"

class QFrame;
class QPlainTextEdit;
class QPushButton;

namespace numelio::shell {

using widgets::Anchors;

class TForm3 : public QWidget {
    Q_OBJECT
public:
    static constexpr int DesignWidth = 585;
    static constexpr int DesignHeight = 390;

    // FormCreate: reads LC.INI from the working folder and translates itself
    // by the simple rule (line 1's language, else English).
    explicit TForm3(QWidget* parent = nullptr);

    // Applies the about texts for "EN", "ES" or "PT" and fills the licence box;
    // any other code changes nothing.
    void PTraduzir(const QString& code);

    // 0 while open; 1 once Close was pressed. The main window's watch closes
    // and destroys the window when it sees 1.
    int outcome() const { return outcome_; }

signals:
    void closed();

protected:
    // FormClose: the close box hides the window and reports it closed.
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Button_FecharClick();

    IdentityLabels labels_;
    QFrame* rule_ = nullptr;  // the dark green rule
    QLabel* Label_Licensa = nullptr;
    QPlainTextEdit* Memo_Licensa = nullptr;
    QPushButton* Button_Fechar = nullptr;
    Anchors anchors_{this};
    int outcome_ = 0;
};

}  // namespace numelio::shell
