/*
 * Runs the FrmProxyDown download service against a local HTTP server and a temporary program
 * folder. A test takes the shared service from instance(), starts a transfer with StartDownload(),
 * and lets waitWhileBusy() end it and hand back the result; download() does both in one call.
 * Meanwhile the signals of DownCTL fill the labels, the progress bar and the error text, which the
 * tests read as plain fields. Some tests skip the network and call Progress() or emit those
 * signals themselves. The service, Global::Config and the Acquisition limits outlive a single
 * test, so each one starts from a reset and ends with unload().
 */
#include "Fakes.h"
#include "TestHttpServer.h"
#include "TestProgramFolder.h"
#include "acquisition/AcquisitionState.h"
#include "acquisition/FrmProxyDown.h"
#include "app/Global.h"
#include "app/Server.h"
#include "transfercontrol/Downloader.h"
#include "transfercontrol/Transfer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

class TestFrmProxyDown : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // QtTest calls init() and cleanup() around every test function and also around every data row,
    // so no row sees the service or folder of the row before.
    void init();
    void cleanup();

    void effectiveProxy_data();
    void effectiveProxy();
    void startDownloadUsesTheConfiguration();
    void progressDisplay();
    void ftpModeCyclesTheBar();
    void statusTexts();
    void transferResults();
    void waitEndsWhenNothingReports();
    void unloadTexts_data();
    void unloadTexts();
    void unloadCancelsARunningTransfer();
    void downloadButton();
    void initialiseButton();

private:
    // Made anew by init() and released by cleanup(); the paths given to the service as targets lie
    // inside it.
    std::unique_ptr<TestProgramFolder> m_folder;
};

void TestFrmProxyDown::initTestCase()
{
    TestHttpServer::clearProxyEnvironment();
}

void TestFrmProxyDown::init()
{
    m_folder = std::make_unique<TestProgramFolder>();
    QVERIFY(m_folder->isValid());
    Acquisition::reset();
    // Given in milliseconds, while the control takes whole seconds:
    // startDownloadUsesTheConfiguration() expects these 10000 ms to arrive as a RequestTimeout()
    // of 10.
    Acquisition::TransferTimeoutMs = 10000;
}

void TestFrmProxyDown::cleanup()
{
    // The service goes first, while its target folder still exists, because unloading cancels a
    // transfer that a failed test may have left running.
    FrmProxyDown::unload();
    Acquisition::reset();
    // initialiseButton() sets this variable for the whole process. Removing it here also covers a
    // test that returned early on a failed check.
    qunsetenv(Server::EnvironmentVariable);
    m_folder.reset();
}

void TestFrmProxyDown::effectiveProxy_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("expected");
    // Without a name the port alone means nothing, so 3128 is dropped and the result is empty.
    QTest::addRow("no proxy name: system settings") << ""
                                                    << "3128"
                                                    << "";
    QTest::addRow("host, no port anywhere") << "proxy.local"
                                            << ""
                                            << "proxy.local:8080";
    QTest::addRow("host with ProxyPort") << "proxy.local"
                                         << "3128"
                                         << "proxy.local:3128";
    // A port written in the name has priority: 81 stays and 3128 is ignored.
    QTest::addRow("port in the name wins") << "proxy.local:81"
                                           << "3128"
                                           << "proxy.local:81";
    QTest::addRow("ProxyPort not a number") << "proxy.local"
                                            << "abc"
                                            << "proxy.local:8080";
    // 70000 is above 65535, the highest TCP port, so it is treated like a missing port and 8080 is
    // used.
    QTest::addRow("ProxyPort out of range") << "proxy.local"
                                            << "70000"
                                            << "proxy.local:8080";
    QTest::addRow("blanks") << " 10.1.1.1 "
                            << " 3128 "
                            << "10.1.1.1:3128";
    QTest::addRow("scheme dropped") << "http://proxy.local:9"
                                    << ""
                                    << "proxy.local:9";
    // The colons inside the brackets belong to the address and must not be read as the start of a
    // port, so 3128 is still appended.
    QTest::addRow("IPv6") << "[::1]"
                          << "3128"
                          << "[::1]:3128";
    // Here x cannot be a port. The text comes back unchanged, without the default 8080, so that a
    // later error can show what was typed.
    QTest::addRow("unreadable kept for the error") << "proxy.local:x"
                                                   << ""
                                                   << "proxy.local:x";
}

