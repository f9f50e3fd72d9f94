/*
 * Checks the shared page writer in its day card, search and report forms, from template and
 * database rows to the finished file. Each test fills the listings of a temporary folder, starts a
 * writer with a template name and passes write() a run from dayRun(), which supplies the query and
 * the logo lookup. The outcome is read from the result, the page bytes, the recorded messages and
 * status panel 1. That panel is shared state, so tests that need a known value set it first. A
 * writer can be used again, with start called before each write.
 */
#include "Fakes.h"
#include "TestProgramFolder.h"
#include "ViewFakes.h"
#include "app/Global.h"
#include "cards/DayCard.h"
#include "cards/PageWriter.h"

#include <QFile>
#include <QSqlQuery>
#include <QTest>

namespace {

// Must agree with the day key 20260314 written out in the insert statements below.
const QDate kDay(2026, 3, 14);

// Returns raw bytes, so line ends and encoding are compared as well. A file that can't be opened
// reads as empty.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/** The three programmes of the golden page: no description, every field, odd characters. */
void insertThree(QSqlDatabase db)
{
    // Five rows go in, but three match channel "Rai 1" on the test day; the last two differ in the
    // day or the channel and must be filtered out. The first row has NULL where the third has
    // empty strings or '0'. The second has a line break in its description, and the third has
    // markup characters and placeholder text in its title.
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral(
        "INSERT INTO Programmi ([Data], [ORA], [Titolo], [Palinsesto], [Numerazione], [Type],"
        " [Descrizione], [link], [Immagine], [Marked], [Promemoria], [Registra]) VALUES"
        " (20260314, '06:00', 'TG Mattina', 'Rai 1', 1, 'Notiziario', NULL, NULL, NULL, NULL,"
        "  NULL, NULL),"
        " (20260314, '21:25', 'La ragazza del faro', 'Rai 1', 2, 'Film',"
        "  'Dramma sull''isola.' || char(13, 10) || 'Con Elena Sarti.',"
        "  'https://example.com/faro?a=1&b=2', 'faro.jpg', '1', '1', '1'),"
        " (20260314, '23:30', 'L''ultimo & il primo _PR_TIPO_', 'Rai 1', 3, '', 'Talk <notte>',"
        "  '', '', '0', '', '0'),"
        " (20260315, '06:00', 'Domani', 'Rai 1', 1, 'Film', 'x', '', '', '', '', ''),"
        " (20260314, '06:00', 'Altro canale', 'Rai 2', 1, 'Film', 'x', '', '', '', '', '')")));
}

/** Programmes 1..count of one channel's day, every third without a description. */
void insertMany(QSqlDatabase db, const QString &channel, int count)
{
    // Groups the inserts, up to 700 of them, into one commit.
    QVERIFY(db.transaction());
    QSqlQuery q(db);
    QVERIFY(q.prepare(QStringLiteral(
        "INSERT INTO Programmi ([Data], [ORA], [Titolo], [Palinsesto], [Numerazione],"
        " [Descrizione]) VALUES (20260314, '10:00', ?, ?, ?, ?)")));
    for (int i = 1; i <= count; ++i) {
        q.bindValue(0, QStringLiteral("P%1").arg(i));
        q.bindValue(1, channel);
        q.bindValue(2, i);
        // A null string is stored as NULL, so programmes 3, 6, 9 and so on have no description. Of
        // the first 200, 66 lack one.
        q.bindValue(3, i % 3 == 0 ? QString() : QStringLiteral("d"));
        QVERIFY(q.exec());
    }
    QVERIFY(db.commit());
}

PageWriter::Run dayRun(const QString &channel)
{
    PageWriter::Run run;
    run.currentDate = kDay;
    run.titleWithoutRecords = channel;
    // The channel is captured by value because the run, and this function with it, outlives the
    // parameter. The day is a namespace constant and needs no capture.
    run.openQuery = [channel](const QSqlDatabase &db, QSqlQuery *query, DbError *error) {
        return DayCard::openDayQuery(db, channel, kDay, query, error);
    };
    // Looks the logo up by the channel name stored in the first record, not by the name asked for,
    // which may differ in letter case.
    run.logo = [](const CardRecord &first) {
        return DayCard::logoFile(first.palinsesto);
    };
    return run;
}

} // namespace

