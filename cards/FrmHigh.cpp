/*
 * Lists the highlight pages of a folder, shows the one picked and lets the user set it aside or
 * download more. While a download runs the browser can hold a page of the program's own instead,
 * and m_news records which of the two is on view. showProductPage() moves it to Arriving,
 * showDownloadEnd() to Told and a click in the list back to None, so the end of a download never
 * replaces a page the user has picked.
 */
#include "cards/FrmHigh.h"

#include "app/Global.h"
#include "app/Views.h"
#include "app/ui/LanguageTexts.h"
#include "cards/CardBrowser.h"
#include "cards/Highlights.h"
#include "cards/HtmlText.h"
#include "platform/AppPaths.h"
#include "platform/MessageSink.h"
#include "platform/StatusSink.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// The button names are keys: the constructor finds its actions by them and applyLanguage() its
// captions, so a name changed here must change there too.
CardWindowSetup highlightsSetup()
{
    CardWindowSetup setup;
    setup.startPage = QStringLiteral("\\begin.htm");
    setup.titleEntry = LangEntry::HighlightsTitle;
    setup.designTitle = QStringLiteral("Scheda HighLights");
    setup.captions = CardWindowSetup::Captions::AtLoad;
    setup.helpTopic = 1001;
    setup.templateList = false;
    setup.programmeClicks = false;
    setup.buttons = {
        {QStringLiteral("back"), QStringLiteral("Indietro"), {}},
        {QStringLiteral("forward"), QStringLiteral("Avanti  "), {}},
        {},
        {QStringLiteral("save"), QStringLiteral("Salva"), {}},
        {QStringLiteral("elimina"), QStringLiteral("Elimina"),
         QStringLiteral("Elimina questo HighLight")},
        {QStringLiteral("print"), QStringLiteral("Stampa"),
         QStringLiteral("Stampa questo HighLight")},
        {QStringLiteral("refresh"), QStringLiteral("Aggiorna"),
         QStringLiteral("Ricarica la lista dei HighLights")},
        {QStringLiteral("scarica"), QStringLiteral("Scarica"),
         QStringLiteral("Scarica nuovi HighLights se disponibili")},
        {QStringLiteral("help"), QStringLiteral("Help     "),
         QStringLiteral("Aiuto su questa Scheda")},
    };
    return setup;
}

} // namespace

FrmHigh::FrmHigh()
    : CardWindow(highlightsSetup())
{
    setObjectName(QStringLiteral("FrmHigh"));
    File1 = new QListWidget(this);
    File1->setObjectName(QStringLiteral("File1"));
    connect(File1, &QListWidget::itemClicked, this, &FrmHigh::File1_Click);
    connect(File1, &QListWidget::itemActivated, this, &FrmHigh::File1_Click);
    // The list of pages stands where the other card windows have their template list.
    File1->setFixedHeight(px(1650));
    // Inserting at the browser's own index puts the list directly before it in the layout.
    body()->insertWidget(body()->indexOf(WebBrowser1), File1);
    connect(action(QStringLiteral("elimina")), &QAction::triggered, this, &FrmHigh::setAside);
    connect(action(QStringLiteral("refresh")), &QAction::triggered, this,
            &FrmHigh::CARICA_HIGHLIGHTS);
    // The download view is looked up at each click, not at construction; while there is none, the
    // click does nothing.
    connect(action(QStringLiteral("scarica")), &QAction::triggered, this, [] {
        if (DownloadView *download = Views::download())
            download->downloadHighlights();
    });
}

void FrmHigh::formLoad()
{
    CardWindow::formLoad();
    // At load a missing folder leaves the list empty and marks "*" only.
    if (QFileInfo(Highlights::folder()).isDir())
        fillList();
    else
        Status::error(1, QStringLiteral("*"), QStringLiteral("FrmHigh: cartella highlights"));
}

