/*
 * Checks the My TV page writer by filling a temporary program folder with marked programmes,
 * running the writer on a small template and comparing the page text, the result counts and the
 * recorded messages. Most tests go through build(), which stores the template, starts a writer and
 * writes from a given first day; linesMarker calls the template parser alone. A fresh folder and
 * message recorder are made before each test and dropped after it, so rows and messages don't
 * carry over. Start must succeed before write is called.
 */
#include "Fakes.h"
#include "TestProgramFolder.h"
#include "app/Global.h"
#include "cards/MyTvPage.h"
#include "cards/PageWriter.h"
#include "platform/Win1252.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

// Fixed so that day names in the expected page, such as "mercoledì", don't depend on the machine's
// own locale.
const QLocale kItalian(QLocale::Italian, QLocale::Italy);

/** Marked rows: day key, time, title, channel, position, and the three flags. */
void insertMarked(QSqlDatabase db, int day, const QString &ora, const QString &titolo,
                  const QString &palinsesto, int numerazione, const QString &marked,
                  const QString &promemoria = {}, const QString &registra = {})
{
    // A failed check here leaves this helper and not the calling test, which runs on although it
    // is already recorded as failed.
    QSqlQuery q(db);
    QVERIFY(q.prepare(QStringLiteral(
        "INSERT INTO Programmi ([Data], [ORA], [Titolo], [Palinsesto], [Numerazione], [Marked],"
        " [Promemoria], [Registra]) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")));
    // The order must match the column list above, since values are bound by position. A flag left
    // out is a null string and is stored as NULL, which differs from "" and "0"; the tests use all
    // three as "not marked".
    const QVariantList values{day,         ora,    titolo,     palinsesto,
                              numerazione, marked, promemoria, registra};
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
}

QString readPage(const QString &path)
{
    // Decoding lets accented letters be compared as text. A file that can't be opened gives the
    // same empty string as an empty file.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? Win1252::decode(file.readAll()) : QString();
}

} // namespace

class TestMyTvPage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void linesMarker_data();
    void linesMarker();
    void pageAcrossYearEnd();
    void referencesShowAsCharacters();
    void overflowWarnedOncePerPage();
    void rowLimitMessage();
    void emptyChoiceAndMissingTemplate();

private:
    MyTvWriter::Result build(const QByteArray &templateText, const QDate &start);

    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<RecordingMessageSink> m_messages;
    RecordingStatusSink m_status;
};

void TestMyTvPage::init()
{
    m_folder = std::make_unique<TestProgramFolder>();
    QVERIFY(m_folder->isValid());
    m_messages = std::make_unique<RecordingMessageSink>();
    m_status = RecordingStatusSink();
    // The sink is passed as a plain pointer to a member, so cleanup() has to take it back before
    // this object goes away.
    Status::setMainSink(&m_status);
}

void TestMyTvPage::cleanup()
{
    Status::setMainSink(nullptr);
    m_messages.reset();
    m_folder.reset();
}

// Needs the folder made by init(). If start refuses the template, the default result comes back
// and nothing is written, so callers check result.written or the page itself.
MyTvWriter::Result TestMyTvPage::build(const QByteArray &templateText, const QDate &start)
{
    m_folder->writeFile(QStringLiteral("mytv/prova.htm"), templateText);
    MyTvWriter writer;
    if (!writer.start(QStringLiteral("prova.htm")))
        return {};
    return writer.write(start, kItalian);
}

void TestMyTvPage::linesMarker_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");
    QTest::addRow("marker") << "<head><!--LINES:6--></head>" << 6;
    QTest::addRow("two digits") << "<!--LINES:12-->" << 12;
    QTest::addRow("blanks around") << "<!--LINES: 4 -->" << 4;
    // 2.5 gives 2 where plain rounding up would give 3; 3.6 in the next row gives 4.
    QTest::addRow("rounded half to even") << "<!--LINES:2.5-->" << 2;
    QTest::addRow("rounded up") << "<!--LINES:3.6-->" << 4;
    QTest::addRow("not a number") << "<!--LINES:molti-->" << 0;
    // Without the marker the number is still looked for between a colon and a dash: "a:7-b" gives
    // 7. In the row below, the same search finds " red } <!", which isn't a number, so the result
    // is 0.
    QTest::addRow("no marker: first colon to the next dash") << "a:7-b<!--x-->" << 7;
    QTest::addRow("no marker, no number") << "body { color: red } <!-- -->" << 0;
    QTest::addRow("empty") << "" << 0;
    QTest::addRow("a colon and no dash") << "x:3" << 0;
}

void TestMyTvPage::linesMarker()
{
    QFETCH(QString, text);
    QFETCH(int, lines);
    QCOMPARE(MyTvTemplate::linesOf(text), lines);
}

