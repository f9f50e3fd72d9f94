/*
 * Exercises the marks of a programme, to watch, to record and favourite, against SQLite tables
 * filled afresh for each test. init builds the folder, its rows and the recorders; a typical test
 * calls MarkToggles with a programme key, reads the rows back through flag, marked and patterns,
 * and compares the recorded input boxes, status writes and announced changes. A favourite lives in
 * two databases, as a mark in Programmi and as a title pattern in Preferiti, and the tests check
 * both sides. Queue an answer to the title box before the toggle that asks for it.
 */
#include "programmecard/Favourites.h"
#include "programmecard/MarkToggles.h"

#include "ChangeRecorder.h"
#include "Fakes.h"
#include "HeldPageCheck.h"
#include "TestProgramFolder.h"

#include "app/DatabaseCheck.h"
#include "app/Global.h"

#include <QSqlQuery>
#include <QTest>

namespace {

// Points at the fixture's second row, whose marks start as '0' to watch, 'True' to record and NULL
// as favourite, so a first toggle through this key begins from three different unset values.
const ProgrammeKey kNeri{QStringLiteral("20261212"), QStringLiteral("Rai 1"), QStringLiteral("2")};

} // namespace

// Qt Test calls init and cleanup around each test slot, and again around each row of a _data
// table, so no test sees marks, patterns or queued answers left by another.
class TestMarkToggles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void watchAndRecord_data();
    void watchAndRecord();
    void missingRowIsNotWritten();
    void channelNameWithApostrophe();
    void favouriteByTitleRule();
    void storedAnswer_data();
    void storedAnswer();
    void shortenedTitleMarksTheEpisodes();
    void cancelledOrEmptyAnswerChangesNothing_data();
    void cancelledOrEmptyAnswerChangesNothing();
    void clearingDeletesEveryMatchingPattern();
    void clearingWithoutMatchingPatternSaysSo();
    void favouriteIds();
    void unreadableListings();
    void unwritableMarkChangesNothing();
    void waitForThePageCheck();

private:
    // Gives the stored text of one mark column, "NULL" for a null and "no row" when nothing is
    // found. It searches by channel and number without the date, so the fixture must keep that
    // pair unique.
    QString flag(int position, const char *column, const QString &channel = "Rai 1");
    QStringList marked();
    QStringList patterns();

    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<RecordingInputSink> m_input;
    RecordingStatusSink m_status;
    std::unique_ptr<ChangeRecorder> m_changes;
};

void TestMarkToggles::init()
{
    m_folder = std::make_unique<TestProgramFolder>(TestProgramFolder::EmptyTables);
    QVERIFY(m_folder->isValid());
    m_input = std::make_unique<RecordingInputSink>();
    m_status = RecordingStatusSink();
    Status::setMainSink(&m_status);
    m_changes = std::make_unique<ChangeRecorder>();
    QSqlDatabase db = m_folder->db(DbFile::Programmi);
    DbError error;
    // The titles centre on the pattern L_ispettore_Neri: rows 2, 3 and 4 match it, "L'ispettore
    // Rossi" shares the beginning alone, and "Neri L'ispettore" has the words in the other order.
    // Marked starts as NULL or '0', never '1', so marked() is empty until a test sets something.
    // Tests count on this insertion order, since marked() sorts by rowid.
    QVERIFY2(Database::exec(
                 db,
                 "INSERT INTO Programmi (Data, Palinsesto, Numerazione, Titolo, ORA, "
                 "Promemoria, Registra, Marked) VALUES "
                 "(20261212, 'Rai 1', 1, 'Tg1', '20:00', NULL, NULL, NULL), "
                 "(20261212, 'Rai 1', 2, 'L''ispettore Neri', '21:00', '0', 'True', NULL), "
                 "(20261213, 'Rai 2', 5, 'L ispettore neri', '21:00', NULL, NULL, '0'), "
                 "(20261214, 'Rai 3', 3, 'L''altro ispettore Neri', '22:00', NULL, NULL, NULL), "
                 "(20261214, 'Rai 3', 4, 'L''ispettore Rossi', '23:00', NULL, NULL, NULL), "
                 "(20261214, 'Rai 3', 5, 'Neri L''ispettore', '23:30', NULL, NULL, NULL), "
                 "(20261212, 'Canale d''Italia', 1, 'Film', '21:00', NULL, NULL, NULL)",
                 {}, &error),
             qPrintable(error.text()));
}

