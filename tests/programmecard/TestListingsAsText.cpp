/*
 * Stores listings that contain HTML-like tags or character references in a test database, opens
 * the windows that display them, and compares what a reader would see with the expected text. Each
 * data row pairs a stored Listing with a seen one: the test writes the first to the tables and
 * checks the cards, the watch list tree and the reminder boxes against the second. The shown()
 * helpers reduce a text and its format to the visible characters. init() builds the folder, fakes
 * and registrations afresh for each data row, and cleanup() takes them down, windows first.
 */
#include "../daygrid/GridFixture.h"

#include "Fakes.h"
#include "ViewFakes.h"
#include "WholeTexts.h"

#include "app/Global.h"
#include "app/ReminderCheck.h"
#include "app/ui/ElidingLabel.h"
#include "platform/ui/ActivationFilter.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WindowRegistry.h"
#include "programmecard/FrmMonitor.h"
#include "programmecard/FrmPopUp.h"
#include "programmecard/FrmPopUpGhost.h"
#include "programmecard/ProgrammeCard.h"
#include "programmecard/WatchLists.h"
#include "traymonitor/TrayMonitor.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Must stay the same day as the 20261212 written in the INSERT and in the programme key, because
// the fake clock and date are set from it.
const QDate kToday(2026, 12, 12);

// Serves both as the values written to the database and as the text expected on screen. The start
// time is a string too, so that it can carry tags or references like the other fields.
struct Listing
{
    QString channel, title, type, genre, start;
};

/** Values that look like markup: they show as written. */
const Listing kMarkup{
    QStringLiteral("Rai <b>1</b>"),
    QStringLiteral("<b>Il</b> ritorno <img src='loghitv/1.gif' width=400> del capitano, una "
                   "storia lunga che non sta in due righe del titolo e neppure in tre, con "
                   "<i>tutto</i> il resto"),
    QStringLiteral("<b>Film</b>"), QStringLiteral("<img src='loghitv/1.gif' width=400>"),
    QStringLiteral("<u>21:00</u>")};

/** What a reader sees of `text` shown in `format`: markup taken as such, or the text itself. */
QString shown(const QString &text, Qt::TextFormat format)
{
    // AutoText is settled by Qt::mightBeRichText, the guess Qt itself offers for such text, so a
    // plain string in an AutoText label comes back unchanged.
    if (format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(text)))
        return text;
    // Rendering drops the tags: "<b>Film</b>" shown as rich text yields "Film", which differs from
    // the expected string and fails the comparison. Correctly escaped text yields the tags as
    // visible characters.
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

QString shown(const QLabel *label)
{
    return shown(label->text(), label->textFormat());
}

} // namespace

// QTest::addColumn and QFETCH carry a Listing inside a QVariant, which needs this declaration. It
// has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Listing)

/** Listings values show as text in every widget that shows them: markup as written, character
 *  references as the characters they name. */
class TestListingsAsText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void valuesShowAsText_data();
    void valuesShowAsText();

private:
    // Declared first and released last in cleanup(), so the databases outlive the fakes.
    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<FakeDate> m_date;
    std::unique_ptr<FakeNotice> m_notice;
    std::unique_ptr<FakeHoverDelay> m_delay;
    std::unique_ptr<RecordingMessageSink> m_messages;
    RecordingStatusSink m_status;
};

void TestListingsAsText::initTestCase()
{
    ActivationFilter::install();
}

void TestListingsAsText::init()
{
    m_folder = std::make_unique<TestProgramFolder>(TestProgramFolder::EmptyTables);
    QVERIFY(m_folder->isValid());
    // Fifteen minutes before the 21:00 programme that has a reminder, which is where "Fra 15
    // Minuti" in the expected boxes comes from.
    m_clock = std::make_unique<FakeClock>(QDateTime(kToday, QTime(20, 45)));
    m_date = std::make_unique<FakeDate>(kToday);
    m_notice = std::make_unique<FakeNotice>();
    m_delay = std::make_unique<FakeHoverDelay>();
    m_messages = std::make_unique<RecordingMessageSink>();
    m_status = RecordingStatusSink();
    Status::setMainSink(&m_status);
    ActivationFilter::instance()->reset();
    registerProgrammeCard();
    registerWatchLists();

    // The picture that the title and the genre name is there: as markup, it would show.
    GridFixture::writeLogo(*m_folder, "loghitv/1.gif", QColor(0, 90, 170));
    // The watched word occurs in the title of both data rows, so the later search finds the
    // programmes whichever row runs.
    DbError error;
    QVERIFY(Database::exec(m_folder->db(DbFile::Monitor),
                           "INSERT INTO Monitor (Titolo) VALUES ('capitano')", {}, &error));
}

