#include "ForeignListener.h"
#include "LogCapture.h"
#include "app/RunningGuide.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <optional>

using namespace RunningGuide;

Q_DECLARE_METATYPE(RunningGuide::Request)
Q_DECLARE_METATYPE(RunningGuide::Answer)
Q_DECLARE_METATYPE(std::optional<bool>)

/** The running guide's endpoint and a later start's hand-over, over a real local socket. */
class TestRunningGuide : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void namePerFolder();
    void endpointFolder_data();
    void endpointFolder();
    void strangerAtTheEndpointIsNotAsked();
    void handOver_data();
    void handOver();
    void nobodyListens();
    void guideThatComesUpIsReached();
    void guideThatNeverAnswers();
    void strangersAreDropped();
    void takesOverALeftEndpoint();
    void reachedWhateverTheEnvironment_data();
    void reachedWhateverTheEnvironment();
    void leavesAnotherEndpointAlone();
    void followsTheDownloadToItsEnd_data();
    void followsTheDownloadToItsEnd();

private:
    /** The user's home for the test: its endpoints go there, not into the real home. */
    std::unique_ptr<QTemporaryDir> m_home;
    /** Where the users' runtime folders are made for the test: none unless a test makes one. */
    std::unique_ptr<QTemporaryDir> m_runtimeRoot;
};

void TestRunningGuide::initTestCase()
{
    qunsetenv("XDG_RUNTIME_DIR");
}

void TestRunningGuide::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    qputenv("HOME", QFile::encodeName(m_home->path()));
    qunsetenv("XDG_RUNTIME_DIR");
    m_runtimeRoot = std::make_unique<QTemporaryDir>();
    QVERIFY(m_runtimeRoot->isValid());
    setUserRuntimeRoot(m_runtimeRoot->path());
}

void TestRunningGuide::namePerFolder()
{
    QTemporaryDir a;
    QTemporaryDir b;
    QCOMPARE(endpointName(a.path()), endpointName(a.path() + "/"));
    QCOMPARE(endpointName(a.path()), endpointName(a.path() + "/sub/.."));
    QVERIFY(endpointName(a.path()) != endpointName(b.path()));
    // The user is part of it: another user's guide is none of ours.
    QVERIFY(endpointName(a.path()).contains(QString::number(::getuid())));
}

void TestRunningGuide::endpointFolder_data()
{
    // The runtime folder (XDG_RUNTIME_DIR) as the session made it, or as someone else did; the
    // folder in the home as it is found. A later start's temporary folder is another one.
    QTest::addColumn<QString>("runtime"); // none, own, open, another user's, a link
    QTest::addColumn<QString>("home");    // fresh, open, another user's
    QTest::addColumn<QString>("where");   // runtime, home, nowhere
    QTest::addRow("the user's runtime folder") << "own" << "fresh" << "runtime";
    QTest::addRow("no runtime folder") << "none" << "fresh" << "home";
    QTest::addRow("a runtime folder open to others") << "open" << "fresh" << "home";
    QTest::addRow("another user's runtime folder") << "another user's" << "fresh" << "home";
    QTest::addRow("a runtime folder that is a link") << "a link" << "fresh" << "home";
    QTest::addRow("the user's folder in the home, left open") << "none" << "open" << "home";
    QTest::addRow("another user's folder in the home") << "none" << "another user's"
                                                        << "nowhere";
}

