// A listing day that runs past midnight, as every part of the program sees it: the reminders,
// the programme card, locating a programme in the grid, the order of the pages and the search.
#include "../daygrid/GridFixture.h"
#include "CardAndGrid.h"

#include "app/Airing.h"
#include "app/ReminderCheck.h"
#include "cards/CardRecord.h"
#include "cards/FrmRicerche.h"
#include "cards/ListingQueries.h"
#include "daygrid/FrmSchedaGiorno.h"
#include "platform/ui/ActivationFilter.h"
#include "platform/ui/ClickableLabel.h"
#include "programmecard/FrmPopUp.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>
#include <tuple>

namespace {

/** The listing day of the table; the tests run on it. */
const QDate kDay(2026, 12, 14);

/** One row of a listing day as an import stores it: the file's day, the line's position and
 *  the duration up to the next start (the next day's 06:00 for the last). */
struct Row
{
    int listingDay; ///< days from kDay
    const char *channel;
    int position;
    const char *ora;
    int durata;
    const char *titolo;
    int airsOn; ///< the day it airs, in days from kDay
};

// Stored in this order: Rete 4's rows are not stored in the order of their positions.
const Row kRows[] = {
    // The evening before: its last programme airs on kDay.
    {-1, "Rai 1", 1, "21:00", 160, "Ieri sera", -1},
    {-1, "Rai 1", 2, "23:40", 40, "Ieri tardi", -1},
    {-1, "Rai 1", 3, "00:20", 340, "Ieri dopo mezzanotte", 0},
    // A day that runs past midnight.
    {0, "Rai 1", 1, "20:30", 150, "Film della sera", 0},
    {0, "Rai 1", 2, "23:00", 105, "Notturno", 0},
    {0, "Rai 1", 3, "00:45", 20, "Telegiornale della notte", 1},
    {0, "Rai 1", 4, "01:05", 55, "Fuori orario", 1},
    {0, "Rai 1", 5, "02:00", 240, "Replica", 1},
    // A day that ends before midnight.
    {0, "Rai 2", 1, "06:00", 360, "Mattina", 0},
    {0, "Rai 2", 2, "12:00", 540, "Pomeriggio", 0},
    {0, "Rai 2", 3, "21:00", 150, "Prima serata", 0},
    {0, "Rai 2", 4, "23:30", 390, "Ultima", 0},
    // A day whose first programme starts just after midnight.
    {0, "Rai 3", 1, "00:30", 390, "Notte presto", 0},
    {0, "Rai 3", 2, "07:00", 1010, "Giornata", 0},
    {0, "Rai 3", 3, "23:50", 370, "Chiusura", 0},
    // A day of one programme.
    {0, "Canale 5", 1, "00:05", 355, "Unico", 0},
    // Positions not in the order the rows were stored.
    {0, "Rete 4", 3, "00:50", 310, "Rete 4 dopo mezzanotte", 1},
    {0, "Rete 4", 1, "22:00", 100, "Rete 4 sera", 0},
    {0, "Rete 4", 2, "23:40", 70, "Rete 4 tardi", 0},
};

ProgrammeKey keyOf(const Row &row)
{
    return {kDay.addDays(row.listingDay).toString(QStringLiteral("yyyyMMdd")),
            QString::fromLatin1(row.channel), QString::number(row.position)};
}

QDateTime airs(const Row &row)
{
    return QDateTime(kDay.addDays(row.airsOn),
                     QTime::fromString(QString::fromLatin1(row.ora), QStringLiteral("hh:mm")));
}

QString named(const ProgrammeKey &key)
{
    return key.data + u' ' + key.palinsesto + u' ' + key.numerazione;
}

void exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    DbError error;
    QVERIFY2(Database::exec(db, sql, values, &error), qPrintable(error.text()));
}

} // namespace

Q_DECLARE_METATYPE(Row)

class TestPastMidnight : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void eachRow_data();
    /** A reminder 15 minutes before it airs and not a day off; the card's day and status; the
     *  grid located at it. */
    void eachRow();
    /** The daily report and the MyTV page list a listing day in the order it airs. */
    void pagesInTheOrderTheyAir();
    /** The rule walked in code over chosen rows says what the SQL rule says of them. */
    void ruleWalkedForChosenRows();
    void searchByTheDayItAirs_data();
    /** The search finds what airs from today on, lists it in the order it airs and dates each
     *  programme by the day it airs. */
    void searchByTheDayItAirs();

