#include "LogCapture.h"
#include "app/RunningGuide.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <unistd.h>

using namespace RunningGuide;

Q_DECLARE_METATYPE(RunningGuide::Request)
Q_DECLARE_METATYPE(RunningGuide::Answer)

/** The running guide's endpoint and a later start's hand-over, over a real local socket. */
class TestRunningGuide : public QObject
{
    Q_OBJECT

private slots:
    void namePerFolder();
    void handOver_data();
    void handOver();
    void nobodyListens();
    void guideThatComesUpIsReached();
    void guideThatNeverAnswers();
    void strangersAreDropped();
    void takesOverALeftEndpoint();
};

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

QTEST_GUILESS_MAIN(TestRunningGuide)
#include "TestRunningGuide.moc"
