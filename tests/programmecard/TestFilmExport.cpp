/*
 * Exports a film into a catalogue, an SQLite file with a Movies table, and then reads that table
 * back to see what was written. Each test gets its own temporary folder and a fresh status sink
 * from init(), and cleanup() closes the databases before the folder goes. The outcomes covered are
 * no usable catalogue, film added, duplicate found and failure, together with the markers that
 * failed steps leave in the status sink. Most tests build a full catalogue with catalogue(); two
 * start from an empty file to get a catalogue without the table or with few columns.
 */
#include "programmecard/FilmExport.h"

#include "app/Schema.h"

#include "Fakes.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A fixed day, so that the date columns can be compared exactly.
const QDate kToday(2026, 12, 12);

} // namespace

class TestFilmExport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void noCatalogue_data();
    void noCatalogue();
    void newFilmInAnEmptyCatalogue();
    void nextIdAndDuplicates();
    void duplicatePattern_data();
    void duplicatePattern();
    void catalogueWithoutMovies();
    void catalogueWithFewerColumns();
    void journalModeIsLeftAlone();

private:
    QString catalogue(const QString &name = QStringLiteral("Videoteca.rkdb"));
    QSqlDatabase open(const QString &path);
    int rows(const QString &path);

    // Holds the catalogue files of one test; replaced in init() and deleted in cleanup().
    std::unique_ptr<QTemporaryDir> m_dir;
    RecordingStatusSink m_status;
};

void TestFilmExport::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Assigning a new sink drops the markers of the test before, so that each test can compare the
    // whole list.
    m_status = RecordingStatusSink();
    Status::setMainSink(&m_status);
}

void TestFilmExport::cleanup()
{
    // The sink is detached first, then the connections are closed, and the folder goes last: an
    // open database file could keep the folder from being removed on Windows.
    Status::setMainSink(nullptr);
    Database::closeAll();
    m_dir.reset();
}

QString TestFilmExport::catalogue(const QString &name)
{
    const QString path = m_dir->filePath(name);
    DbError error;
    // A failure is only a warning here, because a helper that returns a value cannot use QVERIFY.
    // The test then fails at its own export.
    if (!Schema::createCatalogue(path, &error))
        qWarning("%s", qPrintable(error.text()));
    return path;
}

QSqlDatabase TestFilmExport::open(const QString &path)
{
    DbError error;
    // A failed open gives an invalid connection, on which the queries of the tests fail instead of
    // crashing.
    return Database::open(path, &error, Database::Mode::ForeignReadWrite).value_or(QSqlDatabase());
}

// Returns -1 if the count cannot be read, which no expected number of rows equals.
int TestFilmExport::rows(const QString &path)
{
    QSqlQuery q(open(path));
    q.exec("SELECT COUNT(*) FROM Movies");
    return q.next() ? q.value(0).toInt() : -1;
}

void TestFilmExport::noCatalogue_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addRow("empty") << "";
    QTest::addRow("one") << "1";
    QTest::addRow("missing file") << "missing.rkdb";
    QTest::addRow("a folder") << ".";
}

void TestFilmExport::noCatalogue()
{
    QFETCH(QString, setting);
    // The empty setting and "1" are passed on as they are, since both mean that no catalogue is
    // set. "missing.rkdb" and "." become paths inside the temporary folder, so "." names the
    // folder itself.
    const QString path = setting.size() > 1 || setting == u"." ? m_dir->filePath(setting) : setting;
    DbError error;
    QCOMPARE(FilmExport::exportFilm(path, "Via col vento", "Film", kToday, &error),
             FilmExport::Outcome::NotSet);
    // Nothing is created.
    QVERIFY(!QFile::exists(m_dir->filePath("missing.rkdb")));
    QVERIFY(m_status.writes.isEmpty());
}

