/*
 * Drives the channel selection window through its own buttons, list and keys, and checks what it
 * shows, what it writes to the Televisioni table and what it announces. Qt Test runs init() before
 * and cleanup() after each test function and each data row, so every run starts from the same four
 * channels and new fakes. A test opens the window with open(), acts on it, then compares the list
 * as shown by shownNames() and shownBoxes() with the table as read by stored(). Messages, status
 * texts and change announcements end up in recording objects, and answers to questions are queued
 * there beforehand.
 */
#include "ChangeRecorder.h"
#include "Fakes.h"
#include "TestProgramFolder.h"
#include "ViewFakes.h"
#include "app/Global.h"
#include "app/ui/FrmConfig.h"
#include "app/ui/SettingsWindows.h"
#include "platform/ui/ActivationFilter.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

class TestFrmConfig : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listAndTexts();
    void changesSurviveActivation();
    void movesAndTheirLimits();
    void clickShowsTheChannelNamedExactly();
    void boxClickHighlightsItsChannel();
    void keyboardTickCountsAsAChange();
    void refusedMoveIsNoChange_data();
    void refusedMoveIsNoChange();
    void applyAnnouncesTheChoice();
    void closeQuestion_data();
    void closeQuestion();
    void unreadableChannelFile();

private:
    // Returns null when the registry holds no such window, which is why the tests wrap the call in
    // QVERIFY before they touch m_window.
    FrmConfig *open();
    QStringList shownNames() const;
    QString shownBoxes() const;
    QMap<QString, QPair<int, int>> stored() const;

    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<FakeChannelPanel> m_panel;
    std::unique_ptr<FakeHoverDelay> m_hover;
    std::unique_ptr<ChangeRecorder> m_changes;
    std::unique_ptr<RecordingMessageSink> m_messages;
    // Held by value, and its address is given to Status in init(), so cleanup() has to take it out
    // again; assigning {} empties it between tests.
    RecordingStatusSink m_status;
    // Not owned: cleanup() only forgets the pointer and leaves the window to
    // WindowRegistry::unloadAll(). After a test has closed the window it must not be used.
    FrmConfig *m_window = nullptr;
};

// The folder comes first because the database and the logo are written into it. The recorders have
// to exist before a test opens the window, or its first calls would go unrecorded.
void TestFrmConfig::init()
{
    m_folder = std::make_unique<TestProgramFolder>();
    QVERIFY(m_folder->isValid());
    m_panel = std::make_unique<FakeChannelPanel>();
    m_hover = std::make_unique<FakeHoverDelay>();
    m_changes = std::make_unique<ChangeRecorder>();
    m_messages = std::make_unique<RecordingMessageSink>();
    m_status = {};
    Status::setMainSink(&m_status);
    // The tests compare these texts literally: 86 and 87 are the refusals at the top and the
    // bottom of the list, 88 and 89 the text and the title of the question on closing.
    Global::LANG[86] = "Gia' primo";
    Global::LANG[87] = "Gia' ultimo";
    Global::LANG[88] = "Applico?";
    Global::LANG[89] = "Modifiche";

    const QSqlDatabase db = m_folder->db(DbFile::Palinsesti);
    DbError error;
    // The counts and positions in the tests hold only if the four rows below are the whole table.
    // Nascosta has Visualizzare 0 and so stays out of the list; the Attivo values of the other
    // three, in the order of Posizione, give the ticks 1, 0, 1.
    QVERIFY(Database::exec(db, "DELETE FROM Televisioni", {}, &error));
    // Rete 4 comes first: a LIKE look-up of "Rete*" would find it.
    QVERIFY2(Database::exec(db,
                            "INSERT INTO Televisioni (IDTV, NomeTV, Attivo, Visualizzare, "
                            "Posizione, ANTENNA, Descrizione) VALUES "
                            "(4, 'Rete 4', 1, 1, 1, 2, 'La quarta rete'), "
                            "(40, 'Rete*', 0, 1, 2, 4, 'Lo sport con la stella'), "
                            "(7, 'Radio Sette', 1, 1, 3, 7, 'Musica'), "
                            "(8, 'Nascosta', 1, 0, 4, 2, '')",
                            {}, &error),
             qPrintable(error.text()));
    // Only channel 40 gets a logo, so the tests can tell a picture from none. The format is named
    // because Qt cannot write GIF and would otherwise choose it from the file suffix; reading goes
    // by the content.
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QVERIFY(logo.save(m_folder->filePath("loghitv/40.gif"), "PNG"));
}

