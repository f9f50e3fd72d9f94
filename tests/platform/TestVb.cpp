/*
 * Fixes the results expected of the Vb helpers: numbers read out of text, rounding, conversions
 * from QVariant, and string functions that count positions from 1. The slots ending in _data
 * supply rows to the slot of the same name, while the others hold their cases inline. Failures are
 * expected as a Vb::Error, in places with its number and text. The non-throwing conversions are
 * compared only with their raising twins, so the absolute values rest on cbool() and
 * wholeNumbers().
 */
#include "platform/Vb.h"

#include <QTest>

class TestVb : public QObject
{
    Q_OBJECT

private slots:
    void val_data();
    void val();
    void roundHalfEven_data();
    void roundHalfEven();
    void cbool_data();
    void cbool();
    void nonThrowingConversions_data();
    void nonThrowingConversions();
    void wholeNumbers();
    void inStr_data();
    void inStr();
    void midLeftRight();
    void trimAndReplace();
};

void TestVb::val_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::addRow("plain") << "42" << 42.0;
    QTest::addRow("leading blanks") << "   7" << 7.0;
    QTest::addRow("decimal point") << "3.75" << 3.75;
    // Reading stops at the first character that cannot continue the number, here the comma, and
    // keeps what came before it. Text with no number at the start gives 0 rather than an error.
    QTest::addRow("comma is not a decimal") << "3,75" << 3.0;
    QTest::addRow("trailing text") << "90 min" << 90.0;
    // Blanks are skipped even between digits, so they do not end the number.
    QTest::addRow("blanks inside") << "1 2 3" << 123.0;
    QTest::addRow("negative") << "-15" << -15.0;
    QTest::addRow("no number") << "abc" << 0.0;
    QTest::addRow("empty") << "" << 0.0;
    QTest::addRow("version") << "8.2 beta" << 8.2;
    QTest::addRow("two points") << "1.2.3" << 1.2;
    QTest::addRow("exponent") << "1.5E3x" << 1500.0;
    // The prefix picks the base: 1 * 16 + 15 = 31 here, and 1 * 8 + 7 = 15 for the octal row.
    QTest::addRow("hex") << "&H1F" << 31.0;
    QTest::addRow("octal") << "&O17" << 15.0;
    QTest::addRow("time text") << "21:30" << 21.0;
}

void TestVb::val()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(Vb::val(text), expected);
}

void TestVb::roundHalfEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");
    QTest::addRow("0.5") << 0.5 << 0.0;
    QTest::addRow("1.5") << 1.5 << 2.0;
    QTest::addRow("2.5") << 2.5 << 2.0;
    QTest::addRow("2.51") << 2.51 << 3.0;
    // A result of negative zero passes as well, since it compares equal to 0.0.
    QTest::addRow("-0.5") << -0.5 << 0.0;
    QTest::addRow("-1.5") << -1.5 << -2.0;
    QTest::addRow("-2.5") << -2.5 << -2.0;
    QTest::addRow("3.49") << 3.49 << 3.0;
}

void TestVb::roundHalfEven()
{
    QFETCH(double, value);
    QFETCH(double, expected);
    QCOMPARE(Vb::roundHalfEven(value), expected);
}

void TestVb::cbool_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("expected"); // 1 true, 0 false, -1 raises
    QTest::addRow("-1") << QVariant(-1) << 1;
    QTest::addRow("0") << QVariant(0) << 0;
    QTest::addRow("1") << QVariant(1) << 1;
    QTest::addRow("text 1") << QVariant(QStringLiteral("1")) << 1;
    QTest::addRow("text 0") << QVariant(QStringLiteral("0")) << 0;
    QTest::addRow("True") << QVariant(QStringLiteral("True")) << 1;
    QTest::addRow("false any case") << QVariant(QStringLiteral("fAlSe")) << 0;
    QTest::addRow("text -1") << QVariant(QStringLiteral(" -1 ")) << 1;
    QTest::addRow("word") << QVariant(QStringLiteral("yes")) << -1;
    // Empty text and null both raise; neither counts as false.
    QTest::addRow("empty") << QVariant(QStringLiteral("")) << -1;
    QTest::addRow("null") << QVariant() << -1;
    QTest::addRow("bool true") << QVariant(true) << 1;
    QTest::addRow("bool false") << QVariant(false) << 0;
    // The fraction must not be rounded before the test against zero: 0.25 would become 0 and turn
    // false.
    QTest::addRow("fraction") << QVariant(0.25) << 1;
    QTest::addRow("hexadecimal zero") << QVariant(QStringLiteral("&H0")) << 0;
}

