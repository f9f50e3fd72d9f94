/*
 * Drives the watch-list window and the favourites window with clicks and keys, and compares what
 * they show with what the database holds. A test inserts its rows first, because open() shows the
 * window through the registered view and the list is expected to be filled by then; stored(),
 * listed() and dumpTree() turn rows, list and tree into strings to compare. The windows'
 * surroundings are fakes, renewed in init() and dropped in cleanup() after the windows. Answers to
 * questions have to be queued before the click that asks, since the outcome is checked as soon as
 * the click returns.
 */
#include "Fakes.h"
#include "TestProgramFolder.h"
#include "ViewFakes.h"

#include "app/Global.h"
#include "app/ListingsChanges.h"
#include "platform/ui/ActivationFilter.h"
#include "platform/ui/WindowRegistry.h"
#include "programmecard/FrmMonitor.h"
#include "programmecard/FrmPreferiti.h"
#include "programmecard/MarkToggles.h"
#include "programmecard/WatchLists.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>

namespace {

const QDate kToday(2026, 12, 12);

// Reads the texts in rowid order, which is the order of insertion here, not the sorted order of
// the window. A row edited in place therefore keeps its position, while one replaced by delete and
// insert would move to the end. The database must be one that opens, and a file other than Monitor
// is read as Preferiti.
QStringList stored(DbFile file)
{
    QSqlQuery q(Database::open(file, nullptr).value());
    q.exec(file == DbFile::Monitor ? "SELECT Titolo FROM Monitor ORDER BY rowid"
                                   : "SELECT Titolo FROM Preferiti ORDER BY rowid");
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString();
    return rows;
}

QStringList listed(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

/** Clicks the list's item with `text` as the user does. */
void clickItem(QListWidget *list, const QString &text)
{
    // An exact match treats '*' and '?' as plain characters, so "Tg*" finds just itself; of equal
    // items the first is clicked. If none matches, QVERIFY2 records the failure and leaves this
    // helper only, and the calling test runs on.
    const auto items = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(!items.isEmpty(), qPrintable(text));
    // Brings the item into view first: its rectangle is in viewport coordinates, and a click
    // outside the viewport would miss it.
    list->scrollToItem(items.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(items.first()).center());
}

void clickNode(QTreeWidget *tree, QTreeWidgetItem *node)
{
    // Also opens collapsed parents, without which the node would have no rectangle to click.
    tree->scrollToItem(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
}

/** The tree's nodes, one a line, indented by level. */
void dumpTree(const QTreeWidgetItem *node, int level, QStringList *lines)
{
    *lines << QString(2 * level, u' ') + node->text(0);
    // Children come straight after their parent, in tree order. Lines are only appended, so the
    // list has to be cleared before a second dump.
    for (int i = 0; i < node->childCount(); ++i)
        dumpTree(node->child(i), level + 1, lines);
}

} // namespace

class TestWatchListWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void watchListEditor();
    void emptyEntryIsRefused();
    void deleteAsksFirst();
    void searchAndNodeClick();
    void searchFollowsTheListings();
    void activation();
    void missingDatabase_data();
    void missingDatabase();
    void favourites();
    void favouritesFollowTheCard();

private:
    template<class T> T *open();

    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<FakeDate> m_date;
    std::unique_ptr<FakeNotice> m_notice;
    std::unique_ptr<FakeHoverDelay> m_hoverDelay;
    std::unique_ptr<FakeProgrammeCard> m_card;
    std::unique_ptr<RecordingMessageSink> m_messages;
    RecordingStatusSink m_status;
};

void TestWatchListWindows::initTestCase()
{
    ActivationFilter::install();
}

void TestWatchListWindows::init()
{
    m_folder = std::make_unique<TestProgramFolder>(TestProgramFolder::EmptyTables);
    QVERIFY(m_folder->isValid());
    m_clock = std::make_unique<FakeClock>(QDateTime(kToday, QTime(20, 0)));
    m_date = std::make_unique<FakeDate>(kToday);
    m_notice = std::make_unique<FakeNotice>();
    m_hoverDelay = std::make_unique<FakeHoverDelay>();
    m_card = std::make_unique<FakeProgrammeCard>();
    m_messages = std::make_unique<RecordingMessageSink>();
    // Assigned rather than replaced, so the address handed to setMainSink() stays good; cleanup()
    // takes it back with a null pointer.
    m_status = RecordingStatusSink();
    Status::setMainSink(&m_status);
    ActivationFilter::instance()->reset();
    // Each text names its own index, L95 to L101, so a caption shows which entry it was taken
    // from.
    for (int entry = 95; entry <= 101; ++entry)
        Global::LANG[size_t(entry)] = QStringLiteral("L%1").arg(entry);
    registerWatchLists();
}

void TestWatchListWindows::cleanup()
{
    // Windows are destroyed first, including those waiting in a deferred delete, then the view is
    // unregistered, and the fakes follow in reverse order of their making. A window destroyed
    // later could call a fake that has gone.
    WindowRegistry::unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    unregisterWatchLists();
    Status::setMainSink(nullptr);
    m_messages.reset();
    m_card.reset();
    m_hoverDelay.reset();
    m_notice.reset();
    m_date.reset();
    m_clock.reset();
    m_folder.reset();
}

// FrmMonitor is opened as the watch list and any other type as the favourites, so T must be one of
// these two windows. Gives null if the window is not loaded or does not appear on screen in time;
// the clicks of the tests need it exposed.
template<class T> T *TestWatchListWindows::open()
{
    if constexpr (std::is_same_v<T, FrmMonitor>)
        Views::watchLists()->showWatchList();
    else
        Views::watchLists()->showFavourites();
    T *window = WindowRegistry::ifLoaded<T>();
    return window && QTest::qWaitForWindowExposed(window) ? window : nullptr;
}

void TestWatchListWindows::watchListEditor()
{
    // Texts that match one another when read as patterns.
    DbError error;
    QVERIFY(Database::exec(m_folder->db(DbFile::Monitor),
                           "INSERT INTO Monitor (Titolo) VALUES ('L*ispettore'), ('Tg?'), "
                           "('L''ispettore'), ('Tg1'), (''), ('Tg1')",
                           {}, &error));
    FrmMonitor *monitor = open<FrmMonitor>();
    QVERIFY(monitor);
    QCOMPARE(monitor->windowTitle(), QStringLiteral("Monitor Programmi Televisivi"));
    // Six rows give four lines: the blank text is left out, the two 'Tg1' share a line, and the
    // order is by text, not by insertion.
    QCOMPARE(listed(monitor->ListView1), (QStringList{"L'ispettore", "L*ispettore", "Tg1", "Tg?"}));
    QVERIFY(!monitor->Text1->isVisible());
    QVERIFY(monitor->Command1->isEnabled());
    QVERIFY(!monitor->Command4->isEnabled());
    QVERIFY(!monitor->Command2->isEnabled());

    // A click opens exactly the clicked entry; "Salva" changes that row only.
    clickItem(monitor->ListView1, "L*ispettore");
    QVERIFY(monitor->Text1->isVisible());
    QCOMPARE(monitor->Text1->text(), QStringLiteral("L*ispettore"));
    QVERIFY(monitor->Command2->isEnabled());
    monitor->Text1->clear();
    QTest::keyClicks(monitor->Text1, "Commissario");
    QTest::mouseClick(monitor->Command4, Qt::LeftButton);
    // The text changes in place: the row is still first in rowid order, and "L'ispettore", which
    // 'L*ispettore' would match as a pattern, is untouched.
    QCOMPARE(stored(DbFile::Monitor),
             (QStringList{"Commissario", "Tg?", "L'ispettore", "Tg1", "", "Tg1"}));
    QVERIFY(!monitor->Text1->isVisible());

    clickItem(monitor->ListView1, "Tg?");
    monitor->Text1->setText("Tg2");
    QTest::keyClick(monitor->Text1, Qt::Key_Return);
    QCOMPARE(stored(DbFile::Monitor),
             (QStringList{"Commissario", "Tg2", "L'ispettore", "Tg1", "", "Tg1"}));

    // "Nuovo" stores the text as typed, apostrophe and all; a list click in between drops the
    // new entry and edits the clicked one instead.
    QTest::mouseClick(monitor->Command1, Qt::LeftButton);
    QVERIFY(monitor->Text1->isVisible());
    QVERIFY(monitor->Text1->text().isEmpty());
    QVERIFY(monitor->Command4->isEnabled());
    QTest::keyClicks(monitor->Text1, "Un'altra storia");
    QTest::mouseClick(monitor->Command4, Qt::LeftButton);
    QTest::mouseClick(monitor->Command1, Qt::LeftButton);
    QTest::keyClicks(monitor->Text1, "perso");
    clickItem(monitor->ListView1, "Tg1");
    monitor->Text1->setText("Tg3");
    QTest::mouseClick(monitor->Command4, Qt::LeftButton);
    // Of the two equal rows only the fourth became 'Tg3'; the sixth still holds 'Tg1', so both
    // texts are listed afterwards. "perso" was not saved, and "Un'altra storia" went in as the
    // last row.
    QCOMPARE(stored(DbFile::Monitor), (QStringList{"Commissario", "Tg2", "L'ispettore", "Tg3", "",
                                                   "Tg1", "Un'altra storia"}));
    QCOMPARE(listed(monitor->ListView1),
             (QStringList{"Commissario", "L'ispettore", "Tg1", "Tg2", "Tg3", "Un'altra storia"}));
    QVERIFY(m_status.writes.isEmpty());
}

void TestWatchListWindows::emptyEntryIsRefused()
{
    DbError error;
    QVERIFY(Database::exec(m_folder->db(DbFile::Monitor),
                           "INSERT INTO Monitor (Titolo) VALUES ('Neri')", {}, &error));
    FrmMonitor *monitor = open<FrmMonitor>();
    QTest::mouseClick(monitor->Command1, Qt::LeftButton);
    // Three blanks are refused like no text at all. This entry is still open when the next click
    // on the list replaces it with 'Neri'.
    QTest::keyClicks(monitor->Text1, "   ");
    QTest::mouseClick(monitor->Command4, Qt::LeftButton);
    clickItem(monitor->ListView1, "Neri");
    monitor->Text1->clear();
    QTest::mouseClick(monitor->Command4, Qt::LeftButton);
    QCOMPARE(m_messages->requests().size(), 2);
    QCOMPARE(m_messages->texts().first(),
             QStringLiteral("Scrivi una parola o un titolo da monitorare."));
    QCOMPARE(stored(DbFile::Monitor), QStringList{"Neri"});
    // The entry stays open for a text.
    QVERIFY(monitor->Text1->isVisible());
    // The refused entry still belongs to the clicked row, so saving now renames 'Neri' instead of
    // adding a second row.
    monitor->Text1->setText("Rossi");
    QTest::mouseClick(monitor->Command4, Qt::LeftButton);
    QCOMPARE(stored(DbFile::Monitor), QStringList{"Rossi"});
}

void TestWatchListWindows::deleteAsksFirst()
{
    DbError error;
    QVERIFY(Database::exec(m_folder->db(DbFile::Monitor),
                           "INSERT INTO Monitor (Titolo) VALUES ('Tg*'), ('Tg1'), ('Tg1')", {},
                           &error));
    Global::LANG[100] = "Vuoi eliminare questa voce dalla lista?";
    FrmMonitor *monitor = open<FrmMonitor>();
    clickItem(monitor->ListView1, "Tg*");
    // Changed but not saved: the question's title shows the field's present text, while the
    // deletion goes by the row that was clicked.
    monitor->Text1->setText("testo cambiato");
    m_messages->queueAnswer(MsgAnswer::Cancel);
    QTest::mouseClick(monitor->Command2, Qt::LeftButton);
    QCOMPARE(stored(DbFile::Monitor), (QStringList{"Tg*", "Tg1", "Tg1"}));
    QCOMPARE(m_messages->requests().size(), 1);
    const MessageRequest &question = m_messages->requests().first();
    QCOMPARE(question.text, Global::LANG[100]);
    QCOMPARE(question.title, QStringLiteral("testo cambiato"));
    QCOMPARE(question.buttons, MsgButtons::OkCancel);
    QCOMPARE(question.icon, MsgIcon::Question);

    // OK deletes the clicked row, not the others its text matches as a pattern.
    m_messages->queueAnswer(MsgAnswer::Ok);
    QTest::mouseClick(monitor->Command2, Qt::LeftButton);
    QCOMPARE(stored(DbFile::Monitor), (QStringList{"Tg1", "Tg1"}));
    // One of two equal entries: the other stays and is listed.
    clickItem(monitor->ListView1, "Tg1");
    m_messages->queueAnswer(MsgAnswer::Ok);
    QTest::mouseClick(monitor->Command2, Qt::LeftButton);
    QCOMPARE(stored(DbFile::Monitor), QStringList{"Tg1"});
    QCOMPARE(listed(monitor->ListView1), QStringList{"Tg1"});
    QVERIFY(!monitor->Text1->isVisible());
    QVERIFY(!monitor->Command2->isEnabled());
}

void TestWatchListWindows::searchAndNodeClick()
{
    DbError error;
    QVERIFY(Database::exec(m_folder->db(DbFile::Monitor),
                           "INSERT INTO Monitor (Titolo) VALUES ('Zorro'), ('neri')", {}, &error));
    QVERIFY(Database::exec(m_folder->db(DbFile::Programmi),
                           "INSERT INTO Programmi (Data, Palinsesto, Numerazione, ORA, Titolo) "
                           "VALUES (20261211, 'Rai 1', 4, '21:00', 'I Neri di ieri'), "
                           "(20261213, 'Rai 2', 3, '21:10', 'L''ispettore Neri'), "
                           "(20261212, 'Rai 1', 9, '23:50', 'I Neri')",
                           {}, &error));
    FrmMonitor *monitor = open<FrmMonitor>();
    QStringList lines;
    dumpTree(monitor->TreeView1->topLevelItem(0), 0, &lines);
    QCOMPARE(lines, QStringList{"L101"});

    // From the main window's current date, not the clock's.
    m_date->date = kToday.addDays(-1);
    // Counted from 11 December, the programme of 20261211 is included; from the clock's 12
    // December it would be left out.
    QTest::mouseClick(monitor->Command3, Qt::LeftButton);
    lines.clear();
    dumpTree(monitor->TreeView1->topLevelItem(0), 0, &lines);
    // Days come in date order although 13 December was inserted before 12, and a text without a
    // find keeps its empty node. 'neri' precedes 'Zorro', so case is ignored in the order: by
    // character code 'Z' (90) would come before 'n' (110).
    QCOMPARE(lines, (QStringList{"L101", "  neri", "    11/12/2026", "      Rai 1",
                                 "        21:00-I Neri di ieri", "    12/12/2026", "      Rai 1",
                                 "        23:50-I Neri", "    13/12/2026", "      Rai 2",
                                 "        21:10-L'ispettore Neri", "  Zorro"}));
    QCOMPARE(monitor->TreeView1->topLevelItemCount(), 1);

    QTreeWidgetItem *neri = monitor->TreeView1->topLevelItem(0)->child(0);
    // Opens the branches so that each node has a place to be clicked. child(2) is the third day,
    // 13/12/2026, and its child(0) the channel Rai 2.
    monitor->TreeView1->expandAll();
    // The root, a watched text, a day and a channel open nothing.
    for (QTreeWidgetItem *node :
         {monitor->TreeView1->topLevelItem(0), neri, neri->child(2), neri->child(2)->child(0)})
        clickNode(monitor->TreeView1, node);
    QVERIFY(m_card->cards.isEmpty());
    // A programme opens its card by the key it carries, whatever its text says.
    QTreeWidgetItem *programme = neri->child(2)->child(0)->child(0);
    programme->setText(0, "99:99-[1]altro");
    clickNode(monitor->TreeView1, programme);
    // The key matches the inserted row, with 3 from Numerazione; the altered text with its '[1]'
    // has no influence.
    QCOMPARE(m_card->cards, (QList<ProgrammeKey>{{"20261213", "Rai 2", "3"}}));

    // Nothing found.
    m_date->date = kToday.addDays(2);
    // The date is now 14 December, after the last programme on the 13th. Both watched texts stay
    // in the tree with nothing below them, and the result is false.
    QVERIFY(!Views::watchLists()->searchWatchList());
    QCOMPARE(monitor->TreeView1->topLevelItem(0)->childCount(), 2);
    QCOMPARE(monitor->TreeView1->topLevelItem(0)->child(0)->childCount(), 0);
}

void TestWatchListWindows::searchFollowsTheListings()
{
    DbError error;
    QVERIFY(Database::exec(m_folder->db(DbFile::Monitor),
                           "INSERT INTO Monitor (Titolo) VALUES ('neri')", {}, &error));
    QVERIFY(Database::exec(m_folder->db(DbFile::Programmi),
                           "INSERT INTO Programmi (Data, Palinsesto, Numerazione, ORA, Titolo) "
                           "VALUES (20261212, 'Rai 1', 9, '23:50', 'I Neri')",
                           {}, &error));
    FrmMonitor *monitor = open<FrmMonitor>();
    const QTreeWidgetItem *root = monitor->TreeView1->topLevelItem(0);
    // Before any search there is nothing to bring up to date.
    ListingsChanges::announceListingsReplaced();
    // Nothing should happen here, and that cannot be polled for, so the event loop runs for a
    // fixed time in which a delayed update could show up.
    QTest::qWait(50);
    QCOMPARE(monitor->TreeView1->topLevelItem(0)->childCount(), 0);

    QTest::mouseClick(monitor->Command3, Qt::LeftButton);
    root = monitor->TreeView1->topLevelItem(0);
    QCOMPARE(root->child(0)->childCount(), 1);
    // A download brings another day; a clean-up takes the listings away.
    QVERIFY(Database::exec(m_folder->db(DbFile::Programmi),
                           "INSERT INTO Programmi (Data, Palinsesto, Numerazione, ORA, Titolo) "
                           "VALUES (20261214, 'Rai 3', 2, '21:00', 'Neri di sera')",
                           {}, &error));
    ListingsChanges::announceListingsReplaced();
    // The update may come after announceListingsReplaced() has returned, so the count is polled
    // until it holds or the time runs out. The second day makes it 2.
    QTRY_COMPARE(monitor->TreeView1->topLevelItem(0)->child(0)->childCount(), 2);
    QVERIFY(Database::exec(m_folder->db(DbFile::Programmi), "DELETE FROM Programmi", {}, &error));
    ListingsChanges::announceListingsReplaced();
    QTRY_COMPARE(monitor->TreeView1->topLevelItem(0)->child(0)->childCount(), 0);
}

void TestWatchListWindows::activation()
{
    FrmMonitor *monitor = open<FrmMonitor>();
    // Captions come from entries 95 to 99, but not in the order of the button numbers: Command4
    // takes 97 and Command2 takes 98.
    QCOMPARE(monitor->Label1->text(), QStringLiteral("L95"));
    QCOMPARE(monitor->Command1->text(), QStringLiteral("L96"));
    QCOMPARE(monitor->Command4->text(), QStringLiteral("L97"));
    QCOMPARE(monitor->Command2->text(), QStringLiteral("L98"));
    QCOMPARE(monitor->Command3->text(), QStringLiteral("L99"));
    // Opening the window acknowledges the notice once; the favourites window adds a second call
    // below.
    QCOMPARE(m_notice->calls, QStringList{"notice.acknowledge"});
    QCOMPARE(monitor->StatusBar1->findChild<QLabel *>("Panel1")->text(),
             QStringLiteral("12/12/26"));

    FrmPreferiti *favourites = open<FrmPreferiti>();
    QCOMPARE(m_notice->calls.size(), 2);
    // No language texts on the favourites window.
    QCOMPARE(favourites->Label1->text(), QStringLiteral("Lista Programmi Preferiti"));
    QCOMPARE(favourites->windowTitle(), QStringLiteral("Gestione Preferiti"));

    // The pointer over either window stops the grid's hover-card delay.
    for (QWidget *over : std::initializer_list<QWidget *>{
             monitor->ListView1->viewport(), monitor->TreeView1->viewport(), favourites}) {
        // Set again for each widget; otherwise the first one's success would hide a failure of the
        // other two.
        m_hoverDelay->enabled = true;
        // sendEvent() delivers at once, through event filters too, so the flag can be read on the
        // next line without moving the real pointer.
        QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), over->mapToGlobal(QPointF(3, 3)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(over, &move);
        QVERIFY(!m_hoverDelay->enabled);
    }
}

void TestWatchListWindows::missingDatabase_data()
{
    QTest::addColumn<bool>("watchList");
    QTest::addRow("watch list") << true;
    QTest::addRow("favourites") << false;
}

void TestWatchListWindows::missingDatabase()
{
    QFETCH(bool, watchList);
    // Connections are closed before the file goes; an open one would still read the removed file
    // on Linux and nothing would be missing.
    Database::closeAll();
    const QString path
        = m_folder->filePath(watchList ? "database/monitor.cfg" : "database/Preferiti.cfg");
    QVERIFY(QFile::remove(path));
    TitleListWindow *window
        = watchList ? static_cast<TitleListWindow *>(open<FrmMonitor>()) : open<FrmPreferiti>();
    QVERIFY(window);
    QCOMPARE(m_messages->requests().size(), 1);
    QVERIFY2(m_messages->texts().first().contains("Il file non esiste: " + path),
             qPrintable(m_messages->texts().first()));
    QCOMPARE(window->ListView1->count(), 0);
    QVERIFY(!window->tableAvailable());
    // Reported once: later steps stay quiet and store nothing.
    window->CARICA_LISTA();
    // Null for the favourites row, so these steps run for the watch list alone. The handlers are
    // called directly because a click on a disabled button does nothing.
    if (auto *monitor = qobject_cast<FrmMonitor *>(window)) {
        QVERIFY(!monitor->Command1->isEnabled());
        monitor->Command1_Click();
        monitor->Command4_Click();
        QVERIFY(!monitor->Text1->isVisible());
        QVERIFY(!monitor->search());
        QCOMPARE(monitor->TreeView1->topLevelItem(0)->childCount(), 0);
    }
    QCOMPARE(m_messages->requests().size(), 1);
    QVERIFY(m_status.writes.isEmpty());
}

void TestWatchListWindows::favourites()
{
    DbError error;
    QVERIFY(Database::exec(m_folder->db(DbFile::Preferiti),
                           "INSERT INTO Preferiti (ID, Titolo) VALUES (1, 'Tg_1'), "
                           "(2, 'Ulisse'), (3, 'Tg*'), (4, 'Tg_1'), (5, NULL)",
                           {}, &error));
    QVERIFY(Database::exec(m_folder->db(DbFile::Programmi),
                           "INSERT INTO Programmi (Data, Palinsesto, Numerazione, Titolo, Marked) "
                           "VALUES (20261212, 'Rai 1', 1, 'Tg 1', '1')",
                           {}, &error));
    FrmPreferiti *favourites = open<FrmPreferiti>();
    // Five rows give three lines: IDs 1 and 4 share 'Tg_1', and the NULL title of ID 5 is not
    // listed.
    QCOMPARE(listed(favourites->ListView1), (QStringList{"Tg*", "Tg_1", "Ulisse"}));
    QVERIFY(!favourites->Text1->isVisible());
    QVERIFY(!favourites->Command2->isVisible());

    clickItem(favourites->ListView1, "Tg_1");
    QVERIFY(favourites->Text1->isVisible());
    // A favourite can be looked at and deleted here, but its text cannot be edited.
    QVERIFY(favourites->Text1->isReadOnly());
    QCOMPARE(favourites->Text1->text(), QStringLiteral("Tg_1"));
    QVERIFY(favourites->Command2->isVisible());

    m_messages->queueAnswer(MsgAnswer::Ok);
    QTest::mouseClick(favourites->Command2, Qt::LeftButton);
    QCOMPARE(m_messages->requests().last().title, QStringLiteral("Tg_1"));
    // Exactly one of the two equal rows goes, the first; the other is still listed.
    QSqlQuery q(m_folder->db(DbFile::Preferiti));
    q.exec("SELECT ID FROM Preferiti WHERE Titolo = 'Tg_1'");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 4);
    QVERIFY(!q.next());
    QCOMPARE(listed(favourites->ListView1), (QStringList{"Tg*", "Tg_1", "Ulisse"}));
    QVERIFY(!favourites->Command2->isVisible());
    QVERIFY(!favourites->Text1->isVisible());
    // The programmes it marked keep their mark.
    QSqlQuery marked(m_folder->db(DbFile::Programmi));
    marked.exec("SELECT Marked FROM Programmi");
    QVERIFY(marked.next());
    QCOMPARE(marked.value(0).toString(), QStringLiteral("1"));
}

