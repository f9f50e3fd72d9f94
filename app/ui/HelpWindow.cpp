/*
 * Shows a help book in a single window, with contents, index and search on the left and the page
 * on the right, and short texts in a pop-up. registerViewer hands a HelpWindowViewer to cHtmlHelp;
 * its show() creates the window when needed and passes the request to showRequest, which changes
 * the book first, then the pane, then the page. The three panes lead to HelpBrowser::showPage, and
 * the browser's sourceChanged signal brings the contents selection back in line, also after Back
 * and Forward. Window and browser share ownership of the book, so HelpWindow::setBook has to
 * update both.
 */
#include "app/ui/HelpWindow.h"

#include "app/ui/ToolbarIcons.h"
#include "platform/Launcher.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

// Item data under this role holds the page name, in the contents tree as well as in the search
// results. It is empty for a contents heading that has no page.
constexpr int kPageRole = Qt::UserRole;

// Tells web and mail links, which go to the system, from links inside the book. A link with
// another scheme or none, such as a bare page name, counts as inside.
bool opensOutside(const QUrl &link)
{
    const QString scheme = link.scheme().toLower();
    return scheme == u"http" || scheme == u"https" || scheme == u"mailto";
}

// The text is escaped before it goes into the page, so a "<" in it shows as a character and can't
// start a tag.
QString missingPage(const QString &text)
{
    return QStringLiteral("<html><body><h2 style=\"color:#1a4f8c\">Argomento non trovato</h2>"
                          "<p>%1</p></body></html>")
        .arg(text.toHtmlEscaped());
}

/** The one help window and the pop-up, as the help object's viewer. */
class HelpWindowViewer : public HelpViewer
{
public:
    bool show(QObject *, const HelpShow &request) override
    {
        // One help window, over the main window, for every owner.
        if (!m_window)
            m_window = new HelpWindow();
        // The page is set before the window comes up, so it appears with the requested topic and
        // not the previous one.
        m_window->showRequest(request);
        m_window->showInFront();
        return true;
    }

    bool popUp(const QString &text, const QPoint &screenPosition) override
    {
        popup().showAt(text, screenPosition);
        return true;
    }

    // Places the text just under the control: for a widget 20 pixels high the local point is (0,
    // 22), turned into screen coordinates. An object that is no widget has no place on the screen,
    // so nothing is shown and the answer is false.
    bool popUpAt(QObject *control, const QString &text) override
    {
        const QWidget *widget = qobject_cast<QWidget *>(control);
        if (!widget)
            return false;
        popup().showAt(text, widget->mapToGlobal(QPoint(0, widget->height() + 2)));
        return true;
    }

private:
    // Creates the pop-up at first use and reuses it afterwards; closing merely hides it, because
    // its constructor turns deletion on close off.
    HelpPopup &popup()
    {
        if (!m_popup)
            m_popup = new HelpPopup;
        return *m_popup;
    }

