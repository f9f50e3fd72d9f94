// Two real copies of the built program in one program folder: a later start, from the command
// line or from the tray program, hands its request to the guide that runs and ends quietly.
#include "BuiltProgram.h"
#include "ForeignListener.h"
#include "ListingsFixture.h"
#include "TestHttpServer.h"
#include "TestProgramFolder.h"
#include "app/RunningGuide.h"
#include "traymonitor/MainProgram.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSemaphore>
#include <QSqlQuery>
#include <QTest>

#include <atomic>
#include <memory>

#include <signal.h>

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
    void theRightProcessDownloads_data();
    void theRightProcessDownloads();
    void laterStartInAnotherEnvironment_data();
    void laterStartInAnotherEnvironment();
    void laterStartsEndWithTheirDownload();

private:
    /** Starts the built program with `arguments`; it keeps running. */
    void start(QProcess &process, const QStringList &arguments,
               const QProcessEnvironment &extra = {});
    /** Waits for a later start's end and returns what it printed; it must end well, with
     *  `status`. */
    QByteArray endOf(QProcess &later, int status = 0);
    /** Runs a later start to its end and returns what it printed; it must end well, with
     *  `status`. */
    QByteArray runLaterStart(const QStringList &arguments, const QProcessEnvironment &extra = {},
                             int status = 0);
    /** What the running guide printed so far. */
    QByteArray guideOutput();

    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<TestHttpServer> m_server;
    QProcess m_guide;
    QByteArray m_guideOutput;
    /** The user the copies of the program run as; unset: the test's own. */
    std::optional<std::pair<uid_t, gid_t>> m_user;
};

void TestSecondStart::initTestCase()
{
    TestHttpServer::clearProxyEnvironment();
    // The endpoints go into each test's own home, not into the user's.
    qunsetenv("XDG_RUNTIME_DIR");
}

