/*
 * Runs the listing queries against a temporary program folder whose Programmi table is filled by
 * each test, and compares the titles that come back, in order. Rows are described by Row, written
 * by insert(), read by one of the ListingQueries functions into CardRecords and reduced to titles.
 * init() gives each test and each data row a new folder, so the same rows can be inserted again
 * without piling up. Today is passed in as a fixed date, which keeps the results independent of
 * the clock.
 */
#include "TestProgramFolder.h"
#include "cards/CardRecord.h"
#include "cards/ListingQueries.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

// The same day as 20261212 in the rows; rows on the day before or after it test the date limits.
const QDate kToday(2026, 12, 12);

/** One Programmi row; empty texts are stored as NULL. */
struct Row
{
    // The date as the number yyyymmdd, so comparing numbers compares days, also across a change of
    // year. Rows are filled by position, so the order of these fields matters to each table below.
    int data;
    const char *ora;
    const char *titolo;
    const char *palinsesto;
    int numerazione;
    const char *type = nullptr;
    const char *descrizione = nullptr;
    // A QVariant, so that a row can leave the duration out; an empty one is bound as NULL, which a
    // plain int could not express.
    QVariant durata = {};
    const char *genere = nullptr;
    const char *marked = nullptr;
    const char *promemoria = nullptr;
    const char *registra = nullptr;
};

// Only a null pointer becomes NULL; "" is stored as an empty string. The null QVariant keeps the
// type QString.
QVariant text(const char *value)
{
    return value ? QVariant(QString::fromUtf8(value)) : QVariant(QMetaType(QMetaType::QString));
}

// Prepares the statement once and executes it for each row. QVERIFY returns from the enclosing
// function on failure, so this helper has to stay void.
void insert(QSqlDatabase db, const QList<Row> &rows)
{
    QSqlQuery q(db);
    QVERIFY(q.prepare(QStringLiteral(
        "INSERT INTO Programmi ([Data], [ORA], [Titolo], [Palinsesto], [Numerazione], [Type], "
        "[Descrizione], [Durata], [Genere], [Marked], [Promemoria], [Registra]) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")));
    for (const Row &r : rows) {
        // Same order as the columns named in the INSERT, since values are bound by position.
        const QVariantList values{
            r.data,         text(r.ora),    text(r.titolo),      text(r.palinsesto),
            r.numerazione,  text(r.type),   text(r.descrizione), r.durata,
            text(r.genere), text(r.marked), text(r.promemoria),  text(r.registra)};
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
}

// Keeps the order of the records, so comparing the lists also checks sorting.
QStringList titles(const std::vector<CardRecord> &records)
{
    QStringList out;
    for (const CardRecord &record : records)
        out << record.titolo;
    return out;
}

} // namespace

class TestListingQueries : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void report_data();
    void report();
    void search_data();
    void search();
    void searchLimit();
    void marked();

private:
    std::unique_ptr<TestProgramFolder> m_folder;
};

// Qt Test calls this before each data row too, not only once per slot.
void TestListingQueries::init()
{
    m_folder = std::make_unique<TestProgramFolder>();
    QVERIFY(m_folder->isValid());
}

void TestListingQueries::cleanup()
{
    m_folder.reset();
}

