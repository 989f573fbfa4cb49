/*
 * Builds a frameless splash window of fixed size, with labels and a progress bar at hand-set pixel
 * positions. The constructor creates the controls first, then reads LC.INI and passes its language
 * through PTraduzir, which fills them. After that the window only reacts: callers push in the
 * bar's value, and closeEvent tells listeners with closed().
 */
#include "shell/tform2.hpp"

#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

#include "localisation/lc_ini.hpp"
#include "widgets/clickable_label.hpp"
#include "platform/working_folder.hpp"

namespace numelio::shell {

TForm2::TForm2(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("TForm2"));
    // The keyboard stays with the main window's entry field.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(DesignWidth, DesignHeight);
    setAutoFillBackground(true);
    // Both colours are set together, so labels that inherit this palette stay black on white under
    // a dark desktop theme.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    setPalette(white);

    labels_.create(this);
    labels_.Image_logo_Software->setGeometry(2, 2, 198, 60);
    labels_.Label_Versao->setGeometry(204, 2, 186, 16);
    labels_.Label_Ano_Software->setGeometry(204, 16, 186, 16);
    labels_.Label_Idioma1->setGeometry(204, 29, 186, 16);
    labels_.Label_Idioma2->setGeometry(204, 43, 186, 16);
    labels_.Label_Idioma3->setGeometry(204, 56, 186, 16);
    labels_.Label_Software->setGeometry(2, 72, 388, 16);
    labels_.Label_Distribuicao->setGeometry(2, 104, 388, 16);
    labels_.Label_Convite->setGeometry(2, 136, 388, 16);
    labels_.Label_Direito->setGeometry(2, 160, 388, 16);
    labels_.Label_Desenvolvedor->setGeometry(2, 184, 388, 16);
    labels_.Label_Documentacao->setGeometry(2, 200, 390, 16);
    labels_.Label_Pais->setGeometry(2, 224, 240, 16);
    labels_.Label_Ano->setGeometry(2, 240, 240, 16);
    labels_.Image_logo->setGeometry(248, 216, 136, 40);

    ProgressBar_Carregar = new QProgressBar(this);
    ProgressBar_Carregar->setObjectName(QStringLiteral("ProgressBar_Carregar"));
    ProgressBar_Carregar->setRange(0, 100);
    ProgressBar_Carregar->setValue(0);
    ProgressBar_Carregar->setTextVisible(false);
    // Starting at -2 with a width of 392, the bar ends at 390, the window's right edge; its left
    // border falls outside the window.
    ProgressBar_Carregar->setGeometry(-2, 122, 392, 14);

    // Centred on the screen the window opens on.
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());

    const localisation::LcIni lcIni =
        localisation::readLcIni(platform::workingFilePath(QLatin1String(localisation::LanguageFileName)).toStdString());
    PTraduzir(QString::fromLatin1(localisation::languageCode(localisation::simpleRuleLanguage(lcIni))));
}

void TForm2::PTraduzir(const QString& code) {
    const std::optional<localisation::Language> language = localisation::languageFromCode(code.toStdString());
    if (!language)
        return;
    labels_.apply(identityTexts(*language));
    // Read back from the label, so it must follow apply() to carry the new language.
    setAccessibleName(labels_.Label_Software->text());
}

int TForm2::progress() const {
    return ProgressBar_Carregar->value();
}

void TForm2::setProgress(int value) {
    // QProgressBar ignores a value outside its range instead of clamping it: 101 leaves the bar
    // where it was.
    ProgressBar_Carregar->setValue(value);
}

void TForm2::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // Sent while the close is still being handled, so a directly connected slot runs before the
    // window is hidden.
    emit closed();
}

}  // namespace numelio::shell