// Windows go first, while the fakes and the database they may still use exist. The folder goes
// last, because the database lies in it.
void TestFrmConfig::cleanup()
{
    m_window = nullptr;
    WindowRegistry::unloadAll();
    // A window released with deleteLater() lives until its event is delivered, and no event loop
    // runs here. Sending the events by hand destroys it now instead of during the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Status::setMainSink(nullptr);
    m_messages.reset();
    m_changes.reset();
    m_hover.reset();
    m_panel.reset();
    m_folder.reset();
}

FrmConfig *TestFrmConfig::open()
{
    SettingsWindows::showChannelSelection();
    m_window = WindowRegistry::ifLoaded<FrmConfig>();
    return m_window;
}

QStringList TestFrmConfig::shownNames() const
{
    QStringList names;
    for (int i = 0; i < m_window->TreeView1->topLevelItemCount(); ++i)
        names << m_window->TreeView1->topLevelItem(i)->text(0);
    return names;
}

// One digit for each row from top to bottom: "101" means that the first and third channels are
// ticked. Anything but a full tick counts as 0.
QString TestFrmConfig::shownBoxes() const
{
    QString boxes;
    for (int i = 0; i < m_window->TreeView1->topLevelItemCount(); ++i)
        boxes += m_window->TreeView1->topLevelItem(i)->checkState(0) == Qt::Checked ? u'1' : u'0';
    return boxes;
}

// Reads the table itself, so it sees only what the window has really written. The key is NomeTV
// and the pair is (Attivo, Posizione); a name that is not there gives (0, 0) from value(), so the
// expected pairs should differ from that.
QMap<QString, QPair<int, int>> TestFrmConfig::stored() const
{
    QMap<QString, QPair<int, int>> rows;
    QSqlQuery q(m_folder->db(DbFile::Palinsesti));
    q.exec("SELECT NomeTV, Attivo, Posizione FROM Televisioni");
    while (q.next())
        rows.insert(q.value(0).toString(), {q.value(1).toInt(), q.value(2).toInt()});
    return rows;
}

void TestFrmConfig::listAndTexts()
{
    Global::LANG[72] = "Titolo della banda";
    Global::LANG[77] = "Totale :";
    Global::LANG[79] = "Su";
    QVERIFY(open());
    QVERIFY(m_window->isVisible());
    QCOMPARE(shownNames(), (QStringList{"Rete 4", "Rete*", "Radio Sette"}));
    QCOMPARE(shownBoxes(), "101");
    // Label6 counts the listed channels, three, and not the four rows of the table.
    QCOMPARE(m_window->Label6->text(), "3");
    QCOMPARE(m_window->TreeView1->currentItem()->text(0), "Rete 4");
    // The first channel's details show at once; selecting it is no click.
    QCOMPARE(m_window->Label3->text(), "Rete 4");
    QCOMPARE(m_window->Label8->text(), "La quarta rete");
    QVERIFY(!m_window->selection().isModified());

    // Opening may already have left calls in the record; emptying it makes the comparison below
    // speak of this one activation.
    m_hover->calls.clear();
    m_window->formActivate();
    QCOMPARE(m_window->LabTitoloBar->text(), "Titolo della banda");
    QCOMPARE(m_window->Label5->text(), "Totale :");
    QCOMPARE(m_window->Command7->toolTip(), "Su");
    QCOMPARE(m_hover->calls, QStringList{"hover.stop"});
    QTest::mouseMove(m_window->TreeView1->viewport(), QPoint(20, 20));
    // The call follows the mouse move through the event loop, so the macro keeps events running
    // until the second call arrives or the time is up.
    QTRY_COMPARE(m_hover->calls.size(), 2); // no hover card opens over the list

    // A second command only brings the same window to the front.
    SettingsWindows::showChannelSelection();
    QCOMPARE(WindowRegistry::ifLoaded<FrmConfig>(), m_window);
}