void TestListingQueries::report_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QStringList>("expected");
    const QString noon = QStringLiteral("12:00");
    const QString late = QStringLiteral("23:59");
    // The kind matches at the start of Type in any letter case, which admits "FILM drammatico" and
    // keeps out "Telefilm". Both limits count: 12:00 and 23:59 are found. At 21:00 Canale 5 comes
    // before Rai 3 although it was inserted later and has the higher position, so the channel name
    // decides between equal times.
    QTest::addRow("Film: any case, both ends, not Telefilm, not another day")
        << "Film" << noon << late
        << QStringList{"Mezzogiorno", "L'uomo d'oro", "Film su Canale 5", "Film su Rai 3", "Notte"};
    QTest::addRow("Telefilm") << "Telefilm" << noon << late << QStringList{"Telefilm serale"};
    // The apostrophe is part of the text looked for: "Film d'azione" matches, "FILM drammatico"
    // does not.
    QTest::addRow("typed kind not in the list")
        << "film d'" << noon << late << QStringList{"L'uomo d'oro"};
    // "Senza tipo" falls within the times but has a NULL Type, so it stays out.
    QTest::addRow("empty kind: every programme with a kind")
        << "" << noon << late << QStringList{"Mezzogiorno",     "L'uomo d'oro",  "Film su Canale 5",
                                             "Telefilm serale", "Film su Rai 3", "Notte"};
    // A reversed range gives an empty list; it is neither swapped nor carried over midnight.
    QTest::addRow("start after end") << "Film"
                                     << "22:00"
                                     << "21:00" << QStringList{};
    // Times are compared as text. "9" is greater than "1" and "2", so "9:00" lies after 23:59 and
    // nothing can follow it; the next row shows that the leading zero cures this.
    QTest::addRow("9:00 sorts after every time") << "Film"
                                                 << "9:00" << late << QStringList{};
    QTest::addRow("09:00 works") << "Film"
                                 << "09:00"
                                 << "12:00" << QStringList{"Mattina", "Mezzogiorno"};
    // In character order ' comes before :, so "21'00" is less than "21:00" and the films at 21:00
    // fall outside, while 16:00 is still inside.
    QTest::addRow("apostrophe in a time: a character before the colon")
        << "Film" << noon << "21'00" << QStringList{"Mezzogiorno", "L'uomo d'oro"};
}

void TestListingQueries::report()
{
    QFETCH(QString, kind);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QStringList, expected);
    // Inserted out of time order, so the expected lists cannot come from insertion order.
    insert(m_folder->db(DbFile::Programmi),
           {{20261212, "12:00", "Mezzogiorno", "Rai 1", 1, "Film"},
            {20261212, "21:00", "Telefilm serale", "Rai 1", 2, "Telefilm"},
            {20261212, "23:59", "Notte", "Rai 2", 1, "FILM drammatico"},
            {20261212, "11:59", "Mattina", "Rai 2", 2, "Film"},
            {20261212, "21:00", "Film su Rai 3", "Rai 3", 1, "Film"},
            {20261212, "21:00", "Film su Canale 5", "Canale 5", 3, "Film"},
            {20261212, "15:00", "Senza tipo", "Rai 1", 3},
            {20261212, "16:00", "L'uomo d'oro", "Rai 1", 4, "Film d'azione"},
            {20261213, "21:00", "Domani", "Rai 1", 1, "Film"}});
    std::vector<CardRecord> found;
    DbError error;
    QVERIFY2(ListingQueries::readReport(m_folder->db(DbFile::Programmi), kind, kToday, start, end,
                                        0, &found, &error),
             qPrintable(error.text()));
    QCOMPARE(titles(found), expected);
}

