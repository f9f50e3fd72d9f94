/*
 * Shows local HTML pages in a Qt text browser with automatic link opening switched off: a click or
 * Enter on a link ends in linkClicked(), and followLink() does the moving if a caller asks for it.
 * Pages, style sheets and pictures requested by the document pass through loadResource(), which
 * turns the address into a disk path with localFileFor() and reads the file. That path depends on
 * the document's base URL, set by showHtml() and cleared by navigate() and followLink() so that
 * the shown page's own folder counts again.
 */
#include "cards/CardBrowser.h"

#include "platform/AppPaths.h"
#include "platform/HtmlPage.h"
#include "platform/Launcher.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include <vector>

namespace {

CardBrowser::PrintDialogHook &printDialogHook()
{
    static CardBrowser::PrintDialogHook hook;
    return hook;
}

/** Finds a path on disk, matching each part without regard to case. */
QString resolveCaseInsensitive(const QString &path)
{
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    // Walks down part by part, replacing each by the name found on disk: for "/cards/IMG/a.gif" a
    // folder stored as "img" gives "/cards/img/a.gif". One part without a match makes the whole
    // result empty.
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    QString current = path.startsWith(u'/') ? QStringLiteral("/") : QString();
    for (const QString &part : parts) {
        if (part == u"..") {
            current = QFileInfo(current).absolutePath();
            continue;
        }
        if (part == u".")
            continue;
        const QString found = AppPaths::findCaseInsensitive(current, part);
        if (found.isEmpty())
            return {};
        current = current.endsWith(u'/') ? current + found : current + u'/' + found;
    }
    return current;
}

QImage emptyPicture()
{
    QImage image(1, 1, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

/** The bytes of a picture written into a page ("data:image/png;base64,..."); empty for any
 *  other data address. */
QByteArray pictureOfDataAddress(const QString &address)
{
    const qsizetype comma = address.indexOf(u',');
    if (comma < 0)
        return {};
    const QString head = address.left(comma).toLower();
    if (!head.startsWith(u"data:image/") || !head.endsWith(u";base64"))
        return {};
    // Percent signs are undone first, since "%2B" stands for a plus sign and base64 decoding would
    // otherwise read the "2B" as data. The payload comes from the address itself, not the
    // lower-cased head, because base64 distinguishes case.
    return QByteArray::fromBase64(
        QByteArray::fromPercentEncoding(address.mid(comma + 1).toLatin1()));
}

bool opensOutside(const QString &scheme)
{
    return scheme == u"http" || scheme == u"https" || scheme == u"mailto";
}

} // namespace

CardBrowser::CardBrowser(QWidget *parent)
    : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

void CardBrowser::setPrintDialogHook(PrintDialogHook hook)
{
    printDialogHook() = std::move(hook);
}

void CardBrowser::navigate(const QString &path)
{
    const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    // A base left by showHtml() would win over source() in localFileFor(), so it goes before the
    // new page asks for its pictures.
    document()->setBaseUrl(QUrl());
    // setSource() does not read an address again that is already current, hence reload().
    if (source() == url)
        reload();
    else
        setSource(url, QTextDocument::HtmlResource);
}

void CardBrowser::showHtml(const QString &html, const QString &baseFolder)
{
    setHtml(html);
    // The closing slash marks a folder: without it localFileFor() would drop the last name and
    // search "/a" instead of "/a/cards".
    document()->setBaseUrl(QUrl::fromLocalFile(QDir::cleanPath(baseFolder) + u'/'));
}

QString CardBrowser::localFileFor(const QUrl &name) const
{
    QString path;
    if (name.isLocalFile()) {
        path = name.toLocalFile();
    } else if (name.scheme().isEmpty()) {
        path = name.path(QUrl::FullyDecoded);
    } else {
        // Any other scheme gets no path, so loadResource() opens no file for it.
        return {};
    }
    path = HtmlPage::decodeEntities(path);
    // Must come before the relative test and the lookup, which split on forward slashes:
    // "htmlcards\x.gif" becomes "htmlcards/x.gif".
    path.replace(u'\\', u'/');
    if (QFileInfo(path).isRelative()) {
        QString base;
        // A relative name is looked up under the base URL, else beside the shown page, else in the
        // program folder.
        if (const QUrl baseUrl = document()->baseUrl(); baseUrl.isLocalFile()) {
            base = baseUrl.toLocalFile();
            if (!base.endsWith(u'/'))
                base = QFileInfo(base).absolutePath();
        } else if (source().isLocalFile()) {
            base = QFileInfo(source().toLocalFile()).absolutePath();
        } else {
            base = AppPaths::programFolder();
        }
        path = QDir(base).filePath(path);
    }
    return resolveCaseInsensitive(QDir::cleanPath(path));
}

QVariant CardBrowser::loadResource(int type, const QUrl &name)
{
    if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource) {
        const QString path = localFileFor(name);
        QFile file(path);
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
            return QString();
        return HtmlPage::decodePage(file.readAll());
    }
    if (type == QTextDocument::ImageResource) {
        QImage image;
        if (name.scheme().compare(u"data", Qt::CaseInsensitive) == 0) {
            image = QImage::fromData(pictureOfDataAddress(name.toString(QUrl::FullyEncoded)));
        } else {
            const QString path = localFileFor(name);
            QFile file(path);
            if (!path.isEmpty() && file.open(QIODevice::ReadOnly))
                image = QImage::fromData(file.readAll());
        }
        return image.isNull() ? emptyPicture() : image;
    }
    return QTextBrowser::loadResource(type, name);
}

CardBrowser::Link CardBrowser::linkAtPosition(int position) const
{
    Link link;
    const QTextBlock block = document()->findBlock(position);
    if (!block.isValid())
        return link;
    std::vector<QTextFragment> fragments;
    int at = -1;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        // Ranges are half open: a fragment at 10 of length 5 covers 10 to 14, and 15 belongs to
        // the next. A position on the block's end lies in none and gives an empty link.
        if (fragment.position() <= position && position < fragment.position() + fragment.length())
            at = int(fragments.size());
        fragments.push_back(fragment);
    }
    if (at < 0)
        return link;
    const QString href = fragments[at].charFormat().anchorHref();
    if (href.isEmpty())
        return link;
    link.href = HtmlPage::decodeEntities(href);
    // The element's id is an anchor name on the first character of its text: walk back to it.
    for (int i = at; i >= 0; --i) {
        const QTextCharFormat format = fragments[i].charFormat();
        if (format.anchorHref() != href)
            break;
        const QStringList names = format.anchorNames();
        if (!names.isEmpty()) {
            link.id = HtmlPage::decodeEntities(names.last());
            break;
        }
    }
    return link;
}

