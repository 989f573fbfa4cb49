#include "localisation/tform4.hpp"

#include <QCloseEvent>
#include <QCollator>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "localisation/country_table.hpp"
#include "localisation/language_window_texts.hpp"
#include "localisation/lc_ini.hpp"
#include "localisation/main_texts.hpp"
#include "platform/text_files.hpp"
#include "platform/working_folder.hpp"

namespace numelio::localisation {

namespace {

QString q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QString lcIniPath() { return platform::workingFilePath(QString::fromLatin1(LanguageFileName)); }

// An editable box that completes what is typed from its items, in place.
QComboBox* newComboBox(QWidget* parent, const char* name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    auto* completer = new QCompleter(box->model(), box);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::InlineCompletion);
    box->setCompleter(completer);
    return box;
}

QLabel* newLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QPushButton* newButton(QWidget* parent, const char* name) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// The country names of one language in the order the box lists them:
// alphabetical in that language, accents and case not counted first.
QStringList sortedCountryNames(Language language) {
    QStringList names;
    names.reserve(static_cast<qsizetype>(ArrayPais.size()));
    for (const Country& country : ArrayPais) names << q(country.name(language));
    QCollator collator(QLocale(QString::fromLatin1(language == Language::PT   ? "pt_BR"
                                                   : language == Language::ES ? "es_ES"
                                                                              : "en_US")));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(names.begin(), names.end(), [&](const QString& a, const QString& b) {
        const int order = collator.compare(a, b);
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

}  // namespace

TForm4::TForm4(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("TForm4"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFixedSize(238, 118);

    Image_logo = newLabel(this, "Image_logo");
    Image_logo->setGeometry(3, 3, 136, 40);
    Image_logo->setPixmap(QPixmap(QStringLiteral(":/numelio/logo.png")));
    Image_logo->setAccessibleName(ProgramTitle);

    Label_Idioma = newLabel(this, "Label_Idioma");
    Label_Idioma->setGeometry(148, 8, 88, 15);
    ComboBox_Idioma = newComboBox(this, "ComboBox_Idioma");
    ComboBox_Idioma->setGeometry(148, 24, 88, 23);
    for (std::string_view name : LanguageNames) ComboBox_Idioma->addItem(q(name));
    ComboBox_Idioma->setCurrentIndex(0);
    Label_Idioma->setBuddy(ComboBox_Idioma);

    Label_Pais = newLabel(this, "Label_Pais");
    Label_Pais->setGeometry(3, 48, 233, 15);
    ComboBox_Pais = newComboBox(this, "ComboBox_Pais");
    ComboBox_Pais->setGeometry(3, 64, 233, 23);
    Label_Pais->setBuddy(ComboBox_Pais);

    Button_Salvar = newButton(this, "Button_Salvar");
    Button_Salvar->setGeometry(3, 88, 114, 28);
    Button_N_Salvar = newButton(this, "Button_N_Salvar");
    Button_N_Salvar->setGeometry(121, 88, 114, 28);

    setTabOrder(ComboBox_Pais, ComboBox_Idioma);
    setTabOrder(ComboBox_Idioma, Button_Salvar);
    setTabOrder(Button_Salvar, Button_N_Salvar);

    connect(ComboBox_Idioma, &QComboBox::activated, this, [this] { ComboBox_IdiomaSelect(); });
    ComboBox_Idioma->installEventFilter(this);
    connect(Button_Salvar, &QPushButton::clicked, this, [this] { Button_SalvarClick(); });
    connect(Button_N_Salvar, &QPushButton::clicked, this, [this] { Button_N_SalvarClick(); });
    // Esc leaves as "Exit, Not Save" does (an open list takes Esc first).
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, Button_N_Salvar,
            &QPushButton::click);

    // FormCreate: the stored choice is preselected only when LC.INI holds a
    // valid language and a valid country.
    const LcIni file = readLcIni(lcIniPath().toStdString());
    const Country* country = file.lines.size() >= 2 ? countryByCode(lineValue(file.lines[1])) : nullptr;
    const std::optional<Language> language =
        file.lines.empty() ? std::nullopt : languageFromCode(lineValue(file.lines[0]));
    if (country && language) {
        translate(*language);
        // The boxes' current items, not only their texts: an editable box
        // puts its current item's text back when the focus comes and goes.
        ComboBox_Idioma->setCurrentIndex(ComboBox_Idioma->findText(q(languageName(*language))));
        ComboBox_Pais->setCurrentIndex(ComboBox_Pais->findText(q(country->name(*language))));
    } else {
        translate(Language::EN);
    }
}

TForm4::~TForm4() = default;

void TForm4::PTraduzir(const QString& code) {
    if (const std::optional<Language> language = languageFromCode(code.toStdString())) translate(*language);
}

void TForm4::translate(Language language) {
    const LanguageWindowTable& t = languageWindowTable(language);
    language_ = language;
    setWindowTitle(q(t.Caption));
    Label_Idioma->setText(q(t.Label_Idioma));
    Label_Pais->setText(q(t.Label_Pais));
    Button_Salvar->setText(q(t.Button_Salvar));
    Button_N_Salvar->setText(q(t.Button_N_Salvar));
    // The labels are the boxes' names for a screen reader.
    ComboBox_Idioma->setAccessibleName(Label_Idioma->text());
    ComboBox_Pais->setAccessibleName(Label_Pais->text());

    ComboBox_Pais->clear();
    ComboBox_Pais->addItems(sortedCountryNames(language));
    ComboBox_Pais->setCurrentIndex(-1);
    ComboBox_Pais->clearEditText();
}

void TForm4::ComboBox_IdiomaSelect() {
    if (const std::optional<Language> language = languageFromName(ComboBox_Idioma->currentText().toStdString()))
        translate(*language);
}

bool TForm4::ComboBox_IdiomaExit() {
    const std::optional<Language> language = languageFromName(ComboBox_Idioma->currentText().toStdString());
    if (language) {
        // A name typed and left without choosing it from the list counts as
        // chosen, so that the country names always match the language shown.
        if (*language != language_) translate(*language);
        return true;
    }
    translate(Language::EN);
    ComboBox_Idioma->setCurrentIndex(0);
    ComboBox_Idioma->setCurrentText(q(languageName(Language::EN)));
    // Shown once the focus change is over, so that the click or key that moved
    // the focus is not swallowed by the message box.
    QTimer::singleShot(0, this, [this] { QMessageBox::information(this, windowTitle(), q(TxtInvalidLanguage)); });
    return false;
}

void TForm4::Button_SalvarClick() {
    // Leaving the language box has already checked it, unless the button was
    // pressed without the focus moving.
    if (!ComboBox_IdiomaExit()) return;
    const Language language = languageFromName(ComboBox_Idioma->currentText().toStdString()).value_or(Language::EN);
    const LanguageWindowTable& t = languageWindowTable(language);
    const QString country = ComboBox_Pais->currentText();
    if (country.isEmpty()) {
        QMessageBox::information(this, windowTitle(), q(t.TxtEmptyCountry));
        return;
    }
    const std::optional<std::string_view> code = countryCodeByName(language, country.toStdString());
    if (!code) {
        QMessageBox::information(this, windowTitle(), q(t.TxtInvalidCountry));
        return;
    }
    const std::string bytes = composeLcIni(language, *code);
    const platform::FileStatus status =
        platform::writeBytes(lcIniPath(), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!status.ok()) {
        QMessageBox::critical(this, windowTitle(), status.error);
        return;
    }
    saveRequested_ = true;
}

void TForm4::Button_N_SalvarClick() { cancelRequested_ = true; }

bool TForm4::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ComboBox_Idioma && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Opening the box's list or switching to another program is not
        // leaving the box.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) ComboBox_IdiomaExit();
    }
    return QWidget::eventFilter(watched, event);
}

void TForm4::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_) return;
    shown_ = true;
    if (QWidget* owner = parentWidget()) {
        const QRect area = owner->window()->frameGeometry();
        move(area.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
    }
    ComboBox_Pais->setFocus(Qt::OtherFocusReason);
}

void TForm4::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    emit closed();
}

}  // namespace numelio::localisation