void TestMarkToggles::cleanup()
{
    // Takes down in the reverse order of init, with the folder and its databases last. Qt Test
    // runs this after a failed check too, and clearing the pointer keeps Status from holding on to
    // a recorder between tests.
    m_changes.reset();
    Status::setMainSink(nullptr);
    m_input.reset();
    m_folder.reset();
}

void TestMarkToggles::waitForThePageCheck()
{
    // While the page check of the listings runs on its thread, a toggle writes nothing, asks
    // nothing and says why; once it has passed, the toggles work.
    HeldPageCheck check;
    bool ended = false;
    QObject context;
    DatabaseCheck::startQuickCheck(&context, [&ended](const DbError &) { ended = true; });
    // Without this wait the toggles could run before the check has started or after it has ended,
    // and the refusal would not be tested.
    QVERIFY(check.waitUntilHeld());
    RecordingMessageSink messages;
    MarkToggles::toggle(kNeri, MarkFlag::Promemoria);
    MarkToggles::toggleFavourite(kNeri, QStringLiteral("L'ispettore Neri"));
    const QString message
        = DatabaseCheck::checkRunningMessage(m_folder->filePath("database/Orvanel.cfg"));
    QCOMPARE(messages.texts(), (QStringList{message, message}));
    QVERIFY(m_input->requests().isEmpty());
    QCOMPARE(flag(2, "Promemoria"), QStringLiteral("0"));
    QVERIFY(marked().isEmpty());
    QVERIFY(m_changes->changes.isEmpty());

    check.release();
    // QTRY_VERIFY keeps processing events while it waits, so the result can arrive from the
    // checking thread; a plain QVERIFY would look once and could be too early.
    QTRY_VERIFY(ended);
    MarkToggles::toggle(kNeri, MarkFlag::Promemoria);
    QCOMPARE(flag(2, "Promemoria"), QStringLiteral("1"));
    QCOMPARE(messages.texts().size(), 2);
}

QString TestMarkToggles::flag(int position, const char *column, const QString &channel)
{
    QSqlQuery q(m_folder->db(DbFile::Programmi));
    // The column name goes into the text because SQL cannot bind an identifier, while channel and
    // number are bound, so an apostrophe in the channel needs no quoting. A failed query also ends
    // as "no row".
    q.prepare(QStringLiteral("SELECT IFNULL([%1], 'NULL') FROM Programmi WHERE Palinsesto = ? "
                             "AND Numerazione = ?")
                  .arg(QLatin1StringView(column)));
    q.addBindValue(channel);
    q.addBindValue(position);
    q.exec();
    return q.next() ? q.value(0).toString() : QStringLiteral("no row");
}

QStringList TestMarkToggles::marked()
{
    QSqlQuery q(m_folder->db(DbFile::Programmi));
    q.exec("SELECT Titolo FROM Programmi WHERE Marked = '1' ORDER BY rowid");
    QStringList titles;
    while (q.next())
        titles << q.value(0).toString();
    return titles;
}

QStringList TestMarkToggles::patterns()
{
    QSqlQuery q(m_folder->db(DbFile::Preferiti));
    // Joining a NULL with || gives NULL in SQL, so a missing ID is spelled out first. A row with
    // ID 1 and title Tg1 reads "1 Tg1"; one with ID 4 and an empty title reads "4 ".
    q.exec("SELECT IFNULL(ID, 'NULL') || ' ' || Titolo FROM Preferiti ORDER BY rowid");
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString();
    return rows;
}

