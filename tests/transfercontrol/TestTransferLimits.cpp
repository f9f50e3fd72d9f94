#include "TestHttpServer.h"
#include "transfercontrol/Transfer.h"

#include <QDir>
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

/** `text` coded whole: as gzip, or with other window bits as a zlib stream (MAX_WBITS) or a
 *  bare deflate stream (-MAX_WBITS). */
QByteArray gzipOf(const QByteArray &text, int windowBits = 16 + MAX_WBITS)
{
    z_stream stream{};
    if (deflateInit2(&stream, 9, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY) != Z_OK)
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

/** An answer of `body` in the content coding `coding`; none when it is empty. */
TestHttpServer::Response codedAnswer(const QByteArray &body, const QByteArray &coding)
{
    TestHttpServer::Response response{200, body, "text/plain", {}};
    if (!coding.isEmpty())
        response.headers.append(TestHttpServer::Header{"Content-Encoding", coding});
    return response;
}

/** A day file of `server` into `folder`, as the download asks for one. */
Fetchbay::TransferRequest dayFileRequest(const TestHttpServer &server, const QTemporaryDir &folder)
{
    Fetchbay::TransferRequest request;
    request.url = QUrl(server.url(QStringLiteral("/day.txt")));
    request.sink = Fetchbay::BodySink::File;
    request.fileName = folder.filePath(QStringLiteral("day.txt"));
    request.maxBytes = Limit;
    return request;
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
    void compressedBodyArrivesWhole_data();
    void compressedBodyArrivesWhole();
    void smallBodyStaysInMemory_data();
    void smallBodyStaysInMemory();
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
    // Cut short with a length that matches what was sent: only the stream tells.
    QTest::addRow("gzip cut short")
        << int(F::None) << coded.left(coded.size() / 2) << QByteArray("gzip");
    QTest::addRow("gzip without the last byte of its trailer")
        << int(F::None) << coded.left(coded.size() - 1) << QByteArray("gzip");
    QByteArray badCheck = coded;
    badCheck[badCheck.size() - 8] = char(badCheck.at(badCheck.size() - 8) ^ 0x55); // its CRC-32
    QTest::addRow("gzip with a bad check") << int(F::None) << badCheck << QByteArray("gzip");
    QTest::addRow("gzip with bytes after its end")
        << int(F::None) << coded + QByteArray("Rai 2 07:00 TG2\r\n") << QByteArray("gzip");
    const QByteArray zlib = gzipOf(text, MAX_WBITS);
    QTest::addRow("deflate cut short")
        << int(F::None) << zlib.left(zlib.size() / 2) << QByteArray("deflate");
    const QByteArray bare = gzipOf(text, -MAX_WBITS);
    QTest::addRow("bare deflate cut short")
        << int(F::None) << bare.left(bare.size() / 2) << QByteArray("deflate");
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
    server.setRoute("/day.txt", codedAnswer(body, coding));
    server.setFault("/day.txt", TestHttpServer::Fault(fault), {1});

    Fetchbay::Session session;
    Fetchbay::TransferRequest request = dayFileRequest(server, folder);
    request.syncToDisk = false;
    request.stallTimeoutMs = 20000;
    // The network machinery's own first use is not the body's.
    Fetchbay::TransferRequest warm = request;
    warm.url = QUrl(server.url(QStringLiteral("/warm.txt")));
    warm.fileName = folder.filePath(QStringLiteral("warm.txt"));
    QVERIFY(run(session, warm)->succeeded());

    const qint64 before = peakMemory();
    QVERIFY(before > 0);
    QElapsedTimer timer;
    timer.start();
    Fetchbay::Transfer *failed = run(session, request);
    const qint64 elapsed = timer.elapsed();
    const qint64 growth = peakMemory() - before;
    qInfo("ended after %lld ms, %lld bytes received, memory peak grew by %lld MB: %s",
          elapsed, failed->bytesReceived(), growth / (1024 * 1024),
          qPrintable(failed->errorString()));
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

void TestTransferLimits::compressedBodyArrivesWhole_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("coding");
    QTest::addColumn<bool>("askedByCaller");  ///< the request names its own codings
    QTest::addColumn<QByteArray>("expected"); ///< the file; empty: the transfer fails
    const QByteArray text = QByteArray("Rai 1 06:00 TG1\r\n").repeated(20000);
    QTest::addRow("plain") << text << QByteArray() << false << text;
    QTest::addRow("identity") << text << QByteArray("identity") << false << text;
    QTest::addRow("gzip") << gzipOf(text) << QByteArray("gzip") << false << text;
    QTest::addRow("gzip named in capitals") << gzipOf(text) << QByteArray("GZIP") << false << text;
    // A gzip file may hold several members, one after the other.
    QTest::addRow("gzip of two members")
        << gzipOf(text) + gzipOf("Rai 2\r\n") << QByteArray("gzip") << false << text + "Rai 2\r\n";
    QTest::addRow("deflate") << gzipOf(text, MAX_WBITS) << QByteArray("deflate") << false << text;
    QTest::addRow("bare deflate") << gzipOf(text, -MAX_WBITS) << QByteArray("deflate") << false
                                  << text;
    QTest::addRow("an empty gzip body")
        << QByteArray() << QByteArray("gzip") << false << QByteArray();
    // A caller that names its own codings gets the body as it came.
    QTest::addRow("gzip asked for by the caller")
        << gzipOf(text) << QByteArray("gzip") << true << gzipOf(text);
    // A coding no longer offered is refused, not stored as if it were the text.
    QTest::addRow("brotli, not asked for") << text << QByteArray("br") << false << QByteArray();
}

void TestTransferLimits::compressedBodyArrivesWhole()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, coding);
    QFETCH(bool, askedByCaller);
    QFETCH(QByteArray, expected);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    TestHttpServer server;
    QVERIFY(server.isListening());
    server.setRoute("/day.txt", codedAnswer(body, coding));

    Fetchbay::Session session;
    Fetchbay::TransferRequest request = dayFileRequest(server, folder);
    if (askedByCaller)
        request.headers.append(std::pair<QByteArray, QByteArray>("Accept-Encoding", "gzip"));
    Fetchbay::Transfer *transfer = run(session, request);
    QCOMPARE(server.requests().value(0).header("Accept-Encoding"),
             askedByCaller ? QByteArray("gzip") : QByteArray("gzip, deflate"));
    const bool whole = !expected.isEmpty() || body.isEmpty();
    QVERIFY2(transfer->succeeded() == whole, qPrintable(transfer->errorString()));
    QCOMPARE(QFile::exists(request.fileName), whole);
    if (!whole)
        return;
    QFile file(request.fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), expected);
    QCOMPARE(transfer->bytesReceived(), expected.size());
}