void TestVb::cbool()
{
    QFETCH(QVariant, value);
    QFETCH(int, expected);
    if (expected < 0) {
        // Rows marked -1 must end here, because the comparison below would call cbool again and
        // let its exception escape.
        QVERIFY_THROWS_EXCEPTION(Vb::Error, Vb::cbool(value));
        return;
    }
    QCOMPARE(Vb::cbool(value), expected == 1);
}

void TestVb::wholeNumbers()
{
    // Ties go to the even number here too: 2.5 gives 2 and 3.5 gives 4.
    QCOMPARE(Vb::cint(QVariant(2.5)), qint16(2));
    QCOMPARE(Vb::cint(QVariant(3.5)), qint16(4));
    QCOMPARE(Vb::cint(QVariant(QStringLiteral(" 12 "))), qint16(12));
    QCOMPARE(Vb::cint(QVariant(-32768)), qint16(-32768));
    QCOMPARE(Vb::clng(QVariant(12000)), 12000);
    // True converts to -1, not 1.
    QCOMPARE(Vb::clng(QVariant(true)), -1);
    try {
        // One past the largest 16-bit value, 32767; the lowest, -32768, is accepted above.
        Vb::cint(QVariant(32768));
        QFAIL("no overflow");
    } catch (const Vb::Error &e) {
        QCOMPARE(e.number(), int(Vb::Overflow));
    }
    try {
        // Unlike val(), which keeps the leading number, a conversion refuses text with anything
        // left over.
        Vb::clng(QVariant(QStringLiteral("12abc")));
        QFAIL("no type mismatch");
    } catch (const Vb::Error &e) {
        QCOMPARE(e.number(), int(Vb::TypeMismatch));
    }
    try {
        Vb::cstr(QVariant());
        QFAIL("no null error");
    } catch (const Vb::Error &e) {
        QCOMPARE(e.number(), int(Vb::InvalidUseOfNull));
        // The text begins with the error number, followed by the message.
        QCOMPARE(e.text(), QStringLiteral("94 Utilizzo non valido di Null"));
    }
}

// There is no expected column: every row goes through all four conversions, and the right outcome
// differs between them. 40000, for example, overflows cint but fits clng.
void TestVb::nonThrowingConversions_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addRow("whole") << QVariant(12);
    QTest::addRow("half to even") << QVariant(2.5);
    QTest::addRow("numeric text") << QVariant(QStringLiteral(" 12 "));
    QTest::addRow("word") << QVariant(QStringLiteral("True"));
    QTest::addRow("other text") << QVariant(QStringLiteral("12abc"));
    // Empty but not null, so it is a different case from the null row at the end.
    QTest::addRow("empty text") << QVariant(QString(""));
    QTest::addRow("past 16 bits") << QVariant(40000);
    QTest::addRow("past 32 bits") << QVariant(5e9);
    QTest::addRow("null") << QVariant();
}

void TestVb::nonThrowingConversions()
{
    // Each one gives what its raising twin gives: the value, or that error's text.
    QFETCH(QVariant, value);
    // Runs the raising conversion first to learn the expected value or error text, then holds the
    // non-throwing one to it. T is taken from the raising call's return type, so the result
    // variable matches what its twin writes through the pointer.
    const auto check = [&value](auto raising, auto trying) {
        using T = decltype(raising(value));
        // Stays at its default when the conversion raises, so the last comparison also requires a
        // failed try to leave the result at 0, false or empty.
        T expected{};
        // Empty stands for success, which relies on every Vb::Error having a text.
        QString expectedError;
        try {
            expected = raising(value);
        } catch (const Vb::Error &e) {
            expectedError = e.text();
        }
        T result{};
        QString error;
        QCOMPARE(trying(value, &result, &error), expectedError.isEmpty());
        QCOMPARE(error, expectedError);
        QCOMPARE(result, expected);
    };
    check([](const QVariant &v) { return Vb::cbool(v); }, &Vb::tryCbool);
    check([](const QVariant &v) { return Vb::cint(v); }, &Vb::tryCint);
    check([](const QVariant &v) { return Vb::clng(v); }, &Vb::tryClng);
    check([](const QVariant &v) { return Vb::cstr(v); }, &Vb::tryCstr);
}

