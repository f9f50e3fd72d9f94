// The script days of a download, end to end: the sample server's page-script channel, the
// download walk, the page-script engine and the rows it stores.
#include "DownloadEnvironment.h"
#include "SampleServer.h"
#include "acquisition/AcquisitionState.h"
#include "acquisition/DownloadCycle.h"
#include "acquisition/FrmDownload.h"
#include "acquisition/ScriptDays.h"
#include "app/Global.h"
#include "app/Server.h"
#include "platform/ui/WindowRegistry.h"

#include <QDir>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>

namespace {

// The environment and the sample server both start from this date, so their weeks agree. The seven
// days end on 18 December 2026, the limit used in the last query of the test.
const QDate kToday(2026, 12, 12);

// Runs a sample server on the local machine for as long as the object lives and points the program
// at it through the environment variable.
struct ScriptChannelServer
{
    ScriptChannelServer()
        : server(ScheduleGenerator::shippedChannels())
    {
        server.setFirstDay(kToday);
        server.useBroadcasterPages({7});
        // No port is given, so the system picks a free one; the address below can be built only
        // after this call.
        server.listen(QHostAddress::LocalHost);
        qputenv(Server::EnvironmentVariable,
                QByteArray("http://127.0.0.1:") + QByteArray::number(server.serverPort()));
    }
    SampleServer server;
};

// The comparison yields 1 for the given channel and 0 for the others, so one statement switches it
// on and the rest off.
void onlyChannelActive(const TestProgramFolder &folder, int code)
{
    QSqlQuery q(folder.db(DbFile::Palinsesti));
    QVERIFY(q.exec(QStringLiteral("UPDATE Televisioni SET Attivo = (IDTV = %1)").arg(code)));
}

} // namespace

class TestScriptDays : public QObject
{
    Q_OBJECT

private slots:
    void scriptChannelStoresItsWeek_data();
    void scriptChannelStoresItsWeek();
};

void TestScriptDays::scriptChannelStoresItsWeek_data()
{
    QTest::addColumn<bool>("withWindow");
    QTest::addRow("unattended, no window") << false;
    QTest::addRow("in the download window") << true;
}

void TestScriptDays::scriptChannelStoresItsWeek()
{
    QFETCH(bool, withWindow);
    DownloadEnvironment env(kToday);
    ScriptChannelServer sample; // takes over ORVANEL_SERVER from the environment's test server
    onlyChannelActive(env.folder, 7);
    Global::Config.CheckUpdate = false;
    Global::Config.Locandine = true;
    Global::Config.TakeAll = true;
    // The window is opened before the walk starts, so that the programmes are assembled in it; the
    // unattended row runs without one.
    FrmDownload *window = withWindow ? WindowRegistry::get<FrmDownload>() : nullptr;

    DownloadCycle::Hooks hooks;
    // An empty hook keeps the step after the import out of this test.
    hooks.postImport = [] {};
    DownloadCycle(nullptr, hooks).CICLO_TELEVISIONI();

    // The expected programmes are computed again by the server's own generator for the same
    // channel and day, so no copy of the schedule is kept here.
    const SampleChannel la7{7, QStringLiteral("La7"), 2};
    QSqlQuery q(env.folder.db(DbFile::Programmi));
    for (int d = 0; d < 7; ++d) {
        const QDate day = kToday.addDays(d);
        const QList<SampleProgramme> expected = ScheduleGenerator::day(la7, day);
        QVERIFY(q.exec(QStringLiteral("SELECT Numerazione, ORA, Titolo, Type, Immagine, Descrizione "
                                      "FROM Programmi WHERE Data = %1 AND Palinsesto = 'La7' "
                                      "ORDER BY Numerazione")
                           .arg(day.toString(QStringLiteral("yyyyMMdd")))));
        // Counts the rows and also indexes the expected list, while the stored numbering starts at
        // 1; hence n + 1 below.
        int n = 0;
        while (q.next()) {
            // Must come before expected[n] is read, because a surplus row would index past the end
            // of the list.
            QVERIFY2(n < expected.size(), "more rows than programmes");
            QCOMPARE(q.value(0).toInt(), n + 1);
            QCOMPARE(q.value(1).toString(), expected[n].ora);
            QCOMPARE(q.value(2).toString(), expected[n].titolo); // entities translated back
            QCOMPARE(q.value(3).toString(), expected[n].type);
            QVERIFY(!q.value(4).toString().isEmpty());
            QVERIFY(QFile::exists(env.folder.filePath("Covers/" + q.value(4).toString())));
            QVERIFY(!q.value(5).toString().contains(u'<')); // tags removed
            ++n;
        }
        // Catches missing rows, which the loop alone would let pass, even a day with none at all.
        QCOMPARE(n, expected.size());
    }
    // Days beyond the script week are not asked for.
    QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM Programmi WHERE Data > 20261218")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 0);
    if (window) {
        // The programme was assembled in the window, whose fields the save cleared; the window
        // keeps its own caption, never a programme's title.
        QCOMPARE(window->windowTitle(), QString("Scaricamento Nuovi Programmi Televisivi"));
        QCOMPARE(window->TxtTitle->text(), QString());
        WindowRegistry::unload<FrmDownload>();
    }
}

// The windowed row creates real widgets, so the full GUI application is needed.
QTEST_MAIN(TestScriptDays)
#include "TestScriptDays.moc"