class TestPageWriter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void goldenDayCard();
    void dayCardCapIsSilent();
    void searchCap_data();
    void searchCap();
    void progressTexts();
    void emptyTemplateName();
    void missingTemplateAndNoRecords();
    void failuresAreReported();
    void channelNameWithApostrophe();
    void secondRunInsideAYieldIsRefused();

private:
    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<RecordingMessageSink> m_messages;
    RecordingStatusSink m_status;
};

void TestPageWriter::init()
{
    m_folder = std::make_unique<TestProgramFolder>();
    QVERIFY(m_folder->isValid());
    m_messages = std::make_unique<RecordingMessageSink>();
    m_status = RecordingStatusSink();
    Status::setMainSink(&m_status);
    // Puts the fixture template where the day card form looks for it. CARDS_FIXTURES has to be a
    // string literal, since it is joined to the file name at compile time.
    QVERIFY(m_folder->writeFile(QStringLiteral("htmlcards/prova.htm"),
                                readFile(QStringLiteral(CARDS_FIXTURES "/daycard.htm"))));
}

void TestPageWriter::cleanup()
{
    // The sink is unhooked first, then the recorder and the folder are dropped in the reverse of
    // the order they were made.
    Status::setMainSink(nullptr);
    m_messages.reset();
    m_folder.reset();
}

void TestPageWriter::goldenDayCard()
{
    insertThree(m_folder->db(DbFile::Programmi));
    // A value is put in so that the emptying done by start can be seen.
    Status::setPanel(1, QStringLiteral("x"));
    PageWriter writer(WriterParams::dayCard());
    QVERIFY(writer.start(QStringLiteral("prova.htm")));
    QCOMPARE(Global::Config.CARD, QStringLiteral("prova.htm"));
    QCOMPARE(Status::panel(1), QString()); // emptied at the start
    const PageWriter::Result result = writer.write(dayRun(QStringLiteral("Rai 1")));
    QCOMPARE(result.records, 3);
    QVERIFY(result.written);
    QCOMPARE(result.pagePath, m_folder->filePath(QStringLiteral("temp.htm")));
    const QByteArray page = readFile(result.pagePath);
    const QByteArray golden = readFile(QStringLiteral(CARDS_FIXTURES "/daycard-golden.htm"));
    // Saved before the comparison, because QCOMPARE leaves the test on a mismatch and its message
    // is too short to show where two pages differ.
    if (page != golden) {
        QFile out(QDir::temp().filePath(QStringLiteral("daycard-actual.htm")));
        if (out.open(QIODevice::WriteOnly))
            out.write(page);
        qWarning("page written to %s", qPrintable(out.fileName()));
    }
    QCOMPARE(page, golden);
    QVERIFY(m_messages->requests().isEmpty());
    // Still empty after the write: a run with records and no failure leaves no mark.
    QCOMPARE(Status::panel(1), QString());
}

void TestPageWriter::dayCardCapIsSilent()
{
    insertMany(m_folder->db(DbFile::Programmi), QStringLiteral("Rai 1"), 250);
    // The template prints one "[" for each row and one "{" for each description, so counting these
    // characters in the page counts the rows and the descriptions.
    QVERIFY(m_folder->writeFile(QStringLiteral("htmlcards/ids.htm"),
                                "<!--END_HEAD-->\r\n[_TV_ID_]\r\n<!--END_BODY-->\r\n"
                                "<!--BEGIN_DESCRIPTION-->\r\n{<!--NAME_FLAG-->}\r\n"));
    PageWriter writer(WriterParams::dayCard());
    QVERIFY(writer.start(QStringLiteral("ids.htm")));
    const PageWriter::Result result = writer.write(dayRun(QStringLiteral("Rai 1")));
    // 50 of the 250 programmes are cut. The result tells the caller through capReached, and no
    // message is shown.
    QCOMPARE(result.records, 200);
    QVERIFY(result.capReached);
    QVERIFY(m_messages->requests().isEmpty());
    const QString page = QString::fromLatin1(readFile(result.pagePath));
    QCOMPARE(page.count(u'['), 200);
    QVERIFY(page.contains(QStringLiteral("['20260314#Rai 1#1']")));
    QVERIFY(page.contains(QStringLiteral("['20260314#Rai 1#200']")));
    QVERIFY(!page.contains(QStringLiteral("#201'")));
    // 200 / 3 is 66 in whole numbers, so 134 descriptions are expected. Going on to the programmes
    // past the cap would give more.
    QCOMPARE(page.count(u'{'), 200 - 200 / 3); // descriptions of those 200 only
    QVERIFY(!page.contains(QStringLiteral("{201}")));
}

