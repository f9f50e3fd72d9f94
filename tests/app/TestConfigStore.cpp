/*
 * Exercises how ConfigStore loads and saves one ConfigRecord whose fields are split over two
 * database files, DbFile::Config and DbFile::Config2, each holding a table named Config. A test
 * sets up a program folder, alters its tables through the exec helper where it needs to, then
 * calls load or save and checks the record, the messages and the rows left behind. Where a test
 * both prepares SQL and records messages, the sink is created after the SQL, so it holds just what
 * the tested call reports. Load tells of failures through messages, while save returns false and
 * fills an error text for its caller.
 */
#include "Fakes.h"
#include "TestProgramFolder.h"
#include "app/ConfigStore.h"
#include "app/Global.h"

#include <QFile>
#include <QSqlQuery>
#include <QTest>

namespace {

// Several values differ from the shipped row on purpose, such as Width 15000 against 12000 and
// GiorniGriglia 7 against 3, so a field that save skipped would not compare equal after loading.
ConfigRecord sampleRecord()
{
    ConfigRecord r;
    r.CARD = "Compatta.htm";
    r.Width = 15000;
    r.Heigth = 10500;
    r.Top = -120;
    r.Left = 2400;
    r.FullScreen = true;
    r.TakeOnlyListed = true;
    r.ScriptError = false;
    r.ShutDown = true;
    r.ShutType = 2;
    r.CheckUpdate = false;
    r.TakeAll = true;
    r.TakeNone = false;
    r.HTMLRicerche = "Ricerca.htm";
    r.Locandine = false;
    r.HighLights = true;
    r.NavBar = false;
    r.GiorniGriglia = 7;
    r.Reelkeeperdb = "/home/utente/film/catalogo.db";
    r.HTMLReport = "Report.htm";
    r.Colore = false;
    r.Pulisci = true;
    r.UsaProxy = true;
    r.ProxyName = "proxy.example:3128";
    r.ProxyPort = "3128";
    r.ProxyUser = "mario";
    // An apostrophe would end an SQL string literal if pasted in unescaped, so this value also
    // proves that save passes texts on intact.
    r.ProxyPass = "p4ss'word";
    // Stored in the second file and different from the shipped Italiano.ini, so later tests can
    // tell from this one column whether that file was written.
    r.language = "English.ini";
    r.HTMLmytv = "MyTV.htm";
    r.griglia = false;
    r.PopUp = true;
    return r;
}

// QFAIL records the failure with the statement's text but returns from this helper alone; the
// calling test goes on with its next line.
void exec(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        QFAIL(qPrintable(sql));
}

} // namespace

class TestConfigStore : public QObject
{
    Q_OBJECT

private slots:
    void shippedRowsLoad();
    void roundTrip();
    void vbTrueBooleansRead();
    void nullTextFieldOneMessage();
    void absurdValuesNamedOnceWithTheirFile();
    void missingFirstFileOneMessage();
    void emptyFirstTable();
    void saveWithEmptyFirstTable();
    void saveFailureStopsBeforeSecondFile();
    void saveTouchesOnlyTheFirstRowAndItsFields();
};

// Goes through the global entry point instead of ConfigStore::load, and checks fields of both
// files: Width comes from the first, language from the second.
void TestConfigStore::shippedRowsLoad()
{
    TestProgramFolder folder;
    RecordingMessageSink messages;
    Global::CARICA_CONFIGURAZIONE();
    QCOMPARE(messages.texts(), QStringList());
    const ConfigRecord &c = Global::Config;
    QCOMPARE(c.Width, 12000);
    QCOMPARE(c.Heigth, 9000);
    QCOMPARE(c.Top, 600);
    QCOMPARE(c.Left, 600);
    QCOMPARE(c.GiorniGriglia, qint16(3));
    QVERIFY(c.Pulisci && c.PopUp && c.CheckUpdate);
    QCOMPARE(c.language, QStringLiteral("Italiano.ini"));
    QCOMPARE(c.Reelkeeperdb, QStringLiteral("1"));
    QVERIFY(!c.CARD.isEmpty() && !c.HTMLRicerche.isEmpty() && !c.HTMLReport.isEmpty()
            && !c.HTMLmytv.isEmpty());
}