private:
    std::unique_ptr<CardAndGrid> m_views;
};

void TestPastMidnight::initTestCase()
{
    ActivationFilter::install();
}

void TestPastMidnight::init()
{
    m_views = std::make_unique<CardAndGrid>(QDateTime(kDay, QTime(12, 0)));
    QVERIFY(m_views->folder.isValid());
    Global::Config.GiorniGriglia = 2;
    GridFixture::addChannels(m_views->folder, {{1, "Rai 1", true, true, 1},
                                               {2, "Rai 2", true, true, 2},
                                               {3, "Rai 3", true, true, 3},
                                               {5, "Canale 5", true, true, 4},
                                               {4, "Rete 4", true, true, 5}});
    const QSqlDatabase db = m_views->folder.db(DbFile::Programmi);
    for (const Row &row : kRows) {
        exec(db,
             "INSERT INTO Programmi (Data, Palinsesto, Numerazione, ORA, Durata, Titolo, Type) "
             "VALUES (?,?,?,?,?,?,'Film')",
             {kDay.addDays(row.listingDay).toString("yyyyMMdd").toInt(), row.channel, row.position,
              row.ora, row.durata, row.titolo});
    }
}

void TestPastMidnight::cleanup()
{
    m_views.reset();
}

void TestPastMidnight::eachRow_data()
{
    QTest::addColumn<Row>("row");
    for (const Row &row : kRows) {
        QTest::addRow("%s", qPrintable(named(keyOf(row)) + u' ' + QLatin1String(row.ora))) << row;
    }
}

void TestPastMidnight::eachRow()
{
    QFETCH(Row, row);
    const ProgrammeKey key = keyOf(row);
    const QDateTime moment = airs(row);

    // Reminders: the row alone is marked to watch. The check 15 minutes before it airs
    // announces it; the same clock time a day off announces nothing.
    exec(m_views->folder.db(DbFile::Programmi),
         "UPDATE Programmi SET Promemoria = CASE WHEN Data = ? AND Palinsesto = ? AND "
         "Numerazione = ? THEN '1' ELSE NULL END",
         {key.data.toInt(), key.palinsesto, key.numerazione.toInt()});
    Database::closeAll();
    const auto announced = [](const QDateTime &at) {
        QStringList names;
        const QList<DueReminder> due
            = ReminderCheck(Database::path(DbFile::Programmi)).dueAt(at.addSecs(-15 * 60 + 5));
        for (const DueReminder &d : due)
            names << named(d.key);
        return names;
    };
    QCOMPARE(announced(moment), QStringList{named(key)});
    const QDateTime wrongDay = moment.addDays(row.airsOn == row.listingDay ? 1 : -1);
    QCOMPARE(announced(wrongDay), QStringList());

    // The card, on kDay at noon: the day it airs, and whether that is today.
    Views::programmeCard()->showCard(key);
    FrmPopUp *card = WindowRegistry::ifLoaded<FrmPopUp>();
    QVERIFY(card);
    QCOMPARE(card->Label13->text(), moment.date().toString(QStringLiteral("dd/MM/yyyy")));
    const QString status = row.airsOn < 0    ? QStringLiteral("(Gia' Trasmesso)")
                           : row.airsOn == 0 ? QStringLiteral("Sara' trasmesso oggi")
                                             : QStringLiteral("(Sara' Trasmesso fra 1 giorno)");
    QCOMPARE(card->Label15->text(), status);

    // Locate: the grid (yesterday to the day after tomorrow) shows the day it airs at the left
    // edge and the programme's cell in view. A programme of yesterday is refused.
    QTest::mouseClick(card->Image8, Qt::LeftButton);
    FrmSchedaGiorno *grid = WindowRegistry::ifLoaded<FrmSchedaGiorno>();
    if (row.airsOn < 0) {
        QVERIFY(!grid);
        QCOMPARE(m_views->messages.requests().size(), 1);
        return;
    }
    QVERIFY(grid);
    QVERIFY(m_views->messages.requests().isEmpty());
    QCOMPARE(grid->dayInView(), moment.date());
    QVERIFY(grid->cellOnScreen(key));
}

