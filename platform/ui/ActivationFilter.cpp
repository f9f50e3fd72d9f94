/*
 * Turns window activation events into one formActivate() call per move between forms. Activations
 * come from the application-wide event filter, the MDI slot and showInFront(), and all three go
 * through activate(). There m_last suppresses a repeat for the same window; being a QPointer, it
 * becomes null when that window is destroyed.
 */
#include "platform/ui/ActivationFilter.h"

#include "platform/ui/WindowPlacement.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

ActivationFilter *s_instance = nullptr;

} // namespace

ActivationFilter::ActivationFilter(QObject *parent)
    : QObject(parent)
{}

ActivationFilter *ActivationFilter::install()
{
    if (!s_instance && QCoreApplication::instance()) {
        s_instance = new ActivationFilter(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(s_instance);
        // The application owns the filter and deletes it; clearing the pointer lets install() make
        // a fresh one under a new application object.
        connect(s_instance, &QObject::destroyed, [] { s_instance = nullptr; });
    }
    return s_instance;
}

ActivationFilter *ActivationFilter::instance()
{
    return s_instance;
}

QWidget *ActivationFilter::formFor(QWidget *topLevel) const
{
    // A main window with child windows passes the activation on to its active child.
    if (auto *area = topLevel->findChild<QMdiArea *>()) {
        if (QMdiSubWindow *sub = area->activeSubWindow()) {
            if (dynamic_cast<Form *>(sub->widget()))
                return sub->widget();
        }
    }
    return dynamic_cast<Form *>(topLevel) ? topLevel : nullptr;
}

void ActivationFilter::activate(QWidget *window)
{
    Form *form = dynamic_cast<Form *>(window);
    if (!form || window == m_last)
        return;
    // Set before the call, so that an activation of the same window arriving inside formActivate()
    // does not run it again.
    m_last = window;
    form->formActivate();
}

bool ActivationFilter::showInFront(QWidget *window)
{
    WindowPlacement::showInFront(window);
    ActivationFilter *filter = instance();
    if (!filter || filter->lastActivated() == window)
        return false;
    filter->activate(window);
    return true;
}

void ActivationFilter::mdiSubWindowActivated(QMdiSubWindow *subWindow)
{
    // QMdiArea reports null when no child window is active; m_last then stays as it is.
    if (subWindow && subWindow->widget())
        activate(subWindow->widget());
}

bool ActivationFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        // Child widgets receive WindowActivate too, so just the top-level one is followed.
        if (widget->isWindow()) {
            if (QWidget *form = formFor(widget))
                activate(form);
        }
    }
    return QObject::eventFilter(watched, event);
}
