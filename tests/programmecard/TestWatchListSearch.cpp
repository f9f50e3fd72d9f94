/*
 * Searches the listings for the watched texts and checks the tree that comes back: text, then day,
 * then channel, then programme. init stores a small set of programmes, run receives the texts and
 * the first day to consider, and dump flattens its result into indented lines so that one
 * comparison covers content and order. titlePattern is also tested alone, through jetLike. A
 * failed search still returns the texts, with the failure in the error object.
 */
#include "programmecard/WatchListSearch.h"

#include "TestProgramFolder.h"

#include "app/JetLike.h"

#include <QTest>

namespace {

// Passed to run as the first day, so the outcome does not depend on the clock. The fixture has
// programmes on the day before, on this day and on the day after.
const QDate kToday(2026, 12, 12);

/** The result as the window's tree shows it, one node a line, indented by level. */
QStringList dump(const WatchListSearch::Result &result)
{
    // A text without hits leaves a line with no children. The key in brackets, day, channel and
    // number, tells apart programmes whose visible text is alike.
    QStringList lines;
    for (const auto &watched : result.watched) {
        lines << watched.text;
        for (const auto &day : watched.days) {
            lines << "  " + day.text();
            for (const auto &channel : day.channels) {
                lines << "    " + channel.name;
                for (const auto &p : channel.programmes)
                    lines << QStringLiteral("      %1 [%2 %3 %4]")
                                 .arg(p.text(), p.key.data, p.key.palinsesto, p.key.numerazione);
            }
        }
    }
    return lines;
}

} // namespace

class TestWatchListSearch : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void titlePattern_data();
    void titlePattern();
    void treeOfTheListings();
    void nothingToSearch();
    void unreadableListings();

private:
    std::unique_ptr<TestProgramFolder> m_folder;
};

void TestWatchListSearch::init()
{
    m_folder = std::make_unique<TestProgramFolder>(TestProgramFolder::EmptyTables);
    QVERIFY(m_folder->isValid());
    // Rows in import order: tomorrow's channel first, so that only the day order puts today
    // first; Canale 5 arrives between two programmes of Rai 1.
    DbError error;
    // The word Neri also stands in the description of "Tg1 Notte" and the genre of "Un posto al
    // sole", whose titles lack it; both would turn up under "neri" if more than the title were
    // searched.
    QVERIFY2(Database::exec(
                 m_folder->db(DbFile::Programmi),
                 "INSERT INTO Programmi (Data, Palinsesto, Numerazione, ORA, Titolo, Descrizione, "
                 "Type, Genere) VALUES "
                 "(20261213, 'Rai 2', 3, '21:10', 'L''ispettore Neri', '', '', ''), "
                 "(20261211, 'Rai 1', 5, '21:00', 'Ispettore Neri', '', '', ''), "
                 "(20261212, 'Rai 1', 1, '06:00', 'NERI all''alba', '', '', ''), "
                 "(20261212, 'Canale 5', 2, '21:00', 'Neri per caso', '', 'Neri', ''), "
                 "(20261212, 'Rai 1', 7, '23:30', 'Tg1 Notte', 'con Neri', '', ''), "
                 "(20261212, 'Rai 3', 4, '20:45', 'Un posto al sole', '', '', 'Neri'), "
                 "(20261212, 'Rai 1', 8, '23:50', 'I Neri', '', '', '')",
                 {}, &error),
             qPrintable(error.text()));
}

void TestWatchListSearch::cleanup()
{
    m_folder.reset();
}

void TestWatchListSearch::titlePattern_data()
{
    QTest::addColumn<QString>("watched");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("found");
    QTest::addRow("other letter case") << "neri"
                                       << "L'ispettore NERI" << true;
    QTest::addRow("accented capital") << "città"
                                      << "CITTÀ segreta" << true;
    QTest::addRow("apostrophe as typed") << "L'ispettore"
                                         << "L'ispettore Neri" << true;
    QTest::addRow("old stored apostrophe") << "L*ispettore"
                                           << "L'ispettore Neri" << true;
    // Read as a wildcard the question mark would take any character and find "Tg1"; in the same
    // way the hash would take a digit and the bracket a set. Of the pattern characters tried here
    // the star alone keeps its meaning.
    QTest::addRow("question mark is plain") << "Tg?"
                                            << "Tg1" << false;
    QTest::addRow("question mark found") << "Chi?"
                                         << "Chi? Quiz" << true;
    QTest::addRow("number sign is plain") << "#1"
                                          << "Numero 11" << false;
    QTest::addRow("number sign found") << "#1"
                                       << "Numero #1" << true;
    QTest::addRow("bracket is plain") << "[a]"
                                      << "a" << false;
    QTest::addRow("bracket found") << "[a]"
                                   << "x[a]y" << true;
    QTest::addRow("leading blank kept") << " Neri"
                                        << "Neri per caso" << false;
    QTest::addRow("leading blank found") << " Neri"
                                         << "I Neri" << true;
}

