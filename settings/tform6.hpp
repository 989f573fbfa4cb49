// The settings window: every field of the settings record on three tabs, a
// live preview of the number format, and "Save and Exit" / "Exit, Not Save".
// It fills its controls from CONFIG.INI when created, writes CONFIG.INI when
// saved and reports through its outcome code; it never changes the settings
// record itself (the main window reloads it after a save). The rules it
// applies live in settings_window_rules.hpp and format_preview.hpp; its texts
// in localisation/settings_texts.hpp.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "settings/settings_window_rules.hpp"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace numelio::settings {

class TForm6 : public QWidget {
    Q_OBJECT

public:
    // FormCreate: translates the window by LC.INI and fills the controls from
    // CONFIG.INI, both in the working folder.
    explicit TForm6(QWidget* parent = nullptr);
    ~TForm6() override;

    // Applies the window's table for "EN", "ES" or "PT" (captions, the two
    // items of the inclusion-method box with the first one selected, the
    // message texts); any other code changes nothing.
    void PTraduzir(const QString& code);

    // 0 while open, 1 after a save, 2 after "Exit, Not Save".
    int outcome() const { return outcome_; }

    // The platform's folder chooser, replaceable by tests: given the window,
    // a caption and the folder to start in, the folder picked or an empty
    // text when the user cancels.
    using FolderChooser = std::function<QString(QWidget* parent, const QString& title, const QString& start)>;
    void setFolderChooser(FolderChooser chooser) { chooseFolder_ = std::move(chooser); }

    // What the controls hold now.
    SettingsWindowState state() const;

signals:
    // FormClose: the window was closed (its outcome stays as it was).
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    void applyState(const SettingsWindowState& e);
    void onFocusChanged(QWidget* before, QWidget* now);
    void warn(const QString& text);

    // Handlers, named after the controls and events they serve.
    void ComboBox6_SimboloDChange();
    void ComboBox6_SimboloAChange();
    void ComboBox6_SimboloDExit();
    void ComboBox6_SimboloAExit();
    void ComboBox6_AgrupamentoExit();
    void SpinEdit6_CasasDExit();
    void ToggleBox_ExemploChange();
    void Exemplo();
    void ArquivoCaminhoChange();
    void DirectoryEdit6_ArquivoCaminhoChange();
    void chooseFolderClick();
    void Button6_SalvarClick();
    void Button6_NSalvarClick();

    // Current-language message texts.
    QString TxtSimboloIgual, TxtCampoVazio, TxtCriarArquivos, TxtAtivar, TxtDesativar;

    int outcome_ = 0;
    bool filling_ = true;        // creation fills the controls: no warnings, no question
    bool folderPicked_ = false;  // the folder question is due for the folder just picked
    bool firstShow_ = true;
    QPointer<QWidget> lastFocus_;  // the control of this window that last had the focus
    QString readError_;            // CONFIG.INI could not be read; reported once shown
    FolderChooser chooseFolder_;

    QTabWidget* PageControl6_Configuracoes = nullptr;
    QWidget* TabSheet6_Numerica = nullptr;
    QWidget* TabSheet6_CalculoAnterior = nullptr;
    QWidget* TabSheet6_Arquivo = nullptr;

    QGroupBox* GroupBox6_Exemplo = nullptr;
    QLabel* Label6_Positivo = nullptr;
    QPlainTextEdit* Memo6_Positivo = nullptr;
    QLabel* Label6_Negativo = nullptr;
    QPlainTextEdit* Memo6_Negativo = nullptr;
    QPushButton* ToggleBox_Exemplo = nullptr;
    QLabel* Label6_SimboloD = nullptr;
    QComboBox* ComboBox6_SimboloD = nullptr;
    QLabel* Label6_CasasD = nullptr;
    QSpinBox* SpinEdit6_CasasD = nullptr;
    QCheckBox* CheckBox6_OcultarD = nullptr;
    QLabel* Label6_SimboloA = nullptr;
    QComboBox* ComboBox6_SimboloA = nullptr;
    QLabel* Label6_Agrupamento = nullptr;
    QComboBox* ComboBox6_Agrupamento = nullptr;
    QLabel* Label6_Zero = nullptr;
    QComboBox* ComboBox6_Zero = nullptr;

    QLabel* Label6_TelaCalcAnt = nullptr;
    QSpinBox* SpinEdit6_TelaCalcAnt = nullptr;
    QCheckBox* CheckBox6_SalvarCalcAnterior = nullptr;
    QLabel* Label6_LimparCalcAnt = nullptr;
    QSpinBox* SpinEdit6_LimparCalcAnt = nullptr;
    QLabel* Label6_IncCalcAnt = nullptr;
    QComboBox* ComboBox6_IncCalcAnt = nullptr;
    QGroupBox* GroupBox6_ForCalcAnt = nullptr;
    QCheckBox* CheckBox6_ForNumero = nullptr;
    QCheckBox* CheckBox6_ForSeparador = nullptr;
    QCheckBox* CheckBox6_ForData = nullptr;

    QCheckBox* CheckBox6_ArquivoUsar = nullptr;
    QLabel* Label6_ArquivoCaminho = nullptr;
    QLineEdit* DirectoryEdit6_ArquivoCaminho = nullptr;
    QToolButton* DirectoryEdit6_Escolher = nullptr;
    QGroupBox* GroupBox6_Arquivo = nullptr;
    QCheckBox* CheckBox6_ArquivoCalcAnt = nullptr;
    QCheckBox* CheckBox6_ArquivoMemoriaRecente = nullptr;
    QGroupBox* GroupBox6_Arquivos = nullptr;
    QPlainTextEdit* Memo6_Arquivos = nullptr;

    QPushButton* Button6_Salvar = nullptr;
    QPushButton* Button6_NSalvar = nullptr;
};

}  // namespace numelio::settings
