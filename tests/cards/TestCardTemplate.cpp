/*
 * Checks how a template file is cut at its marker lines into head, row, middle, description and
 * foot, and where reading stops. The cases hand bytes straight to CardTemplate::parse() and
 * compare the five parts folded into one string by shape(); readFile() is tried only on a path
 * that does not exist.
 */
#include "cards/CardTemplate.h"

#include <QTest>

namespace {

/** The five parts as one text, each part between brackets, for compact expectations. */
QString shape(const CardTemplate &t)
{
    QString out;
    // Each part is copied because replace() works in place. A bar before the closing bracket shows
    // that the part's last line has its line end.
    for (const QString *part : {&t.head, &t.row, &t.middle, &t.description, &t.foot})
        out += u'[' + QString(*part).replace(QStringLiteral("\r\n"), QStringLiteral("|")) + u']';
    return out;
}

} // namespace

class TestCardTemplate : public QObject
{
    Q_OBJECT

private slots:
    void cutsIntoParts_data();
    void cutsIntoParts();
    void lineCap();
    void readsFiles();
};

// One marker is looked for at a time, in a fixed order. When it never comes, the current part
// takes the rest and the later parts stay empty.
void TestCardTemplate::cutsIntoParts_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    QTest::addRow("normal") << QByteArray(
        "h1\r\nh2\r\n<!--END_HEAD-->\r\nrow\r\n<!--END_BODY-->\r\n"
        "mid\r\n<!--BEGIN_DESCRIPTION-->\r\ndesc\r\n"
        "<!--END_DESCRIPTION-->\r\nfoot\r\n")
                            << "[h1|h2|][row|][mid|][desc|][foot|]";
    QTest::addRow("no END_HEAD: all head")
        << QByteArray("h\r\n<!--END_BODY-->\r\nx\r\n") << "[h|<!--END_BODY-->|x|][][][][]";
    QTest::addRow("no END_BODY: the rest is the row")
        << QByteArray("h\r\n<!--END_HEAD-->\r\nr1\r\nr2\r\n") << "[h|][r1|r2|][][][]";
    // END_DESCRIPTION is plain text here, because BEGIN_DESCRIPTION is the marker awaited.
    QTest::addRow("no BEGIN_DESCRIPTION: the rest is the middle")
        << QByteArray("<!--END_HEAD-->\r\nr\r\n<!--END_BODY-->\r\nm\r\n<!--END_DESCRIPTION-->\r\n")
        << "[][r|][m|<!--END_DESCRIPTION-->|][][]";
    QTest::addRow("no END_DESCRIPTION: the rest is the description")
        << QByteArray("<!--END_HEAD-->\r\n<!--END_BODY-->\r\n<!--BEGIN_DESCRIPTION-->\r\nd\r\n")
        << "[][][][d|][]";
    QTest::addRow("END_BODY before END_HEAD stays in the head")
        << QByteArray("a\r\n<!--END_BODY-->\r\n<!--END_HEAD-->\r\nr\r\n<!--END_BODY-->\r\nm\r\n")
        << "[a|<!--END_BODY-->|][r|][m|][][]";
    QTest::addRow("lower-case marker is an ordinary line")
        << QByteArray("a\r\n<!--end_head-->\r\nb\r\n") << "[a|<!--end_head-->|b|][][][][]";
    // The whole line holding a marker is dropped, not just the marker.
    QTest::addRow("text beside a marker goes with it")
        << QByteArray("a\r\n<table><!--END_HEAD--><tr>\r\nr\r\n") << "[a|][r|][][][]";
    QTest::addRow("LF-only lines")
        << QByteArray("h\n<!--END_HEAD-->\nr\n<!--END_BODY-->\nm\n") << "[h|][r|][m|][][]";
    // CR, LF and CRLF each end one line, so "r\n\n" is r and an empty line, shown as "r||".
    QTest::addRow("CR-only and mixed line ends")
        << QByteArray("h\r<!--END_HEAD-->\r\nr\n\n<!--END_BODY-->\rm") << "[h|][r||][m|][][]";
    // The last line gets the line end it lacked.
    QTest::addRow("no line end after the last line")
        << QByteArray("<!--END_HEAD-->\r\nrow") << "[][row|][][][]";
    QTest::addRow("empty file") << QByteArray() << "[][][][][]";
    // Byte 0x80 is the euro sign in Windows-1252 but a control character in Latin-1, so it tells
    // the two apart.
    QTest::addRow("Windows-1252 text")
        << QByteArray("citt\xe0 \x80\r\n") << "[citt\u00e0 \u20ac|][][][][]";
    // The literal is split because the c of "citt" is a hexadecimal digit and would be read as
    // part of \xbf.
    QTest::addRow("UTF-8 after a byte-order mark") << QByteArray("\xef\xbb\xbf"
                                                                 "citt\xc3\xa0\r\n")
                                                   << "[citt\u00e0|][][][][]";
}

void TestCardTemplate::cutsIntoParts()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QCOMPARE(shape(CardTemplate::parse(bytes)), expected);
}

void TestCardTemplate::lineCap()
{
    // 30001 head lines: the 30001st and the marker after it are never read.
    QByteArray bytes;
    for (int i = 0; i < CardTemplate::MaxLines + 1; ++i)
        bytes += "h\r\n";
    bytes += "<!--END_HEAD-->\r\nrow\r\n";
    CardTemplate t = CardTemplate::parse(bytes);
    QCOMPARE(t.head.count(QStringLiteral("\r\n")), CardTemplate::MaxLines);
    QVERIFY(t.row.isEmpty());

    // Marker lines do not count: 29999 head lines, a marker, then two rows of which one fits.
    bytes.clear();
    for (int i = 0; i < CardTemplate::MaxLines - 1; ++i)
        bytes += "h\r\n";
    bytes += "<!--END_HEAD-->\r\nr1\r\nr2\r\n";
    t = CardTemplate::parse(bytes);
    QCOMPARE(t.head.count(QStringLiteral("\r\n")), CardTemplate::MaxLines - 1);
    QCOMPARE(t.row, QStringLiteral("r1\r\n"));
}

void TestCardTemplate::readsFiles()
{
    CardTemplate t;
    QString error;
    QVERIFY(!CardTemplate::readFile(QStringLiteral("/nonexistent/x.htm"), &t, &error));
    QVERIFY(!error.isEmpty());
}

QTEST_GUILESS_MAIN(TestCardTemplate)
#include "TestCardTemplate.moc"
