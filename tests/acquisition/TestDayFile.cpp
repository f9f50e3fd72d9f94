/*
 * Checks how the bytes of a day file become rows, and how those rows become a channel's stored
 * day. One table of files goes through four readings of the format, DayFile::parse(), Reader,
 * endsChannel() and ChannelEndCheck, which must agree on where the channel's days end. The other
 * tests pass parsed rows to Listings::storeDay() in a program folder of their own and then query
 * the listings, so no test depends on what another stored.
 */
#include "TestProgramFolder.h"
#include "acquisition/DayFile.h"
#include "acquisition/Listings.h"
#include "platform/Win1252.h"

#include <QBuffer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

namespace {

/** A row of the parse as one readable text: the eight stored fields joined by "|". */
QString rowText(const DayFile::Row &r)
{
    // Eight fields always give seven bars, so an empty field stays visible. Numerazione and
    // `complete` are not in the text; parse() compares them apart.
    return QStringList{r.ORA,    r.Durata,  r.Type,        r.Genere,
                       r.Titolo, r.Titolo2, r.Descrizione, r.link}
        .join(u'|');
}

/** Ten fields, each followed by "§", as Windows-1252 bytes. */
QByteArray line(const QList<QByteArray> &fields)
{
    // The separator closes each field instead of standing between two, so ten fields give ten
    // separators. The bytes go in as they are, so callers write Windows-1252 themselves.
    QByteArray bytes;
    for (const QByteArray &f : fields)
        bytes += f + '\xA7';
    return bytes;
}

// Only the start and the title vary: "07:00" and "Uno" read back as
// "07:00|30|Film|Commedia|Uno|||".
QByteArray tenFields(const QByteArray &ora, const QByteArray &title)
{
    return line({ora, "30", "Film", "Commedia", title, "", "", "", "", ""});
}

} // namespace

class TestDayFile : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots as tests, and a slot whose name ends in _data fills the table
    // for the slot of the same name.
    void parse_data();
    void parse();

    void storesTheColumnsOfTheLine();
    void replaceKeepsTheDayWhenTheFileBringsNothing_data();
    void replaceKeepsTheDayWhenTheFileBringsNothing();
    void durationThatIsNotANumber();
    void channelNamesAreWholeNamesTrimmed();

private:
    std::unique_ptr<TestProgramFolder> m_folder;
};