void TestListingQueries::search_data()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>(
        "flags"); ///< letters: o old, e exact, f favourites, p to watch, r record
    QTest::addColumn<QStringList>("expected");
    // Other text may stand between the words, but their order counts: "Mondo vile" holds both, the
    // "il" inside "vile", yet in the wrong order. "Viaggi" is found through its description.
    QTest::addRow("words in order, in one field")
        << "il mondo"
        << "" << QStringList{"Il giro del mondo", "Viaggi", "Tutto il mondo in cucina"};
    // The words must now stand side by side, which leaves out "Il giro del mondo". "Il mondo di
    // ieri" would match but is a day old.
    QTest::addRow("exact text") << "il mondo"
                                << "e" << QStringList{"Tutto il mondo in cucina"};
    QTest::addRow("exact text with two blanks") << "il  mondo"
                                                << "e" << QStringList{};
    // Without exact text, leading and repeated blanks only separate words, so the result equals
    // that of the first row.
    QTest::addRow("two blanks without exact text")
        << " il  mondo"
        << "" << QStringList{"Il giro del mondo", "Viaggi", "Tutto il mondo in cucina"};
    QTest::addRow("inside longer words") << "ora"
                                         << "" << QStringList{"Ancora tu", "Orario"};
    // The duration is stored as a number but is searched like the text fields.
    QTest::addRow("duration as text") << "90"
                                      << "" << QStringList{"Partita"};
    QTest::addRow("kind") << "notiziario"
                          << "" << QStringList{"TG1"};
    QTest::addRow("genre") << "DOCUMENTARIO"
                           << "" << QStringList{"Oceani"};
    QTest::addRow("apostrophe") << "l'amica"
                                << "" << QStringList{"L'amica geniale"};
    // Each # stands for one digit, so ### finds 007. The next row shows that ? works as a wildcard
    // even with exact text.
    QTest::addRow("# is a digit") << "agente ###"
                                  << "" << QStringList{"Agente 007"};
    QTest::addRow("? is one character") << "agente 0?7"
                                        << "e" << QStringList{"Agente 007"};
    QTest::addRow("favourites") << ""
                                << "f" << QStringList{"Preferito e registrato", "Solo preferito"};
    // Flags narrow the result together: "Solo preferito" is a favourite but not marked to record,
    // so it drops out.
    QTest::addRow("flags are all wanted") << ""
                                          << "fr" << QStringList{"Preferito e registrato"};
    QTest::addRow("to watch") << ""
                              << "p" << QStringList{"Solo promemoria"};
    // Yesterday's programme joins the list at its place in day order. "Mondo vile" appears because
    // a single word has no order to respect.
    QTest::addRow("old programmes first")
        << "mondo"
        << "o"
        << QStringList{"Il mondo di ieri", "Il giro del mondo", "Viaggi",
                       "Tutto il mondo in cucina", "Mondo vile"};
    QTest::addRow("no old programmes") << "ieri"
                                       << "" << QStringList{};
}

void TestListingQueries::search()
{
    QFETCH(QString, words);
    QFETCH(QString, flags);
    QFETCH(QStringList, expected);
    insert(m_folder->db(DbFile::Programmi),
           {{20261211, "21:00", "Il mondo di ieri", "Rai 1", 1},
            {20261212, "06:00", "Il giro del mondo", "Rai 1", 1},
            {20261212, "07:00", "Viaggi", "Rai 1", 2, nullptr, "Racconto: il nuovo mondo"},
            {20261212, "08:00", "Tutto il mondo in cucina", "Rai 1", 3},
            {20261212, "09:00", "Mondo vile", "Rai 1", 4},
            {20261212, "10:00", "Ancora tu", "Rai 1", 5},
            {20261212, "11:00", "Orario", "Rai 1", 6},
            {20261212, "12:00", "Partita", "Rai 1", 7, nullptr, nullptr, 90},
            {20261212, "13:00", "TG1", "Rai 1", 8, "Notiziario", nullptr, 30},
            {20261212, "14:00", "Oceani", "Rai 1", 9, nullptr, nullptr, {}, "Documentario"},
            {20261212, "15:00", "L'amica geniale", "Rai 1", 10},
            {20261212, "16:00", "Agente 007", "Rai 1", 11},
            {20261212,
             "17:00",
             "Preferito e registrato",
             "Rai 1",
             12,
             nullptr,
             nullptr,
             {},
             nullptr,
             "1",
             "0",
             "1"},
            {20261212, "18:00", "Solo preferito", "Rai 1", 13, nullptr, nullptr, {}, nullptr, "1"},
            {20261212,
             "19:00",
             "Solo promemoria",
             "Rai 1",
             14,
             nullptr,
             nullptr,
             {},
             nullptr,
             "0",
             "1",
             ""}});
    // An option stays off when its letter is missing from the flags, so an empty flags text asks
    // for a plain search from today on.
    ListingQueries::SearchOptions options;
    options.words = words;
    options.oldToo = flags.contains(u'o');
    options.exact = flags.contains(u'e');
    options.favourites = flags.contains(u'f');
    options.reminders = flags.contains(u'p');
    options.toRecord = flags.contains(u'r');
    std::vector<CardRecord> found;
    DbError error;
    // The 0 sets no limit on the rows, where searchLimit() passes 501.
    QVERIFY2(ListingQueries::readSearch(m_folder->db(DbFile::Programmi), options, kToday, 0, &found,
                                        &error),
             qPrintable(error.text()));
    QCOMPARE(titles(found), expected);
}