void TestRunningGuide::endpointFolder()
{
    QFETCH(QString, runtime);
    QFETCH(QString, home);
    QFETCH(QString, where);
    uid_t nobody = 0;
    gid_t nogroup = 0;
    if ((runtime == "another user's" || home == "another user's")
        && (::geteuid() != 0 || !ForeignListener::user("nobody", &nobody, &nogroup)))
        QSKIP("needs root and the user nobody");
    QTemporaryDir session;
    QTemporaryDir temporary;
    QTemporaryDir program;
    const QString runtimeFolder = session.filePath("run");
    if (runtime == "a link") {
        QVERIFY(QDir().mkdir(session.filePath("real")));
        QVERIFY(::chmod(QFile::encodeName(session.filePath("real")), 0700) == 0);
        QVERIFY(QFile::link(session.filePath("real"), runtimeFolder));
    } else if (runtime != "none") {
        QVERIFY(QDir().mkdir(runtimeFolder));
        QVERIFY(::chmod(QFile::encodeName(runtimeFolder), runtime == "open" ? 0755 : 0700) == 0);
        if (runtime == "another user's")
            QVERIFY(::chown(QFile::encodeName(runtimeFolder), nobody, nogroup) == 0);
    }
    if (runtime != "none")
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder));
    const QString homeFolder = m_home->filePath(".cache/orvanel");
    if (home != "fresh") {
        QVERIFY(QDir().mkpath(homeFolder));
        QVERIFY(::chmod(QFile::encodeName(homeFolder), home == "open" ? 0777 : 0700) == 0);
        if (home == "another user's")
            QVERIFY(::chown(QFile::encodeName(homeFolder), nobody, nogroup) == 0);
    }
    // Whatever the temporary folder of this start is, the endpoint does not follow it.
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));

    const QString name = endpointName(program.path());
    qunsetenv("XDG_RUNTIME_DIR");
    qunsetenv("TMPDIR");
    if (where == "nowhere") {
        QCOMPARE(name, QString());
        Endpoint guide([](Request) { return Answer::Shown; });
        QString error;
        QVERIFY(!guide.listen(program.path(), &error));
        QVERIFY2(error.contains(homeFolder), qPrintable(error));
        QCOMPARE(RunningGuide::handOver(program.path(), Request::Show, 0, 5000), std::nullopt);
        return;
    }
    const QString folder = where == "runtime" ? runtimeFolder : homeFolder;
    QCOMPARE(QFileInfo(name).absolutePath(), folder);
    // The folder is this user's alone.
    const QFileInfo info(folder);
    QCOMPARE(info.ownerId(), ::geteuid());
    QCOMPARE(info.permissions()
                 & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser
                     | QFile::WriteUser | QFile::ExeUser),
             QFile::Permissions());
}

void TestRunningGuide::strangerAtTheEndpointIsNotAsked()
{
    // Another user listens where the guide would: a socket that only root could put into the
    // user's own folder. A later start tells it nothing and takes no answer from it.
    uid_t nobody = 0;
    gid_t nogroup = 0;
    if (::geteuid() != 0 || !ForeignListener::user("nobody", &nobody, &nogroup))
        QSKIP("needs root and the user nobody");
    QTemporaryDir folder;
    QString name = endpointName(folder.path());
    if (!QDir::isAbsolutePath(name))
        name = QDir::tempPath() + u'/' + name;
    ForeignListener stranger(name, nobody, nogroup, ForeignListener::Binds::AsRoot, "Started");
    QVERIFY(stranger.isListening());
    LogCapture log;
    QCOMPARE(RunningGuide::handOver(folder.path(), Request::Download, 300, 5000), std::nullopt);
    QCOMPARE(stranger.answered(), 0);
    QVERIFY2(log.joined().contains("held by another user"), qPrintable(log.joined()));
}

void TestRunningGuide::handOver_data()
{
    QTest::addColumn<Request>("request");
    QTest::addColumn<Answer>("answer");
    QTest::addRow("plain start") << Request::Show << Answer::Shown;
    QTest::addRow("download starts") << Request::Download << Answer::Started;
    QTest::addRow("download joined") << Request::Download << Answer::Joined;
}

void TestRunningGuide::handOver()
{
    QFETCH(Request, request);
    QFETCH(Answer, answer);
    QTemporaryDir folder;
    QList<Request> taken;
    Endpoint guide([&](Request r) {
        taken << r;
        return answer;
    });
    QVERIFY(guide.listen(folder.path()));
    LogCapture log;
    QCOMPARE(RunningGuide::handOver(folder.path(), request, 0, 5000), std::optional{answer});
    QCOMPARE(taken, QList{request});
    QVERIFY(log.joined().contains("a later start handed over"));
}

