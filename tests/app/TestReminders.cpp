#include "app/DayKey.h"
#include "app/ReminderLoop.h"
#include "app/Reminders.h"

#include "Fakes.h"
#include "TestProgramFolder.h"

#include <QSet>
#include <QTest>
#include <QTimer>

#include <ctime>

Q_DECLARE_METATYPE(ReminderTarget)

namespace {

QDateTime at(int year, int month, int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

ReminderTarget target(int dayKey, const char *time)
{
    return {dayKey, QString::fromLatin1(time)};
}

void addRow(const QSqlDatabase &db, int day, const char *ora, int position, const char *channel,
            const char *title, const QVariant &promemoria, const QVariant &registra,
            const QVariant &marked)
{
    DbError error;
    QVERIFY2(Database::exec(db,
                            "INSERT INTO Programmi (Data, ORA, Numerazione, Palinsesto, Titolo, "
                            "Promemoria, Registra, Marked) VALUES (?,?,?,?,?,?,?,?)",
                            {day, QString::fromLatin1(ora), position, QString::fromLatin1(channel),
                             QString::fromLatin1(title), promemoria, registra, marked},
                            &error),
             qPrintable(error.text()));
}

} // namespace

class TestReminders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void targetOfACheck_data();
    void targetOfACheck();
    void eachMinuteOnce();
    void lateCheckTakesTheMissedMinutes();
    void afterALongPauseOnlyTheCurrentMinute();
    void clockSetBackStartsAfresh();
    void firstDueOfEachKind();
    void failingQuery();
    void loopTakesEveryMinuteOnce();
    void nightsTheClocksChange_data();
    void nightsTheClocksChange();
    void oneAnnouncementOnTheNightsTheClocksChange_data();
    void oneAnnouncementOnTheNightsTheClocksChange();
};

void TestReminders::initTestCase()
{
    // The clock changes of the nights below are Italy's; the other cases keep to December.
    qputenv("TZ", "Europe/Rome");
    tzset();
}

void TestReminders::targetOfACheck_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<ReminderTarget>("expected");
    QTest::addRow("10:44") << at(2026, 12, 12, 10, 44, 59) << target(20261212, "10:59");
    QTest::addRow("10:45") << at(2026, 12, 12, 10, 45) << target(20261212, "11:00");
    QTest::addRow("23:45 is midnight of the next day")
        << at(2026, 12, 12, 23, 45, 30) << target(20261213, "00:00");
    QTest::addRow("23:59 is 00:14 of the next day")
        << at(2026, 12, 12, 23, 59, 59) << target(20261213, "00:14");
    QTest::addRow("year end") << at(2026, 12, 31, 23, 50) << target(20270101, "00:05");
    QTest::addRow("early morning") << at(2026, 3, 1, 0, 3) << target(20260301, "00:18");
}

void TestReminders::targetOfACheck()
{
    QFETCH(QDateTime, now);
    QFETCH(ReminderTarget, expected);
    QCOMPARE(ReminderSchedule::keyOf(ReminderSchedule::targetOf(now)), expected);
    ReminderSchedule schedule;
    QCOMPARE(schedule.targetsAt(now), QList<ReminderTarget>{expected});
}

void TestReminders::eachMinuteOnce()
{
    // Ticks every 59 s: 20:44:30, 20:45:29, 20:46:28, ... a minute reached twice is done once.
    ReminderSchedule schedule;
    QDateTime now = at(2026, 12, 12, 20, 44, 30);
    QStringList announced;
    for (int tick = 0; tick < 70; ++tick) {
        for (const ReminderTarget &t : schedule.targetsAt(now))
            announced << t.time;
        now = now.addSecs(59);
    }
    QCOMPARE(announced.size(), 69);
    QCOMPARE(announced.first(), QStringLiteral("20:59"));
    QCOMPARE(announced.last(), QStringLiteral("22:07"));
    QCOMPARE(QSet<QString>(announced.begin(), announced.end()).size(), announced.size());
    QVERIFY(schedule.targetsAt(now.addSecs(-59)).isEmpty());
}

