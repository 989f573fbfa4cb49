#include "app/windowed.hpp"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QMessageBox>

#include "app/working_folder_choice.hpp"
#include "platform/working_folder.hpp"
#include "publ/advertisement_rotation.hpp"
#include "app/deployment.hpp"
#include "shell/tform1.hpp"

#ifdef NUMELIO_TEST_HOOKS
#include <QTextBrowser>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include "help/tform5.hpp"
#include "widgets/html_view.hpp"
#endif

// Where the installed data is, relative to the window program's folder.
#ifndef NUMELIO_GUI_SHIPPED_FROM_PROGRAM
#define NUMELIO_GUI_SHIPPED_FROM_PROGRAM "../../share/numelio"
#endif

// Q_INIT_RESOURCE works only from the global namespace.
static void loadIconResources() { Q_INIT_RESOURCE(app_icons); }

namespace numelio::app {

namespace {

// The icon from the desktop's theme (installed under share/icons/hicolor),
// else the sizes built into the program.
QIcon applicationIcon() {
    QIcon builtIn;
    for (const int size : {16, 32, 48, 64, 128, 256})
        builtIn.addFile(QStringLiteral(":/numelio/icons/%1.png").arg(size), QSize(size, size));
    return QIcon::fromTheme(QString::fromLatin1(ApplicationId), builtIn);
}

#ifdef NUMELIO_TEST_HOOKS
// Test builds: with NUMELIO_TEST_ANSWER_MESSAGES set, every message box is
// printed on standard output and answered with its default button.
void answerMessages(QApplication& app) {
    if (std::getenv("NUMELIO_TEST_ANSWER_MESSAGES") == nullptr) return;
    auto* timer = new QTimer(&app);
    QObject::connect(timer, &QTimer::timeout, &app, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            std::printf("message: %s\n", qPrintable(box->text()));
            std::fflush(stdout);
            box->done(QMessageBox::Ok);
        }
    });
    timer->start(100);
}

// Test builds: with NUMELIO_TEST_SHOW_HELP set, the program opens the help
// window once the main window is up, prints the first words of the page it
// shows, and quits (the installed-program test drives it so).
void showHelpAndQuit(QApplication& app) {
    if (std::getenv("NUMELIO_TEST_SHOW_HELP") == nullptr) return;
    QTimer::singleShot(1500, &app, [&app] {
        auto* help = new help::TForm5;
        help->setAttribute(Qt::WA_DeleteOnClose);
        help->show();
        auto* page = help->findChild<widgets::TSupImagemIpHtml*>(QStringLiteral("IpHtmlPanel_Conteudo"));
        const auto report = [&app, help, page] {
            const QString words = page == nullptr ? QString() : page->toPlainText().simplified().left(80);
            std::printf("help text: %s\n", qPrintable(words));
            std::fflush(stdout);
            help->close();
            QApplication::closeAllWindows();
            app.quit();
        };
        // A page under trial is shown when the child answers.
        if (page == nullptr || !page->pageTrialOn() || !page->document()->isEmpty()) {
            report();
            return;
        }
        QObject::connect(page, &widgets::TSupImagemIpHtml::pageShown, help, report);
        QObject::connect(page, &widgets::TSupImagemIpHtml::pageRefused, help, report);
    });
}
#endif

}  // namespace

int runWindowed(int argc, char* argv[]) {
    QApplication app(argc, argv);
    loadIconResources();
    QGuiApplication::setDesktopFileName(QString::fromLatin1(ApplicationId));
    QApplication::setWindowIcon(applicationIcon());
#ifdef NUMELIO_TEST_HOOKS
    answerMessages(app);
#endif

    // The working folder, chosen by the same rules as the program "numelio"
    // (which passes its choice with --folder).
    const app::WorkingFolderStart folder =
        app::startWorkingFolder(argc, argv, NUMELIO_GUI_SHIPPED_FROM_PROGRAM, ProductVersion);
    if (!folder.ok()) {
        QMessageBox::critical(nullptr, QStringLiteral("Numelio"),
                              QStringLiteral("Numelio cannot start: %1.").arg(QString::fromStdString(folder.error)));
        return 1;
    }
    platform::setWorkingFolder(QFile::decodeName(folder.choice.folder.string().c_str()));

    shell::TForm1 form;
    form.setAdvertising(std::make_unique<publ::AdvertisementRotation>(form, form.advertisingPanel()));
    form.show();
#ifdef NUMELIO_TEST_HOOKS
    showHelpAndQuit(app);
#endif
    return app.exec();
}

}  // namespace numelio::app