    // QPointer turns null when its object is destroyed, so the null tests above cover both the
    // first use and a window or pop-up deleted in the meantime.
    QPointer<HelpWindow> m_window;
    QPointer<HelpPopup> m_popup;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// HelpBrowser

HelpBrowser::HelpBrowser(QWidget *parent)
    : QTextBrowser(parent)
{
    // The browser must not follow links by itself: a click is just reported through anchorClicked,
    // and followLink decides where it goes.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &HelpBrowser::followLink);
    // Back and Forward change the source without passing through showPage, so the page name is
    // taken from the signal as well. Qt runs slots in the order they were connected, so this one
    // comes before the window's slot that looks up the contents entry.
    connect(this, &QTextBrowser::sourceChanged, this, [this](const QUrl &url) {
        m_page = url.isLocalFile() ? QFileInfo(url.toLocalFile()).fileName() : QString();
    });
}

void HelpBrowser::setBook(std::shared_ptr<const HelpBook> book)
{
    m_book = std::move(book);
    // The history is dropped with the old book, or Back would lead to pages that the new book may
    // not have.
    clearHistory();
    clear();
    m_page.clear();
    m_missingShown = false;
}

// Shows a page given as a file name with an optional anchor. For "intro.htm#setup" the mark is at
// position 9, the fragment becomes "setup" and m_page ends as the file name alone. Without a book,
// or with a page the book doesn't know, it returns false and leaves the display as it is.
bool HelpBrowser::showPage(const QString &page)
{
    if (!m_book)
        return false;
    const QString path = m_book->pagePath(page);
    if (path.isEmpty())
        return false;
    QUrl url = QUrl::fromLocalFile(path);
    const qsizetype hash = page.indexOf(u'#');
    if (hash >= 0)
        url.setFragment(page.mid(hash + 1));
    // The browser only scrolls when the page stays the same; after a missing topic's text the
    // page itself must come back.
    const bool samePage = source().adjusted(QUrl::RemoveFragment) == url.adjusted(QUrl::RemoveFragment);
    // The comparison above has to come before this call, since source() gives the new address
    // afterwards.
    setSource(url, QTextDocument::HtmlResource);
    // showMissing replaces the text but not the source, so for the same page setSource would find
    // nothing to load. The reload brings the page back, and the anchor is then sought in the fresh
    // text.
    if (samePage && m_missingShown) {
        reload();
        scrollToAnchor(url.fragment());
    }
    m_missingShown = false;
    // Set here too because showMissing empties the name; the anchor is not part of it.
    m_page = QFileInfo(path).fileName();
    return true;
}

// The flag records that the text on show no longer belongs to source(). With the page name empty,
// a link to the former page is loaded by followLink and not taken as a jump within the page.
void HelpBrowser::showMissing(const QString &text)
{
    setHtml(missingPage(text));
    m_missingShown = true;
    m_page.clear();
}

// Supplies the text of pages and style sheets from the book; other types, such as images, go to
// the base class. A local address is cut down to its file name, so a sheet given as
// other/style.css is looked up as style.css. What the book doesn't know, or what can't be read,
// comes back as an empty text.
QVariant HelpBrowser::loadResource(int type, const QUrl &name)
{
    if (type != QTextDocument::HtmlResource && type != QTextDocument::StyleSheetResource)
        return QTextBrowser::loadResource(type, name);
    // Only the book's own files: a page never pulls text from elsewhere on the disk.
    const QString file = name.isLocalFile() ? QFileInfo(name.toLocalFile()).fileName()
                                            : name.path();
    if (!m_book || m_book->pagePath(file).isEmpty())
        return QString();
    if (type == QTextDocument::StyleSheetResource) {
        QFile sheet(m_book->pagePath(file));
        return sheet.open(QIODevice::ReadOnly) ? QString::fromUtf8(sheet.readAll()) : QString();
    }
    return m_book->pageText(file).value_or(QString());
}

// Sends a clicked link one of three ways: out to the system, to an anchor in the current page, or
// to another page of the book. Folders in the link are dropped, so "pages/intro.htm#setup" asks
// showPage for "intro.htm#setup". A page missing from the book leaves the display unchanged, since
// the result is not used.
void HelpBrowser::followLink(const QUrl &link)
{
    if (opensOutside(link)) {
        Launcher::openUrl(link);
        return;
    }
    const QString file = link.isLocalFile() ? QFileInfo(link.toLocalFile()).fileName()
                                            : QFileInfo(link.path()).fileName();
    // No file name means an anchor alone. Scrolling directly avoids loading the page again and
    // adds no step to the history.
    if (file.isEmpty() || file == currentPage()) {
        scrollToAnchor(link.fragment());
        return;
    }
    showPage(link.hasFragment() ? file + u'#' + link.fragment() : file);
}

// ---------------------------------------------------------------------------------------------
// HelpWindow

HelpWindow::HelpWindow()
    : FormWindow(Placement::OverMain)
{
    setObjectName(QStringLiteral("HelpWindow"));
    // Esc closes it: it has nothing to lose.
    setClosesOnEscape(true);
    setWindowTitle(QStringLiteral("Guida di Orvanel"));

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    Toolbar1->setIconSize(QSize(20, 20));
    // The key serves twice, as the name of the icon and as the object name of the action.
    const auto addButton = [this](const char *key, const QString &caption, const QString &tip) {
        QAction *action = Toolbar1->addAction(ToolbarIcons::icon(QString::fromLatin1(key)), caption);
        action->setObjectName(QString::fromLatin1(key));
        action->setToolTip(tip);
        return action;
    };
    QAction *back = addButton("back", QStringLiteral("Indietro"),
                              QStringLiteral("Torna alla pagina letta prima"));
    QAction *forward = addButton("forward", QStringLiteral("Avanti"),
                                 QStringLiteral("Torna alla pagina da cui sei tornato indietro"));
    QAction *home = addButton("home", QStringLiteral("Inizio"),
                              QStringLiteral("La prima pagina della Guida"));
    Toolbar1->addSeparator();
    QAction *print = addButton("print", QStringLiteral("Stampa"),
                               QStringLiteral("Stampa la pagina che stai leggendo"));

    tabPanes = new QTabWidget(this);
    tabPanes->setObjectName(QStringLiteral("tabPanes"));

    // Created without a parent: addTab takes it over, just as the layouts and the splitter below
    // take over the other widgets made this way.
    treeContents = new QTreeWidget;
    treeContents->setObjectName(QStringLiteral("treeContents"));
    treeContents->setHeaderHidden(true);
    tabPanes->addTab(treeContents, QStringLiteral("Sommario"));

    auto *indexPane = new QWidget;
    auto *indexLayout = new QVBoxLayout(indexPane);
    indexLayout->addWidget(new QLabel(QStringLiteral("Scrivi la parola chiave da cercare:")));
    txtIndex = new QLineEdit;
    txtIndex->setObjectName(QStringLiteral("txtIndex"));
    indexLayout->addWidget(txtIndex);
    lstIndex = new QListWidget;
    lstIndex->setObjectName(QStringLiteral("lstIndex"));
    indexLayout->addWidget(lstIndex, 1);
    cmdShowIndex = new QPushButton(QStringLiteral("Visualizza"));
    cmdShowIndex->setObjectName(QStringLiteral("cmdShowIndex"));
    indexLayout->addWidget(cmdShowIndex, 0, Qt::AlignRight);
    tabPanes->addTab(indexPane, QStringLiteral("Indice"));

    auto *searchPane = new QWidget;
    auto *searchLayout = new QVBoxLayout(searchPane);
    searchLayout->addWidget(new QLabel(QStringLiteral("Scrivi le parole da trovare:")));
    auto *searchRow = new QHBoxLayout;
    txtSearch = new QLineEdit;
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    searchRow->addWidget(txtSearch, 1);
    cmdSearch = new QPushButton(QStringLiteral("Cerca"));
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    searchRow->addWidget(cmdSearch);
    searchLayout->addLayout(searchRow);
    lblResults = new QLabel;
    lblResults->setObjectName(QStringLiteral("lblResults"));
    lblResults->setWordWrap(true);
    searchLayout->addWidget(lblResults);
    lstResults = new QListWidget;
    lstResults->setObjectName(QStringLiteral("lstResults"));
    searchLayout->addWidget(lstResults, 1);
    tabPanes->addTab(searchPane, QStringLiteral("Cerca"));

    brwTopic = new HelpBrowser;
    brwTopic->setObjectName(QStringLiteral("brwTopic"));

    auto *splitter = new QSplitter(this);
    splitter->addWidget(tabPanes);
    splitter->addWidget(brwTopic);
    // The page takes the extra width when the window grows; the panes on the left keep theirs.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({310, 610});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Toolbar1);
    layout->addWidget(splitter, 1);
    resize(930, 600);

    connect(back, &QAction::triggered, brwTopic, &QTextBrowser::backward);
    connect(forward, &QAction::triggered, brwTopic, &QTextBrowser::forward);
    connect(brwTopic, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(brwTopic, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    // The browser reports availability when its history changes, so the buttons need a disabled
    // start until a first report comes.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(home, &QAction::triggered, this, [this] {
        if (m_book)
            brwTopic->showPage(m_book->firstTopic());
    });
    connect(print, &QAction::triggered, this, &HelpWindow::printPage);
    // Bound to the browser and not to the callers of showPage, so links, history steps and search
    // results move the contents selection too.
    connect(brwTopic, &QTextBrowser::sourceChanged, this,
            [this] { selectContentsFor(brwTopic->currentPage()); });

    connect(treeContents, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        const QString page = item->data(0, kPageRole).toString();
        if (!page.isEmpty())
            brwTopic->showPage(page);
    });
    connect(treeContents, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        const QString page = item->data(0, kPageRole).toString();
        if (!page.isEmpty())
            brwTopic->showPage(page);
    });

    // textEdited fires for typing but not for setText, which is why showRequest selects the index
    // row itself after filling this field.
    connect(txtIndex, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_book)
            showIndexRow(m_book->indexRowFor(text));
    });
    // Enter opens the row that typing has just selected, without leaving the field.
    connect(txtIndex, &QLineEdit::returnPressed, this,
            [this] { openIndexRow(lstIndex->currentRow()); });
    connect(lstIndex, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { openIndexRow(lstIndex->row(item)); });
    connect(cmdShowIndex, &QPushButton::clicked, this,
            [this] { openIndexRow(lstIndex->currentRow()); });

    connect(cmdSearch, &QPushButton::clicked, this, [this] { search(txtSearch->text()); });
    connect(txtSearch, &QLineEdit::returnPressed, this, [this] { search(txtSearch->text()); });
    connect(lstResults, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        // The page has to be loaded first, because find() searches the text on show.
        brwTopic->showPage(item->data(kPageRole).toString());
        // The first word of the search, marked in the page.
        const QStringList words = txtSearch->text().split(u' ', Qt::SkipEmptyParts);
        if (!words.isEmpty()) {
            QString word = words.first();
            // A trailing asterisk is part of the query and not of the page text: for "canal* film"
            // the browser looks for "canal".
            while (word.endsWith(u'*'))
                word.chop(1);
            brwTopic->find(word);
        }
    });
    // Signal joined to signal: a single click on a result runs the handler above just as Enter
    // does.
    connect(lstResults, &QListWidget::itemClicked, lstResults, &QListWidget::itemActivated);
}

