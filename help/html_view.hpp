// TSupImagemIpHtml: the HTML view of the help window and of the advertising
// panel. It shows local HTML files only: every image request goes to the
// owning window's supplier (NovoGetImage), which answers from local files;
// nothing is ever fetched from the network and no script runs (QTextBrowser
// has no script engine). Clicked links are not followed by the view: they are
// reported through anchorClicked for the window to decide, and through
// linkActivated with the address exactly as the page writes it (anchorClicked's
// QUrl has its scheme already folded to lower case).
#pragma once

#include <QImage>
#include <QString>
#include <QTextBrowser>
#include <QUrl>

#include <functional>

namespace numelio::help {

class TSupImagemIpHtml : public QTextBrowser {
    Q_OBJECT
public:
    // Answers an image request: the picture for a local file path (already
    // resolved against the page's folder), or a null image for none.
    using ImageSupplier = std::function<QImage(const QString& localPath)>;

    explicit TSupImagemIpHtml(QWidget* parent = nullptr);

    void setImageSupplier(ImageSupplier supplier) { supplier_ = std::move(supplier); }

    // Shows the HTML file at `path` (a page above `maxBytes` or one that cannot
    // be read shows nothing and returns false). Relative addresses in the page
    // resolve against the file's folder.
    bool showFile(const QString& path, qint64 maxBytes = 16 * 1024 * 1024);

    // The page shown last, as given to showFile.
    const QString& currentFile() const { return currentFile_; }

    // The default supplier: the file decoded by the format its extension names
    // (.png, .jpg/.jpeg, .gif, .bmp, .xpm, ...), a null image otherwise.
    static QImage loadLocalImage(const QString& localPath);

signals:
    // A link was clicked or activated with the keyboard: its address as
    // written in the page.
    void linkActivated(const QString& href);

protected:
    QVariant loadResource(int type, const QUrl& name) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ImageSupplier supplier_;
    QString currentFile_;
    QUrl base_;
    QString activatedHref_;  // the address under the mouse or the keyboard's link
};

}  // namespace numelio::help
