/*
 * Turns each help command into a HelpShow request and passes it to the registered viewer. The
 * Display calls and HelpContext() go through open(), which splits off a window name, gets the book
 * and lets the caller's fill function choose page, pane or missing text. HelpContextPop() reads
 * the same cached book but shows a pop-up, while PopUp() needs no book. The viewer is shared by
 * all instances and must be set first, since without one these operations return false.
 */
#include "app/cHtmlHelp.h"

#include "platform/MessageSink.h"
#include "platform/Twips.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWindow>

namespace {

// Not owned: whoever sets the viewer keeps it alive or sets nullptr before it goes.
HelpViewer *s_viewer = nullptr;

constexpr QStringView kTopicMark = u"::/";
constexpr QStringView kWindowMark = u" >";

} // namespace

void cHtmlHelp::setViewer(HelpViewer *viewer)
{
    s_viewer = viewer;
}

HelpViewer *cHtmlHelp::viewer()
{
    return s_viewer;
}

QString cHtmlHelp::baseHelpFile(const QString &helpFile)
{
    const qsizetype mark = helpFile.indexOf(kTopicMark);
    // "folder::/page.htm" gives "folder"; a name without the mark comes back unchanged, outer
    // spaces included.
    return mark >= 0 ? helpFile.left(mark).trimmed() : helpFile;
}

QPoint cHtmlHelp::popUpPosition(const QRect &window, int twipsPerPixelX, int twipsPerPixelY)
{
    // Whole-number divisions, truncated toward zero, as the placement always did.
    const int x = (window.left() + 360) / qMax(1, twipsPerPixelX);
    // With 15 twips per pixel, a window at left 1500, top 1500 and height 6000 gives x = 1860 / 15
    // = 124 and y = (1500 + 3000 + 240) / 15 = 316. The qMax() keeps a scale of zero from dividing
    // by zero.
    const int y = (window.top() + window.height() / 2 + 240) / qMax(1, twipsPerPixelY);
    return {x, y};
}

QString cHtmlHelp::missingContextText(int number)
{
    return QStringLiteral("L'argomento richiesto non si trova nella Guida (numero di contesto %1). "
                          "Scegli un argomento dal Sommario o cercalo nell'Indice.")
        .arg(number);
}

QString cHtmlHelp::missingTopicText(const QString &page)
{
    return QStringLiteral("L'argomento \u00ab%1\u00bb non si trova nella Guida. "
                          "Scegli un argomento dal Sommario o cercalo nell'Indice.")
        .arg(page);
}

std::shared_ptr<const HelpBook> cHtmlHelp::book(const QString &folder)
{
    // The same folder reuses the book already read; the files are not checked again while it is
    // kept.
    if (m_book && m_book->folder() == folder)
        return m_book;
    auto book = std::make_shared<HelpBook>();
    QString error;
    if (!book->open(folder, &error)) {
        // Not kept: the next call looks again, so a help installed meanwhile opens.
        m_book.reset();
        msgBox(QStringLiteral("La Guida di Orvanel non \u00e8 disponibile: %1.\n"
                              "L'installazione potrebbe non essere completa.")
                   .arg(error),
               MsgButtons::Ok, QStringLiteral("Guida di Orvanel"), MsgIcon::Exclamation);
        return nullptr;
    }
    // Stored only after a successful open, so m_book never holds a half-read book.
    m_book = std::move(book);
    return m_book;
}

bool cHtmlHelp::open(const QString &file, const Fill &fill)
{
    // Checked before the book is read, so that without a viewer the user gets no message box about
    // the help folder.
    if (!s_viewer)
        return false;
    HelpShow request;
    request.file = file;
    QString folder = file;
    const qsizetype mark = file.lastIndexOf(kWindowMark);
    if (mark >= 0) {
        // "OrvanelHelp >main" has its mark at 11, so the folder is "OrvanelHelp" and the window
        // name starts at 13: "main". The last mark counts.
        folder = file.left(mark);
        request.windowName = file.mid(mark + kWindowMark.size());
    }
    // The request shares ownership of the book, so it stays valid for the viewer even when m_book
    // is replaced later.
    request.book = book(folder);
    if (!request.book)
        return false;
    // Called synchronously, which is why the callers' lambdas may capture their arguments by
    // reference.
    fill(request, *request.book);
    return s_viewer->show(hWnd, request);
}

