#pragma once

#include "app/cHtmlHelp.h"
#include "app/ui/FormWindow.h"

#include <QLabel>
#include <QTextBrowser>
#include <QWidget>

#include <memory>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

/** The help pages: read from the help book in their own charset, links kept inside the book,
 *  addresses of the web and mail opened outside. */
class HelpBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    explicit HelpBrowser(QWidget *parent = nullptr);

    void setBook(std::shared_ptr<const HelpBook> book);
    /** Shows a page of the book ("canali.htm#ordine"); false when the book has no such page. */
    bool showPage(const QString &page);
    /** Shows a text in place of a page (a topic the help does not hold). */
    void showMissing(const QString &text);
    /** The page shown, by its file name; empty when none (or a missing topic's text). */
    QString currentPage() const { return m_page; }

    QVariant loadResource(int type, const QUrl &name) override;

private:
    void followLink(const QUrl &link);

    std::shared_ptr<const HelpBook> m_book;
    QString m_page;
    bool m_missingShown = false;
};

/**
 * The help window: the contents, the index and the full-text search of the help on the left, the
 * topic on the right, and back, forward, home and print above. One window serves every call of
 * the help object; it stays open beside the program's windows.
 */
class HelpWindow : public FormWindow
{
    Q_OBJECT

public:
    HelpWindow();

    /** Shows what the help object asks for: a book, a page or a missing topic, and a tab. */
    void showRequest(const HelpShow &request);
    const HelpBook *book() const { return m_book.get(); }

    /** Runs the search of the search tab for `query`. */
    void search(const QString &query);
    /** Opens the index entry of a row; an entry with several pages offers them in a menu. */
    void openIndexRow(int row);

    QToolBar *Toolbar1 = nullptr;
    QTabWidget *tabPanes = nullptr;
    QTreeWidget *treeContents = nullptr;
    QLineEdit *txtIndex = nullptr;
    QListWidget *lstIndex = nullptr;
    QPushButton *cmdShowIndex = nullptr;
    QLineEdit *txtSearch = nullptr;
    QPushButton *cmdSearch = nullptr;
    QLabel *lblResults = nullptr;
    QListWidget *lstResults = nullptr;
    HelpBrowser *brwTopic = nullptr;

    /** Registers the one help window as the help object's viewer; pop-ups included. */
    static void registerViewer();

private:
    void setBook(std::shared_ptr<const HelpBook> book);
    void fillContents();
    void fillIndex();
    /** Selects a row of the index and brings it to the top of the list. */
    void showIndexRow(int row);
    void selectContentsFor(const QString &page);
    void printPage();

    std::shared_ptr<const HelpBook> m_book;
};

/** The pop-up help: a small yellow box with a text, closed by any click or key. */
class HelpPopup : public QLabel
{
    Q_OBJECT

public:
    HelpPopup();

    /** Shows `text` with its top-left corner at `position`, kept on the screen. */
    void showAt(const QString &text, const QPoint &position);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
