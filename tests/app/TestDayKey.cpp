/*
 * Checks the conversions between a date and its day key, the number year * 10000 + month * 100 +
 * day, in both directions. Each valid row goes from date to number and text, and from text back to
 * the date and to the day/month/year form shown to users. The second table holds texts that must
 * yield an invalid date.
 */
#include "app/DayKey.h"

#include <QTest>

class TestDayKey : public QObject
{
    Q_OBJECT

private slots:
    void dates_data();
    void dates();
    void notAKey_data();
    void notAKey();
};

void TestDayKey::dates_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addRow("plain day") << QDate(2026, 3, 14) << 20260314 << "20260314" << "14/03/2026";
    QTest::addRow("first of January") << QDate(2026, 1, 5) << 20260105 << "20260105"
                                      << "05/01/2026";
    QTest::addRow("last of the year") << QDate(2026, 12, 31) << 20261231 << "20261231"
                                      << "31/12/2026";
    QTest::addRow("leap day") << QDate(2024, 2, 29) << 20240229 << "20240229" << "29/02/2024";
}

void TestDayKey::dates()
{
    QFETCH(QDate, date);
    QFETCH(int, number);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(DayKey::of(date), number);
    QCOMPARE(DayKey::text(date), text);
    QCOMPARE(DayKey::text(date).toInt(), number);
    QCOMPARE(DayKey::date(text), date);
    QCOMPARE(DayKey::display(text), shown);
}

void TestDayKey::notAKey_data()
{
    QTest::addColumn<QString>("key");
    QTest::addRow("empty") << "";
    // Eight digits and well formed, but February has no 30th, so the calendar has to reject it.
    QTest::addRow("no such day") << "20260230";
    QTest::addRow("too short") << "2026031";
    // The fifth character is a capital letter O, not a zero.
    QTest::addRow("letters") << "2026O314";
    QTest::addRow("dashes") << "2026-03-14";
}

void TestDayKey::notAKey()
{
    QFETCH(QString, key);
    QVERIFY(!DayKey::date(key).isValid());
    // An invalid date must give 0 and an empty text, so a bad key never turns into a plausible
    // one.
    QCOMPARE(DayKey::of(DayKey::date(key)), 0);
    QVERIFY(DayKey::text(DayKey::date(key)).isEmpty());
}

QTEST_GUILESS_MAIN(TestDayKey)
#include "TestDayKey.moc"
