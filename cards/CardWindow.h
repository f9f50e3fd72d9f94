#pragma once

#include "app/ConfigRecord.h"
#include "platform/Twips.h"
#include "platform/ui/WindowRegistry.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class CardBrowser;
class QAction;
class QComboBox;
class QLabel;
class QMdiSubWindow;
class QPushButton;
class QToolBar;

/** A button of a card window's toolbar, named by its key. */
struct CardToolbarButton
{
    QString key; ///< empty: a separator
    QString caption;
    QString toolTip;
};

/** What differs between the card windows (distances in twips). */
struct CardWindowSetup
{
    enum class Captions { AtActivation, AtLoad, Never };

    /** back, forward, a separator, save, print, help: the toolbar of the card windows. */
    static QList<CardToolbarButton> browserButtons();

    QString templateFolder; ///< "\\htmlcards\\" ...
    QString ConfigRecord::*configField = nullptr;
    QString startPage;   ///< "\\begin.htm" ...
    int viewMode = 0;    ///< VistaAttiva at load and activation; 0: none
    int titleEntry = 0;  ///< LANG entry of the caption and the band's title
    QString designTitle; ///< the band's title before any language text
    Captions captions = Captions::AtActivation;
    int helpTopic = 0; ///< 0: the help button does nothing
    int frameTop = 0;  ///< top of the window's own controls; 0: none
    int browserTop = 1000;
    bool hourglassWhileFilling = false;
    /** The missing-folder message from LANG 162 and 163 (day card), else the fixed one. */
    bool languageFolderMessage = false;
    QList<CardToolbarButton> buttons = browserButtons();
    /** The window offers templates (Combo1); the highlights window has none. */
    bool templateList = true;
};

/**
 * The frame shared by the card windows: the navy title band with its close button, the browser
 * toolbar (back, forward, save, print, help), the template list filled from the window's template
 * folder, the browser, the layout on resizing, and the decoding of clicks on programmes, which
 * opens the programme card. Each window adds its own controls and its follow-up to a template
 * choice.
 *
 * The window lives in the main window's child-window area when there is one, on its own
 * otherwise; closing it unloads it, so the next use creates it again.
 */
class CardWindow : public QWidget, public Form
{
    Q_OBJECT

public:
    explicit CardWindow(CardWindowSetup setup, QWidget *parent = nullptr);
    ~CardWindow() override;

    /** The start page, the view mode, the template list. */
    void formLoad() override;
    /** The view mode; the language texts when the window takes them at activation. */
    void formActivate() override;

    /** Fills the template list from the template folder and shows the stored name. */
    void fillTemplateList();
    /** Shows the window not modal and brings it in front of the other windows. */
    void showInFront();
    /** Maximised, shown, in front: where a page writer leaves its window. */
    void showMaximizedInFront();
    /** The close button: the window is unloaded. */
    void unloadWindow();
    /** A page a writer made: its file, or its text when the file could not be written; then
     *  the window maximised and in front. */
    void showWrittenPage(bool written, const QString &path, const QString &html);
    /** The same page written again because the listings changed: it takes the place of the one
     *  shown, at the same scroll position, when the browser shows that page; a page the user
     *  went on to stays, and going back shows the new one. */
    void refreshWrittenPage(bool written, const QString &path, const QString &html);

    /** Runs `run` when Enter is released in `field`; a held key runs it once. */
    static void onEnterReleased(QWidget *field, std::function<void()> run);

    /** The window's outer frame: its child window in the main window, or itself. */
    QWidget *frameWindow();

    const CardWindowSetup &setup() const { return m_setup; }

    /** The design size: the window places its controls itself and has no layout to ask. */
    QSize sizeHint() const override;

    QLabel *LabInizio = nullptr;    ///< the navy title band
    QLabel *LabTitoloBar = nullptr; ///< the title on the band
    QPushButton *CmdClose = nullptr;
    QToolBar *Toolbar1 = nullptr; ///< actions named by key: back, forward, save, print, help
    QComboBox *Combo1 = nullptr;  ///< the template list (its text is the chosen template)
    CardBrowser *WebBrowser1 = nullptr;
    QWidget *Frame1 = nullptr; ///< the window's own controls (search, report, MyTV)

protected:
    /** After the user picked a template from the list, its name already stored. */
    virtual void templateChosen() {}
    /** The caption, the band's title and the toolbar's language texts. */
    virtual void applyLanguage();
    /** Places the window's own controls after the common ones were placed. */
    virtual void layoutOwnControls() {}
    /** A toolbar button pressed: back, forward, print and help as the card windows have them. */
    virtual void toolbarButton(const QString &key);
    QAction *action(const QString &key) const;

    void resizeEvent(QResizeEvent *event) override;

    static int px(int twips) { return Twips::toPixels(twips); }
    /** A label of the window's own controls, in the card windows' font. */
    static QLabel *ownLabel(QWidget *parent, const char *name, const QString &text);
    /** Places a label at its design place (twips), wider when its text needs it; returns the
     *  pixel position where the field after it starts. */
    static int placeLabel(QLabel *label, int left, int top, int width);

private:
    void buildControls();
    void layoutControls();
    void onLinkClicked(const QString &href, const QString &id);
    void onTemplateActivated();

    CardWindowSetup m_setup;
};
