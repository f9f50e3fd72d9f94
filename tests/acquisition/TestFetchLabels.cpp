/*
 * Pins the exact texts and numbers that FetchLabels produces for a running download: sizes, speed,
 * elapsed and remaining time, percentage, and stage and state names. Where a test has a _data
 * partner, Qt Test runs the partner first to fill a table, then calls the test once per row, and
 * QFETCH reads the columns by name. The functions under test receive everything as arguments,
 * locale and current time included, so no row reads the clock. An empty optional stands for
 * "nothing to show", which is a different result from a zero or an empty text.
 */
#include "acquisition/FetchLabels.h"

#include <QTest>

// Test tables store their cells through Qt's meta-type system, so the optional types are declared
// to it here, at file scope and ahead of the first addColumn or QFETCH that uses them.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(std::optional<qint64>)

class TestFetchLabels : public QObject
{
    Q_OBJECT

private slots:
    void kiloBytes_data();
    void kiloBytes();
    void speed_data();
    void speed();
    void elapsedSeconds_data();
    void elapsedSeconds();
    void sizeText_data();
    void sizeText();
    void percent_data();
    void percent();
    void remainingText_data();
    void remainingText();
    void stageAndStateTexts();
};

void TestFetchLabels::kiloBytes_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("expected");
    // A cell must have exactly the type of its column, hence the qint64() around each number; a
    // bare 0 would be an int and be rejected when the table is filled.
    QTest::addRow("nothing") << qint64(0) << "0 KBytes";
    QTest::addRow("499") << qint64(499) << "0 KBytes";
    // Exact halves go to the even neighbour: 500 / 1000 = 0.5 gives 0 and 1,500 gives 2, while
    // 2,500 gives 2 again. Ordinary rounding up would show 1 and 3 for the first and last of
    // these.
    QTest::addRow("500 goes to even 0") << qint64(500) << "0 KBytes";
    QTest::addRow("501") << qint64(501) << "1 KBytes";
    QTest::addRow("1,000") << qint64(1000) << "1 KBytes";
    QTest::addRow("1,500 goes to even 2") << qint64(1500) << "2 KBytes";
    QTest::addRow("2,500 goes to even 2") << qint64(2500) << "2 KBytes";
    QTest::addRow("3,500 goes to even 4") << qint64(3500) << "4 KBytes";
    // 5,000,000,000.5 falls to the even 5,000,000,000, and the next row's 5,000,000,001.5 rises to
    // 5,000,000,002, so both the wide range and the half rule must hold together.
    QTest::addRow("past 32 bits") << qint64(5'000'000'000'500) << "5000000000 KBytes";
    QTest::addRow("past 32 bits, odd half") << qint64(5'000'000'001'500) << "5000000002 KBytes";
}

void TestFetchLabels::kiloBytes()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, expected);
    QCOMPARE(FetchLabels::kiloBytesText(bytes), expected);
}

void TestFetchLabels::speed_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<std::optional<QString>>("expected");
    // A plain literal streamed into a row becomes a QString, which does not match the optional
    // column; this wraps it first.
    const auto text = [](const char *t) {
        return std::optional<QString>(QString::fromUtf8(t));
    };
    // 25,000 bytes / 10 s = 2,500 bytes per second, and with 1,000 bytes to the KByte that is
    // 2.50.
    QTest::addRow("25,000 bytes in 10 s")
        << qint64(25000) << qint64(10) << "C" << text("2.50 KByte/Sec");
    QTest::addRow("decimal comma")
        << qint64(25000) << qint64(10) << "it_IT" << text("2,50 KByte/Sec");
    QTest::addRow("below 1: no leading zero")
        << qint64(5000) << qint64(10) << "C" << text(".50 KByte/Sec");
    QTest::addRow("nothing yet") << qint64(0) << qint64(5) << "C" << text(".00 KByte/Sec");
    // 5 bytes in 1 s is 0.005 KByte/Sec, exactly half of the last digit shown, and goes up to .01.
    // The half-to-even rule of kiloBytesText does not apply here.
    QTest::addRow("half a hundredth rounds up")
        << qint64(5) << qint64(1) << "C" << text(".01 KByte/Sec");
    QTest::addRow("four digits and more")
        << qint64(12'345'678) << qint64(1) << "C" << text("12345.68 KByte/Sec");
    QTest::addRow("past 32 bits") << qint64(10'000'000'000'000) << qint64(2) << "C"
                                  << text("5000000000.00 KByte/Sec");
    // With zero whole seconds there is no divisor, so the result is an empty optional and not a
    // text.
    QTest::addRow("first second not over")
        << qint64(25000) << qint64(0) << "C" << std::optional<QString>();
}