void TestPageWriter::searchCap_data()
{
    QTest::addColumn<int>("found");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("messages");
    // A full page of 500 isn't yet a cut one; the message needs at least one further programme, as
    // in the next row.
    QTest::addRow("exactly 500") << 500 << 500 << 0;
    QTest::addRow("501") << 501 << 500 << 1;
    QTest::addRow("700") << 700 << 500 << 1;
}

void TestPageWriter::searchCap()
{
    QFETCH(int, found);
    QFETCH(int, rows);
    QFETCH(int, messages);
    insertMany(m_folder->db(DbFile::Programmi), QStringLiteral("Rai 1"), found);
    // The search form has its own template folder, its own stored choice and its own output file,
    // so a search doesn't replace the day card page.
    QVERIFY(m_folder->writeFile(QStringLiteral("htmlricerche/r.htm"),
                                "<!--END_HEAD-->\r\n<p>_PR_TITLE_</p>\r\n"));
    RecordingProgress progress;
    PageWriter writer(WriterParams::search(), &progress);
    QVERIFY(writer.start(QStringLiteral("r.htm")));
    QCOMPARE(Global::Config.HTMLRicerche, QStringLiteral("r.htm"));
    const PageWriter::Result result = writer.write(dayRun(QStringLiteral("Rai 1")));
    QCOMPARE(result.records, rows);
    QCOMPARE(QString::fromLatin1(readFile(m_folder->filePath(QStringLiteral("tempricerche.htm"))))
                 .count(QStringLiteral("<p>")),
             rows);
    QCOMPARE(m_messages->requests().size(), messages);
    // The guard is needed because first() must not be called on an empty list, which is what the
    // row with exactly 500 gives.
    if (messages)
        QCOMPARE(m_messages->texts().first(),
                 QStringLiteral("Limite di informazioni (500) in una pagina raggiunto, usa parole "
                                "piu' precise per restringere la ricerca"));
}

void TestPageWriter::progressTexts()
{
    insertThree(m_folder->db(DbFile::Programmi));
    RecordingProgress progress;
    PageWriter writer(WriterParams::report(), &progress);
    // The template doesn't exist, yet start accepts it, and the progress calls come all the same
    // because they follow the records.
    QVERIFY(writer.start(QStringLiteral("missing.htm")));
    QCOMPARE(Global::Config.HTMLReport, QStringLiteral("missing.htm"));
    writer.write(dayRun(QStringLiteral("Rai 1")));
    // Pass 1 counts every programme, pass 2 names the described ones by how many went before.
    QCOMPARE(progress.calls, (QStringList{"progress.begin Creazione Report - Attendere...",
                                          "progress.count Programmi nel report : 1",
                                          "progress.count Programmi nel report : 2",
                                          "progress.count Programmi nel report : 3",
                                          "progress.count Creazione Link : 1/3",
                                          "progress.count Creazione Link : 2/3", "progress.end"}));
}

void TestPageWriter::emptyTemplateName()
{
    Global::Config.CARD = QStringLiteral("Moderna.htm");
    Status::setPanel(1, QStringLiteral("x"));
    PageWriter writer(WriterParams::dayCard());
    // A refused start has to leave everything as it was: the stored template name, the "x" in the
    // panel and the absence of a page file.
    QVERIFY(!writer.start(QString()));
    QCOMPARE(m_messages->texts(),
             QStringList{QStringLiteral("Non e' stata selezionata nessuna Scheda HTML!")});
    QCOMPARE(m_messages->requests().first().buttons, MsgButtons::Ok);
    QCOMPARE(Global::Config.CARD, QStringLiteral("Moderna.htm"));
    QCOMPARE(Status::panel(1), QStringLiteral("x"));
    QVERIFY(!QFile::exists(m_folder->filePath(QStringLiteral("temp.htm"))));
}