// "back" and "forward" have no row in this table, so it gives them no translated caption.
void FrmHigh::applyLanguage()
{
    using P = LanguageTexts::Property;
    static constexpr LanguageTexts::Row texts[] = {
        {nullptr, P::Caption, LangEntry::HighlightsTitle},
        {"LabTitoloBar", P::Caption, LangEntry::HighlightsTitle},
        {"save", P::Caption, LangEntry::WatchListSave},
        {"elimina", P::Caption, LangEntry::Remove},
        {"print", P::Caption, LangEntry::Print},
        {"refresh", P::Caption, LangEntry::Refresh},
        {"scarica", P::Caption, LangEntry::ToolDownload},
        {"help", P::Caption, LangEntry::Help},
    };
    applyLanguageTexts(texts);
}

void FrmHigh::fillList()
{
    // Cleared first, since addItems() appends and a reload would list each page twice.
    File1->clear();
    File1->addItems(Highlights::files(Highlights::folder()));
}

void FrmHigh::CARICA_HIGHLIGHTS()
{
    const QString folder = Highlights::folder();
    // Checked before fillList(), which would empty the list first and so lose what it showed.
    if (!QFileInfo(folder).isDir()) {
        Status::error(3,
                      QStringLiteral("The Directory ") + folder
                          + QStringLiteral(" NON ESISTE !!  -> Installazione non riuscita ??"),
                      QStringLiteral("CARICA_HIGHLIGHTS"));
        // The list cannot open the folder and keeps what it showed.
        Status::error(1, QStringLiteral("+"), QStringLiteral("CARICA_HIGHLIGHTS"));
        return;
    }
    fillList();
}

void FrmHigh::showProductPage()
{
    WebBrowser1->showHtml(Highlights::productPage(), AppPaths::programFolder());
    // From here on showDownloadEnd() may replace the page; without this mark it would return at
    // once.
    m_news = News::Arriving;
    showInFront();
}

void FrmHigh::showDownloadEnd(bool completed)
{
    using Highlights::Arrival;
    if (m_news == News::None)
        return;
    // Our page from an earlier download says that pages came; this one brought none.
    const bool pagesCame = m_news == News::Arriving;
    // A stopped download counts as Stopped even when pages came. Example: a first download shows
    // the page (Arriving) and completes, giving Completed and Told; a second one that completes
    // without showProductPage() finds Told and gives NothingNew.
    const Arrival end
        = !completed ? Arrival::Stopped : (pagesCame ? Arrival::Completed : Arrival::NothingNew);
    WebBrowser1->showHtml(Highlights::productPage(end), AppPaths::programFolder());
    m_news = News::Told;
}

void FrmHigh::File1_Click()
{
    const QListWidgetItem *item = File1->currentItem();
    if (!item)
        return;
    // Reset before the new page is shown, so that a download ending later leaves it alone. A click
    // without a current item returns earlier and keeps the state.
    m_news = News::None;
    // The picture page names its file without a path, so the folder goes along with it; the name
    // is escaped because a quote or "&" in it would break the src attribute.
    const QString path = QDir(Highlights::folder()).filePath(item->text());
    // A picture that came with the pages is shown as a picture, not read as a page.
    if (Highlights::isPicture(item->text()))
        WebBrowser1->showHtml(QStringLiteral("<html><body><img src=\"%1\"></body></html>")
                                  .arg(HtmlText::escape(item->text())),
                              Highlights::folder());
    else
        WebBrowser1->navigate(path);
}

void FrmHigh::setAside()
{
    const QListWidgetItem *item = File1->currentItem();
    // In Qt an item can be current without being selected; only a selected one counts here. With
    // an empty name the question is still asked, and OK then just reloads the list.
    const QString name = item && item->isSelected() ? item->text() : QString();
    const int answer = msgBox(Global::lang(LangEntry::RemoveHighlightQuestion) + u' ' + name
                                  + QStringLiteral(" ?"),
                              MsgButtons::OkCancel, Global::lang(LangEntry::RemoveHighlightTitle),
                              MsgIcon::Question);
    if (answer != MsgAnswer::Ok)
        return;
    QString error;
    if (!name.isEmpty() && !Highlights::setAside(name, &error))
        msgBox(QStringLiteral("L'HighLight ") + name
                   + QStringLiteral(" non e' stato tolto dalla lista: ") + error,
               MsgButtons::Ok, Global::lang(LangEntry::RemoveHighlightTitle), MsgIcon::Exclamation);
    // Reloads after a failure too, so the list shows what the folder really holds.
    CARICA_HIGHLIGHTS();
}
