// The built program started as "Orvanel Download" against a local server: it downloads every
// active channel, runs the post-import processing and ends, and never creates the main window.
// Then the same through a real HTTP proxy (Debian's tinyproxy) that asks for credentials.
#include "ListingsFixture.h"
#include "ReloadMarks.h"
#include "TestHttpServer.h"
#include "TestProgramFolder.h"
#include "app/Server.h"
#include "platform/UserSettings.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

#include <atomic>
#include <chrono>
#include <thread>

#include <signal.h>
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

/** The built program, its download library and its language file in a test's program folder;
 *  not a first run, so the tray program is not started. */
void placeProgram(const TestProgramFolder &folder)
{
    const QString stage = QStringLiteral(ORVANEL_STAGE_DIR);
    QVERIFY(place(stage + "/Orvanel", folder.filePath("Orvanel")));
    QVERIFY(
        QFile::setPermissions(folder.filePath("Orvanel"), QFile::permissions(stage + "/Orvanel")));
    QVERIFY(place(QFileInfo(stage + "/libFetchbay.so.1").canonicalFilePath(),
                  folder.filePath("libFetchbay.so.1")));
    QVERIFY(place(QStringLiteral(ORVANEL_DATA_DIR "/languages/Italiano.ini"),
                  folder.filePath("languages/Italiano.ini")));
    UserSettings::set("Orvanel", "Options", "FirstTime", "False");
}

/** Runs "Orvanel Download" in the folder against `server` and returns what it printed; every
 *  message box prints its text there. `exitCode` gets its exit status, -1 when it did not end
 *  by itself (killed, or not ended in time). */
QByteArray runDownload(const TestProgramFolder &folder, const QString &server, int *exitCode,
                       std::atomic<qint64> *pid = nullptr,
                       const QProcessEnvironment &extra = QProcessEnvironment())
{
    *exitCode = -1;
    Database::closeAll();
    QProcess orvanel;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(Server::EnvironmentVariable, server);
    env.insert("XDG_CONFIG_HOME", folder.filePath("settings"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ORVANEL_NONINTERACTIVE", "1");
    env.insert(extra);
    orvanel.setProcessEnvironment(env);
    orvanel.setProcessChannelMode(QProcess::MergedChannels);
    orvanel.start(folder.filePath("Orvanel"), {"Download"});
    if (!orvanel.waitForStarted())
        return orvanel.errorString().toUtf8();
    if (pid)
        *pid = orvanel.processId();
    const bool finished = orvanel.waitForFinished(180000);
    const QByteArray output = orvanel.readAll();
    if (!finished) {
        orvanel.kill();
        orvanel.waitForFinished();
        return "did not end: " + output;
    }
    if (orvanel.exitStatus() == QProcess::NormalExit)
        *exitCode = orvanel.exitCode();
    return output;
}

/** Waits, on a thread of its own, until the listings file at `path` holds `days` channel days
 *  (the program's walk stored them all), or a minute passes. */
void waitForStoredDays(const QString &path, int days)
{
    const QString connection
        = QStringLiteral("stored-days-%1").arg(quintptr(QThread::currentThreadId()));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=3000"));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (std::chrono::steady_clock::now() < deadline) {
            if (db.isOpen() || db.open()) {
                QSqlQuery stored(db);
                if (stored.exec(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT "
                                               "Palinsesto, Data FROM Programmi)"))
                    && stored.next() && stored.value(0).toInt() >= days)
                    break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    QSqlDatabase::removeDatabase(connection);
}

/**
 * Debian's tinyproxy on 127.0.0.1, started with a generated configuration that asks for Basic
 * credentials, and stopped when it goes.
 */
class Tinyproxy
{
public:
    static QString program()
    {
        return QStandardPaths::findExecutable(
            QStringLiteral("tinyproxy"),
            {QStringLiteral("/usr/bin"), QStringLiteral("/usr/sbin"), QStringLiteral("/bin")});
    }

    /** Starts it on a free port; empty when it runs, else what went wrong. */
    QString start(const QString &folder, const QString &user, const QString &password)
    {
        QString failure;
        // The free port is found by binding it; another program may take it meanwhile.
        for (int attempt = 0; attempt < 3; ++attempt) {
            m_port = TestHttpServer::closedPort();
            QFile conf(folder + QStringLiteral("/tinyproxy.conf"));
            if (!conf.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return conf.errorString();
            QByteArray text = "Port " + QByteArray::number(m_port)
                              + "\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\n"
                                "Allow 127.0.0.1\nLogLevel Info\nBasicAuth "
                              + user.toUtf8() + ' ' + password.toUtf8() + '\n';
            // Run as root it refuses to keep root's rights.
            if (::geteuid() == 0)
                text += "User nobody\nGroup nogroup\n";
            conf.write(text);
            conf.close();
            m_process.setProcessChannelMode(QProcess::MergedChannels);
            m_process.start(program(), {"-d", "-c", conf.fileName()});
            if (!m_process.waitForStarted())
                return m_process.errorString();
            if (listening())
                return {};
            stop();
            failure = QString::fromLocal8Bit(m_process.readAll());
        }
        return failure;
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    ~Tinyproxy() { stop(); }

    quint16 port() const { return m_port; }
    QByteArray log() { return m_process.readAll(); }

private:
    bool listening()
    {
        for (int i = 0; i < 50 && m_process.state() == QProcess::Running; ++i) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, m_port);
            if (probe.waitForConnected(100))
                return true;
            QTest::qWait(100);
        }
        return false;
    }

    QProcess m_process;
    quint16 m_port = 0;
};

} // namespace

class TestUnattendedDownload : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void downloadsEveryActiveChannelAndEnds();
    void filesMissingOnTheServer();
    void throughARealProxy_data();
    void throughARealProxy();
    void killedAtAnyMomentLeavesEveryFileWhole();
    void reloadedDaysKeepTheMarks();
    void killedWhileDaysAreReloadedKeepsTheMarks();
};

