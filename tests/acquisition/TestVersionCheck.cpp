/*
 * Checks how a number is read from the start of a text and what the version check does with a
 * release number fetched over HTTP. For each data row, the second test serves the number from a
 * test server, points the program at it through an environment variable and runs the check once. A
 * hook samples the wait window during the request. Afterwards the recorded messages and opened
 * addresses show whether a new version was announced.
 */
#include "Fakes.h"
#include "TestHttpServer.h"
#include "TestProgramFolder.h"
#include "acquisition/AcquisitionState.h"
#include "acquisition/UrlFetch.h"
#include "acquisition/VersionCheck.h"
#include "app/Global.h"
#include "app/Server.h"
#include "app/ui/ProgressWindows.h"
#include "app/ui/SplashWindows.h"
#include "platform/ui/WindowRegistry.h"

#include <QLabel>
#include <QTest>

class TestVersionCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void leadingNumber_data();
    void leadingNumber();
    void check_data();
    void check();
};

void TestVersionCheck::initTestCase()
{
    // A proxy variable inherited from the shell could divert requests meant for the test server.
    TestHttpServer::clearProxyEnvironment();
    ProgressWindows::installForRun();
}

void TestVersionCheck::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");
    QTest::addRow("82") << "82" << 82.0;
    QTest::addRow("81.5") << "81.5" << 81.5;
    QTest::addRow("comma is no decimal sign") << "81,5" << 81.0;
    QTest::addRow("leading blanks") << "  82" << 82.0;
    QTest::addRow("a line break after") << "82\r\nNovità" << 82.0;
    QTest::addRow("text after") << "83b" << 83.0;
    QTest::addRow("empty") << "" << 0.0;
    QTest::addRow("no number") << "versione 90" << 0.0;
    QTest::addRow("no hexadecimal") << "&H60" << 0.0;
    // Visual Basic's Val skips inner blanks and would give 82; here the blank ends the number.
    QTest::addRow("a blank ends it") << "8 2" << 8.0;
}

void TestVersionCheck::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(double, number);
    QCOMPARE(VersionCheck::leadingNumber(text), number);
}

void TestVersionCheck::check_data()
{
    QTest::addColumn<QByteArray>("release"); // "-" : the fetch fails
    QTest::addColumn<bool>("announced");
    QTest::addRow("82") << QByteArray("82\r\n") << true;
    QTest::addRow("81") << QByteArray("81") << false;
    // The fraction counts: 81 stays silent and 81.5 is announced, so rounding down before the
    // comparison would fail this row.
    QTest::addRow("81.5") << QByteArray("81.5") << true;
    QTest::addRow("81,5") << QByteArray("81,5") << false;
    QTest::addRow("blanks and 82") << QByteArray("  82") << true;
    QTest::addRow("80") << QByteArray("80") << false;
    QTest::addRow("empty") << QByteArray() << false;
    // The text does not start with a digit, so it reads as 0 although it contains 82.
    QTest::addRow("not a number") << QByteArray("<html>82</html>") << false;
    QTest::addRow("unreachable") << QByteArray("-") << false;
}

void TestVersionCheck::check()
{
    QFETCH(QByteArray, release);
    QFETCH(bool, announced);
    TestProgramFolder folder;
    QVERIFY(folder.isValid());
    Acquisition::reset();
    Acquisition::TransferTimeoutMs = 10000;
    Global::LANG[175] = "Nuova versione!";
    Global::LANG[176] = "Aggiornamento";
    TestHttpServer server;
    qputenv(Server::EnvironmentVariable, server.baseUrl().toUtf8());
    server.setRoute("/orvanel/codes/release.txt", release);
    if (release == "-")
        server.setFault("/orvanel/codes/release.txt", TestHttpServer::Fault::TruncatedBody);
    QString waitText;
    bool waitShown = false;
    QObject context;
    // The wait window must be gone once the check returns, so it is sampled while the request is
    // being served. The results go into locals that are compared after the call.
    server.setRequestHook(&context, [&](const TestHttpServer::Request &) {
        if (FrmWait *wait = WindowRegistry::ifLoaded<FrmWait>()) {
            waitShown = wait->isVisible();
            waitText = wait->findChild<QLabel *>("Label1")->text();
        }
    });
    RecordingMessageSink messages;
    RecordingLauncher launcher;

    UrlFetch fetch;
    VersionCheck::VERIFICA_AGGIORNAMENTI(fetch);
    // The hook and the variable are undone before the first QVERIFY, because a failing one returns
    // at once and would leave the variable set for the next row.
    server.setRequestHook(nullptr, {});
    qunsetenv(Server::EnvironmentVariable);

    QVERIFY(waitShown);
    QCOMPARE(waitText, QString("Ricerca Upgrade e Nuove Versioni..."));
    QVERIFY(!WindowRegistry::ifLoaded<FrmWait>());
    if (announced) {
        QCOMPARE(messages.requests().size(), 1);
        QCOMPARE(messages.requests().first().text, QString("Nuova versione!"));
        QCOMPARE(messages.requests().first().title, QString("Aggiornamento"));
        QCOMPARE(messages.requests().first().icon, MsgIcon::Critical);
        QCOMPARE(launcher.urls, QList<QUrl>{QUrl(server.url("/orvanel/"))});
    } else {
        QVERIFY(messages.requests().isEmpty());
        QVERIFY(launcher.urls.isEmpty());
    }
}

QTEST_MAIN(TestVersionCheck)
#include "TestVersionCheck.moc"