void TestMarkToggles::watchAndRecord_data()
{
    QTest::addColumn<int>("flag");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("other");
    QTest::addRow("to watch") << int(MarkFlag::Promemoria) << "Promemoria"
                              << "Registra";
    QTest::addRow("to record") << int(MarkFlag::Registra) << "Registra"
                               << "Promemoria";
}

void TestMarkToggles::watchAndRecord()
{
    QFETCH(int, flag);
    QFETCH(QString, column);
    QFETCH(QString, other);
    const ProgrammeKey tg{"20261212", "Rai 1", "1"};
    const auto value = [&](const QString &c) {
        return this->flag(1, qPrintable(c));
    };
    QCOMPARE(value(column), QStringLiteral("NULL"));
    MarkToggles::toggle(tg, MarkFlag(flag));
    QCOMPARE(value(column), QStringLiteral("1"));
    MarkToggles::toggle(tg, MarkFlag(flag));
    // Clearing writes "0" and does not restore the NULL the row started with.
    QCOMPARE(value(column), QStringLiteral("0"));
    MarkToggles::toggle(tg, MarkFlag(flag));
    QCOMPARE(value(column), QStringLiteral("1"));
    // The other marks stay as they were.
    QCOMPARE(value(other), QStringLiteral("NULL"));
    QCOMPARE(value("Marked"), QStringLiteral("NULL"));
    // "0" and any text but "1" become "1".
    MarkToggles::toggle(kNeri, MarkFlag::Promemoria);
    MarkToggles::toggle(kNeri, MarkFlag::Registra);
    QCOMPARE(this->flag(2, "Promemoria"), QStringLiteral("1"));
    QCOMPARE(this->flag(2, "Registra"), QStringLiteral("1"));
    QVERIFY(m_status.writes.isEmpty());
    // Every mark written is announced.
    QCOMPARE(m_changes->changes, (QStringList{"marks 20261212 Rai 1 1", "marks 20261212 Rai 1 1",
                                              "marks 20261212 Rai 1 1", "marks 20261212 Rai 1 2",
                                              "marks 20261212 Rai 1 2"}));
}

void TestMarkToggles::missingRowIsNotWritten()
{
    // Three keys without a row: a number the channel lacks, a day without listings, and a date
    // that is not a number. The last two name Rai 1 and number 1, which exist on 20261212, so a
    // lookup that dropped the date would mark Tg1.
    for (const ProgrammeKey &key :
         {ProgrammeKey{"20261212", "Rai 1", "9"}, ProgrammeKey{"20261220", "Rai 1", "1"},
          ProgrammeKey{"2026121x", "Rai 1", "1"}}) {
        MarkToggles::toggle(key, MarkFlag::Promemoria);
        MarkToggles::toggleFavourite(key, "Tg1");
    }
    QSqlQuery q(m_folder->db(DbFile::Programmi));
    q.exec("SELECT COUNT(*) FROM Programmi WHERE Promemoria = '1' OR Marked = '1'");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 0);
    QVERIFY(m_input->requests().isEmpty());
    QVERIFY(patterns().isEmpty());
    QVERIFY(m_status.writes.isEmpty());
    QVERIFY(m_changes->changes.isEmpty());
}

void TestMarkToggles::channelNameWithApostrophe()
{
    // The key has an apostrophe and lower case where the row says "Canale d'Italia", so the lookup
    // has to carry the quote intact and ignore case.
    MarkToggles::toggle({"20261212", "canale d'italia", "1"}, MarkFlag::Registra);
    QCOMPARE(flag(1, "Registra", "Canale d'Italia"), QStringLiteral("1"));
}

