#pragma once

#include <QDate>
#include <QObject>
#include <QTimer>

#include <functional>

/**
 * Keeps a view window on the calendar's date when it comes back. A new date redraws only the
 * active view, so a view behind another misses the dates chosen meanwhile: when it becomes the
 * active view again (its load, its activation, however the user brought it back), it is drawn
 * again through the view dispatch if the date it shows is not the calendar's. That happens from
 * the event loop, once the activation is over, and only while it is still the active view.
 */
class CalendarFollower : public QObject
{
    Q_OBJECT

public:
    /** The calendar date the view shows; invalid while it shows none (nothing yet, a page of its
     *  own). */
    using ShownDate = std::function<QDate()>;

    /** Follows the calendar for `view`, a child of it, whose view mode is `viewMode`. */
    CalendarFollower(QObject *view, int viewMode, ShownDate shownDate);

    /** The view became the active view: the view mode is set, and the view follows the
     *  calendar. Nothing without a main window. */
    void becameActive();

private:
    void follow();

    int m_viewMode;
    ShownDate m_shownDate;
    QTimer m_timer;
};