void TestListingsAsText::cleanup()
{
    // Windows go before the registrations and fakes they were opened with. Sending the
    // DeferredDelete events at once finishes any pending deleteLater() here instead of during the
    // next data row.
    WindowRegistry::unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    unregisterWatchLists();
    unregisterProgrammeCard();
    Status::setMainSink(nullptr);
    MessageSink::setProgramSink(nullptr);
    m_messages.reset();
    m_delay.reset();
    m_notice.reset();
    m_date.reset();
    m_clock.reset();
    m_folder.reset();
}

void TestListingsAsText::valuesShowAsText_data()
{
    QTest::addColumn<Listing>("stored");
    QTest::addColumn<Listing>("seen");
    // Stored and seen are the same value, since tags must appear exactly as written.
    QTest::addRow("markup") << kMarkup << kMarkup;
    // Day files carry character references: each shows as the character it names, decoded once
    // ("&amp;lt;" reads "&lt;"), and what it names is text, never markup.
    QTest::addRow("character references")
        << Listing{QStringLiteral("Rai &#49; &amp;lt;"),
                   QStringLiteral("&lt;b&gt;Il&lt;/b&gt; ritorno del capitano, una storia lunga "
                                  "che non sta in due righe del titolo e neppure in tre, "
                                  "perch&eacute; &amp;lt; &#60;i&#62;tutto&#x3C;/i&#x3E; il "
                                  "resto, che va avanti ancora a lungo"),
                   QStringLiteral("Film &amp; serie"), QStringLiteral("Com&#232;dia"),
                   QStringLiteral("&#50;0:30")}
        << Listing{QStringLiteral("Rai 1 &lt;"),
                   QStringLiteral("<b>Il</b> ritorno del capitano, una storia lunga che non sta "
                                  "in due righe del titolo e neppure in tre, perch\u00e9 &lt; "
                                  "<i>tutto</i> il resto, che va avanti ancora a lungo"),
                   QStringLiteral("Film & serie"), QStringLiteral("Com\u00e8dia"),
                   QStringLiteral("20:30")};
}

