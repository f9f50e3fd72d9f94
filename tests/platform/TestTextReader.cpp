/*
 * Checks how raw bytes become text and how that text is cut up: the Windows-1252 codec in both
 * directions, whole-line reading, item reading, and splitting a string already in memory. Each
 * slot ending in _data fills a table, and Qt Test runs the slot of the same name once for each
 * row. The reader tables feed bytes to a VbTextReader and drain it until atEnd(), so they check
 * how many pieces come out as well as what is in them.
 */
#include "platform/Vb.h"
#include "platform/VbTextReader.h"
#include "platform/Win1252.h"

#include <QTest>

class TestTextReader : public QObject
{
    Q_OBJECT

private slots:
    void codecRoundTripsEveryByte();
    void codecTable_data();
    void codecTable();
    void lineInput_data();
    void lineInput();
    void lineInputPastEnd();
    void inputItems_data();
    void inputItems();
    void splitLines();
};

// The mapping must be one-to-one: if two bytes decoded to the same character, encode could not
// bring both back.
void TestTextReader::codecRoundTripsEveryByte()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    QCOMPARE(Win1252::encode(Win1252::decode(all)), all);
}

void TestTextReader::codecTable_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addRow("euro") << QByteArray("\x80") << QString(QChar(0x20AC));
    QTest::addRow("apostrophe") << QByteArray("L\x92uomo") << QStringLiteral("L\u2019uomo");
    QTest::addRow("a grave") << QByteArray("citt\xe0") << QStringLiteral("citt\u00e0");
    // A byte without a character of its own becomes the code point of the same number, which keeps
    // it reversible.
    QTest::addRow("undefined 0x81") << QByteArray("\x81") << QString(QChar(0x81));
    // The literal is split because b is a hexadecimal digit: unsplit, the escape would take it in.
    QTest::addRow("section sign") << QByteArray("a\xa7" "b") << QStringLiteral("a\u00a7b");
    QTest::addRow("broken bar") << QByteArray("\xa6") << QStringLiteral("\u00a6");
}

void TestTextReader::codecTable()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(Win1252::decode(bytes), text);
    QCOMPARE(Win1252::encode(text), bytes);
    // A character outside the code page becomes one question mark.
    QCOMPARE(Win1252::encode(u"\u4e2d"), QByteArray("?"));
}

void TestTextReader::lineInput_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::addRow("CR LF") << QByteArray("one\r\ntwo\r\n") << QStringList{"one", "two"};
    QTest::addRow("CR only") << QByteArray("one\rtwo\r") << QStringList{"one", "two"};
    QTest::addRow("bare LF stays") << QByteArray("one\ntwo\r\nthree")
                                   << QStringList{"one\ntwo", "three"};
    QTest::addRow("no final break") << QByteArray("one\r\ntwo") << QStringList{"one", "two"};
    QTest::addRow("empty lines") << QByteArray("\r\n\r\nx\r\n") << QStringList{"", "", "x"};
    // The first CR ends "a" and the CR LF after it ends an empty line, hence three lines.
    QTest::addRow("CR CR LF") << QByteArray("a\r\r\nb") << QStringList{"a", "", "b"};
}

void TestTextReader::lineInput()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    VbTextReader reader(bytes);
    QStringList read;
    while (!reader.atEnd())
        read << reader.lineInput();
    QCOMPARE(read, lines);
}

void TestTextReader::lineInputPastEnd()
{
    // The first read also takes the CR LF, so the second finds nothing left and must raise.
    VbTextReader reader(QByteArray("only\r\n"));
    QCOMPARE(reader.lineInput(), QStringLiteral("only"));
    try {
        reader.lineInput();
        QFAIL("read past the end");
    } catch (const Vb::Error &e) {
        QCOMPARE(e.number(), int(Vb::InputPastEnd));
    }
    VbTextReader missing;
    // A file that cannot be opened is reported by the return value, not by an exception.
    QVERIFY(!missing.open(QStringLiteral("/nonexistent/orvanel/file.txt")));
}

void TestTextReader::inputItems_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("items");
    QTest::addRow("lines") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::addRow("commas") << QByteArray("a,b, c\r\nd") << QStringList{"a", "b", "c", "d"};
    QTest::addRow("leading and trailing blanks") << QByteArray("   a  ,\tb\r\n")
                                                 << QStringList{"a", "b"};
    QTest::addRow("quoted with comma") << QByteArray("\"a, b\",c\r\n")
                                       << QStringList{"a, b", "c"};
    QTest::addRow("text after quote dropped") << QByteArray("\"a\" junk,b\r\n")
                                              << QStringList{"a", "b"};
    QTest::addRow("empty item") << QByteArray("a,,b\r\n") << QStringList{"a", "", "b"};
    // Unlike in lineInput(), a bare LF is a separator here.
    QTest::addRow("LF ends an item") << QByteArray("a\nb") << QStringList{"a", "b"};
    QTest::addRow("windows-1252") << QByteArray("caff\xe8\r\n") << QStringList{QStringLiteral("caff\u00e8")};
}

void TestTextReader::inputItems()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, items);
    VbTextReader reader(bytes);
    QStringList read;
    while (!reader.atEnd())
        read << reader.inputItem();
    QCOMPARE(read, items);
}

void TestTextReader::splitLines()
{
    // The extra parentheses stop the macro from taking the list's commas as argument separators.
    QCOMPARE(vbSplitLines(QStringLiteral("a\r\nb\rc\nd")),
             (QStringList{"a", "b", "c\nd"}));
    QCOMPARE(vbSplitLines(QString()), QStringList());
}

QTEST_GUILESS_MAIN(TestTextReader)
#include "TestTextReader.moc"