void TestDayFile::parse_data()
{
    // QFETCH finds these columns by name and type, so a change here must be made in parse() too.
    // `complete` holds one value for each text in `rows`.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QList<bool>>("complete");
    QTest::addColumn<bool>("endedByInvalidLine");

    // The broken bar between two sentences turns into a CR LF, and the blanks around it go.
    QTest::addRow("the example line")
        << line({"20:30", "90", "Film", "Commedia", "La grande fuga", "",
                 "Prima frase. \xA6 Seconda frase.", "", "", ""})
               + "\r\n"
        << QStringList{"20:30|90|Film|Commedia|La grande fuga||Prima frase.\r\nSeconda frase.|"}
        << QList<bool>{true} << false;
    // The opening quote is a literal of its own because a hex escape takes every hex digit that
    // follows: the C of "Citt" would become part of it.
    QTest::addRow("Windows-1252 bytes")
        << line({"06:00", "30", "Attualit\xE0", "\x80uro",
                 "\x93"
                 "Citt\xE0"
                 "\x94",
                 "\xC8 sera",
                 "L'ora \x96 d\x92"
                 "oro",
                 "http://x/\xE9", "", ""})
               + "\r\n"
        << QStringList{u"06:00|30|Attualità|€uro|“Città”|È sera|L'ora – d’oro|http://x/é"_qs}
        << QList<bool>{true} << false;
    // The tenth separator ends what is read of a line; a further separator in the rest adds no
    // field and does not make the row incomplete.
    QTest::addRow("text after the tenth separator")
        << tenFields("07:00", "Uno") + "avanzo\xA7 altro\r\n"
        << QStringList{"07:00|30|Film|Commedia|Uno|||"} << QList<bool>{true} << false;
    QTest::addRow("lines numbered, no end of line at the end")
        << tenFields("07:00", "Uno") + "\r\n" + tenFields("08:00", "Due") + "\r\n"
               + tenFields("09:00", "Tre")
        << QStringList{"07:00|30|Film|Commedia|Uno|||", "08:00|30|Film|Commedia|Due|||",
                       "09:00|30|Film|Commedia|Tre|||"}
        << QList<bool>{true, true, true} << false;
    // The CR at the very end opens no further empty line, which would have counted as an invalid
    // one.
    QTest::addRow("CR alone ends a line")
        << tenFields("07:00", "Uno") + "\r" + tenFields("08:00", "Due") + "\r"
        << QStringList{"07:00|30|Film|Commedia|Uno|||", "08:00|30|Film|Commedia|Due|||"}
        << QList<bool>{true, true} << false;
    // The line goes on to the CR LF, so the 08:00 programme falls after the tenth separator of the
    // first line and is dropped with the rest.
    QTest::addRow("a bare LF stays in the line")
        << tenFields("07:00", "Uno") + "\n" + tenFields("08:00", "Due") + "\r\n"
        << QStringList{"07:00|30|Film|Commedia|Uno|||"} << QList<bool>{true} << false;
    QTest::addRow("a bare LF inside a field")
        << line({"07:00", "30", "Film", "Commedia", "Uno\ndue", "", "", "", "", ""}) + "\r\n"
        << QStringList{"07:00|30|Film|Commedia|Uno\ndue|||"} << QList<bool>{true} << false;
    // "Commedia" has no separator after it and is dropped, which leaves three fields and five
    // empty ones. The row is kept but marked incomplete, and the reading goes on with the next
    // line.
    QTest::addRow("short line: complete fields only")
        << QByteArray("07:00\xA7"
                      "30\xA7"
                      "Film\xA7"
                      "Commedia\r\n")
               + tenFields("08:00", "Due") + "\r\n"
        << QStringList{"07:00|30|Film|||||", "08:00|30|Film|Commedia|Due|||"}
        << QList<bool>{false, true} << false;
    // Without any separator there is no complete field, yet the line still gives a row of eight
    // empty fields and does not end the file.
    QTest::addRow("no separator at all") << QByteArray("07:00 Telegiornale\r\n")
                                         << QStringList{"|||||||"} << QList<bool>{false} << false;
    // An empty line is invalid and stops the reading: the three rows before it stay, and the valid
    // 10:00 line after it is not read.
    QTest::addRow("fourth line empty")
        << tenFields("07:00", "Uno") + "\r\n" + tenFields("08:00", "Due") + "\r\n"
               + tenFields("09:00", "Tre") + "\r\n\r\n" + tenFields("10:00", "Quattro") + "\r\n"
        << QStringList{"07:00|30|Film|Commedia|Uno|||", "08:00|30|Film|Commedia|Due|||",
                       "09:00|30|Film|Commedia|Tre|||"}
        << QList<bool>{true, true, true} << true;
    // In "7:30" the colon is the second character instead of the third, so the line is invalid,
    // though it has all ten fields.
    QTest::addRow("one-digit hour ends the file")
        << tenFields("06:00", "Uno") + "\r\n" + tenFields("7:30", "Due") + "\r\n"
        << QStringList{"06:00|30|Film|Commedia|Uno|||"} << QList<bool>{true} << true;
    QTest::addRow("an error page") << QByteArray("<html><body>404</body></html>\r\n")
                                   << QStringList{} << QList<bool>{} << true;
    // No rows here, but no invalid line either: an empty file and an error page differ only in the
    // last column.
    QTest::addRow("empty file") << QByteArray() << QStringList{} << QList<bool>{} << false;
    {
        // Every byte but the line end and the separator, in the title.
        QByteArray title;
        // LF is among these bytes and stays in the title. So does the broken bar, which is turned
        // into a line break in the description but not here.
        for (int b = 1; b < 256; ++b) {
            if (b != '\r' && b != 0xA7)
                title += char(b);
        }
        QTest::addRow("every byte")
            << tenFields("07:00", title) + "\r\n"
            << QStringList{"07:00|30|Film|Commedia|" + Win1252::decode(title) + "|||"}
            << QList<bool>{true} << false;
    }

    // The file is read in pieces of 64 KiB: lines and line ends across the pieces.
    const auto longLine = [](qsizetype crAt) {
        QByteArray first = tenFields("07:00", "Lungo");
        // The line is 34 bytes long, and its last four are the separators of the description and
        // the three fields after it. The filler therefore lands in the description and brings the
        // line to `crAt` bytes, so that a CR added next stands at that offset.
        first.insert(first.size() - 4, QByteArray(crAt - first.size(), 'd'));
        return first;
    };
    // Offset 65535 is the last byte of the first 64 KiB, so the LF opens the next piece. Taken for
    // a line of its own, it would end the file as invalid.
    QTest::addRow("CR LF split between two pieces")
        << longLine(65535) + "\r\n" + tenFields("08:00", "Due") + "\r\n"
        << QStringList{"07:00|30|Film|Commedia|Lungo||" + QString(65535 - 34, u'd') + "|",
                       "08:00|30|Film|Commedia|Due|||"}
        << QList<bool>{true, true} << false;
    QTest::addRow("CR LF split between two pieces of 16 KiB")
        << longLine(16383) + "\r\n" + tenFields("08:00", "Due") + "\r\n"
        << QStringList{"07:00|30|Film|Commedia|Lungo||" + QString(16383 - 34, u'd') + "|",
                       "08:00|30|Film|Commedia|Due|||"}
        << QList<bool>{true, true} << false;
    // The pair is complete before this LF, so the LF is a last line of one character, which is
    // invalid.
    QTest::addRow("a bare LF after the last CR LF")
        << tenFields("07:00", "Uno") + "\r\n\n"
        << QStringList{"07:00|30|Film|Commedia|Uno|||"} << QList<bool>{true} << true;
    // Two characters are too few for a start time, so the unfinished line counts as invalid and
    // gives no row.
    QTest::addRow("a short last line without its end")
        << tenFields("07:00", "Uno") + "\r\n07" << QStringList{"07:00|30|Film|Commedia|Uno|||"}
        << QList<bool>{true} << true;
    // 150000 bytes go past two pieces (131072), so the line has to be put together from three. The
    // CR is the last byte of the file, with no LF to come.
    QTest::addRow("a line over three pieces, CR at the end of the file")
        << longLine(150000) + "\r"
        << QStringList{"07:00|30|Film|Commedia|Lungo||" + QString(150000 - 34, u'd') + "|"}
        << QList<bool>{true} << false;
}

