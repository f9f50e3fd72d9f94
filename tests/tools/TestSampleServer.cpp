/*
 * Checks generated listings by themselves, then single replies by path, then whole downloads and
 * file syncs over a loopback port. The two end-to-end tests point the program at the server
 * through an environment variable, set once the port is known and unset as soon as the transfer
 * returns. What lands in the databases is compared with what the generator gives for the same
 * channel and day, so those checks hold only while the generator is repeatable, which the first
 * test proves.
 */
#include "Fakes.h"
#include "SampleServer.h"
#include "TestHttpServer.h"
#include "TestProgramFolder.h"
#include "acquisition/AcquisitionState.h"
#include "acquisition/DownloadCycle.h"
#include "acquisition/FileListSync.h"
#include "acquisition/UrlFetch.h"
#include "app/Global.h"
#include "app/Server.h"
#include "app/Tables.h"
#include "platform/StatusSink.h"
#include "platform/VbTextReader.h"
#include "platform/Win1252.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>

class TestSampleServer : public QObject
{
    Q_OBJECT

private slots:
    void dayFilesAreWellFormedAndRepeatable();
    void routes_data();
    void routes();
    void theDownloadImportsEverything();
    void highlightsAndChannelFiles();
};

void TestSampleServer::dayFilesAreWellFormedAndRepeatable()
{
    // The list must hold at least 40 channels, so that the loop below cannot pass by having little
    // or nothing to check.
    const QList<SampleChannel> channels = ScheduleGenerator::shippedChannels();
    QVERIFY(channels.size() >= 40);
    const QDate day(2026, 12, 12);
    for (const SampleChannel &c : channels) {
        const QByteArray file = ScheduleGenerator::dayFile(c, day);
        QCOMPARE(ScheduleGenerator::dayFile(c, day), file); // same channel and day, same listings
        QVERIFY(file.endsWith("\r\n"));
        const QStringList lines = vbSplitLines(Win1252::decode(file));
        QVERIFY2(lines.size() >= 10, qPrintable(c.name));
        QString previous;
        for (const QString &line : lines) {
            // Ten section signs make eleven fields. Field 0 is the start time, 1 the duration and
            // 4 the title. The count also proves the line is long enough for at(2) on the next
            // line.
            QCOMPARE(line.count(QChar(0xA7)), 10);
            QCOMPARE(line.at(2), QChar(u':'));
            QVERIFY(!line.section(QChar(0xA7), 4, 4).isEmpty()); // a title
            QVERIFY(line.section(QChar(0xA7), 1, 1).toInt() > 0);  // a duration
        }
        // A day's listing opens at 06:00, not at midnight.
        QVERIFY(lines.first().startsWith("06:00"));
    }
    // Together with the repeat check above, this shows that the listings depend on the date and on
    // nothing that changes between two calls.
    QVERIFY(ScheduleGenerator::dayFile(channels[0], day) != ScheduleGenerator::dayFile(channels[0], day.addDays(1)));
}