void TestMarkToggles::favouriteByTitleRule()
{
    m_input->queueAnswer("L'ispettore Neri");
    MarkToggles::toggleFavourite(kNeri, "L'ispettore Neri");
    QCOMPARE(m_input->requests().size(), 1);
    const InputRequest &box = m_input->requests().first();
    QCOMPARE(box.title, QStringLiteral("Inserimento di un Programma Preferito"));
    QCOMPARE(box.prompt, QStringLiteral("Inserisci il titolo del programma preferito, se ci sono "
                                        "riferimenti all'episodio od altre cose cancellale dal "
                                        "titolo"));
    QCOMPARE(box.defaultText, QStringLiteral("L'ispettore Neri"));

    // The first favourite gets ID 1. Its first underscore can cover a single apostrophe, a blank,
    // or the longer "'altro " in "L'altro ispettore Neri", which is how three titles are marked
    // from one answer.
    QCOMPARE(patterns(), QStringList{"1 L_ispettore_Neri"});
    // Blanks and apostrophes stand for any run of characters; case does not count.
    QCOMPARE(marked(),
             (QStringList{"L'ispettore Neri", "L ispettore neri", "L'altro ispettore Neri"}));
    // The programme's own mark, then the favourite that marked the others.
    QCOMPARE(m_changes->changes,
             (QStringList{"marks 20261212 Rai 1 2", "favourite+ L_ispettore_Neri"}));
    QVERIFY(m_status.writes.isEmpty());
}

void TestMarkToggles::storedAnswer_data()
{
    // A star is added when the trimmed answer is a true beginning of the title and holds none of
    // the pattern characters tried below (star, question mark, hash, bracket); blanks and
    // apostrophes inside it become underscores either way. "L'ispettore " against "L'ispettore
    // Neri - Il ritorno" loses its last blank and gives "L_ispettore*".
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("stored");
    const QString ritorno = QStringLiteral("L'ispettore Neri - Il ritorno");
    QTest::addRow("whole title") << "L'ispettore Neri"
                                 << "L'ispettore Neri"
                                 << "L_ispettore_Neri";
    QTest::addRow("episode dropped") << ritorno << "L'ispettore Neri"
                                     << "L_ispettore_Neri*";
    QTest::addRow("dropped up to a blank") << ritorno << "L'ispettore "
                                           << "L_ispettore*";
    QTest::addRow("blanks around") << ritorno << "  L'ispettore Neri "
                                   << "L_ispettore_Neri*";
    QTest::addRow("other letter case") << ritorno << "l'ISPETTORE neri"
                                       << "l_ISPETTORE_neri*";
    QTest::addRow("accented capital") << "\u00c8lite - Stagione 2"
                                      << "\u00e8lite"
                                      << "\u00e8lite*";
    // Nothing was dropped from the title here, so the answer is not trimmed and its last blank
    // turns into an underscore.
    QTest::addRow("whole title, blank after") << "Tg1"
                                              << "Tg1 "
                                              << "Tg1_";
    // Blanks at the end of the title do not count as a dropped part; otherwise this answer would
    // be stored as "Tg1*".
    QTest::addRow("title with blanks after") << "Tg1  "
                                             << "Tg1"
                                             << "Tg1";
    QTest::addRow("longer than the title") << "Tg1"
                                           << "Tg1 sera"
                                           << "Tg1_sera";
    QTest::addRow("end of the title") << "L'ispettore Neri"
                                      << "Neri"
                                      << "Neri";
    QTest::addRow("another title") << "L'ispettore Neri"
                                   << "Commissario"
                                   << "Commissario";
    // Pattern characters of the answer's own keep it as typed: the user may mean them so.
    QTest::addRow("own star") << ritorno << "L'ispettore*"
                              << "L_ispettore*";
    QTest::addRow("own star inside") << ritorno << "L'isp*Neri"
                                     << "L_isp*Neri";
    QTest::addRow("question mark") << "Chi vuol essere milionario? - 3"
                                   << "Chi vuol essere milionario?"
                                   << "Chi_vuol_essere_milionario?";
    QTest::addRow("hash") << "Tg1 #2 - Speciale"
                          << "Tg1 #2"
                          << "Tg1_#2";
    QTest::addRow("bracket") << "[Replica] Il commissario - 2"
                             << "[Replica] Il commissario"
                             << "[Replica]_Il_commissario";
}