void TestFrmConfig::changesSurviveActivation()
{
    QVERIFY(open());
    // Ticks Rete* and then moves Radio Sette above it, so that both a tick and an order wait
    // unsaved when the window is activated again.
    m_window->TreeView1->topLevelItem(1)->setCheckState(0, Qt::Checked);
    m_window->TreeView1->setCurrentItem(m_window->TreeView1->topLevelItem(2));
    m_window->Command7->click();
    QCOMPARE(shownNames(), (QStringList{"Rete 4", "Radio Sette", "Rete*"}));

    // Away to another window of the program and back: the list is not read again.
    ActivationFilter *filter = ActivationFilter::install();
    QVERIFY(filter);
    filter->reset();
    // Set only after the window has opened, so Label1 can get this text from the new activation
    // alone. Without that proof an unchanged list would say nothing.
    Global::LANG[74] = "Elenco";
    filter->activate(m_window);
    QCOMPARE(m_window->Label1->text(), "Elenco"); // the activation ran
    QCOMPARE(shownNames(), (QStringList{"Rete 4", "Radio Sette", "Rete*"}));
    QCOMPARE(shownBoxes(), "111");
    QVERIFY(m_window->selection().isModified());

    m_window->Command3->click();
    // Apply writes each channel's place in the list, counted from 1, as Posizione: Rete* went from
    // 2 to 3 and Radio Sette from 3 to 2.
    QCOMPARE(stored().value("Rete*"), qMakePair(1, 3));
    QCOMPARE(stored().value("Radio Sette"), qMakePair(1, 2));
}

void TestFrmConfig::movesAndTheirLimits()
{
    QVERIFY(open());
    m_window->Command7->click(); // the first channel up
    QCOMPARE(m_messages->texts(), QStringList{"Gia' primo"});
    QVERIFY(!m_window->selection().isModified());

    // The selection travels with the channel, so two clicks carry the same one: Rete 4 passes
    // Rete* and then Radio Sette, from row 0 to row 2. The ticks 1, 0, 1 become 0, 1, 1.
    m_window->Command8->click();
    m_window->Command8->click();
    QCOMPARE(shownNames(), (QStringList{"Rete*", "Radio Sette", "Rete 4"}));
    QCOMPARE(shownBoxes(), "011"); // each box went with its channel
    QCOMPARE(m_window->TreeView1->currentItem()->text(0), "Rete 4");
    m_window->Command8->click(); // the last channel down
    QCOMPARE(m_messages->texts(), (QStringList{"Gia' primo", "Gia' ultimo"}));
    QCOMPARE(shownNames(), (QStringList{"Rete*", "Radio Sette", "Rete 4"}));

    // Command4 clears all the boxes and Command5 ticks them all, whatever they were before.
    m_window->Command4->click();
    QCOMPARE(shownBoxes(), "000");
    m_window->Command5->click();
    QCOMPARE(shownBoxes(), "111");
}

// Rete* read as a pattern would also match Rete 4. The description and the logo tell the two
// apart, since only the exact row has this description and a picture.
void TestFrmConfig::clickShowsTheChannelNamedExactly()
{
    QVERIFY(open());
    QTreeWidget *tree = m_window->TreeView1;
    // The arrow keys show the channel they move to, without counting as a click.
    QTest::keyClick(tree, Qt::Key_Down);
    QCOMPARE(m_window->selection().selected(), 1);
    QCOMPARE(m_window->Label3->text(), "Rete*");
    QCOMPARE(m_window->Label8->text(), "Lo sport con la stella");
    QVERIFY(!m_window->Image1->pixmap().isNull());
    QVERIFY(!m_window->selection().isModified());

    // visualItemRect() answers in viewport coordinates, so the click goes to the viewport and not
    // to the tree. The centre of the row lies clear of the check box, and the ticks stay as they
    // are.
    const QRect second = tree->visualItemRect(tree->topLevelItem(1));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(m_window->Label3->text(), "Rete*");
    QCOMPARE(m_window->Label8->text(), "Lo sport con la stella");
    QVERIFY(!m_window->Image1->pixmap().isNull());
    QVERIFY(m_window->selection().isModified()); // a click counts even when nothing changed

    // No logo file: an empty picture, the description all the same.
    m_window->TreeView1_NodeClick(0);
    QCOMPARE(m_window->Label3->text(), "Rete 4");
    QCOMPARE(m_window->Label8->text(), "La quarta rete");
    QVERIFY(m_window->Image1->pixmap().isNull());
}

