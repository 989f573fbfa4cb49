// The help window: the topic titles on the left, the chosen topic's page on
// the right, and a keyword search over the titles or inside the page shown.
//
// Pages, the topic index help/Topics.INI and the pictures are files in the help
// folder below the working folder. The window reads nothing outside that folder
// (apart from LC.INI and the placeholder picture) and writes nothing but the
// scratch page of the in-topic search, help/FindType2.Html. Web links are handed
// to the system's browser; other links open help pages inside the window.
//
// The rules themselves (index, searches, links) are in help_topics.hpp; the
// texts in localisation/help_texts.hpp.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "localisation/help_texts.hpp"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace numelio::widgets {
class TSupImagemIpHtml;
}

namespace numelio::help {

using widgets::TSupImagemIpHtml;

class TForm5 : public QWidget {
    Q_OBJECT
public:
    // The window's design size, also its minimum.
    static constexpr int DesignWidth = 624;
    static constexpr int DesignHeight = 416;

    // FormCreate: the language from LC.INI by the simple rule, then PTraduzir.
    explicit TForm5(QWidget* parent = nullptr);

    // Applies the window's texts for "EN", "ES" or "PT", then loads the topics
    // in that language and opens the first page. Any other code changes
    // nothing.
    void PTraduzir(const QString& code);

signals:
    // The window was closed (FormClose); the shell clears its open flag.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void createControls();
    void loadTopics(localisation::Language language);
    // Shows the page at `address`, relative to the working folder, when it is
    // a file inside the help folder; anything else changes nothing.
    void Abrir_HTML_Coneteudo(const QString& address);
    bool openPage(const QString& path);
    // The image for a local file path, the placeholder, or none.
    QImage NovoGetImage(const QString& address);
    void IpHtmlPanel_ConteudoHotClick(const QString& address);
    void ListBox_TopicoSelectionChange();
    void Button_PesquisarClick();
    void searchTitles(const QString& upperKeyword);
    void searchInTopic(const QString& upperKeyword);
    void Button_RemoverClick();
    void FormResize();
    void showMessage(const QString& text);

    QLabel* Image_logo = nullptr;
    QLabel* Label_Pesquisar = nullptr;
    QLineEdit* Edit_Pesquisar = nullptr;
    QPushButton* Button_Pesquisar = nullptr;
    QLabel* Label_Tipo = nullptr;
    QComboBox* ComboBox_Tipo = nullptr;
    QPushButton* Button_Remover = nullptr;
    QLabel* Label_Topico = nullptr;
    QLabel* Label_Conteudo = nullptr;
    QListWidget* ListBox_Topico = nullptr;
    TSupImagemIpHtml* IpHtmlPanel_Conteudo = nullptr;
    QPushButton* Button_Erro_Topics = nullptr;
    QPushButton* Button_Erro_Topics2 = nullptr;

    // The page path of each listed topic, parallel to ListBox_Topico.
    QStringList ListBox_Endereco;
    // The lines of the page shown last (Windows-1252 decoded), searched by
    // the in-topic search; its absolute path.
    QStringList pageText_;
    QString currentPage_;
    const localisation::HelpWindowTable* texts_ = nullptr;
    QImage errorImage_;  // the placeholder picture, when one is installed
    bool shown_ = false;
};

}  // namespace numelio::help