void TestRunningGuide::nobodyListens()
{
    QTemporaryDir folder;
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(RunningGuide::handOver(folder.path(), Request::Download, 0, 5000), std::nullopt);
    QVERIFY(timer.elapsed() < 2000);
    // Nor after the guide has gone.
    Endpoint guide([](Request) { return Answer::Shown; });
    QVERIFY(guide.listen(folder.path()));
    guide.close();
    QCOMPARE(RunningGuide::handOver(folder.path(), Request::Show, 0, 5000), std::nullopt);
}

void TestRunningGuide::guideThatComesUpIsReached()
{
    QTemporaryDir folder;
    Endpoint guide([](Request) { return Answer::Joined; });
    // The guide is still starting when the later start first tries.
    QTimer::singleShot(400, &guide, [&] { QVERIFY(guide.listen(folder.path())); });
    QCOMPARE(RunningGuide::handOver(folder.path(), Request::Download, 5000, 5000),
             std::optional{Answer::Joined});
}

void TestRunningGuide::guideThatNeverAnswers()
{
    // A guide that takes the connection and hangs: the later start gives up in time.
    QTemporaryDir folder;
    QLocalServer hung;
    QVERIFY(hung.listen(endpointName(folder.path())));
    std::optional<Answer> answer = Answer::Shown;
    bool done = false;
    QObject context;
    send(folder.path(), Request::Download, 0, 300, &context, [&](std::optional<Answer> a) {
        answer = a;
        done = true;
    });
    QVERIFY(!done); // never before send() returns
    QTRY_VERIFY(done);
    QCOMPARE(answer, std::nullopt);
}