void TestFrmConfig::boxClickHighlightsItsChannel()
{
    QVERIFY(open());
    QTreeWidget *tree = m_window->TreeView1;
    // Starts on another row, so the highlight has to move for the checks below to hold.
    tree->setCurrentItem(tree->topLevelItem(2));
    // A click on the box of Rete*: it ticks, and the highlight goes to Rete* with its details.
    QStyleOptionViewItem option;
    option.initFrom(tree->viewport());
    option.rect = tree->visualItemRect(tree->topLevelItem(1));
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    const QRect box
        = tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, box.center());
    QCOMPARE(shownBoxes(), "111");
    QCOMPARE(tree->currentItem(), tree->topLevelItem(1));
    QCOMPARE(m_window->selection().selected(), 1);
    QCOMPARE(m_window->Label3->text(), "Rete*");

    // The arrow moves the channel the list shows highlighted.
    m_window->Command7->click();
    QCOMPARE(shownNames(), (QStringList{"Rete*", "Rete 4", "Radio Sette"}));
    QCOMPARE(tree->currentItem()->text(0), "Rete*");
}

void TestFrmConfig::keyboardTickCountsAsAChange()
{
    QVERIFY(open());
    QTreeWidget *tree = m_window->TreeView1;
    // Down moves to Rete* and Space toggles the box of the current row, so the ticks go from 101
    // to 111. Only the second key may mark the selection as modified.
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Down);
    QVERIFY(!m_window->selection().isModified());
    QTest::keyClick(tree, Qt::Key_Space);
    QCOMPARE(shownBoxes(), "111");
    QVERIFY(m_window->selection().isModified());

    // Closing asks, and OK keeps the tick.
    m_messages->queueAnswer(int(MsgAnswer::Ok));
    m_window->CmdClose->click();
    QCOMPARE(m_messages->texts(), QStringList{"Applico?"});
    QCOMPARE(stored().value("Rete*").first, 1);
}

// Each row is a move that cannot be made, with the refusal it must give. An empty list refuses
// with the same two texts as the ends of a full one.
void TestFrmConfig::refusedMoveIsNoChange_data()
{
    QTest::addColumn<bool>("empty");
    QTest::addColumn<int>("selected"); // -1: the list as it opens
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("message");
    QTest::addRow("first channel up") << false << 0 << true << "Gia' primo";
    QTest::addRow("last channel down") << false << 2 << false << "Gia' ultimo";
    QTest::addRow("empty list up") << true << -1 << true << "Gia' primo";
    QTest::addRow("empty list down") << true << -1 << false << "Gia' ultimo";
}

void TestFrmConfig::refusedMoveIsNoChange()
{
    QFETCH(bool, empty);
    QFETCH(int, selected);
    QFETCH(bool, up);
    QFETCH(QString, message);
    // Emptied before open(), since the window reads the table when it opens.
    if (empty)
        QVERIFY(Database::exec(m_folder->db(DbFile::Palinsesti), "DELETE FROM Televisioni", {},
                               nullptr));
    QVERIFY(open());
    QCOMPARE(m_window->TreeView1->topLevelItemCount(), empty ? 0 : 3);
    // Selecting a row by program is no click, so it does not mark the selection as modified;
    // otherwise the close at the end would ask.
    if (selected >= 0)
        m_window->TreeView1->setCurrentItem(m_window->TreeView1->topLevelItem(selected));
    const QStringList before = shownNames();
    (up ? m_window->Command7 : m_window->Command8)->click();
    QCOMPARE(m_messages->texts(), QStringList{message});
    QCOMPARE(shownNames(), before);

    // Nothing changed, so closing asks nothing.
    m_window->CmdClose->click();
    // A question would have added a second text to the list, so the lone refusal proves that none
    // was asked.
    QCOMPARE(m_messages->texts(), QStringList{message});
    QVERIFY(m_changes->changes.isEmpty());
}

