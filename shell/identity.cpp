/*
 * Composes the product's wording for one language and shows it in a set of labels on a window.
 * identityTexts joins translated words to the deployment values, create makes the labels, and
 * apply copies the composed texts into them. create must run before apply, since the label
 * pointers are null until then; apply can run again with another language's texts.
 * Label_Distribuicao and Label_Documentacao get their text in create, and apply leaves them alone.
 */
#include "shell/identity.hpp"

#include <QFile>
#include <QLabel>
#include <QPixmap>

#include "localisation/splash_about_texts.hpp"
#include "widgets/clickable_label.hpp"
#include "app/deployment.hpp"
#include "shell/web_site.hpp"

namespace numelio::shell {

namespace {

// The view carries its own length and need not end in a zero byte, so the size is passed along.
QString q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The window becomes the label's parent and deletes it, so callers keep plain pointers.
template <typename Label = QLabel>
Label* newLabel(QWidget* window, const char* name) {
    auto* label = new Label(window);
    label->setObjectName(QLatin1String(name));
    return label;
}

}  // namespace

IdentityTexts identityTexts(localisation::Language language) {
    const localisation::SplashAboutTable& t = localisation::splashAboutTable(language);
    IdentityTexts r;
    // The two parts are joined with nothing between them, so the table's words must end in any
    // space wanted: "Version " and "1.2" give "Version 1.2".
    r.Label_Versao = q(t.Label_Versao) + QLatin1String(app::ProductVersion);
    r.Label_Ano_Software = q(t.Label_Ano_Software) + QLatin1String(app::ReleaseYear);
    r.Label_Software = q(t.Label_Software);
    r.Label_Idioma1 = q(t.Label_Idioma1);
    r.Label_Idioma2 = q(t.Label_Idioma2);
    r.Label_Idioma3 = q(t.Label_Idioma3);
    r.Label_Convite = q(t.Label_Convite) + QLatin1String(app::MakerWebSite);
    r.Label_Direito = q(app::RightsNotice.in(language));
    r.Label_Desenvolvedor = q(t.Label_Desenvolvedor) + QLatin1String(app::DeveloperName);
    r.Label_Pais = q(app::CountryOfProduction.in(language));
    r.Label_Ano = QLatin1String(app::ReleaseYear);
    r.Label_Licensa = q(t.Label_Licensa);
    r.Button_Fechar = q(t.Button_Fechar);
    return r;
}

QString licenceText() {
    loadShellResources();
    QFile file(QStringLiteral(":/numelio/licence.txt"));
    // A failure gives an empty text and no message.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

void IdentityLabels::create(QWidget* window) {
    loadShellResources();
    const QPixmap logo(QStringLiteral(":/numelio/logo.png"));

    Image_logo_Software = newLabel(window, "Image_logo_Software");
    // The picture keeps its proportions inside 198 x 60: one of 396 x 240 is scaled by the smaller
    // ratio, 0.25, to 99 x 60.
    Image_logo_Software->setPixmap(logo.scaled(198, 60, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    Image_logo_Software->setAccessibleName(QStringLiteral("Numelio"));
    Label_Versao = newLabel(window, "Label_Versao");
    Label_Ano_Software = newLabel(window, "Label_Ano_Software");
    Label_Idioma1 = newLabel(window, "Label_Idioma1");
    Label_Idioma2 = newLabel(window, "Label_Idioma2");
    Label_Idioma3 = newLabel(window, "Label_Idioma3");

    QFont bold = window->font();
    bold.setBold(true);
    QFont bold13 = bold;
    // A pixel size replaces the point size, so labels in this font keep it whatever size the
    // window's font has.
    bold13.setPixelSize(13);

    Label_Software = newLabel(window, "Label_Software");
    Label_Software->setFont(bold);
    Label_Distribuicao = newLabel(window, "Label_Distribuicao");
    Label_Distribuicao->setFont(bold13);
    // A copy of the label's palette is changed and set back, so the other colour roles keep their
    // values.
    QPalette green = Label_Distribuicao->palette();
    green.setColor(QPalette::WindowText, QColor(0x00, 0x80, 0x00));
    Label_Distribuicao->setPalette(green);
    Label_Distribuicao->setText(QString::fromUtf8(app::DistributionStatement));

    Label_Convite = newLabel<ClickableLabel>(window, "Label_Convite");
    Label_Convite->setFont(bold13);
    Label_Convite->setAlignment(Qt::AlignCenter);
    QPalette blue = Label_Convite->palette();
    blue.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0xff));
    Label_Convite->setPalette(blue);
    // The window is the context object: the connection ends when either it or the label is
    // destroyed.
    QObject::connect(Label_Convite, &ClickableLabel::clicked, window, &openMakerWebSite);

    Label_Direito = newLabel(window, "Label_Direito");
    Label_Direito->setFont(bold);
    Label_Desenvolvedor = newLabel(window, "Label_Desenvolvedor");
    Label_Desenvolvedor->setFont(bold);
    Label_Documentacao = newLabel(window, "Label_Documentacao");
    Label_Documentacao->setFont(bold);
    Label_Documentacao->setText(QString::fromUtf8(app::IdentificationLine));
    Label_Pais = newLabel(window, "Label_Pais");
    Label_Pais->setFont(bold);
    Label_Ano = newLabel(window, "Label_Ano");
    Label_Ano->setFont(bold);

    Image_logo = newLabel<ClickableLabel>(window, "Image_logo");
    Image_logo->setPixmap(logo);
    Image_logo->setAccessibleName(QString::fromLatin1(app::MakerWebSite));
    QObject::connect(Image_logo, &ClickableLabel::clicked, window, &openMakerWebSite);
}

// Label_Licensa and Button_Fechar are not used here, as no shared label shows them.
void IdentityLabels::apply(const IdentityTexts& t) {
    Label_Versao->setText(t.Label_Versao);
    Label_Ano_Software->setText(t.Label_Ano_Software);
    Label_Software->setText(t.Label_Software);
    Label_Idioma1->setText(t.Label_Idioma1);
    Label_Idioma2->setText(t.Label_Idioma2);
    Label_Idioma3->setText(t.Label_Idioma3);
    Label_Convite->setText(t.Label_Convite);
    Label_Convite->setAccessibleName(t.Label_Convite);
    Label_Direito->setText(t.Label_Direito);
    Label_Desenvolvedor->setText(t.Label_Desenvolvedor);
    Label_Pais->setText(t.Label_Pais);
    Label_Ano->setText(t.Label_Ano);
}

}  // namespace numelio::shell