// Carries out one request in a fixed order: book, pane, page. The book comes first because the
// index lookup and the page both need it.
void HelpWindow::showRequest(const HelpShow &request)
{
    if (request.book != m_book)
        setBook(request.book);
    switch (request.pane) {
    case HelpShow::Pane::Contents:
        // The numbers 0, 1 and 2 follow the order of the addTab calls in the constructor; moving a
        // tab means changing them here.
        tabPanes->setCurrentIndex(0);
        break;
    case HelpShow::Pane::Index:
        tabPanes->setCurrentIndex(1);
        txtIndex->setText(request.keyword);
        // Without a book the row is -1, which clears the selection.
        showIndexRow(m_book ? m_book->indexRowFor(request.keyword) : -1);
        txtIndex->setFocus();
        break;
    case HelpShow::Pane::Search:
        tabPanes->setCurrentIndex(2);
        txtSearch->setFocus();
        break;
    case HelpShow::Pane::Unchanged:
        break;
    }
    // A message about a missing topic wins over a page. When the request has neither, the page
    // being read stays, and the first topic opens just when no page is on show.
    if (!request.missing.isEmpty())
        brwTopic->showMissing(request.missing);
    else if (!request.page.isEmpty())
        brwTopic->showPage(request.page);
    else if (brwTopic->currentPage().isEmpty() && m_book)
        brwTopic->showPage(m_book->firstTopic());
}