void TestRunningGuide::strangersAreDropped()
{
    QTemporaryDir folder;
    int calls = 0;
    Endpoint guide([&calls](Request) {
        ++calls;
        return Answer::Shown;
    });
    QVERIFY(guide.listen(folder.path()));
    for (const QByteArray &bytes : {QByteArray("Format C:\n"), QByteArray(200, 'x')}) {
        QLocalSocket socket;
        socket.connectToServer(endpointName(folder.path()));
        QVERIFY(socket.waitForConnected(2000));
        socket.write(bytes);
        QTRY_COMPARE(socket.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(socket.readAll(), QByteArray());
    }
    QCOMPARE(calls, 0);
}

void TestRunningGuide::takesOverALeftEndpoint()
{
    // A copy that crashed left its endpoint: the next copy, which holds the lock, takes it over.
    QTemporaryDir folder;
    QLocalServer left;
    QVERIFY(left.listen(endpointName(folder.path())));
    Endpoint guide([](Request) { return Answer::Shown; });
    QVERIFY(guide.listen(folder.path()));
    QCOMPARE(RunningGuide::handOver(folder.path(), Request::Show, 0, 5000),
             std::optional{Answer::Shown});
}

void TestRunningGuide::reachedWhateverTheEnvironment_data()
{
    // The guide and a later start of the same user, each with its own environment: a session's
    // runtime folder (XDG_RUNTIME_DIR "a" or "b", the user's runtime folder itself, or none), the
    // same home or another one (a start by cron, ssh or su may differ in each), and whether the
    // system made the user's runtime folder (/run/user/<uid>).
    QTest::addColumn<QString>("guideRuntime");
    QTest::addColumn<QString>("laterRuntime");
    QTest::addColumn<bool>("sameHome");
    QTest::addColumn<bool>("userRuntime");
    QTest::addColumn<bool>("reached");
    const auto row = [](const char *tag, const char *guide, const char *later, bool sameHome,
                        bool userRuntime, bool reached) {
        QTest::newRow(tag) << QString::fromLatin1(guide) << QString::fromLatin1(later) << sameHome
                           << userRuntime << reached;
    };
    row("guide in a session, start from cron", "a", "none", true, false, true);
    row("guide without a session, start in one", "none", "a", true, false, true);
    row("guide and start in two sessions", "a", "b", true, false, true);
    row("start with another home, without a session", "a", "none", false, true, true);
    row("the session's folder is the user's runtime folder", "user", "none", false, true, true);
    row("guide without a session, start with another home", "none", "b", false, true, true);
    row("nothing in common", "a", "none", false, false, false);
}

void TestRunningGuide::reachedWhateverTheEnvironment()
{
    QFETCH(QString, guideRuntime);
    QFETCH(QString, laterRuntime);
    QFETCH(bool, sameHome);
    QFETCH(bool, userRuntime);
    QFETCH(bool, reached);
    QTemporaryDir sessions;
    QTemporaryDir program;
    const QString userFolder = m_runtimeRoot->filePath(QString::number(::geteuid()));
    const auto privateFolder = [](const QString &path) {
        return QDir().mkpath(path) && ::chmod(QFile::encodeName(path), 0700) == 0;
    };
    if (userRuntime)
        QVERIFY(privateFolder(userFolder));
    const auto useRuntime = [&](const QString &which) {
        if (which == "none") {
            qunsetenv("XDG_RUNTIME_DIR");
            return;
        }
        const QString folder = which == "user" ? userFolder : sessions.filePath(which);
        QVERIFY(privateFolder(folder));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
    };

    useRuntime(guideRuntime);
    QList<Request> taken;
    Endpoint guide([&taken](Request r) {
        taken << r;
        return Answer::Started;
    });
    QVERIFY(guide.listen(program.path()));
    const QStringList names = guide.names();

    useRuntime(laterRuntime);
    QTemporaryDir otherHome;
    if (!sameHome)
        qputenv("HOME", QFile::encodeName(otherHome.path()));
    QCOMPARE(RunningGuide::handOver(program.path(), Request::Download, 0, 5000),
             reached ? std::optional{Answer::Started} : std::nullopt);
    QCOMPARE(taken.size(), reached ? 1 : 0);

    // The guide takes its endpoints with it, wherever they were.
    guide.close();
    for (const QString &name : names)
        QVERIFY2(!QFileInfo::exists(name), qPrintable(name));
}

void TestRunningGuide::leavesAnotherEndpointAlone()
{
    // While the guide runs, another copy (one that ran without the lock) put its own endpoint in
    // the place of the guide's: the guide's end leaves it.
    QTemporaryDir folder;
    Endpoint guide([](Request) { return Answer::Shown; });
    QVERIFY(guide.listen(folder.path()));
    const QString name = guide.names().value(0);
    QVERIFY(!name.isEmpty());
    QLocalServer other;
    QLocalServer::removeServer(name);
    QVERIFY(other.listen(name));
    guide.close();
    QVERIFY(QFileInfo::exists(name));
    QLocalSocket socket;
    socket.connectToServer(name);
    QVERIFY(socket.waitForConnected(2000));
}

void TestRunningGuide::followsTheDownloadToItsEnd_data()
{
    QTest::addColumn<Request>("request");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("then"); // what the guide does after its answer
    QTest::addColumn<std::optional<bool>>("completed");
    QTest::addRow("started, complete")
        << Request::Download << Answer::Started << "complete" << std::optional{true};
    QTest::addRow("started, not complete")
        << Request::Download << Answer::Started << "not complete" << std::optional{false};
    QTest::addRow("joined, not complete")
        << Request::Download << Answer::Joined << "not complete" << std::optional{false};
    QTest::addRow("the guide ends first")
        << Request::Download << Answer::Started << "close" << std::optional<bool>();
    QTest::addRow("plain start") << Request::Show << Answer::Shown << "nothing"
                                 << std::optional<bool>();
}

void TestRunningGuide::followsTheDownloadToItsEnd()
{
    QFETCH(Request, request);
    QFETCH(Answer, answer);
    QFETCH(QString, then);
    QFETCH(std::optional<bool>, completed);
    QTemporaryDir folder;
    std::optional<Endpoint> guide;
    guide.emplace([&](Request) {
        // After the answer has gone, and after a first end that no start waited for.
        guide->downloadEnded(false);
        QTimer::singleShot(0, &*guide, [&] {
            if (then == "close")
                guide->close();
            else if (then != "nothing")
                guide->downloadEnded(then == "complete");
        });
        return answer;
    });
    QVERIFY(guide->listen(folder.path()));
    const Outcome outcome = handOverAndFollow(folder.path(), request, 0, 5000);
    QCOMPARE(outcome.answer, std::optional{answer});
    QCOMPARE(outcome.downloadCompleted, completed);
}

QTEST_GUILESS_MAIN(TestRunningGuide)
#include "TestRunningGuide.moc"