void TestUnattendedDownload::initTestCase()
{
    TestHttpServer::clearProxyEnvironment();
}

void TestUnattendedDownload::downloadsEveryActiveChannelAndEnds()
{
    TestProgramFolder folder;
    QVERIFY(folder.isValid());
    placeProgram(folder);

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
    int exitCode = -1;
    const QByteArray output = runDownload(folder, server.baseUrl(), &exitCode);
    QVERIFY2(exitCode == 0, output.constData());                       // complete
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

void TestUnattendedDownload::filesMissingOnTheServer()
{
    // The server has no checks file for Uno and no page script for Due: one message each (the
    // daily run's boxes each wait for someone), Tre is downloaded, and the run says what is
    // missing and ends with a status that tells it is not complete.
    TestProgramFolder folder;
    QVERIFY(folder.isValid());
    placeProgram(folder);
    setChannels({{1, "Uno", true, 1}, {2, "Due", true, 2}, {3, "Tre", true, 3}});
    TestHttpServer server;
    QVERIFY(server.isListening());
    server.setRoute(checksPath(2), "S\r\n");
    serveChannel(server, 3, QDate::currentDate(), 21, 2);

    int exitCode = -1;
    const QByteArray output = runDownload(folder, server.baseUrl(), &exitCode);

    QCOMPARE(exitCode, 1);
    QCOMPARE(output.count("Orvanel message"), 2);
    QCOMPARE(output.count("Sei CONNESSO?(2)"), 2);
    QVERIFY2(!output.contains("(S1)"), output.constData());
    QVERIFY2(output.contains("Mancano i programmi di: Uno; Due ("), output.constData());
    QCOMPARE(count(folder.db(DbFile::Programmi), "SELECT COUNT(*) FROM Programmi"), 20 * 2);
}

void TestUnattendedDownload::throughARealProxy_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("serverUp");
    QTest::addColumn<bool>("fromEnvironment"); // the proxy and its credentials from http_proxy
    QTest::addColumn<QString>("cause");        // after message (1); empty: none
    QTest::addRow("right credentials") << "segreto" << true << false << "";
    QTest::addRow("right credentials in http_proxy") << "segreto" << true << true << "";
    // The proxy answers 401 with a page of its own: the user hears why.
    QTest::addRow("wrong credentials")
        << "sbagliata" << true << false
        << "Il proxy ha rifiutato il nome utente o la password (401): controlla le impostazioni "
           "del proxy nelle preferenze.";
    QTest::addRow("wrong credentials in http_proxy")
        << "sbagliata" << true << true
        << "Il proxy ha rifiutato il nome utente o la password (401): controlla la variabile "
           "d'ambiente http_proxy.";
    // The proxy cannot reach the server and answers with a page of its own.
    QTest::addRow("server down behind the proxy") << "segreto" << false << false << "";
}