void TestPageWriter::missingTemplateAndNoRecords()
{
    insertThree(m_folder->db(DbFile::Programmi));
    PageWriter writer(WriterParams::dayCard());
    QVERIFY(writer.start(QStringLiteral("nessuno.htm")));
    PageWriter::Result result = writer.write(dayRun(QStringLiteral("Rai 1")));
    // The page is built from five parts: head, rows, middle, descriptions and foot. Each is
    // followed by a line end even when it is empty, so three records with no template give five
    // line ends.
    QCOMPARE(readFile(result.pagePath), QByteArray("\r\n\r\n\r\n\r\n\r\n"));
    QCOMPARE(result.records, 3);
    QVERIFY(m_messages->requests().isEmpty());
    QCOMPARE(Status::panel(1), QString());

    // No programme: head, middle and foot only; the head names the channel asked for.
    QVERIFY(m_folder->writeFile(QStringLiteral("htmlcards/h.htm"),
                                "<h1>_TV_TITLE_ _TV_TODAY_</h1>\r\n<!--END_HEAD-->\r\nrow\r\n"
                                "<!--END_BODY-->\r\nmid\r\n<!--BEGIN_DESCRIPTION-->\r\ndesc\r\n"
                                "<!--END_DESCRIPTION-->\r\nfoot\r\n"));
    QVERIFY(writer.start(QStringLiteral("h.htm")));
    result = writer.write(dayRun(QStringLiteral("Rai 5")));
    QCOMPARE(result.records, 0);
    // The same five parts: the head, middle and foot keep their own line end and get one more,
    // while the empty rows and descriptions add one each.
    QCOMPARE(readFile(result.pagePath),
             QByteArray("<h1>Rai 5 14/03/2026</h1>\r\n\r\n\r\nmid\r\n\r\n\r\nfoot\r\n\r\n"));
    // "*" marks a query that worked and found nothing, as opposed to "N" for a failure.
    QCOMPARE(Status::panel(1), QStringLiteral("*"));
}

void TestPageWriter::failuresAreReported()
{
    // A query that fails lists nothing and marks "N" (day card only).
    insertThree(m_folder->db(DbFile::Programmi));
    PageWriter::Run failing = dayRun(QStringLiteral("Rai 1"));
    // Replaces just the query and keeps the rest of the run, so the failure can come from nowhere
    // else.
    failing.openQuery = [](const QSqlDatabase &db, QSqlQuery *query, DbError *error) {
        return Database::exec(db, QStringLiteral("SELECT nonsense FROM nowhere"), {}, query, error);
    };
    PageWriter dayCard(WriterParams::dayCard());
    QVERIFY(dayCard.start(QStringLiteral("prova.htm")));
    PageWriter::Result result = dayCard.write(failing);
    QVERIFY(result.queryFailed);
    QCOMPARE(result.records, 0);
    QCOMPARE(Status::panel(1), QStringLiteral("N"));
    QVERIFY(!readFile(result.pagePath).contains("TG Mattina"));

    PageWriter search(WriterParams::search());
    // Cleared because the day card has just left "N" there; the check below would otherwise see
    // the old mark.
    Status::setPanel(1, QString());
    QVERIFY(search.start(QStringLiteral("prova.htm")));
    search.write(failing);
    QCOMPARE(Status::panel(1), QString());

    // A channel without a code: the lookup's message, no logo, "N".
    QSqlQuery(m_folder->db(DbFile::Palinsesti))
        .exec(QStringLiteral("DELETE FROM Televisioni WHERE NomeTV = 'Rai 1'"));
    QVERIFY(dayCard.start(QStringLiteral("prova.htm")));
    result = dayCard.write(dayRun(QStringLiteral("Rai 1")));
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("ERRORE LETTURA CODICE TV")});
    QCOMPARE(Status::panel(1), QStringLiteral("N"));
    // The page is still written. The logo path simply lacks its file name, and the channel title
    // follows as usual.
    QVERIFY(readFile(result.pagePath).contains("<img src=\"loghitv\\\">Rai 1"));

    // A page file that cannot be written: "N", and the page comes back as text.
    QVERIFY(QFile::remove(m_folder->filePath(QStringLiteral("temp.htm"))));
    QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("temp.htm")));
    Status::setPanel(1, QString());
    QVERIFY(dayCard.start(QStringLiteral("prova.htm")));
    result = dayCard.write(dayRun(QStringLiteral("Rai 1")));
    QVERIFY(!result.written);
    QVERIFY(result.html.contains(QStringLiteral("La ragazza del faro")));
    QCOMPARE(Status::panel(1), QStringLiteral("N"));

    // The listings database missing.
    Database::closeAll();
    QVERIFY(QFile::remove(m_folder->filePath(QStringLiteral("database/Orvanel.cfg"))));
    // Frees the page name again, so that this run fails in the query alone and can still write its
    // file.
    QVERIFY(QDir(m_folder->path()).rmdir(QStringLiteral("temp.htm")));
    Status::setPanel(1, QString());
    QVERIFY(dayCard.start(QStringLiteral("prova.htm")));
    result = dayCard.write(dayRun(QStringLiteral("Rai 1")));
    QVERIFY(result.queryFailed);
    QVERIFY(result.written);
    QCOMPARE(Status::panel(1), QStringLiteral("N"));
}