void TestMarkToggles::storedAnswer()
{
    QFETCH(QString, title);
    QFETCH(QString, answer);
    QFETCH(QString, stored);
    QCOMPARE(Favourites::storedAnswer(answer, title), stored);
}

void TestMarkToggles::shortenedTitleMarksTheEpisodes()
{
    // The box asks to drop the episode's name: what is left marks every title that begins so.
    m_input->queueAnswer("L'ispettore");
    MarkToggles::toggleFavourite(kNeri, "L'ispettore Neri");
    QCOMPARE(patterns(), QStringList{"1 L_ispettore*"});
    QCOMPARE(marked(), (QStringList{"L'ispettore Neri", "L ispettore neri",
                                    "L'altro ispettore Neri", "L'ispettore Rossi"}));
    QCOMPARE(m_changes->changes,
             (QStringList{"marks 20261212 Rai 1 2", "favourite+ L_ispettore*"}));

    // Clearing the mark finds that favourite by the programme's title and takes it away.
    MarkToggles::toggleFavourite(kNeri, "L'ispettore Neri");
    // The row now holds "1", so the second call clears. Deleting the pattern also unmarks the
    // three other titles it had marked.
    QVERIFY(patterns().isEmpty());
    QVERIFY(marked().isEmpty());
}

void TestMarkToggles::cancelledOrEmptyAnswerChangesNothing_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addRow("cancelled") << QString();
    QTest::addRow("emptied") << QStringLiteral("");
    QTest::addRow("blanks only") << QStringLiteral("   ");
}

void TestMarkToggles::cancelledOrEmptyAnswerChangesNothing()
{
    QFETCH(QString, answer);
    // A null string stands for the cancelled box and is not queued; blank text is an answer and
    // has to be queued for the toggle to refuse it.
    if (!answer.isNull())
        m_input->queueAnswer(answer);
    MarkToggles::toggleFavourite(kNeri, "L'ispettore Neri");
    QCOMPARE(m_input->requests().size(), 1);
    QVERIFY(marked().isEmpty());
    QVERIFY(patterns().isEmpty());
    QVERIFY(m_changes->changes.isEmpty());
}

void TestMarkToggles::clearingDeletesEveryMatchingPattern()
{
    // A pattern from the card, one typed in the favourites window (an apostrophe made "*"), one
    // for another title, and a shortened one that also covers the programme's title.
    DbError error;
    QVERIFY(Database::exec(m_folder->db(DbFile::Preferiti),
                           "INSERT INTO Preferiti (ID, Titolo) VALUES (1, 'L_ispettore_Neri'), "
                           "(NULL, 'L*ispettore neri'), (2, 'Tg1'), (3, 'L_isp*'), (4, '')",
                           {}, &error));
    QVERIFY(Database::exec(m_folder->db(DbFile::Programmi), "UPDATE Programmi SET Marked = '1'", {},
                           &error));
    MarkToggles::toggleFavourite(kNeri, "L'ispettore Neri");
    QVERIFY(m_input->requests().isEmpty());
    // Both "L_ispettore_Neri" and "L*ispettore neri" match the programme's title, and so does
    // "L_isp*", which alone also unmarks "L'ispettore Rossi". The row with an empty title matches
    // nothing and stays.
    QCOMPARE(patterns(), (QStringList{"2 Tg1", "4 "}));
    // Unmarked by each deleted pattern; what none of them matches keeps its mark.
    QCOMPARE(marked(), (QStringList{"Tg1", "Neri L'ispettore", "Film"}));
    // The deletions are expected with the row without an ID first, then IDs 1 and 3, which is not
    // the order of insertion; a change in the order the patterns are handled would show here.
    QCOMPARE(m_changes->changes,
             (QStringList{"marks 20261212 Rai 1 2", "favourite- L*ispettore neri",
                          "favourite- L_ispettore_Neri", "favourite- L_isp*"}));
    QVERIFY(m_status.writes.isEmpty());
}