void TestUnattendedDownload::throughARealProxy()
{
    QFETCH(QString, password);
    QFETCH(bool, serverUp);
    QFETCH(bool, fromEnvironment);
    QFETCH(QString, cause);
    const bool filled = serverUp && password == u"segreto";
    if (Tinyproxy::program().isEmpty())
        QSKIP("tinyproxy is not installed (Debian package tinyproxy-bin, which tools/dev.sh "
              "installs): the download through a real proxy cannot be tried");

    TestProgramFolder folder;
    QVERIFY(folder.isValid());
    placeProgram(folder);
    setChannels({{1, "Uno", true, 1}, {2, "Due", true, 2}});
    TestHttpServer server;
    QVERIFY(server.isListening());
    const QDate first = QDate::currentDate();
    for (int code : {1, 2})
        serveChannel(server, code, first, 21, 3);
    server.setRoute("/trash.txt", "trash");

    Tinyproxy proxy;
    const QString started = proxy.start(folder.path(), "utente", "segreto");
    QVERIFY2(started.isEmpty(), qPrintable(started));
    QProcessEnvironment environment;
    if (fromEnvironment) {
        environment.insert(
            "http_proxy",
            QStringLiteral("http://utente:%1@127.0.0.1:%2").arg(password).arg(proxy.port()));
    } else {
        QSqlQuery config(folder.db(DbFile::Config2));
        config.prepare("UPDATE Config SET UsaProxy = 1, ProxyName = '127.0.0.1', ProxyPort = ?, "
                       "ProxyUser = 'utente', ProxyPass = ?");
        config.addBindValue(QString::number(proxy.port()));
        config.addBindValue(password);
        QVERIFY(config.exec());
    }

    const QString address
        = serverUp ? server.baseUrl()
                   : QStringLiteral("http://127.0.0.1:%1").arg(TestHttpServer::closedPort());
    int exitCode = -1;
    const QByteArray output = runDownload(folder, address, &exitCode, nullptr, environment);
    const QByteArray log = proxy.log();
    // Only a complete download ends with 0.
    QVERIFY2(exitCode == (filled ? 0 : 1), output.constData());

    const int rows = count(folder.db(DbFile::Programmi), "SELECT COUNT(*) FROM Programmi");
    if (filled) {
        QVERIFY2(!output.contains("Orvanel message"), output.constData());
        QCOMPARE(rows, 2 * 20 * 3);
        // Every file came through the proxy, none straight from the server.
        for (const TestHttpServer::Request &request : server.requests())
            QVERIFY2(request.header("Via").contains("tinyproxy"), log.constData());
    } else {
        // Message (1) only, once: the walk ends after the first channel.
        QCOMPARE(output.count("Orvanel message"), 1);
        QVERIFY2(output.contains("Sei CONNESSO?(1)"), output.constData());
        if (!cause.isEmpty())
            QVERIFY2(output.contains(cause.toUtf8()), output.constData());
        QCOMPARE(rows, 0);
        for (const QByteArray &path : server.paths())
            QVERIFY2(!path.startsWith("/orvanel/database2/"), path.constData());
    }
}