void HelpWindow::setBook(std::shared_ptr<const HelpBook> book)
{
    m_book = std::move(book);
    // The member is passed on, since the parameter was emptied by the move. The browser gets its
    // own share of the book.
    brwTopic->setBook(m_book);
    fillContents();
    fillIndex();
    // The old results hold page names of the previous book, so they can't stay.
    lstResults->clear();
    lblResults->clear();
}

void HelpWindow::fillContents()
{
    treeContents->clear();
    if (!m_book)
        return;
    QList<QTreeWidgetItem *> parents;
    for (const HelpBook::ContentsEntry &entry : m_book->contents()) {
        // The list holds the chain of open parents, one per level. Before an entry is added it is
        // cut to the entry's level, so its last item is the parent. With levels 0, 1, 1, 0 the
        // second 1 removes the first and hangs under the same top entry, and the final 0 empties
        // the list and starts a new top entry. An entry that skips a level hangs under the deepest
        // one present.
        while (parents.size() > entry.level)
            parents.removeLast();
        auto *item = parents.isEmpty() ? new QTreeWidgetItem(treeContents)
                                       : new QTreeWidgetItem(parents.last());
        item->setText(0, entry.title);
        item->setData(0, kPageRole, entry.page);
        // An entry without a page is a heading: it is set in bold, and a click on it opens
        // nothing.
        if (entry.page.isEmpty()) {
            QFont font = item->font(0);
            font.setBold(true);
            item->setFont(0, font);
        }
        parents << item;
    }
    treeContents->expandAll();
}

