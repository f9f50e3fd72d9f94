#include "TestHttpServer.h"
#include "transfercontrol/Transfer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <zlib.h>

namespace {

constexpr qint64 Limit = 16 * 1024 * 1024; // the limit of a day file

/** The peak resident memory of this process so far, in bytes (VmHWM). */
qint64 peakMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

/** `megabytes` MiB of zeros, gzip-coded a block at a time, so making it costs no memory. */
QByteArray gzipOfZeros(int megabytes)
{
    z_stream stream{};
    if (deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray zeros(1024 * 1024, '\0');
    QByteArray out;
    char buffer[64 * 1024];
    for (int i = 0; i < megabytes; ++i) {
        const int flush = i + 1 == megabytes ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = reinterpret_cast<Bytef *>(zeros.data());
        stream.avail_in = uInt(zeros.size());
        do {
            stream.next_out = reinterpret_cast<Bytef *>(buffer);
            stream.avail_out = sizeof buffer;
            deflate(&stream, flush);
            out.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return out;
}

QByteArray gzipOf(const QByteArray &text)
{
    z_stream stream{};
    if (deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out(int(deflateBound(&stream, uLong(text.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.data()));
    stream.avail_in = uInt(text.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

/** Starts `request` and waits for its end; the transfer stays with the session. */
Fetchbay::Transfer *run(Fetchbay::Session &session, const Fetchbay::TransferRequest &request)
{
    Fetchbay::Transfer *transfer = session.start(request);
    QSignalSpy finished(transfer, &Fetchbay::Transfer::finished);
    finished.wait(30000);
    return transfer;
}

} // namespace

class TestTransferLimits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void oversizedOrUndecodableBodyFailsAtOnce_data();
    void oversizedOrUndecodableBodyFailsAtOnce();
};

void TestTransferLimits::initTestCase()
{
    TestHttpServer::clearProxyEnvironment();
}

void TestTransferLimits::oversizedOrUndecodableBodyFailsAtOnce_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("coding");
    using F = TestHttpServer::Fault;
    QTest::addRow("chunks without end") << int(F::EndlessChunkedBody) << QByteArray() << QByteArray();
    QTest::addRow("body without end") << int(F::EndlessBody) << QByteArray() << QByteArray();
    // 1 GiB once decoded, 1 MB on the wire.
    QTest::addRow("gzip bomb") << int(F::None) << gzipOfZeros(1024) << QByteArray("gzip");
    QTest::addRow("gzip bomb in chunks without end")
        << int(F::EndlessChunkedBody) << gzipOfZeros(64) << QByteArray("gzip");
    const QByteArray text = QByteArray("Rai 1 06:00 TG1\r\n").repeated(20000);
    const QByteArray coded = gzipOf(text);
    QTest::addRow("gzip without its header")
        << int(F::None) << coded.mid(coded.size() / 3) << QByteArray("gzip");
    QTest::addRow("gzip cut short")
        << int(F::None) << coded.left(coded.size() / 2) << QByteArray("gzip");
}

void TestTransferLimits::oversizedOrUndecodableBodyFailsAtOnce()
{
    QFETCH(int, fault);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, coding);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    TestHttpServer server;
    QVERIFY(server.isListening());
    server.setRoute("/warm.txt", "warm");
    TestHttpServer::Response response{200, body, "text/plain", {}};
    if (!coding.isEmpty())
        response.headers.append(TestHttpServer::Header{"Content-Encoding", coding});
    server.setRoute("/day.txt", response);
    server.setFault("/day.txt", TestHttpServer::Fault(fault), {1});

    Fetchbay::Session session;
    Fetchbay::TransferRequest request;
    request.sink = Fetchbay::BodySink::File;
    request.fileName = folder.filePath(QStringLiteral("day.txt"));
    request.syncToDisk = false;
    request.stallTimeoutMs = 20000;
    request.maxBytes = Limit;
    // The network machinery's own first use is not the body's.
    Fetchbay::TransferRequest warm = request;
    warm.url = QUrl(server.url(QStringLiteral("/warm.txt")));
    warm.fileName = folder.filePath(QStringLiteral("warm.txt"));
    QVERIFY(run(session, warm)->succeeded());

    const qint64 before = peakMemory();
    QVERIFY(before > 0);
    request.url = QUrl(server.url(QStringLiteral("/day.txt")));
    QElapsedTimer timer;
    timer.start();
    Fetchbay::Transfer *failed = run(session, request);
    const qint64 elapsed = timer.elapsed();
    const qint64 growth = peakMemory() - before;
    qInfo("ended after %lld ms, %lld bytes received, memory peak grew by %lld MB: %s",
          elapsed, failed->bytesReceived(), growth / (1024 * 1024),
          qPrintable(failed->errorString()));
    QEXPECT_FAIL("gzip cut short",
                 "Qt 6.4 ends a gzip body that stops mid-stream without an error", Abort);
    QCOMPARE(failed->outcome(), Fetchbay::Outcome::Failed);
    QVERIFY(!failed->errorString().isEmpty());
    QVERIFY2(growth < 50 * 1024 * 1024, qPrintable(QString::number(growth)));
    // Not the stall time-out, nor the end of what the server sends.
    QVERIFY2(elapsed < 10000, qPrintable(QString::number(elapsed)));
    QVERIFY(!QFile::exists(request.fileName));

    // The retry goes out at once and gets the file.
    server.setRoute("/day.txt", "Rai 1\r\n");
    timer.restart();
    Fetchbay::Transfer *retry = run(session, request);
    QVERIFY2(retry->succeeded(), qPrintable(retry->errorString()));
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(server.requestCount("/day.txt"), 2);
    QFile file(request.fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("Rai 1\r\n"));
}

QTEST_GUILESS_MAIN(TestTransferLimits)
#include "TestTransferLimits.moc"