void TestUnattendedDownload::killedAtAnyMomentLeavesEveryFileWhole()
{
    // The download is killed (SIGKILL) again and again: while a file comes, while a day is
    // stored, during the processing after the walk. Every database file stays whole, every day
    // holds all its programmes or none, and the next download completes the listings.
    TestProgramFolder folder;
    QVERIFY(folder.isValid());
    placeProgram(folder);
    constexpr int kChannels = 4;
    constexpr int kLines = 400;
    setChannels({{1, "Uno", true, 1}, {2, "Due", true, 2}, {3, "Tre", true, 3},
                 {4, "Quattro", true, 4}});
    TestHttpServer server;
    QVERIFY(server.isListening());
    const QDate first = QDate::currentDate();
    for (int code = 1; code <= kChannels; ++code)
        serveChannel(server, code, first, 21, kLines);

    const auto dayFilesAsked = [&server] {
        int asked = 0;
        for (const QByteArray &path : server.paths())
            asked += path.startsWith("/orvanel/database2/") ? 1 : 0;
        return asked;
    };
    const auto everyFileWhole = [&folder, first] {
        for (const DbFile file : {DbFile::Programmi, DbFile::Palinsesti, DbFile::Preferiti,
                                  DbFile::Config, DbFile::Config2}) {
            QSqlQuery check(folder.db(file));
            QVERIFY(check.exec("PRAGMA integrity_check"));
            QVERIFY(check.next());
            QCOMPARE(check.value(0).toString(), QString("ok"));
        }
        QSqlQuery days(folder.db(DbFile::Programmi));
        QVERIFY(days.exec("SELECT Palinsesto, Data, COUNT(*) FROM Programmi GROUP BY 1, 2"));
        while (days.next())
            QVERIFY2(days.value(2).toInt() == kLines,
                     qPrintable(days.value(0).toString() + ' ' + days.value(1).toString()));
    };

    // The moments: the server kills the program when a day file is asked for, at once (a file
    // on its way) or a moment later (a day being stored), or once every day is stored (the
    // processing after the walk).
    struct Moment
    {
        int dayFile; ///< the n-th day file asked for in this run; -1: after every day is stored
        int delayMs;
    };
    const Moment moments[] = {{2, 0}, {9, 15}, {17, 4}, {12, 40}, {-1, 0}};
    const QString listings = Database::path(DbFile::Programmi);
    for (const Moment &moment : moments) {
        // The days this run asks for: the ones the runs before did not store.
        const int missing = kChannels * 20
                            - count(folder.db(DbFile::Programmi),
                                    "SELECT COUNT(*) FROM (SELECT DISTINCT Palinsesto, Data "
                                    "FROM Programmi)");
        const int killAt = moment.dayFile < 0 ? missing : qMin(moment.dayFile, missing);
        QVERIFY(killAt > 0);
        std::atomic<qint64> pid = 0;
        const int before = dayFilesAsked();
        server.setRequestHook(nullptr, [&, before, killAt](const TestHttpServer::Request &request) {
            if (!request.path.startsWith("/orvanel/database2/"))
                return;
            if (dayFilesAsked() - before != killAt)
                return;
            const qint64 victim = pid;
            std::thread([victim, delay = moment.delayMs, afterWalk = moment.dayFile < 0, listings] {
                if (afterWalk)
                    waitForStoredDays(listings, kChannels * 20);
                else
                    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
                ::kill(pid_t(victim), SIGKILL);
            }).detach();
        });
        int exitCode = 0;
        const QByteArray output = runDownload(folder, server.baseUrl(), &exitCode, &pid);
        server.setRequestHook(nullptr, {});
        // It was killed; only the processing after the walk may be quicker than the kill that
        // waits for the last day to be seen stored, and then the run ended complete.
        QVERIFY2(exitCode == -1 || (moment.dayFile < 0 && exitCode == 0), output.constData());
        everyFileWhole();
        Database::closeAll();
    }

    // The next download completes what the killed ones left.
    int exitCode = -1;
    const QByteArray output = runDownload(folder, server.baseUrl(), &exitCode);
    QVERIFY2(exitCode == 0, output.constData());
    everyFileWhole();
    QCOMPARE(count(folder.db(DbFile::Programmi), "SELECT COUNT(*) FROM Programmi"),
             kChannels * 20 * kLines);
}

void TestUnattendedDownload::reloadedDaysKeepTheMarks()
{
    TestProgramFolder folder;
    QVERIFY(folder.isValid());
    placeProgram(folder);
    TestHttpServer server;
    QVERIFY(server.isListening());
    const QDate today = QDate::currentDate();
    ReloadMarks::prepareEvery(server, folder.db(DbFile::Programmi), today);

    int exitCode = -1;
    const QByteArray output = runDownload(folder, server.baseUrl(), &exitCode);
    QVERIFY2(exitCode == 0, output.constData());

    const QStringList mismatches
        = ReloadMarks::everyMismatch(folder.db(DbFile::Programmi), QDate::currentDate());
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join('\n')));
}