void HelpWindow::fillIndex()
{
    lstIndex->clear();
    if (!m_book)
        return;
    // Row n of the list is entry n of the book's index. openIndexRow and indexRowFor count on
    // this, so the list must not be sorted or filtered on its own.
    for (const HelpBook::IndexEntry &entry : m_book->index())
        lstIndex->addItem(entry.keyword);
}

void HelpWindow::selectContentsFor(const QString &page)
{
    if (page.isEmpty())
        return;
    // The entry of the page itself, not one of its anchors, when the contents list both.
    QTreeWidgetItem *found = nullptr;
    // An exact match ends the search, while a match without the anchor is just kept as second
    // choice. For "intro.htm", an entry "intro.htm#setup" met first gives way to a later
    // "intro.htm". Upper and lower case count as equal, and with no match the selection stays
    // where it was.
    for (QTreeWidgetItemIterator it(treeContents); *it; ++it) {
        const QString entry = (*it)->data(0, kPageRole).toString();
        if (entry.compare(page, Qt::CaseInsensitive) == 0) {
            found = *it;
            break;
        }
        if (!found && entry.section(u'#', 0, 0).compare(page, Qt::CaseInsensitive) == 0)
            found = *it;
    }
    if (found) {
        // The selection follows the page here and is not the user's act, so the tree's signals are
        // held back while it moves.
        const QSignalBlocker blocker(treeContents);
        treeContents->setCurrentItem(found);
    }
}

// Selects a row and brings it to the top of the list. For -1 the selection is cleared, and as
// there is no item, nothing scrolls.
void HelpWindow::showIndexRow(int row)
{
    lstIndex->setCurrentRow(row);
    if (QListWidgetItem *item = lstIndex->item(row))
        lstIndex->scrollToItem(item, QAbstractItemView::PositionAtTop);
}

void HelpWindow::openIndexRow(int row)
{
    // The row is -1 when nothing is selected, for example when Enter is pressed in an empty index.
    if (!m_book || row < 0 || row >= m_book->index().size())
        return;
    const HelpBook::IndexEntry &entry = m_book->index()[row];
    lstIndex->setCurrentRow(row);
    if (entry.pages.size() == 1) {
        brwTopic->showPage(entry.pages.first());
        return;
    }
    // Several topics under one keyword: the user picks one.
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("mnuTopics"));
    // popup() returns at once, so the menu must outlive this method; it deletes itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const QString &page : entry.pages) {
        QAction *action = menu->addAction(m_book->pageTitle(page));
        // The page name is captured as a copy, because the choice is made after this method and
        // its loop have ended.
        connect(action, &QAction::triggered, this, [this, page] { brwTopic->showPage(page); });
    }
    // The row's rectangle is relative to the list's viewport, so it is turned into screen
    // coordinates; the menu opens at the row's lower left corner.
    const QRect item = lstIndex->visualItemRect(lstIndex->item(row));
    menu->popup(lstIndex->viewport()->mapToGlobal(item.bottomLeft()));
}