void TestMyTvPage::pageAcrossYearEnd()
{
    QSqlDatabase db = m_folder->db(DbFile::Programmi);
    // One programme marked two ways takes one slot; slots follow the start times.
    insertMarked(db, 20261230, "21:00", "Sera & notte", "Rai 1", 7, "1", "0", "1");
    // Inserted after the 21:00 programme but expected in slot 1, which shows that the start time
    // decides and not the order of insertion.
    insertMarked(db, 20261230, "08:00", "Mattina", "Rai 2", 2, "0", "1");
    insertMarked(db, 20261230, "09:00", "Non segnato", "Rai 2", 3, "0", "0", "0");
    // One flag is enough to be listed. The title holds placeholder text, which must reach the page
    // unchanged instead of being filled in a second time.
    insertMarked(db, 20270101, "00:05", "Capodanno _TV_TV_DAY_1_1_", "Canale 5", 1, "", "", "1");
    // Day 1 is 30 December, so day 31 is 29 January and this programme falls on day 32. It is left
    // out of the page and of the row count of 3.
    insertMarked(db, 20270130, "10:00", "Giorno 32", "Rai 1", 1, "1");

    // Besides the filled slots, the template asks for places at the edges: slot 3 of a two-line
    // page, an empty day 2, slots 100 and 101, a slot written "01", and day 32.
    const QByteArray page
        = "<!--LINES:2-->\r\n"
          "dal _DATA_INIZIO_\r\n"
          "[_NDAY_1_ _TDAY_1_][_NDAY_3_ _TDAY_3_][_TDAY_31_][_TDAY_32_]\r\n"
          "1:<a id=_TV_ID_1_1_ href=\"#\">_PR_TITLE_DAY_1_1_</a> _TV_HOUR_DAY_1_1_ "
          "_TV_TV_DAY_1_1_\r\n"
          "2:<a id=_TV_ID_1_2_ href=\"#\">_PR_TITLE_DAY_1_2_</a> _TV_HOUR_DAY_1_2_\r\n"
          "3:[_TV_ID_1_3_][_PR_TITLE_DAY_1_3_]\r\n"
          "c:_PR_TITLE_DAY_3_1_|_TV_HOUR_DAY_3_1_|_TV_ID_3_1_\r\n"
          "e:[_TV_ID_2_1_][_TV_HOUR_DAY_2_1_][_PR_TITLE_DAY_2_100_][_PR_TITLE_DAY_2_101_]"
          "[_TV_TV_DAY_2_01_][_PR_TITLE_DAY_32_1_]";
    const MyTvWriter::Result result = build(page, QDate(2026, 12, 30));
    QVERIFY(result.written);
    QCOMPARE(result.rows, 3);
    QCOMPARE(result.lines, 2);
    QCOMPARE(Global::Config.HTMLmytv, QStringLiteral("prova.htm"));
    QCOMPARE(result.pagePath, m_folder->filePath(QStringLiteral("tempmytv.htm")));
    // Unfilled title, hour and channel placeholders vanish up to slot 100, while slot 101, "01"
    // and day 32 stay as typed. An unfilled _TV_ID_ stays too. The id brings its own single
    // quotes, as the template has none around it.
    const QString expected = "<!--LINES:2-->\r\n"
                             "dal 30/12/2026\r\n"
                             "[mercoledì 30/12/2026][venerdì 01/01/2027][29/01/2027][_TDAY_32_]\r\n"
                             "1:<a id='20261230#Rai 2#2' href=\"#\">Mattina</a> 08:00 Rai 2\r\n"
                             "2:<a id='20261230#Rai 1#7' href=\"#\">Sera &amp; notte</a> 21:00\r\n"
                             "3:[_TV_ID_1_3_][]\r\n"
                             "c:Capodanno _TV_TV_DAY_1_1_|00:05|'20270101#Canale 5#1'\r\n"
                             "e:[_TV_ID_2_1_][][][_PR_TITLE_DAY_2_101_][_TV_TV_DAY_2_01_][_PR_"
                             "TITLE_DAY_32_1_]\r\n\r\n";
    QCOMPARE(readPage(result.pagePath), expected);
    QVERIFY(m_messages->requests().isEmpty());
}