void TestDayFile::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, rows);
    QFETCH(QList<bool>, complete);
    QFETCH(bool, endedByInvalidLine);
    const DayFile::Content content = DayFile::parse(bytes);
    QStringList got;
    QList<bool> gotComplete;
    int expectedNumber = 1;
    for (const DayFile::Row &r : content.rows) {
        got << rowText(r);
        gotComplete << r.complete;
        // Numbers run from 1 without a gap, and an incomplete row takes its number like any other.
        QCOMPARE(r.Numerazione, expectedNumber++);
    }
    QCOMPARE(got, rows);
    QCOMPARE(gotComplete, complete);
    QCOMPARE(content.endedByInvalidLine, endedByInvalidLine);

    // The store's reading gives the same fields as UTF-8 text.
    QByteArray copy = bytes;
    // QBuffer works on the array it is given a pointer to, so the copy has to outlive the reader.
    QBuffer buffer(&copy);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    DayFile::Reader reader(&buffer);
    DayFile::Utf8Row utf8;
    QStringList gotUtf8;
    QList<bool> gotUtf8Complete;
    expectedNumber = 1;
    while (reader.next(&utf8)) {
        gotUtf8 << QStringList{QString::fromUtf8(utf8.ORA),         QString::fromUtf8(utf8.Durata),
                               QString::fromUtf8(utf8.Type),        QString::fromUtf8(utf8.Genere),
                               QString::fromUtf8(utf8.Titolo),      QString::fromUtf8(utf8.Titolo2),
                               QString::fromUtf8(utf8.Descrizione), QString::fromUtf8(utf8.link)}
                       .join(u'|');
        gotUtf8Complete << utf8.complete;
        QCOMPARE(utf8.Numerazione, expectedNumber++);
    }
    QCOMPARE(gotUtf8, rows);
    QCOMPARE(gotUtf8Complete, complete);
    QCOMPARE(reader.endedByInvalidLine(), endedByInvalidLine);

    // The walk's look at the file before it asks for the next day reads it the same way.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dbuff.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    QCOMPARE(DayFile::endsChannel(path), endedByInvalidLine);
    // And so does its look at the bytes while they come, in pieces of any size: a line end,
    // the third character or a CR LF split between two pieces.
    QList<qsizetype> pieces{bytes.size() + 1};
    for (qsizetype piece = 1; piece <= 17; ++piece)
        pieces << piece;
    for (const qsizetype piece : std::as_const(pieces)) {
        DayFile::ChannelEndCheck check;
        // The last piece is cut to what remains, since sliced() must stay within the bytes.
        for (qsizetype at = 0; at < bytes.size(); at += piece)
            check.feed(QByteArrayView(bytes).sliced(at, qMin(piece, bytes.size() - at)));
        QCOMPARE(check.endsChannel(), endedByInvalidLine);
    }
    // A file that cannot be read ends the channel's days.
    QVERIFY(DayFile::endsChannel(dir.filePath(QStringLiteral("missing.txt"))));
}

