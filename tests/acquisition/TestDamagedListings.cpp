// Listings with one damaged page in the middle, which the quick look at start does not read: no
// download writes into them, the unattended one (the built program run as "Orvanel Download", as
// the tray program's daily download runs it) and the one asked for in the window alike.
#include "BuiltProgram.h"
#include "DownloadEnvironment.h"
#include "ListingsFixture.h"
#include "acquisition/DownloadService.h"
#include "app/DatabaseCheck.h"
#include "app/DatabaseRefusals.h"

#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>

#include <optional>

using namespace ListingsFixture;

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

/**
 * Fills the listings with old days of a channel that is not downloaded (the table's pages first,
 * its index after them), then overwrites a page in the middle of the table with noise. A walk
 * over today's days never reads that page. Returns the file's bytes.
 */
QByteArray damageMiddlePage(const TestProgramFolder &folder)
{
    QSqlDatabase db = folder.db(DbFile::Programmi);
    DbError error;
    [&] {
        QVERIFY(Database::exec(db, "DROP INDEX ProgrammiGiorno", {}, &error));
        QVERIFY(inTransaction(db, &error, [&] {
            for (int n = 0; n < 3000; ++n) {
                if (!Database::exec(db,
                                    "INSERT INTO Programmi (Titolo, ORA, Data, Numerazione, "
                                    "Palinsesto, Descrizione) VALUES (?, '06:00', ?, ?, "
                                    "'Altro', ?)",
                                    {QStringLiteral("Vecchio %1").arg(n), 20200101 + n / 30,
                                     n % 30 + 1, QString(200, u'd')},
                                    &error))
                    return false;
            }
            return true;
        }));
        QVERIFY(Database::exec(db,
                               "CREATE INDEX ProgrammiGiorno ON Programmi ([Data], [Palinsesto], "
                               "[Numerazione])",
                               {}, &error));
        QVERIFY(QSqlQuery(db).exec("PRAGMA wal_checkpoint(TRUNCATE)"));
    }();
    Database::closeAll();
    const QString path = folder.filePath("database/Orvanel.cfg");
    QByteArray bytes = readAll(path);
    const qsizetype page = bytes.size() / 4096 / 3;
    for (int i = 0; i < 4096; ++i)
        bytes[page * 4096 + i] = char((i * 7919 + 13) % 251);
    if (!folder.writeFile("database/Orvanel.cfg", bytes))
        return {};
    return bytes;
}

} // namespace

class TestDamagedListings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void unattendedDownload();
    void downloadFromTheWindow_data();
    void downloadFromTheWindow();
};

void TestDamagedListings::initTestCase()
{
    TestHttpServer::clearProxyEnvironment();
}

void TestDamagedListings::unattendedDownload()
{
    TestProgramFolder folder;
    QVERIFY(folder.isValid());
    QVERIFY(BuiltProgram::placeProgram(folder));
    setChannels({{1, "Uno", true, 1}});
    TestHttpServer server;
    serveChannel(server, 1, QDate::currentDate(), 20, 4);
    server.setRoute("/orvanel/codes/release.txt", "81\r\n");
    const QByteArray bytes = damageMiddlePage(folder);
    QVERIFY(!bytes.isEmpty());

    QProcess orvanel;
    QProcessEnvironment env = BuiltProgram::environment(folder, server.baseUrl());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    orvanel.setProcessEnvironment(env);
    orvanel.setProcessChannelMode(QProcess::MergedChannels);
    orvanel.start(folder.filePath("Orvanel"), {"Download"});
    QVERIFY2(orvanel.waitForStarted(), qPrintable(orvanel.errorString()));
    const bool ended = orvanel.waitForFinished(240000);
    const QByteArray output = orvanel.readAll();
    QVERIFY2(ended, output.constData());

    // One message names the file; the download ends not complete and writes nothing.
    const QString path = folder.filePath("database/Orvanel.cfg");
    QCOMPARE(output.count("Il file e' danneggiato: " + path.toUtf8()), 1);
    QVERIFY2(output.contains("scaricamento finito: Importazione Non Completata."),
             output.constData());
    QCOMPARE(readAll(path), bytes);
    QCOMPARE(server.requestCount(dayPath(1, QDate::currentDate())), 0);
}

void TestDamagedListings::downloadFromTheWindow_data()
{
    QTest::addColumn<bool>("checkRunning");
    // The download button pressed before the window's check of the listings began (the window
    // is not yet on the screen), and while it runs.
    QTest::addRow("check not begun") << false;
    QTest::addRow("check running") << true;
}

void TestDamagedListings::downloadFromTheWindow()
{
    QFETCH(bool, checkRunning);
    DownloadEnvironment env(QDate::currentDate());
    setChannels({{1, "Uno", true, 1}});
    serveChannel(env.server, 1, QDate::currentDate(), 20, 4);
    const QByteArray bytes = damageMiddlePage(env.folder);
    QVERIFY(!bytes.isEmpty());
    const QString path = env.folder.filePath("database/Orvanel.cfg");
    // Refusals are said as the program says them.
    QObject context;
    DatabaseCheck::atStart(&context);
    env.messages.clear();
    if (checkRunning)
        DatabaseCheck::startQuickCheck(&context);

    DownloadService *service = DownloadService::instance();
    std::optional<DownloadCycle::End> end;
    QObject listener;
    connect(service, &DownloadService::walkEnded, &listener,
            [&end](DownloadCycle::End e, bool) { end = e; });
    QVERIFY(service->start({DownloadService::Job::Schedules}));
    QTRY_VERIFY_WITH_TIMEOUT(!service->isRunning(), 120000);

    QCOMPARE(end, std::optional{DownloadCycle::End::Failed});
    QCOMPARE(DownloadCycle::endText(*end), QStringLiteral("Importazione Non Completata."));
    QVERIFY(!env.messages.texts().isEmpty());
    for (const QString &text : env.messages.texts())
        QVERIFY2(text.contains("Il file e' danneggiato: " + path), qPrintable(text));
    QVERIFY(DatabaseRefusals::refusal(path));
    QCOMPARE(readAll(path), bytes);
    QCOMPARE(env.server.requestCount(dayPath(1, QDate::currentDate())), 0);
    DatabaseRefusals::setHandler({});
}

QTEST_MAIN(TestDamagedListings)
#include "TestDamagedListings.moc"
