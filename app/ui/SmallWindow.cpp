#include "app/ui/SmallWindow.h"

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
            SmallWindow::stopHoverDelay();
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

namespace SmallWindow {

void stopHoverDelayOnMoves(QObject *context, std::initializer_list<QWidget *> widgets)
{
    auto *stopper = new HoverStopper(context);
    for (QWidget *w : widgets) {
        w->setMouseTracking(true);
        w->installEventFilter(stopper);
    }
}

} // namespace SmallWindow
