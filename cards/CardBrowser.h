#pragma once

#include <QTextBrowser>

#include <functional>

class QPrinter;

/**
 * The browser of the card windows: shows the start pages and the written pages, reads links raw,
 * and follows them the way the pages expect.
 *
 * A click on a link (or Enter on a focused link) is reported with the link's raw address and the
 * id of the element clicked; the window decides whether it is followed (followLink()). Pages are
 * read as Windows-1252 unless they declare UTF-8; pictures are found under the page's folder
 * whatever the case of their names and whichever slash the page writes, pictures written into the
 * page as base64 data addresses are shown too, and a picture that cannot be had is drawn as
 * nothing rather than as a broken image. Nothing is ever fetched from the
 * network: addresses from the pages open in the user's browser, and only for http, https and
 * mailto.
 */
class CardBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    explicit CardBrowser(QWidget *parent = nullptr);

    /** Shows a page file; showing the page already shown reads it again (it was rewritten). */
    void navigate(const QString &path);
    /** Shows page text that could not be written to its file; its pictures are looked up under
     *  `baseFolder`. */
    void showHtml(const QString &html, const QString &baseFolder);

    /** Follows a raw link address: "#name" scrolls to the anchor, http, https and mailto open
     *  outside, a relative page under the shown page's folder opens here; anything else does
     *  nothing. */
    void followLink(const QString &href);

    /** The print dialog, then the page on the chosen printer; false when cancelled. */
    bool printPage();
    /** The page on a printer set up by the caller. */
    void printTo(QPrinter *printer) const;

    /** The link under a document position: its address and the id of its element. */
    struct Link
    {
        QString href;
        QString id;
    };
    Link linkAtPosition(int position) const;
    /** The link under a point of the viewport; an empty address when there is none. */
    Link linkAtPoint(const QPoint &viewportPos) const;

    /** Replaces the print dialog (tests): returns whether to print on the printer it got. */
    using PrintDialogHook = std::function<bool(QPrinter *printer, QWidget *parent)>;
    static void setPrintDialogHook(PrintDialogHook hook);

    QVariant loadResource(int type, const QUrl &name) override;

signals:
    /** A link was clicked; `href` is the address as written in the page (entities decoded). */
    void linkClicked(const QString &href, const QString &id);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString localFileFor(const QUrl &name) const;

    QString m_pressedHref;
};
