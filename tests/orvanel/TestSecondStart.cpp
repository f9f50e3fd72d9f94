// Two real copies of the built program in one program folder: a later start, from the command
// line or from the tray program, hands its request to the guide that runs and ends quietly.
#include "BuiltProgram.h"
#include "ListingsFixture.h"
#include "TestHttpServer.h"
#include "TestProgramFolder.h"
#include "app/RunningGuide.h"
#include "traymonitor/MainProgram.h"

#include <QProcess>
#include <QSemaphore>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace ListingsFixture;

namespace {

/** Waits until `done` holds, handling events meanwhile; false after `ms`. */
template<typename F> bool waitFor(F done, int ms = 60000)
{
    return QTest::qWaitFor(done, ms);
}

int programmeRows(const TestProgramFolder &folder)
{
    QSqlQuery query(folder.db(DbFile::Programmi));
    return query.exec("SELECT COUNT(*) FROM Programmi") && query.next() ? query.value(0).toInt()
                                                                        : -1;
}

} // namespace

class TestSecondStart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void laterStartsReachTheGuide();
    void trayDownloadWithoutAGuide();

private:
    /** Starts the built program with `arguments`; it keeps running. */
    void start(QProcess &process, const QStringList &arguments);
    /** Runs a later start to its end and returns what it printed; it must end at once, well. */
    QByteArray runLaterStart(const QStringList &arguments);
    /** What the running guide printed so far. */
    QByteArray guideOutput();

    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<TestHttpServer> m_server;
    QProcess m_guide;
    QByteArray m_guideOutput;
};

void TestSecondStart::initTestCase()
{
    TestHttpServer::clearProxyEnvironment();
}

void TestSecondStart::init()
{
    m_folder = std::make_unique<TestProgramFolder>();
    QVERIFY(m_folder->isValid());
    QVERIFY(BuiltProgram::placeProgram(*m_folder));
    setChannels({{1, "Uno", true, 1}, {2, "Due", true, 2}});
    m_server = std::make_unique<TestHttpServer>();
    QVERIFY(m_server->isListening());
    for (int code : {1, 2})
        serveChannel(*m_server, code, QDate::currentDate(), 21, 4);
    m_server->setRoute("/orvanel/codes/release.txt", "81\r\n");
    Database::closeAll();
    m_guideOutput.clear();
}

void TestSecondStart::cleanup()
{
    if (m_guide.state() != QProcess::NotRunning) {
        m_guide.kill();
        m_guide.waitForFinished(10000);
    }
    m_server.reset();
    m_folder.reset();
}

void TestSecondStart::start(QProcess &process, const QStringList &arguments)
{
    QProcessEnvironment env = BuiltProgram::environment(*m_folder, m_server->baseUrl());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(m_folder->filePath("Orvanel"), arguments);
    QVERIFY2(process.waitForStarted(), qPrintable(process.errorString()));
}

QByteArray TestSecondStart::runLaterStart(const QStringList &arguments)
{
    QProcess later;
    start(later, arguments);
    const bool ended = later.waitForFinished(60000);
    const QByteArray output = later.readAll();
    if (!ended) {
        later.kill();
        later.waitForFinished();
    }
    [&] {
        QVERIFY2(ended, output.constData());
        QCOMPARE(later.exitStatus(), QProcess::NormalExit);
        QCOMPARE(later.exitCode(), 0);
    }();
    return output;
}

QByteArray TestSecondStart::guideOutput()
{
    m_guideOutput += m_guide.readAll();
    return m_guideOutput;
}

void TestSecondStart::laterStartsReachTheGuide()
{
    start(m_guide, {});
    // The guide is up once it answers a plain start.
    QCOMPARE(RunningGuide::handOver(m_folder->path(), RunningGuide::Request::Show, 60000, 60000),
             std::optional{RunningGuide::Answer::Shown});
    QCOMPARE(programmeRows(*m_folder), 0);

    // "Orvanel Download": the guide downloads, the later start ends without a word.
    QByteArray later = runLaterStart({"Download"});
    QVERIFY2(!later.contains("gia' in esecuzione"), later.constData());
    QVERIFY2(!later.contains("Orvanel message"), later.constData());
    QVERIFY2(waitFor([&] { return programmeRows(*m_folder) == 2 * 20 * 4; }),
             guideOutput().constData());
    QVERIFY(guideOutput().contains("a later start handed over \"Download\": Started"));
    // The download goes on after the last day is stored (its processing, the highlight pages):
    // the tray program's download below must find it over, or it only joins this one.
    QVERIFY2(waitFor([&] { return guideOutput().contains("scaricamento finito"); }),
             guideOutput().constData());

    // A plain later start brings the guide's window forward.
    later = runLaterStart({});
    QVERIFY2(!later.contains("Orvanel message"), later.constData());
    QVERIFY(waitFor([&] { return guideOutput().count("\"Show\": Shown") == 2; }));

    // While the guide downloads, a later "Download" joins that download. The download waits at
    // a day file until the test lets it go.
    QSemaphore release;
    QSemaphore held;
    const QByteArray hold = dayPath(1, QDate::currentDate());
    // On the server's thread: the download waits there.
    m_server->setRequestHook(nullptr, [&](const TestHttpServer::Request &request) {
        if (request.path == hold) {
            held.release();
            release.tryAcquire(1, 60000);
        }
    });
    {
        QSqlQuery wipe(m_folder->db(DbFile::Programmi));
        QVERIFY(wipe.exec("DELETE FROM Programmi"));
        Database::closeAll();
    }
    std::optional<bool> started;
    QObject tray;
    // The tray program's download reaches the guide as well.
    MainProgram::requestDownload(m_folder->filePath("Orvanel"), &tray,
                                 [&started](bool s) { started = s; });
    QVERIFY(waitFor([&] { return started.has_value(); }));
    QVERIFY(*started);
    QVERIFY(waitFor([&] { return held.tryAcquire(); }));
    later = runLaterStart({"Download"});
    QVERIFY2(!later.contains("Orvanel message"), later.constData());
    QVERIFY(waitFor([&] { return guideOutput().contains("\"Download\": Joined"); }));
    release.release();
    QVERIFY2(waitFor([&] { return programmeRows(*m_folder) == 2 * 20 * 4; }),
             guideOutput().constData());
    // The two downloads were one: the held day was fetched once.
    QCOMPARE(m_server->requestCount(hold), 2);
    m_server->setRequestHook(nullptr, {});
}

void TestSecondStart::trayDownloadWithoutAGuide()
{
    // No guide runs: the tray program starts "Orvanel Download", which confirms that its
    // download runs, downloads and ends. It starts with the tray program's environment.
    const QProcessEnvironment env = BuiltProgram::environment(*m_folder, m_server->baseUrl());
    for (const char *name : {"ORVANEL_SERVER", "XDG_CONFIG_HOME", "ASAN_OPTIONS"})
        qputenv(name, env.value(name).toLocal8Bit());
    std::optional<bool> started;
    QObject tray;
    MainProgram::requestDownload(m_folder->filePath("Orvanel"), &tray,
                                 [&started](bool s) { started = s; });
    QVERIFY(waitFor([&] { return started.has_value(); }));
    QVERIFY(*started);
    QVERIFY(waitFor([&] { return programmeRows(*m_folder) == 2 * 20 * 4; }));
    // Its endpoint goes with it.
    QVERIFY(waitFor([&] {
        return !RunningGuide::handOver(m_folder->path(), RunningGuide::Request::Show, 0, 5000);
    }));
}

QTEST_GUILESS_MAIN(TestSecondStart)
#include "TestSecondStart.moc"