void TestUnattendedDownload::killedWhileDaysAreReloadedKeepsTheMarks()
{
    // A channel that reloads all its days, marked here and there, killed (SIGKILL) while its
    // days are replaced: every day is the old one with its marks or the new one with them.
    TestProgramFolder folder;
    QVERIFY(folder.isValid());
    placeProgram(folder);
    constexpr int kLines = 400;
    setChannels({{1, "Uno", true, 1, true, 20}});
    TestHttpServer server;
    QVERIFY(server.isListening());
    serveChannel(server, 1, QDate::currentDate(), 21, kLines);
    int exitCode = -1;
    QByteArray output = runDownload(folder, server.baseUrl(), &exitCode);
    QVERIFY2(exitCode == 0, output.constData());
    {
        QSqlQuery mark(folder.db(DbFile::Programmi));
        QVERIFY(mark.exec("UPDATE Programmi SET Promemoria = '1' WHERE Numerazione % 3 = 0"));
        QVERIFY(mark.exec("UPDATE Programmi SET Registra = '1' WHERE Numerazione % 7 = 0"));
        QVERIFY(mark.exec("UPDATE Programmi SET Marked = '1' WHERE Numerazione % 11 = 0"));
    }
    // The programmes and their marks; the durations are worked out again after the walk.
    const auto listings = [&folder] {
        QStringList rows;
        QSqlQuery query(folder.db(DbFile::Programmi));
        if (!query.exec("SELECT Data, Numerazione, ORA, Titolo, Promemoria, Registra, Marked "
                        "FROM Programmi ORDER BY Data, Numerazione"))
            return QStringList{query.lastError().text()};
        while (query.next()) {
            QStringList row;
            for (int c = 0; c < 7; ++c)
                row << query.value(c).toString();
            rows << row.join(u'|');
        }
        return rows;
    };
    const QStringList marked = listings();
    QCOMPARE(marked.size(), 20 * kLines);
    QCOMPARE(count(folder.db(DbFile::Programmi),
                   "SELECT COUNT(*) FROM Programmi WHERE Promemoria = '1'"),
             20 * (kLines / 3));

    const auto dayFilesAsked = [&server] {
        int asked = 0;
        for (const QByteArray &path : server.paths())
            asked += path.startsWith("/orvanel/database2/") ? 1 : 0;
        return asked;
    };
    // Killed when the n-th day file of the run is asked for, a moment later: while a day before
    // it is replaced, or while it is.
    const std::pair<int, int> moments[] = {{2, 0}, {3, 4}, {5, 1}, {8, 12}, {11, 25}};
    for (const auto &[killAt, delayMs] : moments) {
        std::atomic<qint64> pid = 0;
        const int before = dayFilesAsked();
        server.setRequestHook(nullptr, [&, before, killAt = killAt,
                                        delayMs = delayMs](const TestHttpServer::Request &request) {
            if (!request.path.startsWith("/orvanel/database2/")
                || dayFilesAsked() - before != killAt)
                return;
            const qint64 victim = pid;
            std::thread([victim, delayMs] {
                std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
                ::kill(pid_t(victim), SIGKILL);
            }).detach();
        });
        exitCode = 0;
        output = runDownload(folder, server.baseUrl(), &exitCode, &pid);
        server.setRequestHook(nullptr, {});
        QVERIFY2(exitCode == -1, output.constData()); // it was killed during the walk
        QVERIFY(dayFilesAsked() - before < 20);
        QCOMPARE(listings(), marked);
        Database::closeAll();
    }

    output = runDownload(folder, server.baseUrl(), &exitCode);
    QVERIFY2(exitCode == 0, output.constData());
    QCOMPARE(listings(), marked);
}

QTEST_GUILESS_MAIN(TestUnattendedDownload)
#include "TestUnattendedDownload.moc"