void TestVb::inStr_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("find");
    QTest::addColumn<bool>("ignoreCase");
    QTest::addColumn<int>("expected");
    // Positions count from 1: "#TAKE" fills the first five, so "TITLE" is at 6. 0 means not found.
    QTest::addRow("found") << 1 << "#TAKETITLE#=" << "TITLE" << false << 6;
    // The result counts from the beginning of the text, not from the start position.
    QTest::addRow("from start") << 7 << "abcabcabc" << "abc" << false << 7;
    QTest::addRow("not found") << 1 << "abc" << "x" << false << 0;
    QTest::addRow("case counts") << 1 << "#webquery#" << "#WEBQUERY#" << false << 0;
    QTest::addRow("ignore case") << 1 << "x #webquery# y" << "#WEBQUERY#" << true << 3;
    // An empty search text is found right at the start position.
    QTest::addRow("empty find") << 2 << "abc" << "" << false << 2;
    QTest::addRow("empty text") << 1 << "" << "a" << false << 0;
    QTest::addRow("start past end") << 5 << "abc" << "c" << false << 0;
}

void TestVb::inStr()
{
    QFETCH(int, start);
    QFETCH(QString, text);
    QFETCH(QString, find);
    QFETCH(bool, ignoreCase);
    QFETCH(int, expected);
    QCOMPARE(Vb::inStr(start, text, find, ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive),
             expected);
}

void TestVb::midLeftRight()
{
    QCOMPARE(Vb::mid(u"Orvanel", 3), QStringLiteral("vanel"));
    QCOMPARE(Vb::mid(u"Orvanel", 3, 2), QStringLiteral("va"));
    // A start just past the seven characters gives an empty string, while a start below 1 raises,
    // as checked further down.
    QCOMPARE(Vb::mid(u"Orvanel", 8), QString());
    // A length beyond the end is cut to what is left, here two characters.
    QCOMPARE(Vb::mid(u"Orvanel", 6, 100), QStringLiteral("el"));
    QCOMPARE(Vb::left(u"Orvanel", 2), QStringLiteral("Or"));
    QCOMPARE(Vb::right(u"Orvanel", 3), QStringLiteral("nel"));
    QVERIFY_THROWS_EXCEPTION(Vb::Error, Vb::mid(u"abc", 0));
    QVERIFY_THROWS_EXCEPTION(Vb::Error, Vb::mid(u"abc", 1, -1));
    QVERIFY_THROWS_EXCEPTION(Vb::Error, Vb::inStr(0, u"abc", u"a"));
    QVERIFY_THROWS_EXCEPTION(Vb::Error, Vb::left(u"abc", -1));
}

void TestVb::trimAndReplace()
{
    QCOMPARE(Vb::trim(u"  Rai 1 "), QStringLiteral("Rai 1"));
    // Only spaces are trimmed; tabs and line breaks stay.
    QCOMPARE(Vb::trim(u"\tRai 1\r\n"), QStringLiteral("\tRai 1\r\n"));
    QCOMPARE(Vb::ltrim(u"  a "), QStringLiteral("a "));
    QCOMPARE(Vb::rtrim(u"  a "), QStringLiteral("  a"));
    QCOMPARE(Vb::replace(QStringLiteral("a b c"), QStringLiteral(" "), QStringLiteral("%20")),
             QStringLiteral("a%20b%20c"));
    // An empty search text leaves the string as it is.
    QCOMPARE(Vb::replace(QStringLiteral("abc"), QString(), QStringLiteral("x")),
             QStringLiteral("abc"));
    // Matching is case-sensitive, so only the lower-case pair is replaced.
    QCOMPARE(Vb::replace(QStringLiteral("ABab"), QStringLiteral("ab"), QStringLiteral("-")),
             QStringLiteral("AB-"));
    // A positive number gets no leading blank in place of a sign.
    QCOMPARE(Vb::numberText(81), QStringLiteral("81"));
    QCOMPARE(Vb::numberText(-3), QStringLiteral("-3"));
}

QTEST_GUILESS_MAIN(TestVb)
#include "TestVb.moc"