void TestListingQueries::searchLimit()
{
    // An empty field (or one of blanks) finds everything from today on, in day order; the page
    // asks for one row more than it shows.
    QSqlDatabase db = m_folder->db(DbFile::Programmi);
    QList<Row> rows;
    // Row keeps only a pointer to the title, so the bytes must outlive the loop that builds the
    // rows.
    static QByteArray names[700];
    for (int i = 0; i < 700; ++i) {
        names[i] = QByteArray::number(i);
        // Spreads the rows over seven days of 100, latest day first: i = 0 gives 20261218 and i =
        // 600 to 699 give 20261212. Today's programmes are thus inserted last, and title 600 has
        // the lowest position among them.
        rows.append({20261212 + (699 - i) / 100, "10:00", names[i].constData(), "Rai 1", i + 1});
    }
    // One transaction around the 700 inserts, so they are committed once rather than row by row.
    QVERIFY(db.transaction());
    insert(db, rows);
    QVERIFY(db.commit());
    // A null text and one of blanks must both count as no words at all.
    for (const QString &words : {QString(), QStringLiteral("   ")}) {
        ListingQueries::SearchOptions options;
        options.words = words;
        std::vector<CardRecord> records;
        DbError error;
        QVERIFY(ListingQueries::readSearch(db, options, kToday, 501, &records, &error));
        const QStringList found = titles(records);
        QCOMPARE(found.size(), 501);
        // Cutting to 501 before sorting would keep the later days and lose this row.
        QCOMPARE(found.first(), QStringLiteral("600")); // the first day's programmes first
    }
}

void TestListingQueries::marked()
{
    // One mark of the three is enough, unlike the flags of a search: "Sera" is a favourite,
    // "Mattina" is to watch and "Capodanno" is to record. "0" counts as unset, just as NULL does.
    // "Prima" and "Oltre" are marked but lie one day before and one day after the range.
    insert(m_folder->db(DbFile::Programmi),
           {{20261230, "21:00", "Sera", "Rai 1", 2, nullptr, nullptr, {}, nullptr, "1"},
            {20261230, "08:00", "Mattina", "Rai 1", 1, nullptr, nullptr, {}, nullptr, "0", "1"},
            {20261230,
             "09:00",
             "Non segnato",
             "Rai 1",
             3,
             nullptr,
             nullptr,
             {},
             nullptr,
             "0",
             "0",
             "0"},
            {20270101,
             "07:00",
             "Capodanno",
             "Rai 2",
             1,
             nullptr,
             nullptr,
             {},
             nullptr,
             nullptr,
             nullptr,
             "1"},
            {20261229, "07:00", "Prima", "Rai 2", 1, nullptr, nullptr, {}, nullptr, "1"},
            {20270130, "07:00", "Oltre", "Rai 2", 1, nullptr, nullptr, {}, nullptr, "1"}});
    std::vector<CardRecord> found;
    DbError error;
    QVERIFY(ListingQueries::readMarked(m_folder->db(DbFile::Programmi), QDate(2026, 12, 30),
                                       QDate(2027, 1, 29), &found, &error));
    // "Sera" was inserted first and has the higher position, but 08:00 precedes 21:00; "Capodanno"
    // is earlier in the day still, yet the date is compared first.
    QCOMPARE(titles(found), (QStringList{"Mattina", "Sera", "Capodanno"}));
}

QTEST_GUILESS_MAIN(TestListingQueries)
#include "TestListingQueries.moc"
