/*
 * Tests what PostImport does to the programme table after an import. Phase 1 goes through the
 * active channels day by day and gives each programme the minutes up to the next start; phase 2
 * sets Marked on programmes whose title matches a stored favourite. Each test fills a temporary
 * database, runs one or both phases with a RecordingView, and reads the tables back. The fake
 * clock decides which day is today, and the shared flag Acquisition::InterrompiCiclo carries the
 * stop request, so both are set up again for each test.
 */
#include "Fakes.h"
#include "ListingsFixture.h"
#include "TestProgramFolder.h"
#include "acquisition/AcquisitionState.h"
#include "acquisition/PostImport.h"
#include "app/Global.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <functional>

using namespace ListingsFixture;

namespace {

// The fake clock is set to this day, so "today" in the processing and in the test rows is the same
// whenever the tests run.
const QDate kToday(2026, 12, 12);

// Stands in for the progress window and keeps what it is told. Its betweenSteps() also lets a test
// act in the middle of the processing, on the same thread, through onYield.
class RecordingView : public PostImportView
{
public:
    void setPhaseText(const QString &text) override { phases << text; }
    void setCounterText(const QString &text) override { counters << text; }
    void setUpperRange(int minimum, int maximum) override
    {
        upperRanges << QStringLiteral("%1..%2").arg(minimum).arg(maximum);
    }
    void setUpperValue(int) override {}
    void setLowerRange(int minimum, int maximum) override
    {
        lowerRange = QStringLiteral("%1..%2").arg(minimum).arg(maximum);
    }
    void setLowerValue(int value) override { lowerValues << value; }
    void fillBars() override { ++filled; }
    void betweenSteps() override
    {
        // Counted before the hook runs, so the first yield arrives in onYield as 1.
        ++yields;
        if (onYield)
            onYield(yields);
    }

    // The texts and upper ranges are collected in order, but lowerRange holds just the latest
    // value, since a new range replaces it.
    QStringList phases, counters, upperRanges;
    QString lowerRange;
    QList<int> lowerValues;
    int filled = 0;
    int yields = 0;
    std::function<void(int)> onYield;
};

int key(const QDate &day)
{
    // Days are stored as whole numbers, for example 20261212 for 12 December 2026, so they sort by
    // date.
    return day.toString("yyyyMMdd").toInt();
}

/** Programmes of a channel-day: start times in order, each with the duration `old`. */
void addDay(const QString &channel, const QDate &day, const QStringList &starts, int old = 999)
{
    DbError error;
    const auto db = Database::open(DbFile::Programmi, &error);
    // A failed check in this helper leaves the helper but not the calling test, which goes on with
    // the failure recorded.
    QVERIFY(db);
    // Numbers the programmes in the order given, not by time. That lets a test put 05:40 after
    // 06:00. The default duration 999 is a marker: a row that still has it afterwards was not
    // processed.
    int n = 1;
    for (const QString &ora : starts) {
        QVERIFY(Database::exec(
            *db,
            "INSERT INTO Programmi (Titolo, ORA, Data, Numerazione, "
            "Palinsesto, Durata) VALUES (?, ?, ?, ?, ?, ?)",
            {QStringLiteral("%1 %2").arg(channel, ora), ora, key(day), n++, channel, old}, &error));
    }
}

/** The durations of a channel-day in order. */
QList<int> durations(const QString &channel, const QDate &day)
{
    DbError error;
    QSqlQuery query;
    const auto db = Database::open(DbFile::Programmi, &error);
    // A failed open or query gives a single impossible duration, so the comparison in the test
    // fails instead of seeing an empty day.
    if (!db
        || !Database::exec(*db,
                           "SELECT Durata FROM Programmi WHERE Data = ? AND Palinsesto = ? "
                           "ORDER BY Numerazione",
                           {key(day), channel}, &query, &error))
        return {-99999};
    QList<int> list;
    while (query.next())
        list << query.value(0).toInt();
    return list;
}

} // namespace

class TestPostImport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void minutesBetween_data();
    void minutesBetween();
    void durationsDayByDay();
    void stopEndsPhaseOneOnly();
    void daysReplacedMeanwhileByAnotherProgram();
    void durationsDone_data();
    void durationsDone();
    void favourites_data();
    void favourites();

private:
    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<FakeClock> m_clock;
};