void TestFetchLabels::speed()
{
    QFETCH(qint64, bytes);
    QFETCH(qint64, seconds);
    QFETCH(QString, locale);
    QFETCH(std::optional<QString>, expected);
    QCOMPARE(FetchLabels::speedText(bytes, seconds, QLocale(locale)), expected);
}

void TestFetchLabels::elapsedSeconds_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<std::optional<qint64>>("expected");
    const QDate day(2026, 12, 12);
    QTest::addRow("ten seconds") << QDateTime(day, QTime(10, 0, 0))
                                 << QDateTime(day, QTime(10, 0, 10)) << std::optional<qint64>(10);
    // 1,999 ms counts as 1 s: the fraction is cut, not rounded.
    QTest::addRow("whole seconds only")
        << QDateTime(day, QTime(10, 0, 0)) << QDateTime(day, QTime(10, 0, 1, 999))
        << std::optional<qint64>(1);
    // 5 s before midnight plus 5 s after it; comparing times of day without the dates would give a
    // negative span.
    QTest::addRow("across midnight")
        << QDateTime(day, QTime(23, 59, 55)) << QDateTime(day.addDays(1), QTime(0, 0, 5))
        << std::optional<qint64>(10);
    // An end before the start gives no value instead of -10, just as a missing start does in the
    // next row.
    QTest::addRow("clock set back") << QDateTime(day, QTime(10, 0, 10))
                                    << QDateTime(day, QTime(10, 0, 0)) << std::optional<qint64>();
    QTest::addRow("no start") << QDateTime() << QDateTime(day, QTime(10, 0, 0))
                              << std::optional<qint64>();
}

void TestFetchLabels::elapsedSeconds()
{
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, now);
    QFETCH(std::optional<qint64>, expected);
    QCOMPARE(FetchLabels::elapsedSeconds(start, now), expected);
}

void TestFetchLabels::sizeText_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");
    QTest::addRow("0") << qint64(0) << "C"
                       << "Downloaded : 0 bytes";
    // The limits are exclusive: exactly 1,000 still reads as bytes and exactly 1,000,000 still as
    // kb; one byte more changes the unit.
    QTest::addRow("1,000 is not above") << qint64(1000) << "C"
                                        << "Downloaded : 1000 bytes";
    QTest::addRow("1,001") << qint64(1001) << "C"
                           << "Downloaded : 1.00 kb";
    QTest::addRow("1,001 with comma") << qint64(1001) << "it_IT"
                                      << "Downloaded : 1,00 kb";
    // 1,005 / 1000 = 1.005 has no exact double and is stored slightly below, so formatting that
    // double directly to two decimals would give 1.00. The expected 1.01 needs decimal rounding.
    QTest::addRow("1,005 rounds up") << qint64(1005) << "C"
                                     << "Downloaded : 1.01 kb";
    QTest::addRow("1,000,000 still kb") << qint64(1000000) << "C"
                                        << "Downloaded : 1000.00 kb";
    // The mb text has no blank before its unit, unlike the kb text.
    QTest::addRow("1,000,001 in mb") << qint64(1000001) << "C"
                                     << "Downloaded : 1.00mb";
    QTest::addRow("5 GB") << qint64(5'000'000'000) << "C"
                          << "Downloaded : 5000.00mb";
}

void TestFetchLabels::sizeText()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    QCOMPARE(FetchLabels::sizeText(bytes, QLocale(locale)), expected);
}

