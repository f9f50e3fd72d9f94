#include "SampleServer.h"
#include "platform/VbTextReader.h"
#include "platform/Win1252.h"

#include <QTest>

class TestSampleServer : public QObject
{
    Q_OBJECT

private slots:
    void dayFilesAreWellFormedAndRepeatable();
    void routes_data();
    void routes();
};

void TestSampleServer::dayFilesAreWellFormedAndRepeatable()
{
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
            QCOMPARE(line.count(QChar(0xA7)), 10);
            QCOMPARE(line.at(2), QChar(u':'));
            QVERIFY(!line.section(QChar(0xA7), 4, 4).isEmpty()); // a title
            QVERIFY(line.section(QChar(0xA7), 1, 1).toInt() > 0);  // a duration
        }
        QVERIFY(lines.first().startsWith("06:00"));
    }
    QVERIFY(ScheduleGenerator::dayFile(channels[0], day) != ScheduleGenerator::dayFile(channels[0], day.addDays(1)));
}

void TestSampleServer::routes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("start");
    QTest::addRow("checks") << "/orvanel/checks/1.txt" << 200 << QByteArray("D");
    QTest::addRow("unknown channel") << "/orvanel/checks/999.txt" << 404 << QByteArray("<html>");
    QTest::addRow("first day") << "/orvanel/database2/5/20261212.txt" << 200 << QByteArray("06:00");
    QTest::addRow("last day") << "/orvanel/database2/5/20270101.txt" << 200 << QByteArray("06:00");
    QTest::addRow("past the last day") << "/orvanel/database2/5/20270102.txt" << 404 << QByteArray("<html>");
    QTest::addRow("yesterday") << "/orvanel/database2/5/20261211.txt" << 404 << QByteArray("<html>");
    QTest::addRow("release") << "/orvanel/codes/release.txt" << 200 << QByteArray("81");
    QTest::addRow("trash") << "/trash.txt" << 200 << QByteArray("trash");
    QTest::addRow("empty highlight list") << "/orvanel/database2/highlights/lista.txt" << 200 << QByteArray();
    QTest::addRow("script channel") << "/orvanel/checks/7.txt" << 200 << QByteArray("S");
    QTest::addRow("its script") << "/orvanel/scripts/7.txt" << 200 << QByteArray("#WEBQUERY#");
}

void TestSampleServer::routes()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QByteArray, start);
    SampleServer server(ScheduleGenerator::shippedChannels());
    server.setFirstDay(QDate(2026, 12, 12));
    server.setScriptChannels({{7, QByteArray("#WEBQUERY#http://127.0.0.1/x\r\n")}});
    const SampleServer::Reply r = server.reply(path);
    QCOMPARE(r.status, status);
    QVERIFY2(r.body.startsWith(start), r.body.left(40).constData());
}

QTEST_GUILESS_MAIN(TestSampleServer)
#include "TestSampleServer.moc"