void TestPostImport::init()
{
    m_folder = std::make_unique<TestProgramFolder>(TestProgramFolder::EmptyTables);
    QVERIFY(m_folder->isValid());
    m_clock = std::make_unique<FakeClock>(QDateTime(kToday, QTime(10, 30)));
    Acquisition::reset();
    // The view receives these two texts as phase names, and durationsDayByDay() compares them.
    Global::LANG[84] = "Calcolo della durata";
    Global::LANG[85] = "Ricerca dei preferiti";
}

void TestPostImport::cleanup()
{
    Acquisition::reset();
    m_clock.reset();
    m_folder.reset();
}

void TestPostImport::minutesBetween_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("minutes");
    QTest::addRow("same evening") << "20:00"
                                  << "21:30" << 90;
    // The second hour is smaller, so a day is added: 24:10 less 23:30 is 40 minutes.
    QTest::addRow("across midnight") << "23:30"
                                     << "00:10" << 40;
    QTest::addRow("the next morning") << "23:00"
                                      << "06:00" << 420;
    // The last programme of one day and the first of the next, but 6 is not below 5, so no day is
    // added and the result is 60 rather than 1500.
    QTest::addRow("early last, next morning") << "05:00"
                                              << "06:00" << 60;
    // Two equal starts would give 0; a fixed 30 minutes is returned instead.
    QTest::addRow("equal times") << "20:00"
                                 << "20:00" << 30;
    // Only the hours decide whether midnight was passed. Both are 10 here, so no day is added and
    // the result is negative.
    QTest::addRow("same hour, earlier minute") << "10:30"
                                               << "10:15" << -15;
    // 9 is below 10, so a day is added: 33:00 less 10:00 is 23 hours, or 1380 minutes.
    QTest::addRow("earlier hour counts as after midnight") << "10:00"
                                                           << "09:00" << 1380;
    // A text without minutes counts as the full hour, and the single digit after the colon adds
    // nothing: the result is 60, not 65.
    QTest::addRow("short texts") << "7"
                                 << "8:5" << 60;
}

void TestPostImport::minutesBetween()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, minutes);
    QCOMPARE(PostImport::minutesBetween(from, to), minutes);
}

void TestPostImport::durationsDayByDay()
{
    // The last number of each entry follows a different order from the first, so the progress
    // checks at the end can tell which of the two the processing sorts by.
    setChannels({{1, "Uno", true, 4},
                 {2, "Due", true, 3},
                 {3, "Tre", false, 2},
                 {4, "Quattro", true, 1},
                 {5, "Cinque", true, 5}});
    // Uno: today and tomorrow, a gap, then day 4.
    addDay("Uno", kToday, {"20:00", "21:30", "21:30", "23:30"});
    // The start that goes back from 06:00 to 05:40 is intended: the hour is smaller, so it counts
    // as after midnight.
    addDay("Uno", kToday.addDays(1), {"06:00", "05:40", "07:00"});
    addDay("Uno", kToday.addDays(3), {"08:00", "09:00"});
    // Due has nothing today: it is not processed at all.
    addDay("Due", kToday.addDays(1), {"06:00", "07:00"});
    // Tre is not active.
    addDay("Tre", kToday, {"06:00", "07:00"});
    // Quattro: sixteen days; the fifteenth takes its last from the sixteenth's first.
    for (int d = 0; d < 16; ++d)
        addDay("Quattro", kToday.addDays(d), {"06:00", "23:00"});

    RecordingView view;
    PostImport(&view).CICLO_DURATA();

    // The starts 20:00, 21:30, 21:30 and 23:30 give 90, then 30 for the equal pair, then 120. The
    // last one runs to tomorrow's first start at 06:00, which is 390 minutes.
    QCOMPARE(durations("Uno", kToday), (QList<int>{90, 30, 120, 390}));
    // From 06:00 to 05:40 with a day added is 1420, and 05:40 to 07:00 is 80. The last programme
    // keeps 999 because the following day is empty and offers no start to measure to.
    QCOMPARE(durations("Uno", kToday.addDays(1)), (QList<int>{1420, 80, 999}));
    // The empty third day ends the work on this channel, so the days after the gap are not
    // reached.
    QCOMPARE(durations("Uno", kToday.addDays(3)), (QList<int>{999, 999}));
    QCOMPARE(durations("Due", kToday.addDays(1)), (QList<int>{999, 999}));
    QCOMPARE(durations("Tre", kToday), (QList<int>{999, 999}));
    // 06:00 to 23:00 is 1020 minutes, and 23:00 to the first start of the sixteenth day is 420.
    // That day lies past the range of 15 and only lends its first start.
    QCOMPARE(durations("Quattro", kToday.addDays(14)), (QList<int>{1020, 420}));
    QCOMPARE(durations("Quattro", kToday.addDays(15)), (QList<int>{999, 999}));

    // Channels in the order of their codes, counted from 1.
    QCOMPARE(view.counters,
             (QStringList{"Fase 1 : 1/4", "Fase 1 : 2/4", "Fase 1 : 3/4", "Fase 1 : 4/4"}));
    QCOMPARE(view.upperRanges, QStringList{"0..4"});
    // CICLO_DURATA() itself announces phase 2 at its end and fills the bars, although it does not
    // run that phase: no second upper range was set.
    QCOMPARE(view.phases, (QStringList{"Calcolo della durata", "Ricerca dei preferiti"}));
    QCOMPARE(view.filled, 1);
    QCOMPARE(view.lowerRange, QString("1..15"));
    QCOMPARE(view.lowerValues.mid(0, 4), (QList<int>{1, 2, 3, 1})); // Uno: today, tomorrow, gap
}