void TestConfigStore::roundTrip()
{
    TestProgramFolder folder;
    RecordingMessageSink messages;
    const ConfigRecord written = sampleRecord();
    QVERIFY(ConfigStore::save(written));
    ConfigRecord read;
    ConfigStore::load(read);
    QCOMPARE(messages.texts(), QStringList());
    QVERIFY(read == written);

    // Empty texts are stored as empty texts, so they load again without a message.
    ConfigRecord blank = written;
    // A null QString must not become an SQL NULL, because loading a NULL text raises error 94, as
    // nullTextFieldOneMessage shows.
    blank.ProxyUser = QString();
    blank.Reelkeeperdb = QString();
    QVERIFY(ConfigStore::save(blank));
    // The record still holds "mario" from the first load, so an empty ProxyUser afterwards proves
    // that load overwrote it.
    ConfigStore::load(read);
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(read.ProxyUser, QString());
}

// Any form of true has to be accepted: -1 as a number and 'True' as text. The text '0' has to read
// as false although it is not an empty string.
void TestConfigStore::vbTrueBooleansRead()
{
    TestProgramFolder folder;
    exec(folder.db(DbFile::Config), "UPDATE Config SET FullScreen = -1, NavBar = -1, TakeAll = 0");
    exec(folder.db(DbFile::Config2), "UPDATE Config SET griglia = 'True', PopUp = '0'");
    RecordingMessageSink messages;
    ConfigRecord r;
    ConfigStore::load(r);
    QCOMPARE(messages.texts(), QStringList());
    QVERIFY(r.FullScreen);
    QVERIFY(r.NavBar);
    QVERIFY(!r.TakeAll);
    QVERIFY(r.griglia);
    QVERIFY(!r.PopUp);
}

void TestConfigStore::nullTextFieldOneMessage()
{
    TestProgramFolder folder;
    // ProxyPass changes in the same row, so finding it loaded later shows that a NULL in one field
    // does not stop the others.
    exec(folder.db(DbFile::Config2), "UPDATE Config SET ProxyUser = NULL, ProxyPass = 'segreta'");
    RecordingMessageSink messages;
    ConfigRecord r;
    ConfigStore::load(r);
    QCOMPARE(messages.requests().size(), 1);
    const QString text = messages.texts().first();
    QVERIFY(text.startsWith("Errore nel caricamento configurazione, hai installato correttamente tutti i file?\n94"));
    QVERIFY(text.contains("94Utilizzo non valido di Null"));
    QVERIFY(!text.contains("Windows"));
    QVERIFY(text.contains("devi installare i file di runtime necessari!"));
    QCOMPARE(r.ProxyUser, QString());
    QCOMPARE(r.ProxyPass, QStringLiteral("segreta"));
    QCOMPARE(r.language, QStringLiteral("Italiano.ini"));
}

void TestConfigStore::absurdValuesNamedOnceWithTheirFile()
{
    TestProgramFolder folder;
    // The two bad values fail differently: 99999999 is beyond the 32767 a qint16 can hold, giving
    // 6, and 'largo' is no number, giving 13. Top is valid and must still load.
    exec(folder.db(DbFile::Config),
         "UPDATE Config SET GiorniGriglia = 99999999, Width = 'largo', Top = 250");
    RecordingMessageSink messages;
    ConfigRecord r;
    ConfigStore::load(r);
    // One message for the file: its settings named, with their causes, each left at its default.
    QCOMPARE(messages.requests().size(), 1);
    const QString text = messages.texts().first();
    // The heading carries 13, the error of Width, which is also the first setting listed although
    // the UPDATE names GiorniGriglia before it.
    QVERIFY2(text.startsWith("Errore nel caricamento configurazione, hai installato correttamente "
                             "tutti i file?\n13Tipo non corrispondente"),
             qPrintable(text));
    QVERIFY2(text.contains("Impostazioni non valide in " + folder.filePath("database/config.cfg")
                           + ", lasciate al valore predefinito: Width (13 Tipo non "
                             "corrispondente), GiorniGriglia (6 Overflow)"),
             qPrintable(text));
    QCOMPARE(r.GiorniGriglia, ConfigRecord().GiorniGriglia);
    QCOMPARE(r.Width, ConfigRecord().Width);
    QCOMPARE(r.Top, 250);
}

