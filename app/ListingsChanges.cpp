/*
 * Carries news of changed listings to the open views in two stages. An announcement becomes a
 * closure posted to the window thread, which emits a signal there. Each follower folds the signals
 * into two flags and starts a timer, whose timeout hands them to its view.
 */
#include "app/ListingsChanges.h"

#include "platform/WindowThread.h"

#include <QPointer>

#include <utility>

ListingsChanges *ListingsChanges::instance()
{
    // The object belongs to the thread of the first call, so the announcements call instance()
    // inside the posted closure, not before it.
    static ListingsChanges *changes = new ListingsChanges;
    return changes;
}

void ListingsChanges::announceMarks(const ProgrammeKey &key)
{
    WindowThread::post([key] { emit instance()->marksChanged(key); });
}

void ListingsChanges::announceFavouriteAdded(const QString &storedTitle)
{
    WindowThread::post([storedTitle] { emit instance()->favouriteAdded(storedTitle); });
}

void ListingsChanges::announceFavouriteRemoved(const QString &storedTitle)
{
    WindowThread::post([storedTitle] { emit instance()->favouriteRemoved(storedTitle); });
}

void ListingsChanges::announceListingsReplaced()
{
    WindowThread::post([] { emit instance()->listingsReplaced(); });
}

void ListingsChanges::announceChannelsChanged()
{
    WindowThread::post([] { emit instance()->channelsChanged(); });
}

ListingsFollower::ListingsFollower(QObject *view, CatchUp catchUp)
    : QObject(view)
    , m_catchUp(std::move(catchUp))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ListingsFollower::catchUp);
    ListingsChanges *changes = ListingsChanges::instance();
    connect(changes, &ListingsChanges::marksChanged, this, [this] { note(Change::Marks); });
    connect(changes, &ListingsChanges::favouriteAdded, this, [this] { note(Change::Marks); });
    connect(changes, &ListingsChanges::favouriteRemoved, this, [this] { note(Change::Marks); });
    connect(changes, &ListingsChanges::listingsReplaced, this, [this] { note(Change::Listings); });
    connect(changes, &ListingsChanges::channelsChanged, this, [this] { note(Change::Listings); });
}

void ListingsFollower::note(Changes changes)
{
    m_pending |= changes;
    // A running timer is left alone, so a change noted during a retry wait joins that retry.
    if (!m_timer.isActive())
        m_timer.start(0);
}

void ListingsFollower::catchUpNow()
{
    m_timer.stop();
    catchUp();
}

void ListingsFollower::catchUp()
{
    // Changes announced while the view catches up (it may yield) wait for the next turn. The
    // view may also go away while it yields, and this follower with it.
    const Changes changes = std::exchange(m_pending, {});
    if (!changes)
        return;
    // The copy keeps the function alive while it runs, even if the view deletes this follower
    // meanwhile.
    const CatchUp catchUp = m_catchUp;
    QPointer<ListingsFollower> self(this);
    const bool caughtUp = catchUp(changes);
    if (!self || caughtUp)
        return;
    // Merged, not assigned: refused Marks and Listings noted meanwhile give both. The start
    // replaces a zero timer set during the call.
    m_pending |= changes;
    m_timer.start(RetryMs);
}
