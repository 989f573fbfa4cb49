#include "shell/web_site.hpp"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

#include "app/deployment.hpp"

// Q_INIT_RESOURCE works only from the global namespace.
static void initShellResources() {
    Q_INIT_RESOURCE(shell);
}

namespace numelio::shell {

void openMakerWebSite() {
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(app::MakerWebSite)));
}

void loadShellResources() {
    initShellResources();
}

}  // namespace numelio::shell