void TestMyTvPage::referencesShowAsCharacters()
{
    // The listings' character references show as the characters they name, as in the other
    // card pages; markup stays text; the click id keeps the channel as stored.
    QSqlDatabase db = m_folder->db(DbFile::Programmi);
    // "&lt;no&gt;" is decoded and then escaped again, so it looks unchanged, while the unknown
    // "&bogus;" has its ampersand escaped. In the id the channel is escaped without being decoded,
    // hence "&amp;Egrave;".
    insertMarked(db, 20261230, "21&#58;00", "Perch&eacute; &lt;no&gt; <b>x</b> &bogus;",
                 "Rete &Egrave;", 1, "1");
    const MyTvWriter::Result result
        = build("<!--LINES:1-->_PR_TITLE_DAY_1_1_|_TV_TV_DAY_1_1_|_TV_HOUR_DAY_1_1_|_TV_ID_1_1_",
                QDate(2026, 12, 30));
    QVERIFY(result.written);
    QCOMPARE(
        readPage(result.pagePath),
        QStringLiteral("<!--LINES:1-->Perch\u00e9 &lt;no&gt; &lt;b&gt;x&lt;/b&gt; "
                       "&amp;bogus;|Rete \u00c8|21:00|'20261230#Rete &amp;Egrave;#1'\r\n\r\n"));
}

void TestMyTvPage::overflowWarnedOncePerPage()
{
    QSqlDatabase db = m_folder->db(DbFile::Programmi);
    // Two days with three programmes each, at 11:00, 12:00 and 13:00, against one slot a day: both
    // days overflow, yet one message is expected.
    for (int day : {20260301, 20260302}) {
        for (int n = 1; n <= 3; ++n)
            insertMarked(db, day, QStringLiteral("1%1:00").arg(n), QStringLiteral("P%1").arg(n),
                         "Rai 1", n, "1");
    }
    const MyTvWriter::Result result
        = build("<!--LINES:1-->[_PR_TITLE_DAY_1_1_][_PR_TITLE_DAY_1_3_][_PR_TITLE_DAY_2_2_]",
                QDate(2026, 3, 1));
    QCOMPARE(m_messages->texts(),
             QStringList{"Attenzione : Ci sono piu' programmi preferiti di quanto questa scheda "
                         "puo' contenere, Scegliene una piu' Capiente!"});
    // The rows beyond the template's slots are still written where it has placeholders.
    QVERIFY(readPage(result.pagePath).startsWith("<!--LINES:1-->[P1][P3][P2]"));
}

void TestMyTvPage::rowLimitMessage()
{
    QSqlDatabase db = m_folder->db(DbFile::Programmi);
    // Without the transaction each of the 1002 inserts would be committed by itself.
    QVERIFY(db.transaction());
    for (int n = 1; n <= 1002; ++n)
        insertMarked(db, 20260301, "10:00", QStringLiteral("P%1").arg(n), "Rai 1", n, "1");
    QVERIFY(db.commit());
    // With 2000 slots the overflow message stays out of the list compared below. The programmes
    // share one time, so slot 1002 holds number 1002 only if ties keep the order 1 to 1002.
    const MyTvWriter::Result result = build("<!--LINES:2000-->[_TV_ID_1_1002_]", QDate(2026, 3, 1));
    QCOMPARE(result.rows, 1002);
    const QString limit = QStringLiteral("Limite di informazioni (500) in una pagina raggiunto, "
                                         "diminuire il tempo tra inizio e fine report");
    // The message comes twice for 1002 rows and doesn't stop the page: the last row is still
    // written.
    QCOMPARE(m_messages->texts(), (QStringList{limit, limit}));
    QVERIFY(readPage(result.pagePath).contains("['20260301#Rai 1#1002']"));
}

void TestMyTvPage::emptyChoiceAndMissingTemplate()
{
    // Set beforehand so that the check below can tell that a refused start leaves the stored
    // choice alone.
    Global::Config.HTMLmytv = QStringLiteral("Moderna.htm");
    MyTvWriter writer;
    QVERIFY(!writer.start(QString()));
    QCOMPARE(m_messages->texts(),
             QStringList{QStringLiteral("Non e' stata selezionata nessuna Scheda MyTV!")});
    QCOMPARE(Global::Config.HTMLmytv, QStringLiteral("Moderna.htm"));
    QVERIFY(!QFile::exists(m_folder->filePath(QStringLiteral("tempmytv.htm"))));

    // No template file: an empty page, no slots, so the first marked programme overflows.
    m_messages->clear();
    insertMarked(m_folder->db(DbFile::Programmi), 20260301, "10:00", "P", "Rai 1", 1, "1");
    // Start refuses an empty name but accepts one whose file doesn't exist; the page then consists
    // of a single line end.
    QVERIFY(writer.start(QStringLiteral("Sparita.htm")));
    const MyTvWriter::Result result = writer.write(QDate(2026, 3, 1), kItalian);
    QVERIFY(result.written);
    QCOMPARE(result.lines, 0);
    QCOMPARE(readPage(result.pagePath), QStringLiteral("\r\n"));
    QCOMPARE(m_messages->requests().size(), 1);
}

// Runs without a GUI application. The moc include after it is needed because the Q_OBJECT class is
// defined in this source file.
QTEST_GUILESS_MAIN(TestMyTvPage)
#include "TestMyTvPage.moc"
