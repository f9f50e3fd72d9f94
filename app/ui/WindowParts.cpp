/*
 * Switches off the main window's hover timer, on demand or from an event filter that sees the
 * pointer move over chosen widgets; with no main window nothing happens.
 */
#include "app/ui/WindowParts.h"

#include "app/Views.h"

#include <QEvent>
#include <QWidget>

namespace {

/** Pointer moves over the widgets it watches stop the hover-card delay. */
class HoverStopper : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseMove)
            WindowParts::stopHoverCard();
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

namespace WindowParts {

QWidget *mainWindowWidget()
{
    MainWindowView *main = Views::mainWindow();
    return main ? main->window() : nullptr;
}

void stopHoverCard()
{
    if (MainWindowView *main = Views::mainWindow())
        main->setHoverTimerEnabled(false);
}

void stopHoverCardOnMoves(QObject *owner, std::initializer_list<QWidget *> widgets)
{
    // A child of the owner, so Qt deletes it with the owner and the watch ends there.
    auto *stopper = new HoverStopper(owner);
    for (QWidget *w : widgets) {
        // Without tracking, Qt reports moves only while a button is held, so plain hovering would
        // go unseen.
        w->setMouseTracking(true);
        w->installEventFilter(stopper);
    }
}

} // namespace WindowParts
