#pragma once

#include "app/ConfigRecord.h"
#include "app/LangEntry.h"
#include "app/ui/FormWindow.h"
#include "platform/Twips.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class CalendarFollower;
class CardBrowser;
class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class QToolBar;
class QVBoxLayout;

/** A button of a card window's toolbar, named by its key. */
struct CardToolbarButton
{
    QString key; ///< empty: a separator
    QString caption;
    QString toolTip;
};

/** What differs between the card windows. */
struct CardWindowSetup
{
    enum class Captions { AtActivation, AtLoad, Never };

    /** back, forward, a separator, save, print, help: the toolbar of the card windows. */
    static QList<CardToolbarButton> browserButtons();

    QString templateFolder; ///< "\\htmlcards\\" ...
    QString ConfigRecord::*configField = nullptr;
    QString startPage;   ///< "\\begin.htm" ...
    int viewMode = 0;    ///< the active view it becomes at load and activation; 0: none
    /** The entry of the caption and the band's title; none: the design title stays. */
    std::optional<LangEntry> titleEntry;
    QString designTitle; ///< the band's title before any language text
    Captions captions = Captions::AtActivation;
    int helpTopic = 0; ///< 0: the help button does nothing
    /** The height in twips of the window's own controls (Frame1) between the template list
     *  and the browser; 0: none. */
    int ownControlsHeight = 0;
    bool hourglassWhileFilling = false;
    /** The missing-folder message from LANG 162 and 163 (day card), else the fixed one. */
    bool languageFolderMessage = false;
    /** The toolbar. back, forward, print and help run the browser's commands; a window connects
     *  the others it adds (action(key)). */
    QList<CardToolbarButton> buttons = browserButtons();
    /** The window offers templates (Combo1); the highlights window has none. */
    bool templateList = true;
    /** A click on a link decodes the id of its element and opens the card of the programme it
     *  names (ClickDecoder). The highlights window's pages are not written from the listings:
     *  every link in them is followed as it is, whatever name or id it carries. */
    bool programmeClicks = true;
};

/**
 * The frame shared by the card windows: the navy title band with its close button, the browser
 * toolbar (back, forward, save, print, help), the template list filled from the window's template
 * folder, the browser, and the decoding of clicks on programmes, which opens the programme card.
 * Each window adds its own controls (in Frame1, with a layout of its own) and its follow-up to a
 * template choice.
 *
 * The window lives in the main window's child-window area when there is one, on its own
 * otherwise; closing it unloads it, so the next use creates it again. In the area, the title band
 * shows only while the window is maximised: otherwise its frame has a title bar of its own.
 */
class CardWindow : public FormWindow
{
    Q_OBJECT

public:
    explicit CardWindow(CardWindowSetup setup);
    ~CardWindow() override;

    /** The start page, the view mode, the template list. */
    void formLoad() override;
    /** The view mode; the language texts when the window takes them at activation. */
    void formActivate() override;

    /** Fills the template list from the template folder and shows the stored name. */
    void fillTemplateList();

    /** A page a writer made: its file, or its text when the file could not be written; then
     *  the window maximised and in front. */
    void showWrittenPage(bool written, const QString &path, const QString &html);
    /** The same page written again because the listings changed: it takes the place of the one
     *  shown, at the same scroll position, when the browser shows that page; a page the user
     *  went on to stays, and going back shows the new one. */
    void refreshWrittenPage(bool written, const QString &path, const QString &html);

    /** The window's start page in the browser (its load shows it too). */
    void showStartPage();

    /** Runs `run` when Enter is released in `field`; a held key runs it once. */
    static void onEnterReleased(QWidget *field, std::function<void()> run);

    const CardWindowSetup &setup() const { return m_setup; }

    /** The design size, or more when the controls need it. */
    QSize sizeHint() const override;

    QLabel *LabInizio = nullptr;    ///< the navy title band
    QLabel *LabTitoloBar = nullptr; ///< the title on the band
    QPushButton *CmdClose = nullptr;
    QToolBar *Toolbar1 = nullptr; ///< actions named by key: back, forward, save, print, help
    QComboBox *Combo1 = nullptr;  ///< the template list (its text is the chosen template)
    CardBrowser *WebBrowser1 = nullptr;
    QWidget *Frame1 = nullptr; ///< the window's own controls (search, report, MyTV)

    // The toolbar's commands.
    void goBack();
    void goForward();
    void printPage();
    void showHelp();

protected:
    /** After the user picked a template from the list, its name already stored. */
    virtual void templateChosen() {}
    /** The calendar's date the page shown was written for; invalid when the page follows no
     *  date (the start page, a page of the window's own). A window of a view mode brought back
     *  with another date than the calendar's is written again for it. */
    virtual QDate calendarDate() const { return {}; }
    /** The caption, the band's title and the toolbar's language texts. */
    virtual void applyLanguage();

    /** Places the window's own controls inside Frame1 when its size changed. */
    virtual void layoutOwnControls() {}
    void resizeEvent(QResizeEvent *event) override;

    /** A toolbar button by its key. */
    QAction *action(const QString &key) const;

    static int px(int twips) { return Twips::toPixels(twips); }
    /** A label of the window's own controls, in the card windows' font. */
    static QLabel *ownLabel(QWidget *parent, const char *name, const QString &text);
    /** Places a label at its design place (twips) in Frame1, wider when its text needs it;
     *  returns the pixel position where the field after it starts. */
    static int placeLabel(QLabel *label, int left, int top, int width);
    /** The column under the title band: toolbar, template list, Frame1, browser. A window puts
     *  what stands in the browser's place (stretched like it) here. */
    QVBoxLayout *body() const { return m_body; }

private:
    void buildControls();
    /** The window's view mode becomes the main window's active view. */
    void becomeActiveView();
    void onLinkClicked(const QString &href, const QString &id);
    void onTemplateActivated();

    CardWindowSetup m_setup;
    CalendarFollower *m_calendarFollower = nullptr; ///< for a window of a view mode
    QVBoxLayout *m_body = nullptr;
};