void TestPastMidnight::pagesInTheOrderTheyAir()
{
    QStringList expected;
    {
        std::vector<const Row *> ofTheDay;
        for (const Row &row : kRows) {
            if (row.listingDay == 0)
                ofTheDay.push_back(&row);
        }
        std::sort(ofTheDay.begin(), ofTheDay.end(), [](const Row *a, const Row *b) {
            return std::tuple(airs(*a), QString::fromLatin1(a->channel), a->position)
                   < std::tuple(airs(*b), QString::fromLatin1(b->channel), b->position);
        });
        for (const Row *row : ofTheDay)
            expected << named(keyOf(*row));
    }
    const QSqlDatabase db = m_views->folder.db(DbFile::Programmi);
    const auto listed = [](const std::vector<CardRecord> &records) {
        QStringList names;
        for (const CardRecord &record : records)
            names << named({record.data, record.palinsesto, record.numerazione});
        return names;
    };
    DbError error;
    std::vector<CardRecord> report;
    QVERIFY(ListingQueries::readReport(db, QString(), kDay, "00:00", "23:59", 0, &report, &error));
    QCOMPARE(listed(report), expected);
    // The report's limit takes the first in that order.
    std::vector<CardRecord> firstThree;
    QVERIFY(
        ListingQueries::readReport(db, QString(), kDay, "00:00", "23:59", 3, &firstThree, &error));
    QCOMPARE(listed(firstThree), expected.mid(0, 3));

    exec(db, "UPDATE Programmi SET Marked = '1'");
    std::vector<CardRecord> marked;
    QVERIFY(ListingQueries::readMarked(db, kDay, kDay, &marked, &error));
    QCOMPARE(listed(marked), expected);
}

void TestPastMidnight::ruleWalkedForChosenRows()
{
    // Beside the table: Rai 1's day goes on under its name in capitals (the same channel), a
    // programme without a duration takes the last one before it, and a programme stored after
    // another of the same position follows it.
    const QSqlDatabase db = m_views->folder.db(DbFile::Programmi);
    const QVariant noDuration(QMetaType(QMetaType::Int));
    exec(db,
         "INSERT INTO Programmi (Data, Palinsesto, Numerazione, ORA, Durata, Titolo) VALUES "
         "(20261214, 'RAI 1', 6, '06:00', ?, 'Maiuscole'), "
         "(20261214, 'Rai 2', 5, '03:00', ?, 'Senza durata'), "
         "(20261214, 'Rai 3', 3, '00:10', 20, 'Stessa posizione')",
         {noDuration, noDuration});
    QSqlQuery query;
    DbError error;
    QVERIFY(Database::exec(db,
                           "SELECT rowid, Data, Palinsesto, Titolo, " + Airing::nextDayColumn()
                               + " FROM Programmi",
                           {}, &query, &error));
    struct Answer
    {
        qint64 rowid;
        QVariant data;
        QVariant palinsesto;
        QString titolo;
        bool nextDay;
    };
    std::vector<Answer> answers;
    while (query.next()) {
        answers.push_back({query.value(0).toLongLong(), query.value(1), query.value(2),
                           query.value(3).toString(), query.value(4).toInt() != 0});
    }
    QCOMPARE(answers.size(), std::size(kRows) + 3);
    QCOMPARE(
        std::count_if(answers.begin(), answers.end(), [](const Answer &a) { return a.nextDay; }),
        8);

    // Each row chosen alone, and all of them together.
    Airing::ChosenRows all(db);
    for (const Answer &answer : answers) {
        Airing::ChosenRows alone(db);
        alone.add(answer.rowid, answer.data, answer.palinsesto);
        QVERIFY(alone.walk(&error));
        QVERIFY2(alone.airsNextDay(answer.rowid) == answer.nextDay, qPrintable(answer.titolo));
        all.add(answer.rowid, answer.data, answer.palinsesto);
    }
    QVERIFY(all.walk(&error));
    for (const Answer &answer : answers)
        QVERIFY2(all.airsNextDay(answer.rowid) == answer.nextDay, qPrintable(answer.titolo));
}

