// The built program started as "Orvanel Download" against a local server: it downloads every
// active channel, runs the post-import processing and ends, and never creates the main window.
#include "ListingsFixture.h"
#include "TestHttpServer.h"
#include "TestProgramFolder.h"
#include "app/Server.h"
#include "platform/UserSettings.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>

#include <unistd.h>

using namespace ListingsFixture;

namespace {

/** Puts a file of the build into the program folder: a hard link when it can, else a copy. */
bool place(const QString &from, const QString &to)
{
    QFile::remove(to);
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    return QFile::copy(from, to);
}

int count(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql) || !query.next())
        return -1;
    return query.value(0).toInt();
}

} // namespace

class TestUnattendedDownload : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void downloadsEveryActiveChannelAndEnds();
};

void TestUnattendedDownload::initTestCase()
{
    TestHttpServer::clearProxyEnvironment();
}

void TestUnattendedDownload::downloadsEveryActiveChannelAndEnds()
{
    TestProgramFolder folder;
    QVERIFY(folder.isValid());
    const QString stage = QStringLiteral(ORVANEL_STAGE_DIR);
    QVERIFY(place(stage + "/Orvanel", folder.filePath("Orvanel")));
    QVERIFY(
        QFile::setPermissions(folder.filePath("Orvanel"), QFile::permissions(stage + "/Orvanel")));
    QVERIFY(place(QFileInfo(stage + "/libFetchbay.so.1").canonicalFilePath(),
                  folder.filePath("libFetchbay.so.1")));
    QVERIFY(place(QStringLiteral(ORVANEL_DATA_DIR "/languages/Italiano.ini"),
                  folder.filePath("languages/Italiano.ini")));
    // Not a first run: the tray program is not started.
    UserSettings::set("Orvanel", "Options", "FirstTime", "False");

    // Three active channels (one with a reload), one that is not.
    setChannels({{2, "Due", true, 1},
                 {1, "Uno", true, 2, true, 2},
                 {3, "Tre", false, 3},
                 {4, "Quattro", true, 4}});
    TestHttpServer server;
    QVERIFY(server.isListening());
    // Around midnight the program's today may be the test's tomorrow.
    const QDate first = QDate::currentDate();
    for (int code : {1, 2, 3, 4})
        serveChannel(server, code, first, 21, 10);
    server.setRoute("/orvanel/codes/release.txt", "81\r\n");

    // What the main window's load would delete (listings cleaned at start), and a favourite.
    {
        QSqlQuery seed(folder.db(DbFile::Programmi));
        QVERIFY(seed.exec("INSERT INTO Programmi (Titolo, ORA, Data, Numerazione, Palinsesto) "
                          "VALUES ('Vecchio', '06:00', 20200101, 1, 'Uno')"));
        QSqlQuery favourite(folder.db(DbFile::Preferiti));
        QVERIFY(favourite.exec(QStringLiteral("INSERT INTO Preferiti (Titolo) VALUES ('%1')")
                                   .arg(title(4, first, 2))));
    }
    Database::closeAll();

    QProcess orvanel;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(Server::EnvironmentVariable, server.baseUrl());
    env.insert("XDG_CONFIG_HOME", folder.filePath("settings"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ORVANEL_NONINTERACTIVE", "1");
    orvanel.setProcessEnvironment(env);
    orvanel.setProcessChannelMode(QProcess::MergedChannels);
    orvanel.start(folder.filePath("Orvanel"), {"Download"});
    QVERIFY2(orvanel.waitForStarted(), qPrintable(orvanel.errorString()));
    const bool finished = orvanel.waitForFinished(180000);
    const QByteArray output = orvanel.readAll();
    if (!finished)
        orvanel.kill();
    QVERIFY2(finished, output.constData());
    QCOMPARE(orvanel.exitStatus(), QProcess::NormalExit);
    QVERIFY2(orvanel.exitCode() == 0, output.constData());
    QVERIFY2(!output.contains("Orvanel message"), output.constData()); // no message box
    QVERIFY2(!output.contains("errore"), output.constData());          // no failure logged
    QVERIFY2(!output.contains("QSql"), output.constData());            // a quiet end

    // Every active channel, in display order; the inactive one never asked for.
    QStringList checks;
    for (const QByteArray &path : server.paths()) {
        if (path.startsWith("/orvanel/checks/"))
            checks << QString::fromLatin1(path);
        QVERIFY2(!path.contains("/3.txt") && !path.contains("/3/"), path.constData());
    }
    QCOMPARE(checks, (QStringList{"/orvanel/checks/2.txt", "/orvanel/checks/1.txt",
                                  "/orvanel/checks/4.txt"}));
    QCOMPARE(server.requestCount("/orvanel/codes/release.txt"), 1);

    const QSqlDatabase programmes = folder.db(DbFile::Programmi);
    QCOMPARE(count(programmes, "SELECT COUNT(*) FROM Programmi WHERE Data >= 20210101"),
             3 * 20 * 10);
    QCOMPARE(count(programmes, "SELECT COUNT(*) FROM Programmi WHERE Palinsesto = 'Tre'"), 0);
    // The post-import processing ran: the last programme of a day runs until the next day's
    // first (10:30 to 06:00), and the favourite is marked.
    QCOMPARE(count(programmes, "SELECT COUNT(*) FROM Programmi WHERE Durata = 1170"), 3 * 15);
    QCOMPARE(count(programmes, "SELECT COUNT(*) FROM Programmi WHERE Marked = '1'"), 1);
    // The main window was never created: its load would have cleaned the old listings.
    QCOMPARE(count(programmes, "SELECT COUNT(*) FROM Programmi WHERE Data = 20200101"), 1);
    QCOMPARE(UserSettings::get("Orvanel", "Options", "EXEFile"), folder.path() + "/Orvanel");
}

QTEST_GUILESS_MAIN(TestUnattendedDownload)
#include "TestUnattendedDownload.moc"