void TestDayFile::storesTheColumnsOfTheLine()
{
    TestProgramFolder folder(TestProgramFolder::EmptyTables);
    QVERIFY(folder.isValid());
    // All ten fields are filled, so a value stored in the wrong column would show. The last two,
    // "nove" and "dieci", have no place in a row.
    const auto content
        = DayFile::parse(line({"20:30", "90", "Film", "Commedia", "Titolo", "Secondo",
                               "Una. \xA6 Due.", "http://x", "nove", "dieci"})
                         + "\r\n" + tenFields("22:00", "Dopo") + "\r\n");
    Listings::StoreResult result;
    DbError error;
    QVERIFY(Listings::storeDay(20261212, QStringLiteral("  Rete Uno "), content.rows, false,
                               &result, &error));
    QCOMPARE(result.stored, 2);

    QSqlQuery query(folder.db(DbFile::Programmi));
    QVERIFY(query.exec("SELECT * FROM Programmi ORDER BY Numerazione"));
    QVERIFY(query.next());
    const QSqlRecord r = query.record();
    QCOMPARE(r.value("Titolo").toString(), QString("Titolo"));
    QCOMPARE(r.value("Descrizione").toString(), QString("Una.\r\nDue."));
    QCOMPARE(r.value("ORA").toString(), QString("20:30"));
    QCOMPARE(r.value("link").toString(), QString("http://x"));
    QCOMPARE(r.value("Type").toString(), QString("Film"));
    QCOMPARE(r.value("Durata").toInt(), 90);
    QCOMPARE(r.value("Genere").toString(), QString("Commedia"));
    QCOMPARE(r.value("Titolo2").toString(), QString("Secondo"));
    // Immagine is stored as an empty text, not as NULL, unlike the columns checked in the loop
    // below.
    QVERIFY(!r.value("Immagine").isNull());
    QCOMPARE(r.value("Immagine").toString(), QString());
    // The type is checked as well as the value, because toInt() would also accept a date stored as
    // text.
    QCOMPARE(r.value("Data").typeId(), QMetaType::LongLong);
    QCOMPARE(r.value("Data").toInt(), 20261212);
    QCOMPARE(r.value("Numerazione").toInt(), 1);
    QCOMPARE(r.value("Palinsesto").toString(), QString("Rete Uno"));
    // Link1 and Link2 stay NULL although the line has a ninth and a tenth field.
    for (const char *flag : {"Marked", "Promemoria", "Registra", "Link1", "Link2"})
        QVERIFY2(r.value(flag).isNull(), flag);
    QVERIFY(query.next());
    QCOMPARE(query.record().value("Numerazione").toInt(), 2);
    QVERIFY(!query.next());
}

void TestDayFile::replaceKeepsTheDayWhenTheFileBringsNothing_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("after");
    QTest::addRow("new programmes replace the day") << tenFields("07:00", "Nuovo") + "\r\n"
                                                    << QStringList{"07:00 Nuovo", "altro giorno"};
    // The error page gives no rows, and storing no rows must leave the old programme where a plain
    // replacement would delete it.
    QTest::addRow("an error page keeps the day")
        << QByteArray("<html>\r\n") << QStringList{"06:00 Vecchio", "altro giorno"};
    QTest::addRow("an empty file keeps the day")
        << QByteArray() << QStringList{"06:00 Vecchio", "altro giorno"};
}

