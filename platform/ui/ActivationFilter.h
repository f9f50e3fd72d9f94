#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QMdiSubWindow;


/**
 * Runs Form::formActivate() when the user moves from one of the program's windows to another,
 * and only then: closing a message box, or coming back from another program, returns to the
 * window that was already active and runs nothing. Child windows of the main window report their
 * activation through mdiSubWindowActivated().
 */
class ActivationFilter : public QObject
{
    Q_OBJECT

public:
    /** Installs the one filter on the application (idempotent). */
    static ActivationFilter *install();
    static ActivationFilter *instance();

    /** The window whose activation ran last. */
    QWidget *lastActivated() const { return m_last; }
    /** Forget the last window, so that the next activation always runs (tests). */
    void reset() { m_last = nullptr; }

    /** Runs the activation of `window` if it is a Form other than the last one activated. */
    void activate(QWidget *window);

    /**
     * Shows a top-level window in front (centred on the screen when it was hidden) as the user
     * moving to it from another window: its activation runs now, so that the window system's
     * own activation that follows runs nothing more. False, and nothing run, when it was the
     * window last activated already (or no filter is installed).
     */
    static bool showInFront(QWidget *window);

public slots:
    void mdiSubWindowActivated(QMdiSubWindow *subWindow);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ActivationFilter(QObject *parent);
    QWidget *formFor(QWidget *topLevel) const;

    QPointer<QWidget> m_last;
};
