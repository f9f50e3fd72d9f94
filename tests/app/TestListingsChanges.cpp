/*
 * Checks how a ListingsFollower gathers announced changes and hands them to its view's callback
 * from the event loop. Each test creates a follower, announces through ListingsChanges, then lets
 * the event loop run and compares what the callback received. A callback that returns true has
 * taken the changes; one that returns false leaves them pending and is asked again.
 */
#include "app/ListingsChanges.h"

#include <QTest>

namespace {

using Change = ListingsFollower::Change;
using Changes = ListingsFollower::Changes;

/** A view that records every catch-up and can be made busy. */
struct View : QObject
{
    View()
        : follower(new ListingsFollower(this, [this](Changes changes) {
            // Refusing before recording keeps caughtUp to the sets the view accepted, so a test
            // can tell a refusal from a catch-up.
            if (busy)
                return false;
            caughtUp << changes;
            return true;
        }))
    {}

    bool busy = false;
    QList<Changes> caughtUp;
    ListingsFollower *follower;
};

} // namespace

class TestListingsChanges : public QObject
{
    Q_OBJECT

private slots:
    void oneCatchUpForManyChanges_data();
    void oneCatchUpForManyChanges();
    void busyViewIsAskedAgain();
    void changesDuringACatchUpComeNext();
    void viewGoingAwayWhileCatchingUp();
};

void TestListingsChanges::oneCatchUpForManyChanges_data()
{
    QTest::addColumn<QStringList>("announced");
    QTest::addColumn<Changes>("expected");
    QTest::addRow("a mark") << QStringList{"marks"} << Changes(Change::Marks);
    // Three announcements fold into the single Marks flag; removing a favourite adds no flag of
    // its own.
    QTest::addRow("a favourite cleared with its programme's mark")
        << QStringList{"marks", "removed", "removed"} << Changes(Change::Marks);
    QTest::addRow("a favourite added") << QStringList{"added"} << Changes(Change::Marks);
    QTest::addRow("listings and marks")
        << QStringList{"listings", "marks", "listings"} << (Change::Listings | Change::Marks);
    QTest::addRow("the channels chosen: the rows change") << QStringList{"channels"}
                                                          << Changes(Change::Listings);
}

void TestListingsChanges::oneCatchUpForManyChanges()
{
    QFETCH(QStringList, announced);
    QFETCH(Changes, expected);
    View view;
    for (const QString &change : std::as_const(announced)) {
        if (change == u"marks")
            ListingsChanges::announceMarks({"20261212", "Rai 1", "3"});
        else if (change == u"added")
            ListingsChanges::announceFavouriteAdded("Tg1");
        else if (change == u"removed")
            ListingsChanges::announceFavouriteRemoved("Tg1");
        else if (change == u"channels")
            ListingsChanges::announceChannelsChanged();
        else
            ListingsChanges::announceListingsReplaced();
    }
    // Nothing at once: the view catches up from the event loop, once.
    QVERIFY(view.caughtUp.isEmpty());
    // Must be read before the event loop runs: the wait below delivers the merged set and empties
    // pending().
    QCOMPARE(view.follower->pending(), expected);
    QTRY_COMPARE(view.caughtUp, QList<Changes>{expected});
    // The wait above ends at the first catch-up, so a surplus second one needs this extra time to
    // show.
    QTest::qWait(20);
    QCOMPARE(view.caughtUp.size(), 1);
    QCOMPARE(view.follower->pending(), Changes());
}

void TestListingsChanges::busyViewIsAskedAgain()
{
    View view;
    view.busy = true;
    ListingsChanges::announceListingsReplaced();
    QTest::qWait(20);
    QVERIFY(view.caughtUp.isEmpty());
    QCOMPARE(view.follower->pending(), Changes(Change::Listings));
    // Listings was refused and is still pending, so Marks joins it and both arrive in one set.
    ListingsChanges::announceMarks({"20261212", "Rai 1", "3"});
    view.busy = false;
    QTRY_COMPARE(view.caughtUp, QList<Changes>{Change::Listings | Change::Marks});
}

void TestListingsChanges::changesDuringACatchUpComeNext()
{
    // A view that yields while it catches up may see new changes meanwhile: they are kept for
    // a catch-up of their own.
    QList<Changes> seen;
    QObject owner;
    bool first = true;
    new ListingsFollower(&owner, [&](Changes changes) {
        seen << changes;
        // Only the first call announces; otherwise each catch-up would cause another and the count
        // would not settle at 2.
        if (std::exchange(first, false)) {
            ListingsChanges::announceMarks({"20261212", "Rai 1", "3"});
            QCoreApplication::processEvents();
        }
        return true;
    });
    ListingsChanges::announceListingsReplaced();
    QTRY_COMPARE(seen.size(), 2);
    // The second set holds Marks alone: changes already handed over are not delivered again with
    // those that came meanwhile.
    QCOMPARE(seen, (QList<Changes>{Change::Listings, Change::Marks}));
}

void TestListingsChanges::viewGoingAwayWhileCatchingUp()
{
    // A view closed while it catches up (it yields) takes its follower with it; nothing is
    // asked of it again.
    auto *view = new QObject;
    int asked = 0;
    new ListingsFollower(view, [&](Changes) {
        ++asked;
        // The follower goes while its own callback is still running, and false is the answer that
        // would normally bring another call.
        delete view;
        return false;
    });
    ListingsChanges::announceListingsReplaced();
    // Two retry intervals leave room for a wrongly repeated call to be counted.
    QTest::qWait(ListingsFollower::RetryMs * 2);
    QCOMPARE(asked, 1);
}

QTEST_GUILESS_MAIN(TestListingsChanges)
#include "TestListingsChanges.moc"