void TestFrmProxyDown::effectiveProxy()
{
    QFETCH(QString, name);
    QFETCH(QString, port);
    QFETCH(QString, expected);
    QCOMPARE(FrmProxyDown::effectiveProxy(name, port), expected);
}

void TestFrmProxyDown::startDownloadUsesTheConfiguration()
{
    TestHttpServer server;
    server.setRoute("/a.txt", "abc");
    FrmProxyDown *proxy = FrmProxyDown::instance();
    QCOMPARE(proxy->Label3, QStringLiteral("Activated"));
    QCOMPARE(FrmProxyDown::ifLoaded(), proxy);
    // A leftover value from an earlier download; the check after StartDownload() shows that it
    // does not survive the start.
    proxy->lblBYTES = QStringLiteral("123");

    Global::Config.UsaProxy = true;
    Global::Config.ProxyName = QStringLiteral("127.0.0.1");
    Global::Config.ProxyPort = QString::number(server.port());
    Global::Config.ProxyUser = QStringLiteral("u");
    Global::Config.ProxyPass = QStringLiteral("p");
    // In proxy mode the request line carries the whole address. Names under .invalid do not
    // resolve, so the transfer can succeed only if the request really went to the configured
    // proxy.
    server.setProxyMode(true);
    const QString target = m_folder->filePath(QStringLiteral("TempDir/a.txt"));
    // 2500 ms is deliberately not a whole number of seconds: it has to be rounded up to 3, since
    // rounding down to 2 would cut the transfer off before its deadline.
    Acquisition::TransferDeadlineMs = 2500;
    proxy->StartDownload(target, QStringLiteral("http://listings.invalid/a.txt"));
    QVERIFY(proxy->isBusy());
    QVERIFY(proxy->lblBYTES != u"123"); // emptied, or the first report's count
    QCOMPARE(proxy->DownCTL->Proxy(), QStringLiteral("127.0.0.1:%1").arg(server.port()));
    QCOMPARE(proxy->DownCTL->UserName(), QStringLiteral("u"));
    QCOMPARE(proxy->DownCTL->Password(), QStringLiteral("p"));
    QCOMPARE(proxy->DownCTL->TargetFile().toString(), target);
    QCOMPARE(proxy->DownloadFileName, target);
    QCOMPARE(proxy->DownCTL->RequestTimeout(), 10);
    QCOMPARE(proxy->DownCTL->TransferTimeLimit(), 3); // whole seconds, never shorter
    QVERIFY(proxy->waitWhileBusy().succeeded());
    QVERIFY(!proxy->isBusy());
    QCOMPARE(proxy->lblBYTES, QStringLiteral("3"));
    QCOMPARE(server.targets(), QList<QByteArray>{"http://listings.invalid/a.txt"});

    // The name, port, user and password stay in the configuration; only the switch changes. The
    // control is reused, so StartDownload() must clear what the first download put there, and the
    // server now sees a plain path instead of a whole address.
    Global::Config.UsaProxy = false;
    proxy->StartDownload(target, server.url(QStringLiteral("/a.txt")));
    QVERIFY(proxy->DownCTL->Proxy().isEmpty());
    QVERIFY(proxy->DownCTL->UserName().isEmpty());
    QVERIFY(proxy->DownCTL->Password().isEmpty());
    QVERIFY(proxy->waitWhileBusy().succeeded());
    QCOMPARE(server.targets().last(), QByteArray("/a.txt"));
    QVERIFY(!proxy->FtpMode);
}