CardBrowser::Link CardBrowser::linkAtPoint(const QPoint &viewportPos) const
{
    // With the view scrolled down by 300, a click at y 40 is looked up at y 340. The exact hit
    // test gives -1 beside the text, so blank space yields an empty link.
    const QPointF contentsPos
        = viewportPos + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const int position = document()->documentLayout()->hitTest(contentsPos, Qt::ExactHit);
    return position < 0 ? Link() : linkAtPosition(position);
}

void CardBrowser::mousePressEvent(QMouseEvent *event)
{
    m_pressedHref
        = event->button() == Qt::LeftButton ? anchorAt(event->position().toPoint()) : QString();
    QTextBrowser::mousePressEvent(event);
}

void CardBrowser::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_pressedHref.isEmpty()) {
        QTextBrowser::mouseReleaseEvent(event);
        return;
    }
    const Link link = linkAtPoint(event->position().toPoint());
    // linkAtPoint() decodes entities but anchorAt() does not, so the pressed address is decoded
    // before comparing.
    const bool sameLink = HtmlPage::decodeEntities(m_pressedHref) == link.href;
    m_pressedHref.clear();
    QTextBrowser::mouseReleaseEvent(event);
    // Emitted last, because a receiver may load another page; the link was read before that and no
    // member is used afterwards.
    if (sameLink && !link.href.isEmpty())
        emit linkClicked(link.href, link.id);
}

void CardBrowser::keyPressEvent(QKeyEvent *event)
{
    const QTextCursor cursor = textCursor();
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && cursor.hasSelection()) {
        // Tabbing to a link selects its text, so the selection's start lies within the link. A
        // selection starting on plain text goes on to the base class.
        const Link link = linkAtPosition(cursor.selectionStart());
        if (!link.href.isEmpty()) {
            event->accept();
            emit linkClicked(link.href, link.id);
            return;
        }
    }
    QTextBrowser::keyPressEvent(event);
}

void CardBrowser::followLink(const QString &href)
{
    if (href.startsWith(u'#')) {
        if (href.size() > 1)
            scrollToAnchor(href.mid(1));
        return;
    }
    const QUrl url(href);
    const QString scheme = url.scheme().toLower();
    if (opensOutside(scheme)) {
        Launcher::openUrl(url);
        return;
    }
    // A relative page beside the shown one (start pages may link each other); absolute files
    // and other schemes named by a page are not opened.
    if (!scheme.isEmpty() || !url.isRelative() || href.startsWith(u'/') || href.startsWith(u'\\'))
        return;
    QUrl target = url;
    target.setFragment(QString());
    const QString file = localFileFor(target);
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    QUrl page = QUrl::fromLocalFile(file);
    page.setFragment(url.fragment());
    // Cleared only now, since localFileFor() above still needed the base to find the target.
    document()->setBaseUrl(QUrl());
    setSource(page, QTextDocument::HtmlResource);
}

void CardBrowser::printTo(QPrinter *printer) const
{
    document()->print(printer);
}

bool CardBrowser::printPage()
{
    QPrinter printer(QPrinter::HighResolution);
    bool accepted = false;
    // A hook takes precedence even in a non-interactive run; without one, such a run shows no
    // dialog, prints nothing and returns false.
    if (printDialogHook()) {
        accepted = printDialogHook()(&printer, this);
    } else if (!qEnvironmentVariableIsSet("ORVANEL_NONINTERACTIVE")) {
        QPrintDialog dialog(&printer, this);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (accepted)
        printTo(&printer);
    return accepted;
}