void TestTransferLimits::smallBodyStaysInMemory_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("coding");
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("kept");        ///< 1: in memory, 0: in the file, -1: the transfer fails
    QTest::addColumn<QByteArray>("text"); ///< the file, unpacked, when it came whole
    constexpr qint64 Small = 64 * 1024;
    const QByteArray atLimit
        = QByteArray("Rai 1 06:00 TG1\r\n").repeated(Small / 17).leftJustified(Small, 'x');
    using F = TestHttpServer::Fault;
    QTest::addRow("empty") << QByteArray() << QByteArray() << int(F::None) << 1 << QByteArray();
    QTest::addRow("at the limit") << atLimit << QByteArray() << int(F::None) << 1 << atLimit;
    QTest::addRow("a byte over") << atLimit + "y" << QByteArray() << int(F::None) << 0
                                 << atLimit + "y";
    QTest::addRow("many times over")
        << atLimit.repeated(20) << QByteArray() << int(F::None) << 0 << atLimit.repeated(20);
    // The limit counts the unpacked bytes.
    QTest::addRow("small when coded, over when unpacked")
        << gzipOf(atLimit.repeated(3)) << QByteArray("gzip") << int(F::None) << 0
        << atLimit.repeated(3);
    QTest::addRow("small, cut short")
        << atLimit.left(4000) << QByteArray() << int(F::TruncatedBody) << -1 << QByteArray();
    QTest::addRow("over, cut short after the file was begun")
        << atLimit.repeated(4) << QByteArray() << int(F::TruncatedBody) << -1 << QByteArray();
}

void TestTransferLimits::smallBodyStaysInMemory()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, coding);
    QFETCH(int, fault);
    QFETCH(int, kept);
    QFETCH(QByteArray, text);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    TestHttpServer server;
    QVERIFY(server.isListening());
    server.setRoute("/day.txt", codedAnswer(body, coding));
    server.setFault("/day.txt", TestHttpServer::Fault(fault), {1});
    // The target of an earlier transfer: only a file that came whole and too large to keep in
    // memory replaces it.
    Fetchbay::Session session;
    Fetchbay::TransferRequest request = dayFileRequest(server, folder);
    const QString target = request.fileName;
    {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier");
    }
    request.syncToDisk = false;
    request.memoryUpToBytes = 64 * 1024;
    QByteArray seen;
    request.onBody = [&seen](QByteArrayView piece) { seen.append(piece); };
    Fetchbay::Transfer *transfer = run(session, request);

    QVERIFY2(transfer->succeeded() == (kept >= 0), qPrintable(transfer->errorString()));
    QCOMPARE(transfer->bodyInMemory(), kept == 1);
    // Only a body kept in memory is held; not one that went to the file, nor one that failed.
    QCOMPARE(transfer->body(), kept == 1 ? text : QByteArray());
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), kept == 0 ? text : QByteArray("earlier"));
    if (kept >= 0)
        QCOMPARE(seen, text);
    // No half-written file is left beside the target.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"day.txt"});
}

QTEST_GUILESS_MAIN(TestTransferLimits)
#include "TestTransferLimits.moc"