void TestFrmConfig::applyAnnouncesTheChoice()
{
    QVERIFY(open());
    // Clearing every box changes Rete 4 from (1, 1) to (0, 1): the tick goes and the place in the
    // list stays.
    m_window->Command4->click();
    m_window->Command3->click();
    // The tree, the grid and the download learn it from the change; nothing calls into them.
    QCOMPARE(m_changes->changes, QStringList{"channels"});
    QVERIFY(m_panel->calls.isEmpty());
    QCOMPARE(stored().value("Rete 4"), qMakePair(0, 1));
    QCOMPARE(stored().value("Nascosta"), qMakePair(1, 4)); // not listed: never written
    // Applying takes the modified mark away, so a close right after it has nothing to ask about.
    QVERIFY(!m_window->selection().isModified());
    QVERIFY(m_messages->texts().isEmpty());
}

void TestFrmConfig::closeQuestion_data()
{
    QTest::addColumn<bool>("change");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("applied");
    QTest::addRow("OK applies") << true << int(MsgAnswer::Ok) << true << true;
    QTest::addRow("Cancel drops the changes") << true << int(MsgAnswer::Cancel) << true << false;
    // The 0 is queued like the other answers but not used, since no question comes.
    QTest::addRow("nothing done, nothing asked") << false << 0 << false << false;
}

void TestFrmConfig::closeQuestion()
{
    QFETCH(bool, change);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, applied);
    QVERIFY(open());
    // A QPointer turns null when the window is destroyed, which m_window does not do; after the
    // close only this one may be looked at.
    const QPointer<FrmConfig> window = m_window;
    if (change)
        m_window->Command4->click();
    m_messages->queueAnswer(answer);
    m_window->CmdClose->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window); // closed in every case

    QCOMPARE(m_messages->requests().size(), asked ? 1 : 0);
    if (asked) {
        const MessageRequest &question = m_messages->requests().first();
        QCOMPARE(question.text, "Applico?");
        QCOMPARE(question.title, "Modifiche");
        QCOMPARE(question.buttons, MsgButtons::OkCancel);
        QCOMPARE(question.icon, MsgIcon::Question);
    }
    // The answer decides the apply; the tree follows the announced change, and without a change
    // nothing is announced. The window never calls into the tree.
    QCOMPARE(stored().value("Rete 4").first, applied ? 0 : 1);
    QCOMPARE(m_changes->changes, applied ? QStringList{"channels"} : QStringList());
    QVERIFY(m_panel->calls.isEmpty());
    QVERIFY(!WindowRegistry::ifLoaded<FrmConfig>());
}

void TestFrmConfig::unreadableChannelFile()
{
    // The connections opened in init() are closed first, so that none keeps the old file in use
    // while it is removed.
    Database::closeAll();
    QVERIFY(QFile::remove(m_folder->filePath("database/Palinsesti.cfg")));
    QVERIFY(open());
    QCOMPARE(m_window->TreeView1->topLevelItemCount(), 0);
    QCOMPARE(m_window->Label6->text(), "0");
    QVERIFY(m_window->Label3->text().isEmpty());
    // The failed read goes to the status bar and not into a message: the refused move below is
    // still the first text in m_messages.
    QCOMPARE(m_status.panelText(3), "*");
    QVERIFY(m_status.writes.first().startsWith("3:3024 "));

    // Nothing to move, nothing to write: the refusal, and the apply says that it failed.
    m_window->Command7->click();
    QCOMPARE(m_messages->texts(), QStringList{"Gia' primo"});
    m_window->Command3->click();
    QCOMPARE(m_messages->texts().size(), 2);
    QVERIFY(m_messages->texts().last().startsWith("La scelta dei palinsesti non e' stata salvata"));
    QVERIFY(m_changes->changes.isEmpty()); // nothing changed
}

// Supplies main() with a QApplication, which widgets need. The class carries Q_OBJECT and is
// defined in a source file, so its moc code has to be included after it.
QTEST_MAIN(TestFrmConfig)
#include "TestFrmConfig.moc"
