#pragma once

#include "app/ui/LanguageTexts.h"
#include "platform/ui/WindowRegistry.h"

#include <QWidget>

#include <span>

class QMdiSubWindow;

/**
 * The base of the program's windows: what each of them would otherwise repeat.
 *
 * - Where it lives: a child window of the main window's area (framed, or bare for a window that
 *   draws its own title band), a window kept over the main window, or a window of its own. A
 *   child window without a main window (the unattended download, a test) is a window of its own.
 * - Showing it, bringing it in front, closing it as its close box does.
 * - Closing: the window may refuse (queryClose); a close it accepts unloads it. The registry
 *   forgets the single instance at once, so the next use makes a new window even before this one
 *   is deleted, and the window (with its child frame) is deleted.
 * - Its language texts, as a table.
 */
class FormWindow : public QWidget, public Form
{
    Q_OBJECT

public:
    enum class Placement {
        Child,       ///< a child window of the main window's area, in a frame with its title
        BandedChild, ///< a child window without a frame: its own title band stands for one
        OverMain,    ///< a window of its own that stays over the main window
        Own,         ///< a window of its own
    };

    explicit FormWindow(Placement placement, Qt::WindowFlags flags = {});
    ~FormWindow() override;

    Placement placement() const { return m_placement; }
    /** The frame around the window in the main window's area; nullptr for a window of its own. */
    QMdiSubWindow *childFrame() const;
    /** The window's outer frame: its child frame, or the window itself. */
    QWidget *frameWindow();

    /** Shows the window (maximised when asked) where it lives, without bringing it in front. A
     *  child window comes up wholly inside the area, made smaller when the area is. */
    void showWindow(bool maximized = false);
    /** A child window larger than the area, or partly outside it, made to fit it. */
    void fitIntoArea();
    /** In front of the other windows, and active. */
    void bringToFront();
    /** Shown and in front; a window of its own comes up centred the first time. */
    void showInFront();
    void showMaximizedInFront();
    /** Closes the window as its close box does; false when it refused. */
    bool closeWindow();

protected:
    /** Whether the window may close now; a window busy with a job says no. */
    virtual bool queryClose() { return true; }
    /** The close was accepted: the window's last work before it goes. */
    virtual void formUnload() {}

    /** Puts the language table's texts into the window's controls. */
    void applyLanguageTexts(std::span<const LanguageTexts::Row> rows);

    /** Esc closes the window as its close box does (a window with nothing to lose, or one
     *  whose close asks about what it would lose). Off by default. */
    void setClosesOnEscape(bool closes) { m_closesOnEscape = closes; }
    /** What Esc does; false when it does nothing here. */
    virtual bool escapePressed();

    void closeEvent(QCloseEvent *event) final;
    /** Enter presses the window's default button, as it does in a dialog; Esc as
     *  escapePressed() says. */
    void keyPressEvent(QKeyEvent *event) override;

private:
    Placement m_placement;
    bool m_shown = false;
    bool m_closesOnEscape = false;
};