void TestReminders::lateCheckTakesTheMissedMinutes()
{
    ReminderSchedule schedule;
    QCOMPARE(schedule.targetsAt(at(2026, 12, 12, 10, 45, 10)).size(), 1);
    // The first check's message boxes stayed open for three minutes.
    QCOMPARE(schedule.targetsAt(at(2026, 12, 12, 10, 48, 20)),
             (QList<ReminderTarget>{target(20261212, "11:01"), target(20261212, "11:02"),
                                    target(20261212, "11:03")}));
    // Across midnight the missed minutes keep their own day.
    ReminderSchedule late;
    late.targetsAt(at(2026, 12, 12, 23, 44));
    QCOMPARE(late.targetsAt(at(2026, 12, 12, 23, 46)),
             (QList<ReminderTarget>{target(20261213, "00:00"), target(20261213, "00:01")}));
}

void TestReminders::afterALongPauseOnlyTheCurrentMinute()
{
    ReminderSchedule schedule;
    schedule.targetsAt(at(2026, 12, 12, 10, 0));
    // Suspended for an hour: the programmes of the minutes in between have started already.
    QCOMPARE(schedule.targetsAt(at(2026, 12, 12, 11, 0, 5)),
             QList<ReminderTarget>{target(20261212, "11:15")});
}

void TestReminders::clockSetBackStartsAfresh()
{
    ReminderSchedule schedule;
    schedule.targetsAt(at(2026, 12, 12, 18, 0));
    QCOMPARE(schedule.targetsAt(at(2026, 12, 12, 17, 0)),
             QList<ReminderTarget>{target(20261212, "17:15")});
    QCOMPARE(schedule.targetsAt(at(2026, 12, 12, 17, 1)),
             QList<ReminderTarget>{target(20261212, "17:16")});
}

void TestReminders::firstDueOfEachKind()
{
    TestProgramFolder folder(TestProgramFolder::EmptyTables);
    QVERIFY(folder.isValid());
    QSqlDatabase db = folder.db(DbFile::Programmi);
    const QVariant none;
    // At 11:00 of the 12th: two to watch (the lower position wins, whatever the channel or the
    // insertion order), one to record that is also to watch, flags that are not "1".
    addRow(db, 20261212, "11:00", 7, "Rai 2", "Secondo", "1", none, none);
    addRow(db, 20261212, "11:00", 3, "Rai 1", "Primo", "1", "1", "0");
    addRow(db, 20261212, "11:00", 2, "Rai 3", "Vuoto", "0", "True", none);
    addRow(db, 20261212, "11:00", 1, "Rete 4", "Non segnato", none, none, none);
    // The same time on another day, another time on the same day.
    addRow(db, 20261213, "11:00", 1, "Rai 1", "Domani", "1", "1", "1");
    addRow(db, 20261212, "11:01", 1, "Rai 1", "Dopo", "1", "1", "1");
    // Just after midnight, announced from 23:45 of the day before.
    addRow(db, 20261213, "00:00", 4, "Rai 1", "L'ospite di mezzanotte", none, none, "1");

    const auto due = [&](const ReminderTarget &t, DueReminder::Kind kind) {
        DbError error;
        const auto found = Reminders::firstDue(db, t, kind, &error);
        if (error.isError())
            qWarning("%s", qPrintable(error.text()));
        return found
                   ? found->key.palinsesto + u' ' + found->key.numerazione + u' ' + found->message()
                   : QString();
    };
    const ReminderTarget eleven = target(20261212, "11:00");
    QCOMPARE(due(eleven, DueReminder::Kind::Watch),
             QStringLiteral("Rai 1 3 Fra 15 Minuti iniziera' il programma : Primo"));
    QCOMPARE(due(eleven, DueReminder::Kind::Record),
             QStringLiteral("Rai 1 3 Fra 15 Minuti Devi registrare il programma : Primo"));
    QCOMPARE(due(eleven, DueReminder::Kind::Favourite), QString());
    QCOMPARE(due(target(20261213, "00:00"), DueReminder::Kind::Favourite),
             QStringLiteral("Rai 1 4 Fra 15 Minuti c'e' il programma Preferito : "
                            "L'ospite di mezzanotte"));
    QCOMPARE(due(target(20261213, "00:00"), DueReminder::Kind::Watch), QString());
}

