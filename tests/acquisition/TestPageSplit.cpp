/*
 * Checks the page splitter, which rewrites a downloaded page so that every line ends in CR LF.
 * splitLines() first appends two lines of two blanks to the source file itself, then cuts the text
 * at each LF and writes the pieces to the destination. SPEZZA_RIGHE_PAGINA() and
 * SPEZZA_RIGHE_PAGINA_WEB() do the same for fixed files under TempDir, and the former is shown to
 * turn a failure into a Vb::Error.
 */
#include "TestProgramFolder.h"
#include "acquisition/PageSplit.h"
#include "platform/Vb.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray readAll(const QString &path)
{
    // A file that cannot be opened gives a visible marker, so it is not mistaken for an empty one
    // in a comparison.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

class TestPageSplit : public QObject
{
    Q_OBJECT

private slots:
    void splitLines_data();
    void splitLines();
    void missingSourceIsCreated();
    void fixedFilesUnderTempDir();
    void unwritableDestination();
};

void TestPageSplit::splitLines_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("expected");
    // Only LF ends a line, so the CR before it stays in the text and a new CR LF follows: "A\r" is
    // written as "A\r\r\n". The two added lines end in CR LF as well and get the same doubled CR.
    QTest::addRow("CR LF page") << QByteArray("A\r\nB\r\n")
                                << QByteArray("A\r\r\nB\r\r\n  \r\r\n  \r\r\n");
    // Without a final break the first added line joins the last one: B is followed by the two
    // blanks.
    QTest::addRow("bare LF, no final break")
        << QByteArray("A\nB") << QByteArray("A\r\nB  \r\r\n  \r\r\n");
    QTest::addRow("empty page") << QByteArray() << QByteArray("  \r\r\n  \r\r\n");
    QTest::addRow("CR only stays one line")
        << QByteArray("A\rB\r") << QByteArray("A\rB\r  \r\r\n  \r\r\n");
    QTest::addRow("empty lines") << QByteArray("\n\n") << QByteArray("\r\n\r\n  \r\r\n  \r\r\n");
    // The lengths are given because a NUL byte would otherwise end the literal. 4 bytes of text, 2
    // for CR LF and twice 5 for the added lines make 16.
    QTest::addRow("8-bit and NUL bytes kept")
        << QByteArray("\xe8\x80\0x\n", 5) << QByteArray("\xe8\x80\0x\r\n  \r\r\n  \r\r\n", 16);
}

void TestPageSplit::splitLines()
{
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, expected);
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("html.txt"));
    const QString out = dir.filePath(QStringLiteral("html1.txt"));
    QFile f(in);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(source);
    f.close();
    QFile old(out);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(10000, 'x')); // a longer old destination is replaced
    old.close();

    QVERIFY(PageSplit::splitLines(in, out));
    QCOMPARE(readAll(out), expected);
    // The source is changed too, so a second run on the same file would start from the longer
    // text.
    QCOMPARE(readAll(in), source + "  \r\n  \r\n");
}

void TestPageSplit::missingSourceIsCreated()
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("FileWebB.txt"));
    const QString out = dir.filePath(QStringLiteral("FileWeb.txt"));
    QVERIFY(PageSplit::splitLines(in, out));
    QCOMPARE(readAll(in), QByteArray("  \r\n  \r\n"));
    QCOMPARE(readAll(out), QByteArray("  \r\r\n  \r\r\n"));
}

void TestPageSplit::fixedFilesUnderTempDir()
{
    TestProgramFolder folder;
    QVERIFY(folder.isValid());
    QVERIFY(folder.writeFile(QStringLiteral("TempDir/html.txt"), "a\nb"));
    QVERIFY(folder.writeFile(QStringLiteral("TempDir/FileWebB.txt"), "c\r\n"));
    PageSplit::SPEZZA_RIGHE_PAGINA();
    PageSplit::SPEZZA_RIGHE_PAGINA_WEB();
    QCOMPARE(readAll(folder.filePath(QStringLiteral("TempDir/html1.txt"))),
             QByteArray("a\r\nb  \r\r\n  \r\r\n"));
    QCOMPARE(readAll(folder.filePath(QStringLiteral("TempDir/FileWeb.txt"))),
             QByteArray("c\r\r\n  \r\r\n  \r\r\n"));
}

void TestPageSplit::unwritableDestination()
{
    TestProgramFolder folder;
    QVERIFY(folder.isValid());
    // With a folder in its place the destination cannot be opened for writing, whatever rights the
    // user has.
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("TempDir/html1.txt"))); // a folder
    QString error;
    QVERIFY(!PageSplit::splitLines(folder.filePath(QStringLiteral("TempDir/html.txt")),
                                   folder.filePath(QStringLiteral("TempDir/html1.txt")), &error));
    QVERIFY(error.contains(u"html1.txt"));
    try {
        PageSplit::SPEZZA_RIGHE_PAGINA();
        QFAIL("no error reached the caller");
    } catch (const Vb::Error &e) {
        QCOMPARE(e.number(), 75);
    }
}

QTEST_GUILESS_MAIN(TestPageSplit)
#include "TestPageSplit.moc"
