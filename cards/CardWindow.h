#pragma once

#include "app/ConfigRecord.h"
#include "platform/ui/WindowRegistry.h"

#include <QString>
#include <QWidget>

class CardBrowser;
class QAction;
class QComboBox;
class QLabel;
class QMdiSubWindow;
class QPushButton;
class QToolBar;

/** What differs between the card windows (distances in twips). */
struct CardWindowSetup
{
    enum class Captions { AtActivation, AtLoad, Never };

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

    void resizeEvent(QResizeEvent *event) override;

private:
    void buildControls();
    void layoutControls();
    void toolbarButton(const QString &key);
    void onLinkClicked(const QString &href, const QString &id);
    void onTemplateActivated();
    QAction *action(const QString &key) const;

    CardWindowSetup m_setup;
};