// Each row holds a path, the status it must give and the first bytes of the body. Refused paths
// carry an HTML page, so the prefix tells them from a text file as well as the status does.
void TestSampleServer::routes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("start");
    QTest::addRow("checks") << "/orvanel/checks/1.txt" << 200 << QByteArray("D");
    QTest::addRow("unknown channel") << "/orvanel/checks/999.txt" << 404 << QByteArray("<html>");
    QTest::addRow("first day") << "/orvanel/database2/5/20261212.txt" << 200 << QByteArray("06:00");
    // The days served are the first day plus 0 to 20, so 21 files: 20 days after 12 December is 1
    // January. One day later, or one day before the first, is a 404.
    QTest::addRow("last day") << "/orvanel/database2/5/20270101.txt" << 200 << QByteArray("06:00");
    QTest::addRow("past the last day") << "/orvanel/database2/5/20270102.txt" << 404 << QByteArray("<html>");
    QTest::addRow("yesterday") << "/orvanel/database2/5/20261211.txt" << 404 << QByteArray("<html>");
    QTest::addRow("release") << "/orvanel/codes/release.txt" << 200 << QByteArray("81");
    QTest::addRow("trash") << "/trash.txt" << 200 << QByteArray("trash");
    QTest::addRow("highlight list") << "/orvanel/database2/highlights/lista.txt" << 200
                                    << QByteArray("film-della-settimana.htm\r\n");
    QTest::addRow("highlight page")
        << "/orvanel/database2/highlights/grande-sport.htm" << 200 << QByteArray("<html>");
    QTest::addRow("no such page") << "/orvanel/database2/highlights/altro.htm" << 404
                                  << QByteArray("<html>");
    QTest::addRow("channel-file list")
        << "/orvanel/database2/palinsesti/lista.txt" << 200 << QByteArray("Rai 5.orv\r\n");
    QTest::addRow("channel file") << "/orvanel/database2/palinsesti/Focus.orv" << 200
                                  << QByteArray("[Palinsesto]\r\nNome=Focus\r\n");
    // The logo's path ends in .gif but its content is a PNG, as the signature shows.
    QTest::addRow("its logo") << "/orvanel/database2/palinsesti/18.gif" << 200
                              << QByteArray("\x89PNG");
    QTest::addRow("logo of a channel without a file")
        << "/orvanel/database2/palinsesti/1.gif" << 404 << QByteArray("<html>");
    QTest::addRow("product page") << "/reelkeeper/" << 200 << QByteArray("<html>");
    // This row and the next rely on routes() registering a script for channel 7. Channel 1,
    // without one, answers with D.
    QTest::addRow("script channel") << "/orvanel/checks/7.txt" << 200 << QByteArray("S");
    QTest::addRow("its script") << "/orvanel/scripts/7.txt" << 200 << QByteArray("#WEBQUERY#");
}

void TestSampleServer::routes()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QByteArray, start);
    // The server never listens here: reply() is called directly, so a row needs no port and no
    // client. Each row gets a server of its own.
    SampleServer server(ScheduleGenerator::shippedChannels());
    server.setFirstDay(QDate(2026, 12, 12));
    server.setScriptChannels({{7, QByteArray("#WEBQUERY#http://127.0.0.1/x\r\n")}});
    const SampleServer::Reply r = server.reply(path);
    QCOMPARE(r.status, status);
    // On failure the message shows the first 40 bytes of the body that came instead.
    QVERIFY2(r.body.startsWith(start), r.body.left(40).constData());
}

void TestSampleServer::theDownloadImportsEverything()
{
    TestHttpServer::clearProxyEnvironment();
    TestProgramFolder folder;
    QVERIFY(folder.isValid());
    const QDate today(2026, 12, 12);
    // The clock stands on the server's first day, so the days the program asks for are days the
    // server has.
    FakeClock clock(QDateTime(today, QTime(8, 0)));
    SampleServer server(ScheduleGenerator::shippedChannels());
    server.setFirstDay(today);
    // Port 0 lets the system choose a free port, so the address can be put together only after
    // listen().
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    qputenv(Server::EnvironmentVariable,
            QByteArray("http://127.0.0.1:") + QByteArray::number(server.serverPort()));
    Acquisition::reset();
    RecordingMessageSink messages;
    RecordingStatusSink status;
    Status::setDownloadSink(&status);

    DownloadCycle().CICLO_TELEVISIONI();
    // The sink is a local object, so it is unregistered before anything can return from the test.
    // The checks start only afterwards, because a failing one returns at once and would leave the
    // pointer and the variable behind.
    Status::setDownloadSink(nullptr);
    qunsetenv(Server::EnvironmentVariable);

    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('|')));
    QVERIFY2(!status.writes.contains("1:~"), qPrintable(status.writes.join('|')));
    // Every active channel has every programme of its 20 days, in the generator's order.
    QSqlQuery channels(folder.db(DbFile::Palinsesti));
    QVERIFY(channels.exec("SELECT IDTV, NomeTV FROM Televisioni WHERE Attivo <> 0"));
    int active = 0;
    const QList<SampleChannel> shippedChannels = ScheduleGenerator::shippedChannels();
    QSqlQuery query(folder.db(DbFile::Programmi));
    while (channels.next()) {
        ++active;
        const SampleChannel channel{channels.value(0).toInt(), channels.value(1).toString()};
        const SampleChannel *shipped = nullptr;
        // The code links the database row to the generator's channel. If no code matches, the
        // pointer stays null and the next check fails before it is used.
        for (const SampleChannel &c : shippedChannels)
            shipped = c.code == channel.code ? &c : shipped;
        QVERIFY(shipped);
        // These are days 0 to 19 of the 21 that the server offers.
        for (int d = 0; d < 20; ++d) {
            const QDate day = today.addDays(d);
            const QList<SampleProgramme> expected = ScheduleGenerator::day(*shipped, day);
            query.prepare("SELECT ORA, Titolo, Descrizione FROM Programmi WHERE Data = ? "
                          "AND Palinsesto = ? ORDER BY Numerazione");
            // Dates are stored as whole numbers: 12 December 2026 is 20261212.
            query.addBindValue(day.toString("yyyyMMdd").toInt());
            // Programmes are looked up by the channel's name as the database has it, not by its
            // code.
            query.addBindValue(channel.name);
            QVERIFY(query.exec());
            int n = 0;
            while (query.next()) {
                // A surplus row would index past the end of the list, so the bound is checked
                // first. Missing rows show up in the count after the loop.
                QVERIFY(n < expected.size());
                QCOMPARE(query.value(0).toString(), expected[n].ora);
                QCOMPARE(query.value(1).toString(), expected[n].titolo);
                QVERIFY(!query.value(2).toString().contains(QChar(0xA6)));
                ++n;
            }
            QCOMPARE(n, int(expected.size()));
        }
    }
    // With no active channel the loop would check nothing and still pass.
    QVERIFY(active >= 10);
}