bool cHtmlHelp::DisplayContext(int TopicNum)
{
    return HelpContext(TopicNum, QString());
}

bool cHtmlHelp::HelpContext(int TopicNum, const QString &laVentana)
{
    QString file = baseHelpFile(HelpFile);
    // The name is appended in the form that open() takes apart again.
    if (!laVentana.isEmpty()) {
        file += kWindowMark;
        file += laVentana;
    }
    return open(file, [TopicNum](HelpShow &request, const HelpBook &help) {
        const QString page = help.topicForContext(TopicNum);
        // A number may map to a page that the book lacks; both cases show the missing text beside
        // the contents.
        if (page.isEmpty() || !help.hasPage(page)) {
            request.missing = missingContextText(TopicNum);
            request.pane = HelpShow::Pane::Contents;
        } else {
            request.page = page;
        }
    });
}

void cHtmlHelp::HelpContext(int topic)
{
    // The QString argument selects the other overload; its result is dropped because the interface
    // returns nothing.
    HelpContext(topic, QString());
}

bool cHtmlHelp::DisplayTopic(const QString &TopicName)
{
    return open(baseHelpFile(HelpFile), [&TopicName](HelpShow &request, const HelpBook &help) {
        if (TopicName.isEmpty()) {
            request.page = help.firstTopic();
        } else if (help.hasPage(TopicName)) {
            request.page = TopicName;
        } else {
            request.missing = missingTopicText(TopicName);
            request.pane = HelpShow::Pane::Contents;
        }
    });
}

bool cHtmlHelp::DisplayTOC()
{
    return open(baseHelpFile(HelpFile), [](HelpShow &request, const HelpBook &) {
        request.pane = HelpShow::Pane::Contents;
    });
}

bool cHtmlHelp::DisplayIndex(const QString &sKeyWord)
{
    return open(baseHelpFile(HelpFile), [&sKeyWord](HelpShow &request, const HelpBook &) {
        request.pane = HelpShow::Pane::Index;
        request.keyword = sKeyWord;
    });
}

bool cHtmlHelp::DisplaySearch()
{
    return open(baseHelpFile(HelpFile), [](HelpShow &request, const HelpBook &) {
        request.pane = HelpShow::Pane::Search;
    });
}

bool cHtmlHelp::PopUp(const QString &Text)
{
    if (!s_viewer)
        return false;
    // The pointer's place serves only when no window of the program has the focus.
    QPoint position = QCursor::pos();
    if (const QWindow *active = QGuiApplication::focusWindow()) {
        const QRect frame = active->frameGeometry();
        // Pixels become twips because popUpPosition() adds its offsets in twips, then divides back
        // to pixels.
        const QRect twips(Twips::fromPixels(frame.left()), Twips::fromPixels(frame.top()),
                          Twips::fromPixels(frame.width()), Twips::fromPixels(frame.height()));
        position = popUpPosition(twips, Twips::PerPixel, Twips::PerPixel);
    }
    return s_viewer->popUp(Text, position);
}

bool cHtmlHelp::HelpContextPop(QObject *elControl)
{
    QObject *control = elControl ? elControl : QGuiApplication::focusObject();
    if (!control || !s_viewer)
        return false;
    bool ok = false;
    // ok tells a control without a usable number from one whose number is 0.
    const int number = control->property(ContextProperty).toInt(&ok);
    if (!ok)
        return false;
    const auto help = book(baseHelpFile(HelpFile));
    if (!help)
        return false;
    const QString page = help->topicForContext(number);
    const QString text = help->pageSummary(page);
    // Without a summary nothing is shown, unlike HelpContext(), which explains a missing topic in
    // the help window.
    if (text.isEmpty())
        return false;
    return s_viewer->popUpAt(control, text);
}