void TestConfigStore::missingFirstFileOneMessage()
{
    TestProgramFolder folder;
    QVERIFY(QFile::remove(folder.filePath("database/config.cfg")));
    RecordingMessageSink messages;
    ConfigRecord r;
    ConfigStore::load(r);
    QCOMPARE(messages.requests().size(), 1);
    QVERIFY(messages.texts().first().contains("3024"));
    QVERIFY(messages.texts().first().contains("Il file non esiste: "
                                              + folder.filePath("database/config.cfg")));
    // SQLite by default creates a missing database when opening it, so load has to prevent that.
    QVERIFY(!QFile::exists(folder.filePath("database/config.cfg")));
    QCOMPARE(r.Width, 0);
    QCOMPARE(r.language, QStringLiteral("Italiano.ini")); // the second file still loads
}

void TestConfigStore::emptyFirstTable()
{
    TestProgramFolder folder;
    exec(folder.db(DbFile::Config), "DELETE FROM Config");
    RecordingMessageSink messages;
    ConfigRecord r;
    r.Width = 77; // a field keeps what it had
    ConfigStore::load(r);
    // Comparing the whole list shows that the message ends at the question mark: an empty table is
    // no database error, so no number follows.
    QCOMPARE(messages.texts(),
             QStringList{"Errore nel caricamento configurazione, hai installto correttamente tutti i file?"});
    QCOMPARE(r.Width, 77);
    QCOMPARE(r.CARD, QString());
    QVERIFY(r.PopUp);
}

void TestConfigStore::saveWithEmptyFirstTable()
{
    TestProgramFolder folder;
    exec(folder.db(DbFile::Config), "DELETE FROM Config");
    // Sets the text that save is expected to return, so the comparison below does not depend on a
    // language file.
    Global::LANG[169] = "Configurazione non salvata: tabella vuota";
    RecordingMessageSink messages;
    ConfigRecord r = sampleRecord();
    QString error;
    QVERIFY(!ConfigStore::save(r, &error));
    QCOMPARE(error, QStringLiteral("Configurazione non salvata: tabella vuota"));
    QVERIFY(messages.requests().isEmpty()); // the caller words and shows the failure
    // Unlike a database error, an empty first table does not keep save from writing the second
    // file.
    QSqlQuery q(folder.db(DbFile::Config2));
    QVERIFY(q.exec("SELECT language FROM Config"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("English.ini"));
    QSqlQuery rows(folder.db(DbFile::Config));
    QVERIFY(rows.exec("SELECT count(*) FROM Config"));
    QVERIFY(rows.next());
    QCOMPARE(rows.value(0).toInt(), 0); // no row is ever created
}

void TestConfigStore::saveFailureStopsBeforeSecondFile()
{
    TestProgramFolder folder;
    // Without this column the write to the first file fails with a real database error, here
    // number 3000, rather than finding no row.
    exec(folder.db(DbFile::Config), "ALTER TABLE Config DROP COLUMN Reelkeeperdb");
    QString error;
    QVERIFY(!ConfigStore::save(sampleRecord(), &error));
    QVERIFY2(error.startsWith(
                 "Errore nel caricamento configurazione, hai installto correttamente tutti i "
                 "file?\n3000"),
             qPrintable(error));
    QSqlQuery q(folder.db(DbFile::Config2));
    QVERIFY(q.exec("SELECT language FROM Config"));
    QVERIFY(q.next());
    // The shipped value is still there, so save gave up before reaching the second file.
    QCOMPARE(q.value(0).toString(), QStringLiteral("Italiano.ini"));
}

void TestConfigStore::saveTouchesOnlyTheFirstRowAndItsFields()
{
    TestProgramFolder folder;
    QSqlDatabase db = folder.db(DbFile::Config2);
    exec(db, "ALTER TABLE Config ADD COLUMN Extra TEXT");
    exec(db, "UPDATE Config SET Extra = 'keep'");
    // Inserted last, so the shipped row keeps the lower rowid and is the one save must update.
    exec(db, "INSERT INTO Config (language, Extra) VALUES ('second.ini', 'second')");
    // Filled beforehand to show that a successful save clears the caller's error text.
    QString error = "untouched";
    QVERIFY(ConfigStore::save(sampleRecord(), &error));
    QCOMPARE(error, QString());
    QSqlQuery q(db);
    QVERIFY(q.exec("SELECT language, Extra FROM Config ORDER BY rowid"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("English.ini"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("keep"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("second.ini"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("second"));
}

QTEST_GUILESS_MAIN(TestConfigStore)
#include "TestConfigStore.moc"
