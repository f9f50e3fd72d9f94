#pragma once

#include "app/ProgrammeKey.h"

#include <QFlags>
#include <QObject>
#include <QTimer>

#include <functional>

/**
 * What changed in the stored listings, announced by the logic that changed them: the marks of a
 * programme, a favourite title added or removed (the marks of every programme it matches), the
 * listings replaced (the end of a download, a clean-up), or the channels chosen or their order
 * changed. Open views connect and show the listings as they now are; logic never calls into a
 * window to keep it current.
 *
 * One instance for the process, living on the window thread: an announcement made on another
 * thread (the download's worker) is made from the window thread's event loop, in order.
 */
class ListingsChanges : public QObject
{
    Q_OBJECT

public:
    static ListingsChanges *instance();

    static void announceMarks(const ProgrammeKey &key);
    static void announceFavouriteAdded(const QString &storedTitle);
    static void announceFavouriteRemoved(const QString &storedTitle);
    static void announceListingsReplaced();
    static void announceChannelsChanged();

signals:
    /** A mark (Marked, Promemoria, Registra) of one programme was written. */
    void marksChanged(const ProgrammeKey &key);
    /** A favourite title (in stored form) was added; the programmes it matches are marked. */
    void favouriteAdded(const QString &storedTitle);
    /** A favourite title was removed; the programmes it matched are no longer marked. */
    void favouriteRemoved(const QString &storedTitle);
    /** Programmes were added, replaced or deleted, any day and any channel. */
    void listingsReplaced();
    /** The channels chosen (Televisioni.Attivo) or their order (Posizione) changed: the channel
     *  tree, the grid's rows and the next download follow. */
    void channelsChanged();

private:
    ListingsChanges() = default;
};

/**
 * Keeps a view up to date with the listings. It gathers the changes announced and lets the view
 * catch up once, from the event loop, however many came in between (clearing a favourite
 * announces the programme's own mark and every title it removed). A view that cannot catch up
 * now (it is being built) says so and is asked again a moment later.
 */
class ListingsFollower : public QObject
{
    Q_OBJECT

public:
    enum class Change {
        Marks = 0x1,    ///< marks of some programmes, favourites included
        Listings = 0x2, ///< programmes added, replaced or deleted, or the channels chosen changed
    };
    Q_DECLARE_FLAGS(Changes, Change)

    /** Brings the view up to date for `changes`; false when it cannot now. */
    using CatchUp = std::function<bool(Changes changes)>;

    /** Follows the listings for `view`, a child of it. */
    ListingsFollower(QObject *view, CatchUp catchUp);

    /** The changes not caught up with yet. */
    Changes pending() const { return m_pending; }

    /** Catches up now instead of from the event loop: a view that has just announced a change
     *  of its own shows it at once, and only once. */
    void catchUpNow();

    /** How long a view that could not catch up waits before it is asked again. */
    static constexpr int RetryMs = 100;

private:
    void note(Changes changes);
    void catchUp();

    CatchUp m_catchUp;
    Changes m_pending;
    QTimer m_timer;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ListingsFollower::Changes)