void TestWatchListSearch::titlePattern()
{
    QFETCH(QString, watched);
    QFETCH(QString, title);
    QFETCH(bool, found);
    // The pattern is judged by what it matches and not by its text, so the way plain characters
    // are escaped may change freely.
    QCOMPARE(jetLike(title, WatchListSearch::titlePattern(watched)), found);
}

void TestWatchListSearch::treeOfTheListings()
{
    DbError error;
    const auto result
        = WatchListSearch::run({"neri", "L'ispettore", "Tg?", "sole"}, kToday, &error);
    QVERIFY(!error.isError());
    QVERIFY(result.found());
    // Yesterday, the description, the kind and the genre find nothing; today's early programme
    // does; a programme found by two texts is under each.
    const QStringList expected = {
        "neri",
        "  12/12/2026",
        "    Rai 1",
        "      06:00-NERI all'alba [20261212 Rai 1 1]",
        "      23:50-I Neri [20261212 Rai 1 8]",
        "    Canale 5",
        "      21:00-Neri per caso [20261212 Canale 5 2]",
        "  13/12/2026",
        "    Rai 2",
        "      21:10-L'ispettore Neri [20261213 Rai 2 3]",
        "L'ispettore",
        "  13/12/2026",
        "    Rai 2",
        "      21:10-L'ispettore Neri [20261213 Rai 2 3]",
        "Tg?",
        "sole",
        "  12/12/2026",
        "    Rai 3",
        "      20:45-Un posto al sole [20261212 Rai 3 4]",
    };
    // Days are sorted, while channels keep the order in which the rows bring them: Rai 1 comes
    // before Canale 5, and its 23:50 programme joins the existing node although Canale 5 came
    // between. "Tg?" has no day under it because "Tg1 Notte" holds no question mark.
    QCOMPARE(dump(result), expected);

    // From tomorrow on, only tomorrow's programme is left.
    const auto later = WatchListSearch::run({"neri"}, kToday.addDays(1), &error);
    // The first day is included: starting on the 13th still finds the programme of the 13th.
    QCOMPARE(dump(later), (QStringList{"neri", "  13/12/2026", "    Rai 2",
                                       "      21:10-L'ispettore Neri [20261213 Rai 2 3]"}));
}

void TestWatchListSearch::nothingToSearch()
{
    DbError error;
    QVERIFY(!WatchListSearch::run({}, kToday, &error).found());
    // Blanks alone would match every title with a blank: they find nothing.
    const auto blanks = WatchListSearch::run({"  ", "Zorro"}, kToday, &error);
    // Both texts keep a node, so a result with nodes can still answer false to found().
    QCOMPARE(dump(blanks), (QStringList{"  ", "Zorro"}));
    QVERIFY(!blanks.found());
    QVERIFY(!error.isError());
}

void TestWatchListSearch::unreadableListings()
{
    DbError error;
    QVERIFY(Database::exec(m_folder->db(DbFile::Programmi), "DROP TABLE Programmi", {}, &error));
    const auto result = WatchListSearch::run({"neri", "sole"}, kToday, &error);
    QCOMPARE(dump(result), (QStringList{"neri", "sole"}));
    QVERIFY(error.isError());

    Database::closeAll();
    QVERIFY(QFile::remove(m_folder->filePath("database/Orvanel.cfg")));
    // Cleared so that the number below comes from the missing file and not from the dropped table.
    error = {};
    QCOMPARE(dump(WatchListSearch::run({"neri"}, kToday, &error)), QStringList{"neri"});
    QCOMPARE(error.number, 3024);
}

QTEST_GUILESS_MAIN(TestWatchListSearch)
#include "TestWatchListSearch.moc"
