// The built tray program as a process, without a system tray (offscreen): it runs on and says so
// once, and a second copy from the same folder ends at once without a word.
#include "MonitorProcess.h"
#include "platform/UserSettings.h"

#include <QTest>

namespace {

/** Starts the program from the folder and waits until it has said that it found no tray. */
bool startWithoutTray(QProcess &process, const MonitorFolder &folder, QByteArray *err)
{
    process.setProcessEnvironment(MonitorProcess::environment(folder));
    process.start(folder.filePath("OrvanelMonitor"), {});
    return process.waitForStarted() && MonitorProcess::waitFor([&] {
               *err += process.readAllStandardError();
               return err->contains("nessuna area di notifica");
           });
}

} // namespace

class TestMonitorProcess : public QObject
{
    Q_OBJECT

private slots:
    void secondCopyEndsQuietly();
};

void TestMonitorProcess::secondCopyEndsQuietly()
{
    MonitorFolder folder;
    QVERIFY(folder.isValid());
    QVERIFY(MonitorProcess::place(folder));
    QProcess first;
    QByteArray firstErr;
    QVERIFY2(startWithoutTray(first, folder, &firstErr), firstErr.constData());
    // Its options window, created hidden at the start, stored the options.
    QVERIFY(MonitorProcess::waitFor(
        [&] { return QFile::exists(folder.filePath("xdg/autostart/OrvanelMonitor.desktop")); }));

    QProcess second;
    second.setProcessEnvironment(MonitorProcess::environment(folder));
    second.start(folder.filePath("OrvanelMonitor"), {});
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(second.readAllStandardError(), QByteArray());
    QCOMPARE(second.readAllStandardOutput(), QByteArray());

    // The first runs on and has said it once.
    QTest::qWait(500);
    QCOMPARE(first.state(), QProcess::Running);
    firstErr += first.readAllStandardError();
    QCOMPARE(firstErr.count("nessuna area di notifica"), 1);

    // Once it is gone, a new copy runs.
    first.kill();
    QVERIFY(first.waitForFinished(10000));
    QProcess third;
    QByteArray thirdErr;
    QVERIFY2(startWithoutTray(third, folder, &thirdErr), thirdErr.constData());
    MonitorProcess::stop(third);
}

QTEST_GUILESS_MAIN(TestMonitorProcess)
#include "TestMonitorProcess.moc"