void TestPostImport::daysReplacedMeanwhileByAnotherProgram()
{
    // Another program (a download of the tray's) replaces today's programmes of Uno while the
    // durations of Uno are worked out. Today's rows are the last ones, so the new rows take
    // their rowids again.
    setChannels({{1, "Uno", true, 1}});
    // Tomorrow goes in first, so today's rows get the highest rowids. SQLite gives those numbers
    // out again once the rows are deleted.
    addDay("Uno", kToday.addDays(1), {"06:00", "07:00"});
    addDay("Uno", kToday, {"06:00", "08:00", "12:00"});
    QString otherError;
    {
        // A second named connection to the same database file behaves towards the locks like a
        // separate program.
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other program");
        other.setDatabaseName(m_folder->filePath("database/Orvanel.cfg"));
        // The replacement runs inside betweenSteps(), on the thread that holds the lock, so
        // waiting longer could not help. A short timeout just makes it give up quickly.
        other.setConnectOptions("QSQLITE_BUSY_TIMEOUT=50");
        QVERIFY(other.open());
        RecordingView view;
        view.onYield = [&](int step) {
            if (step != 1)
                return;
            QSqlQuery replace(other);
            // A plain BEGIN takes no write lock yet; the DELETE is the first statement that needs
            // it. The chain stops at the first failure.
            if (!replace.exec("BEGIN") || !replace.exec("DELETE FROM Programmi WHERE Data = "
                                                         + QString::number(key(kToday)))
                || !replace.exec("INSERT INTO Programmi (Titolo, ORA, Data, Numerazione, "
                                 "Palinsesto, Durata) VALUES ('a', '10:00', "
                                 + QString::number(key(kToday))
                                 + ", 1, 'Uno', 5), ('b', '10:10', "
                                 + QString::number(key(kToday)) + ", 2, 'Uno', 5)")
                || !replace.exec("COMMIT")) {
                // Must be read before the ROLLBACK, because the next exec() on the same query
                // replaces its last error.
                otherError = replace.lastError().text();
                replace.exec("ROLLBACK");
            }
        };
        PostImport(&view).CALCOLA_DURATA("Uno");
        other.close();
    }
    // Qt wants no QSqlDatabase object left on a connection when it is removed, which is why the
    // block above ends first.
    QSqlDatabase::removeDatabase("other program");

    // However the two met, every duration is the one its own start times give.
    const QList<int> today = durations("Uno", kToday);
    const QList<int> tomorrow = durations("Uno", kToday.addDays(1));
    // A second run with no interference must change nothing. Durations taken from a mixture of old
    // and new start times would differ from it.
    PostImport().CALCOLA_DURATA("Uno");
    QCOMPARE(durations("Uno", kToday), today);
    QCOMPARE(durations("Uno", kToday.addDays(1)), tomorrow);
    // Here: the other program waited for the write lock the processing held, and gave up.
    QVERIFY2(otherError.contains("locked"), qPrintable(otherError));
    // The original starts 06:00, 08:00 and 12:00 are still in place: 120, 240, and 1080 minutes up
    // to 06:00 tomorrow.
    QCOMPARE(today, (QList<int>{120, 240, 1080}));
}

