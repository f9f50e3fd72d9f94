#pragma once

#include "app/HelpBook.h"
#include "app/Views.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>

/** What the help window is asked to show: one book, a page of it, and the tab beside it. */
struct HelpShow
{
    enum class Pane { Unchanged, Contents, Index, Search };

    /** The help as the call names it: the folder, then " >" and a window name when one is
     *  given. */
    QString file;
    std::shared_ptr<const HelpBook> book;
    /** The page (with its anchor); empty: the page shown stays, or the first topic when the
     *  window shows nothing yet. */
    QString page;
    /** When not empty, the window shows this text in place of a page: the topic asked for is
     *  not in the help. */
    QString missing;
    Pane pane = Pane::Unchanged;
    /** The index tab starts at this keyword. */
    QString keyword;
    /** The help window named by the call ("main" in "OrvanelHelp >main"); the program has one. */
    QString windowName;
};

/** The help window and the pop-up help, as the help object uses them. */
class HelpViewer
{
public:
    virtual ~HelpViewer() = default;
    /** Opens (or brings up) the help window; false when nothing could be shown. */
    virtual bool show(QObject *owner, const HelpShow &request) = 0;
    /** A small pop-up with `text` at a point of the screen, in pixels. */
    virtual bool popUp(const QString &text, const QPoint &screenPosition) = 0;
    /** A small pop-up with `text` beside a window's control. */
    virtual bool popUpAt(QObject *control, const QString &text) = 0;
};

/**
 * The help object: the program's help folder and the window it belongs to. The main window
 * creates the one instance at its load (on help/OrvanelHelp in the program folder) and registers
 * it as the help that the other windows' help buttons open.
 *
 * HelpFile may name a topic after the folder, "folder::/page.htm"; every operation but the
 * pop-ups opens the folder alone. Nothing here ever fails to its caller: a missing help folder
 * is said in a message box, a missing topic in the help window itself.
 */
class cHtmlHelp : public HelpView
{
public:
    /** The program's help, under the program folder. */
    static constexpr char16_t ProgramHelp[] = u"\\help\\OrvanelHelp";
    /** The widget property that holds a control's help context number for HelpContextPop(). */
    static constexpr char ContextProperty[] = "HelpContextID";

    /** The window that owns the help window. */
    QPointer<QObject> hWnd;
    /** The help folder, possibly followed by "::/" and a page. */
    QString HelpFile;

    /** The topic with context number `TopicNum`. */
    bool DisplayContext(int TopicNum);
    /** A page of the help by its name, or the first topic when the name is empty. */
    bool DisplayTopic(const QString &TopicName);
    /** `Text` in a pop-up beside the active window. */
    bool PopUp(const QString &Text);
    /** The help window with its search tab. */
    bool DisplaySearch();
    /** The help window with its contents: the help menu and the help buttons of the toolbars. */
    bool DisplayTOC();
    /** The help window with its index, at `sKeyWord` when it is not empty. */
    bool DisplayIndex(const QString &sKeyWord = {});
    /** The pop-up help of a control (its HelpContextID property), or of the focused control. */
    bool HelpContextPop(QObject *elControl = nullptr);
    /** The topic with context number `TopicNum`, in the help window named `laVentana` when that
     *  is not empty. */
    bool HelpContext(int TopicNum, const QString &laVentana);

    // HelpView
    void HelpContext(int topic) override;

    /** HelpFile cut before its first "::/" and trimmed, when it holds one; else HelpFile. */
    static QString baseHelpFile(const QString &helpFile);
    /** Where PopUp() puts its pop-up for an active window at `window` (twips): 360 twips right
     *  of its left edge, 240 twips below its middle, in pixels of the given scale. */
    static QPoint popUpPosition(const QRect &window, int twipsPerPixelX, int twipsPerPixelY);

    /** The help window the program shows help in; tests put a recording one in its place. */
    static void setViewer(HelpViewer *viewer);
    static HelpViewer *viewer();

    /** The texts shown for a topic that the help does not hold. */
    static QString missingContextText(int number);
    static QString missingTopicText(const QString &page);

private:
    /** The book of `file` (a folder, maybe with " >window"), read again when the folder changed;
     *  nullptr, after telling the user, when the folder is missing. */
    std::shared_ptr<const HelpBook> book(const QString &folder);
    using Fill = std::function<void(HelpShow &request, const HelpBook &book)>;
    /** Opens the help window on `file` with what `fill` puts into the request. */
    bool open(const QString &file, const Fill &fill);

    std::shared_ptr<const HelpBook> m_book;
};