void TestFetchLabels::percent_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<qint64>("maxValue");
    QTest::addColumn<std::optional<int>>("expected");
    QTest::addColumn<QString>("caption");
    // 30 and 31 mark the border between the two captions: up to 30 the number stands alone, from
    // 31 on "Completed" follows. Row names are printf-style formats, so a percent sign in one
    // would be read as a conversion.
    QTest::addRow("30 of 100") << qint64(300) << qint64(1000) << std::optional(30) << "30%";
    QTest::addRow("31 of 100") << qint64(310) << qint64(1000) << std::optional(31)
                               << "31% Completed";
    // 999 * 100 / 1000 = 99.9 is cut to 99, so 100% is not shown before the end is reached.
    QTest::addRow("cut, not rounded")
        << qint64(999) << qint64(1000) << std::optional(99) << "99% Completed";
    QTest::addRow("above the size")
        << qint64(1500) << qint64(1000) << std::optional(100) << "100% Completed";
    QTest::addRow("below 0") << qint64(-5) << qint64(1000) << std::optional(0) << "0%";
    // A maximum of 0 gives no percentage. The caption cell is only a filler, since percent() skips
    // the caption when there is no value.
    QTest::addRow("size unknown") << qint64(500) << qint64(0) << std::optional<int>() << "";
}

void TestFetchLabels::percent()
{
    QFETCH(qint64, value);
    QFETCH(qint64, maxValue);
    QFETCH(std::optional<int>, expected);
    QFETCH(QString, caption);
    const auto result = FetchLabels::percent(value, maxValue);
    QCOMPARE(result, expected);
    if (result)
        QCOMPARE(FetchLabels::percentCaption(*result), caption);
}

void TestFetchLabels::remainingText_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("expected");
    QTest::addRow("none") << qint64(0) << "Time Remaining : 00:00:00";
    // 61,500 ms = 61.5 s becomes 62 s, that is 1 min 2 s.
    QTest::addRow("half a second rounds up") << qint64(61500) << "Time Remaining : 00:01:02";
    QTest::addRow("hours") << qint64((2 * 3600 + 3 * 60 + 4) * 1000) << "Time Remaining : 02:03:04";
    // The hours wrap at 24: 25 h leaves 1 h and the day is dropped.
    QTest::addRow("a day and an hour shows the hour")
        << qint64(25 * 3600 * 1000) << "Time Remaining : 01:00:00";
    QTest::addRow("negative") << qint64(-5000) << "Time Remaining : 00:00:00";
}

void TestFetchLabels::remainingText()
{
    QFETCH(qint64, ms);
    QFETCH(QString, expected);
    QCOMPARE(FetchLabels::remainingText(ms), expected);
}

void TestFetchLabels::stageAndStateTexts()
{
    QCOMPARE(FetchLabels::stageText(1), QStringLiteral("Finding resource"));
    QCOMPARE(FetchLabels::stageText(2), QStringLiteral("connecting"));
    QCOMPARE(FetchLabels::stageText(4), QStringLiteral("Begin download"));
    QCOMPARE(FetchLabels::stageText(5), QStringLiteral("Downloading..."));
    QCOMPARE(FetchLabels::stageText(6), QStringLiteral("download complete"));
    QCOMPARE(FetchLabels::stageText(11), QStringLiteral("Sending request"));
    QCOMPARE(FetchLabels::stageText(13), QStringLiteral("MIME type"));
    // An unlisted stage gives an empty text, whereas stateText answers an unknown number with an
    // empty optional.
    QCOMPARE(FetchLabels::stageText(3), QString());
    QCOMPARE(FetchLabels::stateText(0), QStringLiteral("No state information available"));
    QCOMPARE(FetchLabels::stateText(4), QStringLiteral("Connected to remote server"));
    QCOMPARE(FetchLabels::stateText(11), QStringLiteral("Error communicating with remote server"));
    // 11 is the last known state; 12 and -1 lie just outside either end of the range.
    QCOMPARE(FetchLabels::stateText(12), std::optional<QString>());
    QCOMPARE(FetchLabels::stateText(-1), std::optional<QString>());
}

// The class uses Q_OBJECT inside a .cpp file, so the generated .moc must be included after it.
QTEST_GUILESS_MAIN(TestFetchLabels)
#include "TestFetchLabels.moc"