void TestFilmExport::newFilmInAnEmptyCatalogue()
{
    const QString path = catalogue();
    DbError error;
    QCOMPARE(FilmExport::exportFilm(path, "  Via  col vento ", "Film Drammatico", kToday, &error),
             FilmExport::Outcome::Added);
    QSqlQuery q(open(path));
    QVERIFY(q.exec("SELECT * FROM Movies"));
    QVERIFY(q.next());
    const QSqlRecord row = q.record();
    // The full catalogue has 99 columns. The checks below name eleven of them, and the count of
    // empty texts covers the other 88.
    QCOMPARE(row.count(), 99);
    // The first film of an empty table gets number 0; with rows present it is the highest number
    // plus one.
    QCOMPARE(row.value("MovieID").toInt(), 0);
    // The title is stored as given, outer and double blanks included.
    QCOMPARE(row.value("Title").toString(), QStringLiteral("  Via  col vento "));
    QCOMPARE(row.value("Genre").toString(), QStringLiteral("Film Drammatico"));
    QCOMPARE(row.value("DateInsert").toDate(), kToday);
    QCOMPARE(row.value("Modified").toDate(), kToday);
    QCOMPARE(row.value("Cover").toString(), QStringLiteral("none.jpg"));
    QCOMPARE(row.value("color").toString(), QStringLiteral("0"));
    int empties = 0;
    // These must hold a real 0. A null would also read as 0 through toInt(), hence the separate
    // check.
    for (const char *field : {"LOAN", "Seen", "DolbyCodec", "WebImported"}) {
        QVERIFY(!row.value(field).isNull());
        QCOMPARE(row.value(field).toInt(), 0);
    }
    for (int i = 0; i < row.count(); ++i) {
        const QVariant v = row.value(i);
        // Counts empty texts that are not null, so a column the export left unset does not count.
        if (v.typeId() == QMetaType::QString && v.toString().isEmpty() && !v.isNull())
            ++empties;
    }
    // 33 + 40 + 15 = 88, which is the 99 columns less the eleven checked by name.
    QCOMPARE(empties, 33 + 40 + 15);
    QVERIFY(!q.next());
    QVERIFY(m_status.writes.isEmpty());
}

void TestFilmExport::nextIdAndDuplicates()
{
    const QString path = catalogue();
    DbError error;
    // The higher number comes first on purpose: the next one must be the maximum 41 plus 1, not
    // the last row's 7 plus 1.
    QVERIFY(Database::exec(open(path),
                           "INSERT INTO Movies (MovieID, Title) VALUES (41, 'Altro film'), "
                           "(7, 'Il buono, il brutto, il cattivo')",
                           {}, &error));
    QCOMPARE(FilmExport::exportFilm(path, "L'ultimo dei Mohicani", "", kToday, &error),
             FilmExport::Outcome::Added);
    QSqlQuery q(open(path));
    QVERIFY(q.exec("SELECT MovieID FROM Movies WHERE Title = 'L''ultimo dei Mohicani'"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 42);
    // Ends the read, so that this statement holds no lock on the file while the next exports use
    // it.
    q.finish();

    // The same film again, an apostrophe in its title: found, nothing added, no message.
    QCOMPARE(FilmExport::exportFilm(path, "L'ultimo dei Mohicani", "", kToday, &error),
             FilmExport::Outcome::Duplicate);
    // Words in the same order anywhere in a title, any case.
    QCOMPARE(FilmExport::exportFilm(path, "il BUONO il cattivo", "", kToday, &error),
             FilmExport::Outcome::Duplicate);
    // The pattern *cattivo*buono* needs the words in that order, and the stored title has them the
    // other way round, so this is a new film.
    QCOMPARE(FilmExport::exportFilm(path, "cattivo buono", "", kToday, &error),
             FilmExport::Outcome::Added);
    // Two rows inserted by hand and two added by the export; the two duplicates left nothing.
    QCOMPARE(rows(path), 4);
    QVERIFY(m_status.writes.isEmpty());
}

void TestFilmExport::duplicatePattern_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("pattern");
    QTest::addRow("blanks") << "Via col vento"
                            << "*Via*col*vento*";
    QTest::addRow("apostrophe") << "L'ultimo"
                                << "*L'ultimo*";
    // Each blank becomes *, and the characters special to GLOB are put in brackets to stand for
    // themselves: "Chi?" gives Chi[?], "[2]" gives [[]2], "#1" gives [#]1 and the lone * gives
    // [*]. The closing bracket needs none.
    QTest::addRow("wildcards taken literally") << "Chi? [2] #1 *"
                                               << "*Chi[?]*[[]2]*[#]1*[*]*";
    // An empty title gives a pattern that matches any title.
    QTest::addRow("empty") << ""
                           << "**";
}