void TestPostImport::stopEndsPhaseOneOnly()
{
    setChannels({{1, "Uno", true, 1}, {2, "Due", true, 2}});
    addDay("Uno", kToday, {"06:00", "07:00"});
    addDay("Uno", kToday.addDays(1), {"06:00", "07:00"});
    addDay("Due", kToday, {"06:00", "07:00"});
    DbError error;
    // Matches the title "Due 07:00" that addDay() builds, as the underscore stands for the blank.
    // It gives phase 2 something to mark on a channel that phase 1 does not reach.
    QVERIFY(Database::exec(m_folder->db(DbFile::Preferiti),
                           "INSERT INTO Preferiti (Titolo) VALUES ('Due_07:00')", {}, &error));
    Acquisition::InterrompiCiclo = true; // left over from the download: cleared at the start

    RecordingView view;
    // The stop button is pressed during the yield after the first day of Uno.
    view.onYield = [](int yields) {
        if (yields == 2)
            Acquisition::InterrompiCiclo = true;
    };
    PostImport(&view).ELABORA_DURATA();

    // The day finished before the stop keeps its results: 60 minutes, then 23 hours to the first
    // start of tomorrow.
    QCOMPARE(durations("Uno", kToday), (QList<int>{60, 1380}));
    QCOMPARE(durations("Uno", kToday.addDays(1)), (QList<int>{999, 999}));
    QCOMPARE(durations("Due", kToday), (QList<int>{999, 999}));
    QCOMPARE(view.counters.first(), QString("Fase 1 : 1/2"));
    // The flag is cleared again after phase 1, so the stop does not carry over into the
    // favourites.
    QVERIFY(!Acquisition::InterrompiCiclo);
    // Phase 2 ran to its end.
    QSqlQuery query(m_folder->db(DbFile::Programmi));
    QVERIFY(query.exec("SELECT Titolo FROM Programmi WHERE Marked = '1'"));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QString("Due 07:00"));
}

void TestPostImport::durationsDone_data()
{
    QTest::addColumn<int>("doneDay");      // days from today
    QTest::addColumn<QStringList>("done"); // stored channel names
    QTest::addColumn<QList<int>>("uno");   // Uno's durations today afterwards
    QTest::addColumn<QList<int>>("due");
    const QList<int> kept{999, 999};
    const QList<int> worked{60, 1380};
    QTest::addRow("none done") << 0 << QStringList() << worked << worked;
    QTest::addRow("Uno done today") << 0 << QStringList{"Uno"} << kept << worked;
    QTest::addRow("both done today") << 0 << QStringList{"Uno", "Due"} << kept << kept;
    // The done list counts for its own day only. With yesterday's date both channels are worked
    // out again.
    QTest::addRow("done yesterday") << -1 << QStringList{"Uno", "Due"} << worked << worked;
}

void TestPostImport::durationsDone()
{
    QFETCH(int, doneDay);
    QFETCH(QStringList, done);
    QFETCH(QList<int>, uno);
    QFETCH(QList<int>, due);
    setChannels({{1, "Uno", true, 1}, {2, "Due", true, 2}});
    // Two days are needed, since the last programme of today is measured to the first start of
    // tomorrow: 07:00 to 06:00 is 1380.
    for (const QString &channel : {QStringLiteral("Uno"), QStringLiteral("Due")}) {
        addDay(channel, kToday, {"06:00", "07:00"});
        addDay(channel, kToday.addDays(1), {"06:00", "07:00"});
    }

    RecordingView view;
    PostImport post(&view);
    // Must come before CICLO_DURATA(), which leaves out the channels named here if the day is
    // today.
    post.setDurationsDone({kToday.addDays(doneDay), QSet<QString>(done.begin(), done.end())});
    post.CICLO_DURATA();

    QCOMPARE(durations("Uno", kToday), uno);
    QCOMPARE(durations("Due", kToday), due);
    // The counter goes over every channel all the same.
    QCOMPARE(view.counters, (QStringList{"Fase 1 : 1/2", "Fase 1 : 2/2"}));
    // What the walk's store thread calls gives the durations phase 1 gives, whatever the stop
    // flag says, and says that it ran whole.
    Acquisition::InterrompiCiclo = true;
    QVERIFY(PostImport::channelDurations("Uno", kToday));
    QVERIFY(PostImport::channelDurations("Due", kToday));
    QCOMPARE(durations("Uno", kToday), (QList<int>{60, 1380}));
    QCOMPARE(durations("Due", kToday), (QList<int>{60, 1380}));
    // Tomorrow is worked out as well, but its last programme has no following day and keeps 999.
    QCOMPARE(durations("Uno", kToday.addDays(1)), (QList<int>{60, 999}));
}