void TestFrmProxyDown::progressDisplay()
{
    FakeClock clock;
    FrmProxyDown *proxy = FrmProxyDown::instance();
    qint32 colour = 0;

    // The first report with a size starts the clock and shows the size.
    QCOMPARE(proxy->Progress(250, 1000, QStringLiteral("Downloading..."), colour, 250), QString());
    // A colour of 0 on entry is replaced by 16777215, which is 0xFFFFFF. A colour that is already
    // set, such as the 255 further down, comes back unchanged.
    QCOMPARE(colour, 16777215);
    QVERIFY(proxy->chkPrg.visible);
    QCOMPARE(proxy->lblHeader, QStringLiteral("Downloading..."));
    QCOMPARE(proxy->lblBYTES, QStringLiteral("250"));
    QCOMPARE(proxy->lblTime, QStringLiteral("Downloaded : 250 bytes"));
    QCOMPARE(proxy->chkPrg.caption, QStringLiteral("25%"));
    QCOMPARE(proxy->chkPrg.width, 25);
    QVERIFY(proxy->TimingStarted);

    // Later reports show the time left: a quarter in 10 s leaves 30 s.
    clock.advance(10);
    colour = 255;
    proxy->Progress(2500, 10000, QString(), colour, 2250);
    QCOMPARE(colour, 255);
    // An empty text argument selects this default header, whereas the first call showed the text
    // it was given.
    QCOMPARE(proxy->lblHeader, QStringLiteral("Busy Processing...Please wait"));
    QCOMPARE(proxy->lblTime, QStringLiteral("Time Remaining : 00:00:30"));
    // Both times are in milliseconds. 2500 bytes took 10000 ms and 7500 bytes are left, so the
    // rest needs 10000 * 7500 / 2500 = 30000 ms.
    QCOMPARE(proxy->ElapsedTime, qint64(10000));
    QCOMPARE(proxy->RemainingTime, qint64(30000));

    // Across midnight the clock goes on.
    clock.set(QDateTime(QDate(2026, 12, 12), QTime(23, 59, 50)));
    // The start is moved to ten seconds before midnight and the clock then to ten seconds after
    // it. That is 20 s for half of the bytes, so 20 s remain. Counting by time of day alone would
    // give a negative elapsed time.
    proxy->StartTime = clock.now();
    clock.set(QDateTime(QDate(2026, 12, 13), QTime(0, 0, 10)));
    proxy->Progress(5000, 10000, QString(), colour, 0);
    QCOMPARE(proxy->lblTime, QStringLiteral("Time Remaining : 00:00:20"));
    QCOMPARE(proxy->chkPrg.caption, QStringLiteral("50% Completed"));

    // No size: no percent, the size text stays, the bar is empty.
    proxy->Progress(1500, 0, QString(), colour, 0);
    // The unit is 1000 bytes, not 1024: 1500 bytes are shown as 1.50, where 1024 would give 1.46.
    QCOMPARE(proxy->lblTime, QStringLiteral("Downloaded : 1.50 kb"));
    QCOMPARE(proxy->chkPrg.caption, QStringLiteral("50% Completed"));
    QCOMPARE(proxy->chkPrg.width, 0);
}

void TestFrmProxyDown::ftpModeCyclesTheBar()
{
    FrmProxyDown *proxy = FrmProxyDown::instance();
    proxy->StartDownload(m_folder->filePath(QStringLiteral("TempDir/x")),
                         QStringLiteral("http://127.0.0.1:1/FTP.list.txt"));
    // The result does not matter here, but the transfer must be over so that its own reports do
    // not mix with the Progress() calls below.
    proxy->waitWhileBusy();
    QVERIFY(proxy->FtpMode);
    qint32 colour = 0;
    // In this mode the bar follows the counter and not the bytes. 999 goes up to 1000, which is
    // the full width of 100, and the next report wraps to 0. The caption still comes from the
    // bytes, 10 of 100.
    proxy->FtpCounter = 999;
    proxy->Progress(10, 100, QString(), colour, 0);
    QCOMPARE(proxy->FtpCounter, qint16(1000));
    QCOMPARE(proxy->chkPrg.width, 100);
    proxy->Progress(10, 100, QString(), colour, 0);
    QCOMPARE(proxy->FtpCounter, qint16(0));
    QCOMPARE(proxy->chkPrg.width, 0);
    QCOMPARE(proxy->chkPrg.caption, QStringLiteral("10%"));
    // Once set it stays for every later download.
    proxy->StartDownload(m_folder->filePath(QStringLiteral("TempDir/x")),
                         QStringLiteral("http://127.0.0.1:1/plain.txt"));
    proxy->waitWhileBusy();
    QVERIFY(proxy->FtpMode);
}