// Fills the result list and the line above it. The query is also written into the field, because
// opening a result reads the word to mark from there.
void HelpWindow::search(const QString &query)
{
    lstResults->clear();
    txtSearch->setText(query);
    if (!m_book)
        return;
    const QList<HelpBook::SearchHit> hits = m_book->search(query);
    for (const HelpBook::SearchHit &hit : hits) {
        auto *item = new QListWidgetItem(hit.title, lstResults);
        item->setData(kPageRole, hit.page);
        item->setToolTip(hit.title);
    }
    // Tested before the hits, so a blank query asks for a word and isn't reported as a search
    // without results.
    if (query.trimmed().isEmpty())
        lblResults->setText(QStringLiteral("Scrivi almeno una parola."));
    else if (hits.isEmpty())
        lblResults->setText(QStringLiteral("Nessun argomento contiene tutte le parole cercate."));
    else if (hits.size() == 1)
        lblResults->setText(QStringLiteral("Un argomento trovato."));
    else
        lblResults->setText(QStringLiteral("%1 argomenti trovati.").arg(hits.size()));
}

void HelpWindow::printPage()
{
    // The dialog would wait for an answer, so it is skipped when the variable exists, whatever its
    // value.
    if (qEnvironmentVariableIsSet("ORVANEL_NONINTERACTIVE"))
        return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        brwTopic->document()->print(&printer);
}

void HelpWindow::registerViewer()
{
    // Static, because setViewer gets just its address: the object lasts until the program ends,
    // and a repeated call hands over the same one.
    static HelpWindowViewer viewer;
    cHtmlHelp::setViewer(&viewer);
}

// ---------------------------------------------------------------------------------------------
// HelpPopup

HelpPopup::HelpPopup()
    : QLabel(nullptr, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("HelpPopup"));
    // The viewer keeps one pop-up and shows it again with new text, so closing must not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWordWrap(true);
    setMargin(6);
    setMaximumWidth(340);
    // Plain text shows tags in a help text as they are written.
    setTextFormat(Qt::PlainText);
    QFont popupFont(QStringLiteral("Verdana"));
    popupFont.setPointSizeF(8);
    setFont(popupFont);
    setStyleSheet(QStringLiteral(
        "QLabel#HelpPopup { background: #ffffe1; color: black; border: 1px solid #767676; }"));
}

// Sizes the label to the text before placing it, as the limits need its width and height. With an
// area from 0 to 1919 and a label 300 wide, the left edge may go up to 1619, so a wish for 1800
// becomes 1619. When the point lies on no screen, it is used unchanged.
void HelpPopup::showAt(const QString &text, const QPoint &position)
{
    setText(text);
    setMinimumWidth(0);
    adjustSize();
    QPoint place = position;
    if (const QScreen *screen = QGuiApplication::screenAt(position)) {
        const QRect area = screen->availableGeometry();
        place.setX(qBound(area.left(), place.x(), area.right() - width()));
        place.setY(qBound(area.top(), place.y(), area.bottom() - height()));
    }
    move(place);
    show();
}

// A click on the pop-up closes it, and so does a key press below; the base class handles the event
// first.
void HelpPopup::mousePressEvent(QMouseEvent *event)
{
    QLabel::mousePressEvent(event);
    close();
}

void HelpPopup::keyPressEvent(QKeyEvent *event)
{
    QLabel::keyPressEvent(event);
    close();
}