void TestSecondStart::init()
{
    m_folder = std::make_unique<TestProgramFolder>();
    QVERIFY(m_folder->isValid());
    QVERIFY(QDir().mkpath(m_folder->filePath("home")));
    qputenv("HOME", QFile::encodeName(m_folder->filePath("home")));
    QVERIFY(BuiltProgram::placeProgram(*m_folder));
    setChannels({{1, "Uno", true, 1}, {2, "Due", true, 2}});
    m_server = std::make_unique<TestHttpServer>();
    QVERIFY(m_server->isListening());
    for (int code : {1, 2})
        serveChannel(*m_server, code, QDate::currentDate(), 21, 4);
    m_server->setRoute("/orvanel/codes/release.txt", "81\r\n");
    Database::closeAll();
    m_guideOutput.clear();
    m_user.reset();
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

void TestSecondStart::start(QProcess &process, const QStringList &arguments,
                            const QProcessEnvironment &extra)
{
    QProcessEnvironment env = BuiltProgram::environment(*m_folder, m_server->baseUrl());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    for (const QString &name : extra.keys())
        env.insert(name, extra.value(name));
    // The guide's process object serves every test: an earlier one's user does not stay.
    if (m_user)
        BuiltProgram::runAs(process, m_user->first, m_user->second);
    else
        process.setChildProcessModifier({});
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(m_folder->filePath("Orvanel"), arguments);
    QVERIFY2(process.waitForStarted(), qPrintable(process.errorString()));
}

QByteArray TestSecondStart::endOf(QProcess &later, int status)
{
    // It may have ended while the test waited for something else.
    const bool ended = later.state() == QProcess::NotRunning || later.waitForFinished(60000);
    const QByteArray output = later.readAll();
    if (!ended) {
        later.kill();
        later.waitForFinished();
    }
    [&] {
        QVERIFY2(ended, output.constData());
        QCOMPARE(later.exitStatus(), QProcess::NormalExit);
        QVERIFY2(later.exitCode() == status, output.constData());
    }();
    return output;
}

QByteArray TestSecondStart::runLaterStart(const QStringList &arguments,
                                          const QProcessEnvironment &extra, int status)
{
    QProcess later;
    start(later, arguments, extra);
    return endOf(later, status);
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

    // "Orvanel Download": the guide downloads, the later start ends without a word when the
    // download has ended.
    QByteArray later = runLaterStart({"Download"});
    QVERIFY2(!later.contains("gia' in esecuzione"), later.constData());
    QVERIFY2(!later.contains("Orvanel message"), later.constData());
    QVERIFY2(waitFor([&] { return programmeRows(*m_folder) == 2 * 20 * 4; }),
             guideOutput().constData());
    // What the guide printed meanwhile is read while the test waits.
    QVERIFY2(waitFor([&] {
                 return guideOutput().contains("a later start handed over \"Download\": Started");
             }),
             (guideOutput() + later).constData());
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
    QProcess joining;
    start(joining, {"Download"});
    QVERIFY(waitFor([&] { return guideOutput().contains("\"Download\": Joined"); }));
    release.release();
    // It ends with the download it joined, which is complete.
    later = endOf(joining);
    QVERIFY2(!later.contains("Orvanel message"), later.constData());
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

void TestSecondStart::theRightProcessDownloads_data()
{
    // The copies run as a user of their own; the endpoint's old name is taken by another user.
    QTest::addColumn<QString>("guideTemp"); // TMPDIR of the guide, empty: as the test's
    QTest::addColumn<QString>("laterTemp"); // TMPDIR of the later start
    QTest::addColumn<bool>("oldNameTaken"); // another user listens on the old name
    QTest::addColumn<bool>("guideKilled");  // the guide is killed with -9 before the later start
    QTest::addRow("another user holds the old name") << "/tmp" << "/tmp" << true << false;
    QTest::addRow("the later start has another TMPDIR") << "a" << "b" << false << false;
    QTest::addRow("a guide killed with -9 left its endpoint") << "" << "" << false << true;
}

void TestSecondStart::theRightProcessDownloads()
{
    QFETCH(QString, guideTemp);
    QFETCH(QString, laterTemp);
    QFETCH(bool, oldNameTaken);
    QFETCH(bool, guideKilled);
    uid_t uid = 0;
    gid_t gid = 0;
    uid_t otherUid = 0;
    gid_t otherGid = 0;
    if (::geteuid() != 0 || !ForeignListener::user("nobody", &uid, &gid)
        || !ForeignListener::user("daemon", &otherUid, &otherGid))
        QSKIP("needs root and the users nobody and daemon");
    m_user = std::pair(uid, gid);
    const auto temp = [this](const QString &name) {
        if (name.isEmpty() || name.startsWith(u'/'))
            return name;
        QDir().mkpath(m_folder->filePath(name));
        return m_folder->filePath(name);
    };
    const auto environment = [](const QString &tmp) {
        QProcessEnvironment env;
        if (!tmp.isEmpty())
            env.insert("TMPDIR", tmp);
        env.insert("QT_LOGGING_RULES", "orvanel.startup.debug=true");
        return env;
    };
    const QProcessEnvironment guideEnv = environment(temp(guideTemp));
    const QProcessEnvironment laterEnv = environment(temp(laterTemp));
    Database::closeAll();
    QVERIFY(BuiltProgram::giveTo(m_folder->path(), uid, gid));

    // The name under the temporary folder that the guide's endpoint had, for its user and folder.
    const QByteArray hash
        = QCryptographicHash::hash(QDir(m_folder->path()).canonicalPath().toUtf8(),
                                   QCryptographicHash::Sha1)
              .toHex()
              .left(16);
    std::unique_ptr<ForeignListener> squatter;
    if (oldNameTaken) {
        squatter = std::make_unique<ForeignListener>(
            QStringLiteral("%1/orvanel-%2-%3").arg(guideTemp).arg(uid).arg(QString(hash)), otherUid,
            otherGid, ForeignListener::Binds::AsTheUser, "Started");
        QVERIFY(squatter->isListening());
    }

    start(m_guide, {}, guideEnv);
    // It holds the folder's lock and listens for later starts.
    QVERIFY2(waitFor([&] { return guideOutput().contains("single instance"); }),
             guideOutput().constData());
    if (guideKilled) {
        ::kill(pid_t(m_guide.processId()), SIGKILL);
        QVERIFY(m_guide.waitForFinished(60000));
    }

    // "Orvanel Download" reaches the guide that runs (or, when it was killed, downloads itself)
    // and ends without a word.
    const QByteArray later = runLaterStart({"Download"}, laterEnv);
    QVERIFY2(!later.contains("gia' in esecuzione"), later.constData());
    if (!guideKilled) {
        QVERIFY2(!later.contains("scaricamento finito"), later.constData());
        QVERIFY2(waitFor([&] {
                     return guideOutput().contains("scaricamento finito: Importazione Completata.");
                 }),
                 (guideOutput() + later).constData());
    } else {
        QVERIFY2(later.contains("scaricamento finito: Importazione Completata."),
                 later.constData());
    }
    // One download: every day file fetched once, every programme stored.
    for (int code : {1, 2}) {
        for (int day = 0; day < 20; ++day)
            QCOMPARE(m_server->requestCount(dayPath(code, QDate::currentDate().addDays(day))), 1);
    }
    QCOMPARE(programmeRows(*m_folder), 2 * 20 * 4);
    if (squatter)
        QCOMPARE(squatter->answered(), 0);
}

void TestSecondStart::laterStartInAnotherEnvironment_data()
{
    // The session's runtime folder (XDG_RUNTIME_DIR) of the guide and of a later start: a
    // folder of the user's, "a" or "b", or none (a start from cron, at, ssh or su).
    QTest::addColumn<QString>("guideRuntime");
    QTest::addColumn<QString>("laterRuntime");
    const auto row = [](const char *tag, const char *guide, const char *later) {
        QTest::newRow(tag) << QString::fromLatin1(guide) << QString::fromLatin1(later);
    };
    row("guide in a session, later start without one", "a", "");
    row("guide without a session, later start in one", "", "a");
    row("guide and later start in two sessions", "a", "b");
}

void TestSecondStart::laterStartInAnotherEnvironment()
{
    QFETCH(QString, guideRuntime);
    QFETCH(QString, laterRuntime);
    const auto environment = [this](const QString &runtime) {
        QProcessEnvironment env;
        env.insert("QT_LOGGING_RULES", "orvanel.startup.debug=true");
        if (!runtime.isEmpty()) {
            const QString folder = m_folder->filePath(runtime);
            QDir().mkpath(folder);
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            env.insert("XDG_RUNTIME_DIR", folder);
        }
        return env;
    };
    start(m_guide, {}, environment(guideRuntime));
    // It holds the folder's lock and listens for later starts.
    QVERIFY2(waitFor([&] { return guideOutput().contains("single instance"); }),
             guideOutput().constData());

    // "Orvanel Download" reaches the guide, which downloads; it ends with the complete download.
    const QByteArray later = runLaterStart({"Download"}, environment(laterRuntime));
    QVERIFY2(!later.contains("gia' in esecuzione"), later.constData());
    QVERIFY2(waitFor([&] {
                 return guideOutput().contains("a later start handed over \"Download\": Started");
             }),
             (guideOutput() + later).constData());
    QVERIFY2(waitFor([&] {
                 return guideOutput().contains("scaricamento finito: Importazione Completata.");
             }),
             guideOutput().constData());
    for (int code : {1, 2}) {
        for (int day = 0; day < 20; ++day)
            QCOMPARE(m_server->requestCount(dayPath(code, QDate::currentDate().addDays(day))), 1);
    }
    QCOMPARE(programmeRows(*m_folder), 2 * 20 * 4);
}

void TestSecondStart::laterStartsEndWithTheirDownload()
{
    // One later "Orvanel Download" hands its download to the guide, a second joins it while it
    // runs; a day file that does not come leaves it not complete, and both say so.
    start(m_guide, {});
    QCOMPARE(RunningGuide::handOver(m_folder->path(), RunningGuide::Request::Show, 60000, 60000),
             std::optional{RunningGuide::Answer::Shown});
    const QByteArray failing = dayPath(2, QDate::currentDate());
    m_server->setFault(failing, TestHttpServer::Fault::CloseWithoutAnswer);
    // The download waits at that day file's first try until the test lets it go.
    QSemaphore release;
    QSemaphore held;
    std::atomic<bool> first = true;
    m_server->setRequestHook(nullptr, [&](const TestHttpServer::Request &request) {
        if (request.path == failing && first.exchange(false)) {
            held.release();
            release.tryAcquire(1, 60000);
        }
    });
    QProcess handing;
    start(handing, {"Download"});
    QVERIFY2(waitFor([&] { return held.tryAcquire(); }), guideOutput().constData());
    QProcess joining;
    start(joining, {"Download"});
    QVERIFY(waitFor([&] { return guideOutput().contains("\"Download\": Joined"); }));
    release.release();
    for (QProcess *later : {&handing, &joining}) {
        const QByteArray output = endOf(*later, 1);
        QVERIFY2(!output.contains("gia' in esecuzione"), output.constData());
    }
    QVERIFY2(waitFor([&] {
                 return guideOutput().contains("scaricamento finito: Importazione Non Completata.");
             }),
             guideOutput().constData());
    QVERIFY(guideOutput().contains("\"Download\": Started"));
    m_server->setRequestHook(nullptr, {});
}

QTEST_GUILESS_MAIN(TestSecondStart)
#include "TestSecondStart.moc"