// Emits the control's signals by hand, so the mapping from status and state codes to texts is
// tested without a server. The slots run inside each emit, which is why the labels can be read
// straight after it.
void TestFrmProxyDown::statusTexts()
{
    FrmProxyDown *proxy = FrmProxyDown::instance();
    AsyncProperty report;
    report.StatusCode = 3;
    report.BytesRead = 40;
    emit proxy->DownCTL->AsyncReadProgress(report);
    QCOMPARE(proxy->lblHeader, QStringLiteral("Busy Processing...Please wait"));
    QCOMPARE(proxy->LastBytesRead, qint64(40));
    report.StatusCode = 5;
    emit proxy->DownCTL->AsyncReadProgress(report);
    QCOMPARE(proxy->lblHeader, QStringLiteral("Downloading..."));

    emit proxy->DownCTL->StateChanged(4);
    QCOMPARE(proxy->lblHeader, QStringLiteral("Connected to remote server"));
    // State 12 has no text of its own to show, so the header reads the same as after state 4.
    emit proxy->DownCTL->StateChanged(12);
    QCOMPARE(proxy->lblHeader, QStringLiteral("Connected to remote server"));
}

void TestFrmProxyDown::transferResults()
{
    TestHttpServer server;
    server.setRoute("/ok.txt", "fine");
    server.setRoute("/busy.txt", {503, TestHttpServer::htmlPage(503), "text/html", {}});
    FrmProxyDown *proxy = FrmProxyDown::instance();
    const QString target = m_folder->filePath(QStringLiteral("TempDir/ok.txt"));

    // The last argument of download() is a size limit in bytes, and 0 means no limit.
    Fetchbay::TransferResult result
        = proxy->download(target, server.url(QStringLiteral("/ok.txt")), 0);
    QCOMPARE(result.outcome, Fetchbay::Outcome::Completed);
    QCOMPARE(result.bytes, qint64(4));
    QVERIFY(result.error.isEmpty());
    QVERIFY(!proxy->isBusy());
    QVERIFY(proxy->DownloadCompleted);

    // A 404 page is a page; a 503 page is a failure, and the file is left as it was.
    result = proxy->download(target, server.url(QStringLiteral("/missing-is-a-page")), 0);
    QVERIFY(result.succeeded());
    QCOMPARE(result.bytes, qint64(TestHttpServer::htmlPage(404).size()));
    // Puts known content in the target first, since only then can the failed download be seen to
    // leave it alone.
    QVERIFY(m_folder->writeFile(QStringLiteral("TempDir/ok.txt"), "kept"));
    result = proxy->download(target, server.url(QStringLiteral("/busy.txt")), 0);
    QCOMPARE(result.outcome, Fetchbay::Outcome::Failed);
    QCOMPARE(result.httpStatus, 503);
    QCOMPARE(result.error, QStringLiteral("HTTP 503 Service Unavailable"));
    QCOMPARE(proxy->Label2, QStringLiteral("Error : Not Connected"));
    QFile kept(target);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("kept"));

    // Past the size limit.
    result = proxy->download(target, server.url(QStringLiteral("/ok.txt")), 3);
    // The body "fine" has 4 bytes, so a limit of 3 fails, while a limit of 4 in the next call
    // passes: the limit itself is still allowed.
    QCOMPARE(result.outcome, Fetchbay::Outcome::Failed);
    QVERIFY(proxy->download(target, server.url(QStringLiteral("/ok.txt")), 4).succeeded());

    // An empty address is refused before a transfer starts, so the service is not left busy.
    // Label2 puts "Error : " before DownloadErrorText, which already begins with the same words,
    // hence the doubled prefix.
    result = proxy->download(target, QString(), 0);
    QCOMPARE(result.outcome, Fetchbay::Outcome::Refused);
    QVERIFY(!proxy->isBusy());
    QCOMPARE(proxy->Label2, QStringLiteral("Error : Error : In AsyncRead"));
    QCOMPARE(proxy->DownloadErrorText, QStringLiteral("Error : In AsyncRead"));
}