void TestSampleServer::highlightsAndChannelFiles()
{
    TestHttpServer::clearProxyEnvironment();
    TestProgramFolder folder;
    QVERIFY(folder.isValid());
    SampleServer server(ScheduleGenerator::shippedChannels());
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    qputenv(Server::EnvironmentVariable,
            QByteArray("http://127.0.0.1:") + QByteArray::number(server.serverPort()));
    Acquisition::reset();
    RecordingMessageSink messages;
    UrlFetch fetch;
    // Both runs share this flag and nothing sets it, so each must end by itself as Completed.
    std::atomic<bool> stop = false;
    const auto highlights
        = FileListSync(FileListSync::Kind::Highlights, fetch, stop, nullptr).run();
    const auto channelFiles
        = FileListSync(FileListSync::Kind::ChannelFiles, fetch, stop, nullptr).run();
    qunsetenv(Server::EnvironmentVariable);
    QCOMPARE(highlights, FileListSync::Outcome::Completed);
    QCOMPARE(channelFiles, FileListSync::Outcome::Completed);
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('|')));

    // Italian pages in Windows-1252, each with its picture written into it.
    const QStringList pages = QDir(folder.filePath("highlights")).entryList(QDir::Files);
    QCOMPARE(pages.size(), 3);
    for (const QString &name : pages) {
        QFile file(folder.filePath("highlights/" + name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.contains("charset=windows-1252"));
        // In UTF-8 the letters searched for below all start with the byte C3: "à" is C3 A0. In
        // Windows-1252 it is the single byte E0.
        QVERIFY(!bytes.contains("\xc3")); // no UTF-8 sequence for an accented letter
        const QString text = Win1252::decode(bytes);
        // The page must really hold an accented letter, or the check for C3 would prove nothing.
        QVERIFY2(text.contains(QRegularExpression("[àèéìòù]")), qPrintable(name));
        const qsizetype at = bytes.indexOf("data:image/png;base64,");
        QVERIFY(at > 0);
        // The prefix is 22 characters long, and the data runs from there to the closing quote.
        // With the prefix at 100 and the quote at 150, that is 28 characters from 122.
        const QByteArray data = bytes.mid(at + 22, bytes.indexOf('"', at) - at - 22);
        QVERIFY(!QImage::fromData(QByteArray::fromBase64(data)).isNull());
    }
    // Three channel files, each with its logo under its code.
    for (const auto &[name, code] :
         {std::pair{"Rai 5", 12}, std::pair{"Focus", 18}, std::pair{"Real Time", 21}}) {
        QVERIFY2(QFile::exists(folder.filePath(QStringLiteral("tv/%1.orv").arg(name))), name);
        const QImage logo(folder.filePath(QStringLiteral("loghitv/%1.gif").arg(code)));
        // A missing or unreadable logo loads as a null image of size 0x0, so this check also
        // proves that the file exists and decodes.
        QCOMPARE(logo.size(), QSize(77, 37));
    }
}

QTEST_MAIN(TestSampleServer)
#include "TestSampleServer.moc"
