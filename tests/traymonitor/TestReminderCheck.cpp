#include "Fakes.h"
#include "LoopPasses.h"
#include "MonitorFolder.h"
#include "app/ReminderCheck.h"
#include "platform/UserSettings.h"
#include "traymonitor/TrayMonitor.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QTest>
#include <QTimer>

namespace {

QDateTime at(int day, int hour, int minute, int second = 5)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute, second));
}

void addRow(int day, const char *ora, int position, const char *channel, const char *title,
            const char *promemoria, const char *registra, const char *marked)
{
    const auto flag = [](const char *f) {
        return f ? QVariant(QString::fromLatin1(f)) : QVariant();
    };
    DbError error;
    QVERIFY2(
        Database::exec(Database::open(DbFile::Programmi, &error).value(),
                       "INSERT INTO Programmi (Data, ORA, Numerazione, Palinsesto, Titolo, "
                       "Promemoria, Registra, Marked) VALUES (?,?,?,?,?,?,?,?)",
                       {day, QString::fromLatin1(ora), position, QString::fromLatin1(channel),
                        QString::fromUtf8(title), flag(promemoria), flag(registra), flag(marked)},
                       &error),
        qPrintable(error.text()));
}

bool holdsListings()
{
    const QStringList names = QSqlDatabase::connectionNames();
    return std::any_of(names.begin(), names.end(),
                       [](const QString &name) { return name.contains("Orvanel.cfg"); });
}

/** A reminder box that notes whether the listings were still open while it was shown. */
class CheckingSink : public RecordingMessageSink
{
public:
    int ask(const MessageRequest &request) override
    {
        heldDuringBox = heldDuringBox || holdsListings();
        return RecordingMessageSink::ask(request);
    }
    bool heldDuringBox = false;
};

} // namespace

class TestReminderCheck : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void announcesTheFirstOfEachKind();
    void nextDayAfterMidnight();
    void trayTickShowsBoxesWithTheDatabaseClosed();
    void remindersOffNeverOpenTheDatabase();
    void missingDatabaseShowsNothing();

private:
    std::unique_ptr<MonitorFolder> m_folder;
};

void TestReminderCheck::init()
{
    m_folder = std::make_unique<MonitorFolder>();
    QVERIFY(m_folder->isValid());
    // 11:00 of the 12th: a programme with all three flags, two to watch on other channels (the
    // lowest position wins), flags that are not "1", and the same minute on another day.
    addRow(20261212, "11:00", 9, "Rai 2", "Più tardi", "1", nullptr, nullptr);
    addRow(20261212, "11:00", 4, "Rai 1", "Il film", "1", "1", "1");
    addRow(20261212, "11:00", 6, "Rete 4", "Secondo", "1", "0", nullptr);
    addRow(20261212, "11:00", 1, "Rai 3", "Non segnato", "0", "True", nullptr);
    addRow(20261213, "11:00", 1, "Rai 3", "Domani", "1", "1", "1");
    // The 12th's listing day of Canale 5 runs past midnight: its last programme airs at 00:05
    // of the 13th, stored with the 12th as every row of that day's file.
    addRow(20261212, "21:15", 1, "Canale 5", "Prima serata", nullptr, nullptr, nullptr);
    addRow(20261212, "23:10", 2, "Canale 5", "Seconda serata", nullptr, nullptr, nullptr);
    addRow(20261212, "00:05", 3, "Canale 5", "Notte fonda", nullptr, "1", nullptr);
    Database::closeAll();
}

void TestReminderCheck::cleanup()
{
    m_folder.reset();
}

void TestReminderCheck::announcesTheFirstOfEachKind()
{
    ReminderCheck check(Database::path(DbFile::Programmi));
    const QList<DueReminder> due = check.dueAt(at(12, 10, 45));
    QStringList texts;
    for (const DueReminder &d : due)
        texts << TrayMonitor::reminderMessage(d);
    QCOMPARE(texts, (QStringList{
                        "Fra 15 Minuti iniziera' il programma : Il film\n\nCanale : Rai 1",
                        "Fra 15 Minuti Devi registrare il programma : Il film\n\nCanale : Rai 1",
                        "Fra 15 Minuti c'e' il programma Preferito : Il film\n\nCanale : Rai 1",
                    }));
    QVERIFY(!holdsListings());
    // The same minute again, and a minute with nothing marked: nothing.
    QVERIFY(check.dueAt(at(12, 10, 45, 50)).isEmpty());
    QVERIFY(check.dueAt(at(12, 10, 46)).isEmpty());
    QVERIFY(!holdsListings());
}

void TestReminderCheck::nextDayAfterMidnight()
{
    ReminderCheck check(Database::path(DbFile::Programmi));
    const QList<DueReminder> due = check.dueAt(at(12, 23, 50));
    QCOMPARE(due.size(), 1);
    QCOMPARE(TrayMonitor::reminderMessage(due.first()),
             QStringLiteral("Fra 15 Minuti Devi registrare il programma : Notte fonda\n\n"
                            "Canale : Canale 5"));
    // Not a day early, at 00:05 of the 12th.
    QVERIFY(ReminderCheck(Database::path(DbFile::Programmi)).dueAt(at(11, 23, 50)).isEmpty());
}

void TestReminderCheck::trayTickShowsBoxesWithTheDatabaseClosed()
{
    FakeClock clock(at(12, 10, 45));
    CheckingSink sink;
    TrayMonitor monitor;
    QVERIFY(monitor.state().CheckTV);
    const LoopPasses passes; // the boxes one after the other, no loop between them
    monitor.Timer2_Timer();
    QCOMPARE(passes.count(), 0);
    QCOMPARE(sink.requests().size(), 3);
    QCOMPARE(sink.requests().first().title, QStringLiteral("Orvanel Monitor"));
    QCOMPARE(sink.requests().first().buttons, MsgButtons::Ok);
    QCOMPARE(sink.requests().first().icon, MsgIcon::None);
    QVERIFY(!sink.heldDuringBox);
    // The tick after the next minute begins is already on its way, however long the boxes took.
    QVERIFY(monitor.Timer2->isActive());
    QVERIFY(monitor.Timer2->remainingTime() <= 56000);
}

void TestReminderCheck::remindersOffNeverOpenTheDatabase()
{
    // Without its database a check that runs says so in the diagnostics; one that does not run
    // says nothing.
    QVERIFY(QFile::remove(Database::path(DbFile::Programmi)));
    FakeClock clock(at(12, 10, 45));
    RecordingMessageSink sink;
    TrayMonitor monitor;
    monitor.state().CheckTV = false;
    QTest::failOnWarning(QRegularExpression("reminder check"));
    monitor.Timer2_Timer();
    clock.advance(60);
    monitor.Timer2_Timer();
    QVERIFY(sink.requests().isEmpty());
}

void TestReminderCheck::missingDatabaseShowsNothing()
{
    QVERIFY(QFile::remove(Database::path(DbFile::Programmi)));
    FakeClock clock(at(12, 10, 45));
    RecordingMessageSink sink;
    TrayMonitor monitor;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("reminder check"));
    monitor.Timer2_Timer();
    QVERIFY(sink.requests().isEmpty());
    QVERIFY(!holdsListings());
}

QTEST_MAIN(TestReminderCheck)
#include "TestReminderCheck.moc"