void TestFrmProxyDown::waitEndsWhenNothingReports()
{
    TestHttpServer server;
    server.setRoute("/slow.txt", "never");
    server.setFault("/slow.txt", TestHttpServer::Fault::StallBeforeAnswer);
    FrmProxyDown *proxy = FrmProxyDown::instance();
    // Must be set before the downloads start; it keeps both timeouts of this test short.
    Acquisition::TransferTimeoutMs = 200;

    // A control that never reports: the wait must end anyway.
    proxy->DownCTL->blockSignals(true);
    proxy->StartDownload(m_folder->filePath(QStringLiteral("TempDir/slow.txt")),
                         server.url(QStringLiteral("/slow.txt")));
    QElapsedTimer timer;
    timer.start();
    Fetchbay::TransferResult result = proxy->waitWhileBusy();
    proxy->DownCTL->blockSignals(false);
    QCOMPARE(result.outcome, Fetchbay::Outcome::TimedOut);
    // The timer starts after StartDownload(), so the measured wait can be slightly shorter than
    // the 200 ms limit. The 10 ms of slack allow for that.
    QVERIFY(timer.elapsed() >= 190);
    QVERIFY(!proxy->isBusy());
    // The control's signals were blocked during the wait, so this text cannot have come from them;
    // the service sets it when the wait gives up.
    QCOMPARE(proxy->Label2, QStringLiteral("Error : Not Connected"));

    // A stalled transfer ends the same way, and its late end changes nothing afterwards.
    result = proxy->download(m_folder->filePath(QStringLiteral("TempDir/slow.txt")),
                             server.url(QStringLiteral("/slow.txt")), 0);
    QCOMPARE(result.outcome, Fetchbay::Outcome::TimedOut);
    QVERIFY(!proxy->isBusy());
    QVERIFY(!proxy->DownCTL->StillExecuting());
    // Keeps the event loop running well past the 200 ms limit, so that a late signal of the
    // abandoned transfer would be delivered now. With nothing running, waitWhileBusy() then
    // repeats the last result.
    QTest::qWait(1200);
    QCOMPARE(proxy->waitWhileBusy().outcome, Fetchbay::Outcome::TimedOut);
}

void TestFrmProxyDown::unloadTexts_data()
{
    QTest::addColumn<bool>("completed");
    QTest::addColumn<QString>("errorText");
    QTest::addColumn<QString>("label");
    QTest::addRow("completed once, failed later") << true << "Not Connected"
                                                  << "Completed";
    QTest::addRow("only failed") << false << "Not Connected"
                                 << "Error : Not Connected";
    QTest::addRow("nothing happened") << false << ""
                                      << "Stopped";
}

