/*
 * Runs the two page splitters on files in a test program folder and compares source and
 * destination byte by byte afterwards. The main test also puts a longer old page at the
 * destination, so bytes left from it would show. A splitter first appends two lines of two blanks
 * to the source file, then writes each LF-ended piece to the destination with CR LF behind it.
 */
#include "TestProgramFolder.h"
#include "acquisition/ScriptPageSplit.h"
#include "platform/Vb.h"

#include <QFile>
#include <QTest>

class TestScriptPageSplit : public QObject
{
    Q_OBJECT

private slots:
    void split_data();
    void split();
    void unwritableDestination();
};

void TestScriptPageSplit::split_data()
{
    QTest::addColumn<QByteArray>("source"); // "<none>": no source file
    QTest::addColumn<QByteArray>("lines");

    QTest::addRow("CR LF page: every line keeps its CR")
        << QByteArray("A\r\nB\r\n") << QByteArray("A\r\r\nB\r\r\n  \r\r\n  \r\r\n");
    // Without a final break the added blanks join the last piece, so "B" and two blanks end up on
    // one line.
    QTest::addRow("bare LF page without a final break")
        << QByteArray("A\nB") << QByteArray("A\r\nB  \r\r\n  \r\r\n");
    QTest::addRow("empty page") << QByteArray() << QByteArray("  \r\r\n  \r\r\n");
    QTest::addRow("missing page") << QByteArray("<none>") << QByteArray("  \r\r\n  \r\r\n");
    // The explicit lengths keep the leading zero byte, which would end a C string: 4 bytes in, and
    // the same 4 plus two blank lines of 5 bytes out.
    QTest::addRow("every byte passes")
        << QByteArray("\x00\x80\xff\r", 4) << QByteArray("\x00\x80\xff\r  \r\r\n  \r\r\n", 14);
}

void TestScriptPageSplit::split()
{
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, lines);

    TestProgramFolder folder;
    if (source != "<none>")
        QVERIFY(folder.writeFile("TempDir/html.txt", source));
    QVERIFY(folder.writeFile("TempDir/html1.txt", "una pagina vecchia e piu' lunga\r\n"));
    ScriptPageSplit::SPEZZA_RIGHE_PAGINA();

    QFile out(folder.filePath("TempDir/html1.txt"));
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(out.readAll(), lines);
    QFile in(folder.filePath("TempDir/html.txt"));
    QVERIFY(in.open(QIODevice::ReadOnly));
    // A missing source is created and then holds just the two added lines.
    QCOMPARE(in.readAll(), (source == "<none>" ? QByteArray() : source) + "  \r\n  \r\n");

    QVERIFY(folder.writeFile("TempDir/FileWebB.txt", "x\ny"));
    ScriptPageSplit::SPEZZA_RIGHE_PAGINA_WEB();
    QFile web(folder.filePath("TempDir/FileWeb.txt"));
    QVERIFY(web.open(QIODevice::ReadOnly));
    QCOMPARE(web.readAll(), QByteArray("x\r\ny  \r\r\n  \r\r\n"));
}

void TestScriptPageSplit::unwritableDestination()
{
    TestProgramFolder folder;
    // Writing a file below html1.txt turns that name into a folder, so opening it for writing has
    // to fail.
    QVERIFY(folder.writeFile("TempDir/html1.txt/dentro", "una cartella al posto del file"));
    QVERIFY_THROWS_EXCEPTION(Vb::Error, ScriptPageSplit::SPEZZA_RIGHE_PAGINA());
}

QTEST_GUILESS_MAIN(TestScriptPageSplit)
#include "TestScriptPageSplit.moc"
