/*
 * Turns activations into a single pending zero-delay timer shot, whose handler compares the shown
 * date with the calendar's and dispatches a redraw only when they differ.
 */
#include "app/CalendarFollower.h"

#include "app/Views.h"

CalendarFollower::CalendarFollower(QObject *view, int viewMode, ShownDate shownDate)
    : QObject(view)
    , m_viewMode(viewMode)
    , m_shownDate(std::move(shownDate))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CalendarFollower::follow);
}

void CalendarFollower::becameActive()
{
    DateView *date = Views::date();
    if (!date)
        return;
    date->setActiveView(m_viewMode);
    // Not inside the activation: the redraw may build the grid, which yields to the window
    // system.
    if (!m_timer.isActive())
        m_timer.start(0);
}

void CalendarFollower::follow()
{
    DateView *date = Views::date();
    // Another view may have become active between the activation and this shot, so the mode is
    // compared again.
    if (!date || date->activeView() != m_viewMode)
        return;
    const QDate shown = m_shownDate();
    if (shown.isValid() && shown != date->currentDate())
        date->SMISTAMENTO_VISUALIZZAZIONI();
}