void TestFrmProxyDown::unloadTexts()
{
    QFETCH(bool, completed);
    QFETCH(QString, errorText);
    QFETCH(QString, label);
    FrmProxyDown *proxy = FrmProxyDown::instance();
    // Sets the fields that Form_Unload() reads instead of running downloads. A completed download
    // outranks a later error, an error outranks nothing at all, and with neither the label says
    // "Stopped".
    proxy->DownloadCompleted = completed;
    proxy->DownloadErrorText = errorText;
    proxy->Timer1 = true;
    proxy->Form_QueryUnload();
    QVERIFY(!proxy->Timer1);
    proxy->Form_Unload();
    QCOMPARE(proxy->Label2, label);
    FrmProxyDown::unload();
    // ifLoaded() only looks and does not create, unlike instance(), which would make a new service
    // here and hide the unload.
    QVERIFY(!FrmProxyDown::ifLoaded());
}

void TestFrmProxyDown::unloadCancelsARunningTransfer()
{
    TestHttpServer server;
    server.setRoute("/slow.txt", "never");
    server.setFault("/slow.txt", TestHttpServer::Fault::StallMidBody);
    FrmProxyDown *proxy = FrmProxyDown::instance();
    QString error;
    connect(proxy->DownCTL, &Downloader::DownloadError, this,
            [&error](const QString &text) { error = text; });
    proxy->StartDownload(m_folder->filePath(QStringLiteral("TempDir/slow.txt")),
                         server.url(QStringLiteral("/slow.txt")));
    // Waits until the server has the request. Unloading sooner could hit a transfer that had not
    // got that far, and the test would not cover a stalled body.
    QTRY_COMPARE(server.requestCount("/slow.txt"), 1);
    FrmProxyDown::unload();
    // No event loop runs between the unload and this check, so the error must be emitted before
    // unload() returns.
    QCOMPARE(error, Downloader::ErrorNotConnected);
    // The part of the body that may have arrived must not be left behind as a target file.
    QVERIFY(!QFile::exists(m_folder->filePath(QStringLiteral("TempDir/slow.txt"))));
    // The next use makes a new service.
    QVERIFY(FrmProxyDown::instance() != nullptr);
}

void TestFrmProxyDown::downloadButton()
{
    TestHttpServer server;
    server.setRoute("/b.txt", "button");
    FrmProxyDown *proxy = FrmProxyDown::instance();
    proxy->TxtURL = server.url(QStringLiteral("/b.txt"));
    proxy->TxtFile = m_folder->filePath(QStringLiteral("TempDir/b.txt"));
    // The old content has 14 bytes and the new one 6, so a file overwritten without being
    // shortened would show a leftover tail.
    QVERIFY(m_folder->writeFile(QStringLiteral("TempDir/b.txt"), "old and longer"));
    proxy->Command2_Click();
    // The click only starts the transfer and clears both labels, Label3 having said "Activated"
    // since the service was made. The end is still to be waited for.
    QVERIFY(proxy->Label2.isEmpty());
    QVERIFY(proxy->Label3.isEmpty());
    QVERIFY(proxy->waitWhileBusy().succeeded());
    QFile f(proxy->TxtFile);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("button"));
}

void TestFrmProxyDown::initialiseButton()
{
    TestHttpServer server;
    server.setRoute("/", "<html>start</html>");
    qputenv(Server::EnvironmentVariable, server.baseUrl().toUtf8());
    RecordingMessageSink messages;
    FrmProxyDown *proxy = FrmProxyDown::instance();
    proxy->Command1_Click();
    QCOMPARE(proxy->lblHeader, QStringLiteral("Connected"));
    QVERIFY(messages.texts().isEmpty());
    QCOMPARE(server.paths(), QList<QByteArray>{"/"});

    // Nothing listens on this port, so the second attempt fails to connect and the failure has to
    // reach the message sink as one text, the number directly followed by the error.
    qputenv(Server::EnvironmentVariable,
            QStringLiteral("http://127.0.0.1:%1").arg(TestHttpServer::closedPort()).toUtf8());
    proxy->INIZIALIZZA();
    QCOMPARE(messages.texts(), QStringList{"35761Not Connected"});
    QCOMPARE(proxy->lblHeader, QStringLiteral("Connected"));
}

QTEST_GUILESS_MAIN(TestFrmProxyDown)
#include "TestFrmProxyDown.moc"