void TestDayFile::replaceKeepsTheDayWhenTheFileBringsNothing()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, after);
    TestProgramFolder folder(TestProgramFolder::EmptyTables);
    QVERIFY(folder.isValid());
    QSqlQuery seed(folder.db(DbFile::Programmi));
    // The second programme is the same channel's next day; it must be there after each case, as
    // proof that only the stored day is touched.
    QVERIFY(seed.exec("INSERT INTO Programmi (Titolo, ORA, Data, Numerazione, Palinsesto) VALUES "
                      "('Vecchio', '06:00', 20261212, 1, 'Uno'), "
                      "('altro giorno', '06:00', 20261213, 1, 'Uno')"));
    Listings::StoreResult result;
    DbError error;
    // Keeping the old day is no failure: storeDay() returns true in all three cases.
    QVERIFY(Listings::storeDay(20261212, "Uno", DayFile::parse(file).rows, true, &result, &error));
    QSqlQuery query(folder.db(DbFile::Programmi));
    QVERIFY(query.exec("SELECT ORA, Titolo FROM Programmi ORDER BY Data, Numerazione"));
    QStringList got;
    while (query.next())
        got << (query.value(1).toString() == "altro giorno"
                    ? query.value(1).toString()
                    : query.value(0).toString() + ' ' + query.value(1).toString());
    QCOMPARE(got, after);
}

void TestDayFile::durationThatIsNotANumber()
{
    TestProgramFolder folder(TestProgramFolder::EmptyTables);
    QVERIFY(folder.isValid());
    // Both durations end up NULL and both rows are stored, but only "novanta" counts as a bad
    // value.
    const auto rows
        = DayFile::parse(line({"07:00", "", "", "", "A", "", "", "", "", ""}) + "\r\n"
                         + line({"08:00", "novanta", "", "", "B", "", "", "", "", ""}) + "\r\n")
              .rows;
    Listings::StoreResult result;
    DbError error;
    QVERIFY(Listings::storeDay(20261212, "Uno", rows, false, &result, &error));
    QCOMPARE(result.stored, 2);
    QCOMPARE(result.badValues, 1); // the empty one is no fault
    QSqlQuery query(folder.db(DbFile::Programmi));
    QVERIFY(query.exec("SELECT COUNT(*) FROM Programmi WHERE Durata IS NULL"));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), 2);
}

void TestDayFile::channelNamesAreWholeNamesTrimmed()
{
    TestProgramFolder folder(TestProgramFolder::EmptyTables);
    QVERIFY(folder.isValid());
    const auto rows = DayFile::parse(tenFields("07:00", "A") + "\r\n").rows;
    Listings::StoreResult result;
    DbError error;
    // The three names share one day and are stored without replacing, so each must be found by its
    // own name.
    for (const char *name : {" Rai 1 ", "Rai*", "L'altra"})
        QVERIFY(Listings::storeDay(20261212, name, rows, false, &result, &error));
    const auto has = [](const char *name) {
        DbError e;
        // A failed look-up counts as not found, so the checks that expect a programme fail on it.
        return Listings::dayHasProgrammes(20261212, name, &e).value_or(false);
    };
    QVERIFY(has("Rai 1"));
    QVERIFY(has("  Rai 1"));
    QVERIFY(has("RAI 1")); // letter case aside
    QVERIFY(has("L'altra"));
    QVERIFY(has("Rai*"));
    QVERIFY(!has("Rai")); // no pattern: "*" is a plain character
    QVERIFY(!has("Rai 2"));
    // The fallback is turned round here: a failed look-up counts as found, so it cannot pass for
    // an empty day.
    QVERIFY(!Listings::dayHasProgrammes(20261213, "Rai 1", &error).value_or(true));
}

// These tests need no window, so the program runs on a QCoreApplication and works without a
// display.
QTEST_GUILESS_MAIN(TestDayFile)
#include "TestDayFile.moc"