void TestWatchListWindows::favouritesFollowTheCard()
{
    DbError error;
    QVERIFY(Database::exec(m_folder->db(DbFile::Preferiti),
                           "INSERT INTO Preferiti (ID, Titolo) VALUES (1, 'Ulisse')", {}, &error));
    QVERIFY(Database::exec(m_folder->db(DbFile::Programmi),
                           "INSERT INTO Programmi (Data, Palinsesto, Numerazione, ORA, Titolo) "
                           "VALUES (20261212, 'Rai 1', 1, '20:00', 'Tg 1')",
                           {}, &error));
    FrmPreferiti *favourites = open<FrmPreferiti>();
    clickItem(favourites->ListView1, "Ulisse");
    RecordingInputSink input;

    // Marked on the programme card: the new favourite is listed at once, the selection stays.
    input.queueAnswer("Tg 1");
    MarkToggles::toggleFavourite({"20261212", "Rai 1", "1"}, "Tg 1");
    // The answer 'Tg 1' is listed as 'Tg_1', with an underscore for the blank.
    QCOMPARE(listed(favourites->ListView1), (QStringList{"Tg_1", "Ulisse"}));
    // The new entry sorts before 'Ulisse' and moves it from index 0 to 1, so the selection has to
    // follow the row, not the position.
    QCOMPARE(favourites->ListView1->currentItem()->text(), QStringLiteral("Ulisse"));
    QCOMPARE(favourites->Text1->text(), QStringLiteral("Ulisse"));
    QVERIFY(favourites->Command2->isVisible());

    // Cleared there: gone from the list; a selected favourite that goes is no longer selected.
    clickItem(favourites->ListView1, "Tg_1");
    MarkToggles::toggleFavourite({"20261212", "Rai 1", "1"}, "Tg 1");
    // The same call as before takes the mark away again, because the programme now has one.
    QCOMPARE(listed(favourites->ListView1), QStringList{"Ulisse"});
    // The selection is empty and does not pass to 'Ulisse', so a delete cannot hit a favourite the
    // user did not choose.
    QVERIFY(!favourites->selectedRow());
    QVERIFY(!favourites->Command2->isVisible());
    QVERIFY(!favourites->Text1->isVisible());
}

QTEST_MAIN(TestWatchListWindows)
#include "TestWatchListWindows.moc"
