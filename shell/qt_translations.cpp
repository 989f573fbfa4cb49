#include "shell/qt_translations.hpp"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace numelio::shell {

bool useQtTranslations(localisation::Language language) {
    // Owned by the application, so it goes with it.
    static QPointer<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    if (language == localisation::Language::EN)
        return true;
    // The interface's Portuguese is Brazil's; Qt ships its Portuguese as pt_BR.
    const QLocale locale = language == localisation::Language::ES ? QLocale(QLocale::Spanish, QLocale::Spain)
                                                                   : QLocale(QLocale::Portuguese, QLocale::Brazil);
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

}  // namespace numelio::shell