void TestPostImport::favourites_data()
{
    QTest::addColumn<QVariantList>("favourites"); // stored titles, a null one too
    QTest::addColumn<QStringList>("marked");
    // Case is ignored, and an underscore matches more than one character: the colon and blank in
    // the third title are covered too. "Commissario Montalbano" stays unmarked because the pattern
    // begins with Il.
    QTest::addRow("blanks stored as _")
        << QVariantList{"Il_Commissario_Montalbano"}
        << QStringList{"IL COMMISSARIO MONTALBANO", "Il Commissario Montalbano",
                       "Il Commissario: Montalbano"};
    // The apostrophe can stand for "a grande " as well as for itself, so both titles that begin
    // with L and end in eredità match.
    QTest::addRow("apostrophe matches any run")
        << QVariantList{"L'eredità"} << QStringList{"L'Eredità", "La grande eredità"};
    // A favourite without wildcards must match the whole title, so "Tg1 Economia" is not marked.
    QTest::addRow("a whole title") << QVariantList{"Tg1"} << QStringList{"TG1"};
    // The # stands for one digit and the * for any run, an empty one included, which is why TG1
    // matches too.
    QTest::addRow("a pattern of the user")
        << QVariantList{"Tg#*"} << QStringList{"TG1", "Tg1 Economia", "Tg2 Sera"};
    QTest::addRow("an empty title marks empty titles only") << QVariantList{""} << QStringList{""};
    QTest::addRow("no title, no mark")
        << QVariantList{QVariant(QMetaType::fromType<QString>())} << QStringList{};
    // "Film" is marked by "Film_*" because both wildcards may match nothing. "Nulla" matches no
    // title and must not disturb the others.
    QTest::addRow("several") << QVariantList{"Tg1", "Film_*", "Nulla"}
                             << QStringList{"Film", "Film rosso", "TG1"};
}

void TestPostImport::favourites()
{
    QFETCH(QVariantList, favourites);
    QFETCH(QStringList, marked);
    const QStringList titles = {"Il Commissario Montalbano",
                                "IL COMMISSARIO MONTALBANO",
                                "Il Commissario: Montalbano",
                                "Commissario Montalbano",
                                "L'Eredità",
                                "La grande eredità",
                                "TG1",
                                "Tg1 Economia",
                                "Tg2 Sera",
                                "Film rosso",
                                "Film",
                                ""};
    QSqlDatabase programmes = m_folder->db(DbFile::Programmi);
    DbError error;
    int day = 20260101;
    for (const QString &title : titles) {
        // Any day, past ones too; an earlier "0" mark is turned on as well.
        QVERIFY(Database::exec(programmes,
                               "INSERT INTO Programmi (Titolo, Data, Palinsesto, Marked) "
                               "VALUES (?, ?, 'Uno', '0')",
                               {title, day++}, &error));
    }
    // A programme without a title. Read back as text it would look like an empty title, so a wrong
    // mark on it would show up as one entry too many.
    QVERIFY(Database::exec(programmes,
                           "INSERT INTO Programmi (Titolo, Data, Palinsesto) VALUES (NULL, 1, 'x')",
                           {}, &error));
    for (const QVariant &favourite : favourites)
        QVERIFY(Database::exec(m_folder->db(DbFile::Preferiti),
                               "INSERT INTO Preferiti (Titolo) VALUES (?)", {favourite}, &error));

    RecordingView view;
    // The stop flag is set beforehand to show that phase 2 ignores it, runs to its end and clears
    // it.
    Acquisition::InterrompiCiclo = true;
    PostImport(&view).METTI_PREFERITI();

    QSqlQuery query(programmes);
    QVERIFY(query.exec("SELECT Titolo FROM Programmi WHERE Marked = '1' ORDER BY Titolo"));
    QStringList got;
    while (query.next())
        got << query.value(0).toString();
    // The expected titles are listed by hand and the database has its own sort order, so both
    // lists are put in the same order before the comparison.
    got.sort();
    marked.sort();
    QCOMPARE(got, marked);
    QVERIFY(!Acquisition::InterrompiCiclo);
    QStringList counters;
    // The counter is shown with the number of favourites already handled: for three of them it
    // reads 0/3, 1/3, 2/3 and does not reach 3/3, while the bar's range does go up to 3.
    for (int i = 0; i < favourites.size(); ++i)
        counters
            << QStringLiteral("Fase 2 - Ricerca Preferiti: %1/%2").arg(i).arg(favourites.size());
    QCOMPARE(view.counters, counters);
    QCOMPARE(view.upperRanges, QStringList{QStringLiteral("0..%1").arg(favourites.size())});
}

QTEST_GUILESS_MAIN(TestPostImport)
#include "TestPostImport.moc"