void TestMarkToggles::clearingWithoutMatchingPatternSaysSo()
{
    // A mark whose favourite was deleted in the favourites window: the mark goes, and the
    // status bar tells that no stored title was found to delete.
    DbError error;
    QVERIFY(Database::exec(m_folder->db(DbFile::Preferiti),
                           "INSERT INTO Preferiti (ID, Titolo) VALUES (1, 'Tg1')", {}, &error));
    QVERIFY(Database::exec(m_folder->db(DbFile::Programmi),
                           "UPDATE Programmi SET Marked = '1' WHERE Titolo = 'L''ispettore Neri'",
                           {}, &error));
    MarkToggles::toggleFavourite(kNeri, "L'ispettore Neri");
    QCOMPARE(flag(2, "Marked"), QStringLiteral("0"));
    QCOMPARE(patterns(), QStringList{"1 Tg1"});
    QCOMPARE(m_status.writes, QStringList{"1:*"});
}

void TestMarkToggles::favouriteIds()
{
    DbError error;
    // The next ID is the highest plus one: 7 gives 8. Counting the three rows, or going on from
    // the last one with ID 3, would give 4 instead. Once the table is emptied the numbering starts
    // again at 1.
    QVERIFY(Database::exec(m_folder->db(DbFile::Preferiti),
                           "INSERT INTO Preferiti (ID, Titolo) VALUES (NULL, 'Senza ID'), "
                           "(7, 'Sette'), (3, 'Tre')",
                           {}, &error));
    m_input->queueAnswer("Tg1");
    MarkToggles::toggleFavourite({"20261212", "Rai 1", "1"}, "Tg1");
    QCOMPARE(patterns().last(), QStringLiteral("8 Tg1"));
    QVERIFY(Database::exec(m_folder->db(DbFile::Preferiti), "DELETE FROM Preferiti", {}, &error));
    m_input->queueAnswer("Film");
    MarkToggles::toggleFavourite({"20261212", "Canale d'Italia", "1"}, "Film");
    QCOMPARE(patterns(), QStringList{"1 Film"});
}

void TestMarkToggles::unwritableMarkChangesNothing()
{
    DbError error;
    // The trigger aborts updates of Marked alone, so reading the row still works and the toggle
    // gets as far as writing the mark.
    QVERIFY(Database::exec(m_folder->db(DbFile::Programmi),
                           "CREATE TRIGGER bloccato BEFORE UPDATE OF Marked ON Programmi "
                           "BEGIN SELECT RAISE(ABORT, 'scrittura bloccata'); END",
                           {}, &error));
    m_input->queueAnswer("L'ispettore Neri");
    MarkToggles::toggleFavourite(kNeri, "L'ispettore Neri");
    // A failed mark must leave no pattern behind: otherwise the next toggle, seeing the row
    // unmarked, would ask for a title again although one is already stored.
    QVERIFY(patterns().isEmpty());
    QVERIFY(m_changes->changes.isEmpty());
    QCOMPARE(m_status.writes.size(), 1);
}

void TestMarkToggles::unreadableListings()
{
    DbError error;
    QVERIFY(Database::exec(m_folder->db(DbFile::Programmi), "DROP TABLE Programmi", {}, &error));
    MarkToggles::toggle(kNeri, MarkFlag::Promemoria);
    MarkToggles::toggleFavourite(kNeri, "x");
    QCOMPARE(m_status.writes, (QStringList{"1:*", "1:*"}));
    QVERIFY(m_input->requests().isEmpty());
}

// Runs without a GUI application, so boxes and messages have to go to the recording sinks.
QTEST_GUILESS_MAIN(TestMarkToggles)
#include "TestMarkToggles.moc"