void TestReminders::failingQuery()
{
    TestProgramFolder folder(TestProgramFolder::EmptyTables);
    QSqlDatabase db = folder.db(DbFile::Programmi);
    DbError error;
    QVERIFY(Database::exec(db, "DROP TABLE Programmi", {}, &error));
    QVERIFY(!Reminders::firstDue(db, target(20261212, "11:00"), DueReminder::Kind::Watch, &error));
    QVERIFY(error.isError());
}

void TestReminders::loopTakesEveryMinuteOnce()
{
    // A programme marked to watch at every minute from 23:50 of the 12th to 00:20 of the 13th:
    // the evening and the night of the 12th's listing day (which runs past midnight, so its
    // night rows carry the 12th), then the 13th's own listing day.
    TestProgramFolder folder(TestProgramFolder::EmptyTables);
    QVERIFY(folder.isValid());
    QSqlDatabase db = folder.db(DbFile::Programmi);
    QStringList marked;
    const QDateTime firstMinute = at(2026, 12, 12, 23, 50);
    for (int i = 0; i <= 30; ++i) {
        const QDateTime minute = firstMinute.addSecs(60 * i);
        const bool night = minute.date() > firstMinute.date() && minute.time() < QTime(0, 15);
        const int day = night ? 20261212 : DayKey::of(minute.date());
        const QString ora = minute.toString("hh:mm");
        addRow(db, day, qPrintable(ora), i + 1, "Rai 1", qPrintable(QStringLiteral("P ") + ora),
               "1", QVariant(), QVariant());
        marked << ora;
    }
    Database::closeAll();

    // The timer's ticks come a little late or early, now and then held up by a box for minutes;
    // the clock follows them.
    FakeClock clock(at(2026, 12, 12, 23, 34, 40));
    QStringList announced;
    const QList<int> lateness{0, 300, -900, 150, 2500, 0, 125000, 40, 0, 61000, -500};
    ReminderLoop *held = nullptr;
    const auto announce = [&](const DueReminder &due) {
        announced << due.titolo.mid(2);
        // A box open across the next minute: the tick that comes meanwhile checks nothing.
        if (announced.size() == 5) {
            clock.set(clock.now().addSecs(70));
            held->tick();
        }
        return true;
    };
    ReminderLoop loop(Database::path(DbFile::Programmi), "Timer", announce, {});
    held = &loop;
    QCOMPARE(loop.timer()->objectName(), QStringLiteral("Timer"));
    QVERIFY(loop.timer()->isActive());
    QCOMPARE(loop.timer()->interval(), 21000);
    for (int tick = 0; clock.now() < at(2026, 12, 13, 0, 6); ++tick) {
        const int late = lateness[tick % lateness.size()];
        clock.set(clock.now().addMSecs(loop.timer()->interval() + late));
        loop.tick();
        QVERIFY(loop.timer()->isActive());
    }
    QCOMPARE(announced, marked.mid(0, 31));
}

namespace {

/** The clocks of Italy change on the nights below: skip when the system cannot tell. */
bool italianTime()
{
    return at(2026, 10, 25, 1, 30).offsetFromUtc() == 7200
           && at(2026, 10, 25, 3, 30).offsetFromUtc() == 3600
           && at(2026, 3, 29, 1, 30).offsetFromUtc() == 3600
           && at(2026, 3, 29, 3, 30).offsetFromUtc() == 7200;
}

/** The clock's own reading of a moment, with its offset: "02:15+2" (summer) or "02:15+1". */
QString reading(const QDateTime &moment)
{
    return moment.toString("hh:mm") + (moment.offsetFromUtc() == 7200 ? "+2" : "+1");
}

} // namespace