void TestListingsAsText::valuesShowAsText()
{
    QFETCH(Listing, stored);
    QFETCH(Listing, seen);
    GridFixture::addChannels(*m_folder, {{1, stored.channel, true, true, 1}});
    DbError error;
    // Both programmes share channel, title, type and genre. Only the second has a reminder mark,
    // and its time is the literal 21:00. The values are bound because the markup contains single
    // quotes, which would end an SQL string literal.
    QVERIFY2(Database::exec(m_folder->db(DbFile::Programmi),
                            "INSERT INTO Programmi (Data, Palinsesto, Numerazione, ORA, Titolo, "
                            "Type, Durata, Genere, Descrizione, Promemoria) "
                            "VALUES (20261212, ?, 1, ?, ?, ?, 95, ?, '<b>trama</b>', NULL), "
                            "(20261212, ?, 2, '21:00', ?, ?, 95, ?, NULL, '1')",
                            {stored.channel, stored.start, stored.title, stored.type, stored.genre,
                             stored.channel, stored.title, stored.type, stored.genre},
                            &error),
             qPrintable(error.text()));
    // The key takes the channel as stored, not as seen, to match the row just inserted.
    const ProgrammeKey first{QStringLiteral("20261212"), stored.channel, QStringLiteral("1")};

    // The programme card: kind, title, start time, genre.
    Views::programmeCard()->showCard(first);
    FrmPopUp *card = WindowRegistry::ifLoaded<FrmPopUp>();
    QVERIFY(card);
    QCOMPARE(shown(card->Label1), seen.type);
    QCOMPARE(shown(card->Label2), seen.title);
    QCOMPARE(shown(card->Label4), seen.start);
    QCOMPARE(shown(card->Label9), seen.genre);
    QVERIFY(m_messages->requests().isEmpty());

    // The hover card, and the whole title under the pointer where the box shortens it.
    Views::programmeCard()->showHoverCard(first, {120, 140});
    FrmPopUpGhost *ghost = WindowRegistry::ifLoaded<FrmPopUpGhost>();
    QVERIFY(ghost);
    // Elision depends on the label's laid-out width, so the window has to be on screen before
    // isElided() is asked.
    QVERIFY(QTest::qWaitForWindowExposed(ghost));
    QCOMPARE(shown(ghost->Label1), seen.type);
    QCOMPARE(shown(ghost->Label2), seen.title);
    QCOMPARE(shown(ghost->Label4), seen.start);
    QCOMPARE(shown(ghost->Label9), seen.genre);
    auto *title = qobject_cast<ElidingLabel *>(ghost->Label2);
    QVERIFY(title && title->isElided());
    // A tooltip has no format setting and Qt guesses from its text, hence AutoText. An unescaped
    // "<b>Il</b>" would be read here as "Il".
    QCOMPARE(shown(toolTipOf(title), Qt::AutoText), seen.title);
    WindowRegistry::unload<FrmPopUpGhost>();

    // The watch list's tree: the channel and the programme's time and title.
    Views::watchLists()->showWatchList();
    FrmMonitor *monitor = WindowRegistry::ifLoaded<FrmMonitor>();
    QVERIFY(monitor);
    QVERIFY(Views::watchLists()->searchWatchList());
    const QTreeWidgetItem *word = monitor->TreeView1->topLevelItem(0)->child(0);
    QVERIFY(word && word->childCount() == 1);
    const QTreeWidgetItem *channel = word->child(0)->child(0);
    // Tree items are compared directly, without shown(), because Qt's standard item views paint
    // strings as plain text.
    QCOMPARE(channel->text(0), seen.channel);
    QStringList programmes;
    for (int i = 0; i < channel->childCount(); ++i)
        programmes << channel->child(i)->text(0);
    // Both lists are sorted, so the order of programmes in the tree is not part of the check.
    programmes.sort();
    QStringList seenProgrammes{QStringLiteral("21:00-") + seen.title,
                               seen.start + u'-' + seen.title};
    seenProgrammes.sort();
    QCOMPARE(programmes, seenProgrammes);

    // The reminder boxes of the main program and of the tray program.
    const QList<DueReminder> due
        = ReminderCheck(Database::path(DbFile::Programmi)).dueAt(m_clock->now());
    // Only the second programme qualifies: the first has NULL in Promemoria.
    QCOMPARE(due.size(), 1);
    // The recorder is released and the dialogs installed so that msgBox() opens real QMessageBox
    // windows, whose text and format can be inspected.
    m_messages.reset();
    Dialogs::install();
    const QByteArray unattended = qgetenv("ORVANEL_NONINTERACTIVE");
    qunsetenv("ORVANEL_NONINTERACTIVE");
    QStringList boxes;
    QTimer answer;
    answer.setInterval(10);
    // A modal box holds up the code that opened it while its own event loop runs, so the timer
    // must already be ticking. On a tick it notes the visible text and accepts the box, letting
    // msgBox() return.
    connect(&answer, &QTimer::timeout, this, [&boxes] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            boxes << shown(box->text(), box->textFormat());
            box->accept();
        }
    });
    answer.start();
    msgBox(due.first().message());
    msgBox(TrayMonitor::reminderMessage(due.first()), MsgButtons::Ok, TrayMonitor::reminderTitle());
    answer.stop();
    // Restored before the comparison, because a failing QCOMPARE leaves the function at once. A
    // null value means the variable was not set, and it then stays unset.
    if (!unattended.isNull())
        qputenv("ORVANEL_NONINTERACTIVE", unattended);
    // One entry per box, in call order: the main program's names the title alone, the tray
    // program's adds the channel.
    QCOMPARE(boxes,
             (QStringList{QStringLiteral("Fra 15 Minuti iniziera' il programma : ") + seen.title,
                          QStringLiteral("Fra 15 Minuti iniziera' il programma : ") + seen.title
                              + QStringLiteral("\n\nCanale : ") + seen.channel}));
}

QTEST_MAIN(TestListingsAsText)
#include "TestListingsAsText.moc"