void TestFilmExport::duplicatePattern()
{
    QFETCH(QString, title);
    QFETCH(QString, pattern);
    QCOMPARE(FilmExport::duplicatePattern(title), pattern);
}

void TestFilmExport::catalogueWithoutMovies()
{
    // An SQLite file without the table: both queries and the write fail, each leaving "<".
    const QString path = m_dir->filePath("vuoto.rkdb");
    {
        // SQLite takes a file of zero bytes for an empty database, so the catalogue exists and
        // opens. That makes the outcome Failed and not NotSet. The block closes the file before
        // the export uses it.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    DbError error;
    QCOMPARE(FilmExport::exportFilm(path, "Film", "", kToday, &error), FilmExport::Outcome::Failed);
    QVERIFY(error.isError());
    QCOMPARE(m_status.writes, (QStringList{"1:<", "1:<"}));
}

void TestFilmExport::catalogueWithFewerColumns()
{
    // An older catalogue: the row gets the columns it has, each missing one leaves "<".
    const QString path = m_dir->filePath("vecchio.rkdb");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    DbError error;
    // Six columns, some spelled in another case than the full catalogue has them (TITLE, cover,
    // Color). The export must still find them.
    QVERIFY(Database::exec(open(path),
                           "CREATE TABLE Movies (MovieID INTEGER, TITLE TEXT, Genre TEXT, "
                           "cover TEXT, Seen INTEGER, Color TEXT)",
                           {}, &error));
    QCOMPARE(FilmExport::exportFilm(path, "Via col vento", "Film", kToday, &error),
             FilmExport::Outcome::Added);
    QSqlQuery q(open(path));
    QVERIFY(q.exec("SELECT MovieID, Title, Genre, Cover, Seen, color FROM Movies"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 0);
    QCOMPARE(q.value(1).toString(), QStringLiteral("Via col vento"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("Film"));
    QCOMPARE(q.value(3).toString(), QStringLiteral("none.jpg"));
    QCOMPARE(q.value(4).toInt(), 0);
    QCOMPARE(q.value(5).toString(), QStringLiteral("0"));
    QVERIFY(!q.next());
    // 99 columns less the 6 present leaves 93 markers, one for each missing column; the film
    // itself is still added.
    QCOMPARE(m_status.writes.size(), 99 - 6);
    // Together with the size above, this shows that no other kind of marker is among them.
    QCOMPARE(m_status.writes.filter("1:<").size(), 99 - 6);
}

void TestFilmExport::journalModeIsLeftAlone()
{
    const QString path = catalogue();
    DbError error;
    QCOMPARE(FilmExport::exportFilm(path, "Film", "", kToday, &error), FilmExport::Outcome::Added);
    // In write-ahead mode SQLite keeps a file with this ending beside the database.
    QVERIFY(!QFile::exists(path + "-wal"));
    QSqlQuery q(open(path));
    QVERIFY(q.exec("PRAGMA journal_mode"));
    QVERIFY(q.next());
    // Write-ahead mode is recorded in the database file and would still be reported here. "delete"
    // is the mode SQLite gives a new file.
    QCOMPARE(q.value(0).toString(), QStringLiteral("delete"));
}

QTEST_GUILESS_MAIN(TestFilmExport)
#include "TestFilmExport.moc"