void TestReminders::nightsTheClocksChange_data()
{
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    // 03:00 summer time becomes 02:00: the clock reads 02:00-02:59 twice.
    QTest::addRow("clocks go back") << at(2026, 10, 25, 1, 30, 5) << 150 << "01:45"
                                    << "03:15";
    // 02:00 becomes 03:00: the clock never reads 02:00-02:59.
    QTest::addRow("clocks go forward") << at(2026, 3, 29, 1, 0, 5) << 90 << "01:15"
                                       << "03:45";
}

void TestReminders::nightsTheClocksChange()
{
    // A check every minute through the night: every minute the clock reads 15 minutes on is
    // announced once and in order; the hour read twice is not announced again, and the hour the
    // clock jumps over comes with the first minute after it.
    if (!italianTime())
        QSKIP("the Europe/Rome time zone is not available");
    QFETCH(QDateTime, from);
    QFETCH(int, minutes);
    QFETCH(QString, first);
    QFETCH(QString, last);
    ReminderSchedule schedule;
    QStringList announced;
    QDateTime now = from;
    for (int i = 0; i <= minutes; ++i, now = now.addSecs(60)) {
        for (const ReminderTarget &t : schedule.targetsAt(now)) {
            QCOMPARE(t.dayKey, DayKey::of(from.date()));
            announced << t.time;
        }
    }
    QStringList expected;
    for (QTime t = QTime::fromString(first, "hh:mm"); t <= QTime::fromString(last, "hh:mm");
         t = t.addSecs(60))
        expected << t.toString("hh:mm");
    QCOMPARE(announced, expected);
}

void TestReminders::oneAnnouncementOnTheNightsTheClocksChange_data()
{
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<QDateTime>("until");
    QTest::addColumn<QStringList>("starts"); // programmes of the night, one of each kind in turn
    QTest::addColumn<QStringList>("expected");
    QTest::addRow("clocks go back")
        << at(2026, 10, 25, 1, 40, 1) << at(2026, 10, 25, 3, 10, 1)
        << QStringList{"02:10", "02:30", "03:05"}
        << QStringList{"Vedere 02:10 @01:55+2", "Registrare 02:30 @02:15+2",
                       "Preferito 03:05 @02:50+1"};
    QTest::addRow("clocks go forward")
        << at(2026, 3, 29, 1, 20, 1) << at(2026, 3, 29, 3, 30, 1)
        << QStringList{"01:50", "02:30", "03:05"}
        << QStringList{"Vedere 01:50 @01:35+1", "Registrare 02:30 @01:45+1",
                       "Preferito 03:05 @01:50+1"};
}

void TestReminders::oneAnnouncementOnTheNightsTheClocksChange()
{
    // The main window and the tray program announce through this loop.
    if (!italianTime())
        QSKIP("the Europe/Rome time zone is not available");
    QFETCH(QDateTime, from);
    QFETCH(QDateTime, until);
    QFETCH(QStringList, starts);
    QFETCH(QStringList, expected);
    TestProgramFolder folder(TestProgramFolder::EmptyTables);
    QVERIFY(folder.isValid());
    QSqlDatabase db = folder.db(DbFile::Programmi);
    const char *kinds[] = {"Vedere", "Registrare", "Preferito"};
    for (int i = 0; i < starts.size(); ++i) {
        const QVariant on("1");
        addRow(db, DayKey::of(from.date()), qPrintable(starts[i]), i + 1, "Rai 1",
               qPrintable(QString::fromLatin1(kinds[i % 3]) + u' ' + starts[i]),
               i % 3 == 0 ? on : QVariant(), i % 3 == 1 ? on : QVariant(),
               i % 3 == 2 ? on : QVariant());
    }
    Database::closeAll();

    FakeClock clock(from);
    QStringList announced;
    const auto announce = [&](const DueReminder &due) {
        announced << due.titolo + " @" + reading(clock.now());
        return true;
    };
    ReminderLoop loop(Database::path(DbFile::Programmi), "Timer", announce, {});
    while (clock.now() < until) {
        clock.set(clock.now().addMSecs(loop.timer()->interval()));
        loop.tick();
    }
    QCOMPARE(announced, expected);
}

QTEST_GUILESS_MAIN(TestReminders)
#include "TestReminders.moc"