void TestPageWriter::channelNameWithApostrophe()
{
    // The name is a value of the query, never part of its text.
    insertMany(m_folder->db(DbFile::Programmi), QStringLiteral("Canale d'Italia"), 2);
    // Logo codes are kept in a different database from the programmes, so the channel is added
    // there too; its code 77 becomes the logo file name 77.gif.
    QSqlQuery(m_folder->db(DbFile::Palinsesti))
        .exec(QStringLiteral("INSERT INTO Televisioni ([IDTV], [NomeTV]) VALUES (77, 'Canale "
                             "d''Italia')"));
    PageWriter writer(WriterParams::dayCard());
    QVERIFY(writer.start(QStringLiteral("prova.htm")));
    // Asked for in other letter case on purpose: both rows are found, and the page shows the
    // spelling stored in the listings.
    const PageWriter::Result result = writer.write(dayRun(QStringLiteral("canale D'ITALIA")));
    QCOMPARE(result.records, 2);
    const QByteArray page = readFile(result.pagePath);
    QVERIFY(page.contains("loghitv\\77.gif\">Canale d&#39;Italia"));
    // The id stands in single quotes, so a bare apostrophe in the channel name would end the
    // attribute early.
    QVERIFY(page.contains("id='20260314#Canale d&#39;Italia#2'"));
    QCOMPARE(Status::panel(1), QString());
}

void TestPageWriter::secondRunInsideAYieldIsRefused()
{
    insertThree(m_folder->db(DbFile::Programmi));
    RecordingProgress progress;
    PageWriter outer(WriterParams::search(), &progress);
    // Declared outside the hook, which fills it by reference, so that it can be checked once the
    // outer run is over.
    PageWriter::Result inner;
    // Runs while the outer write is reporting progress, as a user action handled in the middle of
    // a run would. The second writer is a separate object, so the refusal has to rest on something
    // the writers share. Its start succeeds; it is write that returns a skipped result.
    progress.duringReport = [&] {
        PageWriter again(WriterParams::search());
        QVERIFY(again.start(QStringLiteral("prova.htm")));
        inner = again.write(dayRun(QStringLiteral("Rai 1")));
    };
    QVERIFY(outer.start(QStringLiteral("prova.htm")));
    const PageWriter::Result result = outer.write(dayRun(QStringLiteral("Rai 1")));
    QVERIFY(inner.skipped);
    // The outer run has to finish as if nothing had happened, with its page written and its three
    // records counted.
    QVERIFY(result.written);
    QCOMPARE(result.records, 3);
}

QTEST_GUILESS_MAIN(TestPageWriter)
#include "TestPageWriter.moc"