void TestPastMidnight::searchByTheDayItAirs_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<bool>("oldToo");
    QTest::addColumn<QStringList>("toWatch"); ///< titles marked to watch, and only those wanted

    const QDateTime noon(kDay, QTime(12, 0));
    const QDateTime pastMidnight(kDay.addDays(1), QTime(0, 30));
    QTest::addRow("noon: yesterday's programme after midnight aired today")
        << noon << false << QStringList();
    QTest::addRow("past midnight: tonight's programmes of yesterday's listing")
        << pastMidnight << false << QStringList();
    QTest::addRow("past midnight, only to watch")
        << pastMidnight << false
        << QStringList{"Telegiornale della notte", "Film della sera", "Ieri dopo mezzanotte"};
    QTest::addRow("old programmes too") << pastMidnight << true << QStringList();
}

void TestPastMidnight::searchByTheDayItAirs()
{
    QFETCH(QDateTime, now);
    QFETCH(bool, oldToo);
    QFETCH(QStringList, toWatch);
    m_views->clock.set(now);
    const QSqlDatabase db = m_views->folder.db(DbFile::Programmi);
    for (const QString &titolo : toWatch)
        exec(db, "UPDATE Programmi SET Promemoria = '1' WHERE Titolo = ?", {titolo});

    // What airs from today on (or everything), by the moment it airs: a line per programme with
    // the day the page shows, its start and its key, which stays the listing day's.
    std::vector<const Row *> wanted;
    for (const Row &row : kRows) {
        if ((oldToo || airs(row).date() >= now.date())
            && (toWatch.isEmpty() || toWatch.contains(QLatin1String(row.titolo))))
            wanted.push_back(&row);
    }
    std::sort(wanted.begin(), wanted.end(), [](const Row *a, const Row *b) {
        return std::tuple(airs(*a), QString::fromLatin1(a->channel), a->position)
               < std::tuple(airs(*b), QString::fromLatin1(b->channel), b->position);
    });
    QStringList expected;
    for (const Row *row : wanted) {
        const ProgrammeKey key = keyOf(*row);
        expected << airs(*row).toString(QStringLiteral("dd/MM/yyyy hh:mm")) + QStringLiteral(" '")
                        + key.data + u'#' + key.palinsesto + u'#' + key.numerazione + u'\'';
    }

    QVERIFY(m_views->folder.writeFile(QStringLiteral("htmlricerche/righe.htm"),
                                      "<!--END_HEAD-->\r\n_PR_DATE_ _TV_HOUR_ _TV_ID_\r\n"
                                      "<!--END_BODY-->\r\n"));
    Global::Config.HTMLRicerche = QStringLiteral("righe.htm");
    auto *search = WindowRegistry::get<FrmRicerche>();
    search->Check2->setChecked(oldToo);
    search->Check5->setChecked(!toWatch.isEmpty());
    QTest::mouseClick(search->Command1, Qt::LeftButton);
    QFile page(m_views->folder.filePath(QStringLiteral("tempricerche.htm")));
    QVERIFY(page.open(QIODevice::ReadOnly));
    QStringList listed = QString::fromLatin1(page.readAll()).split(QStringLiteral("\r\n"));
    listed.removeAll(QString());
    QCOMPARE(listed, expected);

    // A page that holds fewer takes the first of them, wherever its last one falls.
    ListingQueries::SearchOptions options;
    options.oldToo = oldToo;
    options.reminders = !toWatch.isEmpty();
    for (qsizetype limit = 1; limit < expected.size(); ++limit) {
        std::vector<CardRecord> first;
        DbError error;
        QVERIFY(ListingQueries::readSearch(db, options, now.date(), int(limit), &first, &error));
        QStringList names;
        for (const CardRecord &record : first)
            names << named({record.data, record.palinsesto, record.numerazione});
        QStringList wantedNames;
        for (qsizetype i = 0; i < limit; ++i)
            wantedNames << named(keyOf(*wanted[size_t(i)]));
        QCOMPARE(names, wantedNames);
    }
}

QTEST_MAIN(TestPastMidnight)
#include "TestPastMidnight.moc"
