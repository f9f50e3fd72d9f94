/*
 * Checks how a listings row turns into what a programme card displays: the status line for a given
 * day, the three mark flags, the empty texts that stand for null columns, and the path of a cover
 * picture. The table-driven tests take their rows from the slot of the same name ending in _data,
 * which Qt Test runs just before them. The current day is passed in as a plain date, so no result
 * depends on the system clock. The main at the end starts Qt without a GUI, so the tests run
 * without a display.
 */
#include "programmecard/CardContent.h"

#include <QTest>

class TestCardContent : public QObject
{
    Q_OBJECT

private slots:
    void status_data();
    void status();
    void marksOnlyForOne_data();
    void marksOnlyForOne();
    void nullFieldsAreEmptyAndReported();
    void coverNamesStayInTheirFolder();
};

void TestCardContent::status_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("dayKey");
    QTest::addColumn<QString>("expected");
    const QDate today(2026, 12, 12);
    QTest::addRow("yesterday") << today << "20261211"
                               << "(Gia' Trasmesso)";
    QTest::addRow("a year ago") << today << "20251212"
                                << "(Gia' Trasmesso)";
    QTest::addRow("today") << today << "20261212"
                           << "Sara' trasmesso oggi";
    QTest::addRow("tomorrow") << today << "20261213"
                              << "(Sara' Trasmesso fra 1 giorno)";
    QTest::addRow("in two days") << today << "20261214"
                                 << "(Sara' Trasmesso fra 2 giorni)";
    QTest::addRow("in three days") << today << "20261215"
                                   << "(Sara' Trasmesso fra 3 giorni)";
    // January has 31 days, so 30 January to 2 February is 1 + 2 = 3 days; subtracting the keys as
    // numbers would give 72.
    QTest::addRow("over a month end") << QDate(2026, 1, 30) << "20260202"
                                      << "(Sara' Trasmesso fra 3 giorni)";
    QTest::addRow("over the year end") << QDate(2026, 12, 31) << "20270101"
                                       << "(Sara' Trasmesso fra 1 giorno)";
    // 2028 has a 29 February, so 1 March is two days away and not one.
    QTest::addRow("over february in a leap year") << QDate(2028, 2, 28) << "20280301"
                                                  << "(Sara' Trasmesso fra 2 giorni)";
    // Month 13 does not exist. The empty expected text also tells status() to expect ok to be
    // false.
    QTest::addRow("no date") << today << "20261340"
                             << "";
}

void TestCardContent::status()
{
    QFETCH(QDate, today);
    QFETCH(QString, dayKey);
    QFETCH(QString, expected);
    bool ok = false;
    QCOMPARE(CardContent::statusText(dayKey, today, &ok), expected);
    // The flag follows from the expected text: a day key that cannot be read gives an empty text
    // and ok false, any other row gives true.
    QCOMPARE(ok, !expected.isEmpty());
}

void TestCardContent::marksOnlyForOne_data()
{
    QTest::addColumn<QVariant>("flag");
    QTest::addColumn<bool>("set");
    QTest::addRow("\"1\"") << QVariant(QStringLiteral("1")) << true;
    // A valid variant holding a null string; the next row is a variant that holds nothing at all.
    // Both count as not set.
    QTest::addRow("empty") << QVariant(QString()) << false;
    QTest::addRow("null") << QVariant() << false;
    QTest::addRow("\"0\"") << QVariant(QStringLiteral("0")) << false;
    // The flag is compared as exact text: no boolean words, no other numbers, no trimming of
    // blanks.
    QTest::addRow("\"True\"") << QVariant(QStringLiteral("True")) << false;
    QTest::addRow("\"2\"") << QVariant(QStringLiteral("2")) << false;
    QTest::addRow("\" 1\"") << QVariant(QStringLiteral(" 1")) << false;
}

void TestCardContent::marksOnlyForOne()
{
    QFETCH(QVariant, flag);
    QFETCH(bool, set);
    // Puts the value into one flag at a time and reads all three back, so a mix-up between the
    // columns shows as well as a misread value.
    for (MarkFlag which : {MarkFlag::Marked, MarkFlag::Promemoria, MarkFlag::Registra}) {
        ProgrammeRecord row;
        row.data = 20261212;
        (which == MarkFlag::Marked       ? row.marked
         : which == MarkFlag::Promemoria ? row.promemoria
                                         : row.registra)
            = flag;
        const CardContent c = CardContent::from(row, QDate(2026, 12, 12));
        QCOMPARE(c.marked, set && which == MarkFlag::Marked);
        QCOMPARE(c.promemoria, set && which == MarkFlag::Promemoria);
        QCOMPARE(c.registra, set && which == MarkFlag::Registra);
    }
}

void TestCardContent::nullFieldsAreEmptyAndReported()
{
    // Type, Genere, Descrizione, the cover and the marks stay null here.
    ProgrammeRecord row;
    row.titolo = QStringLiteral("Tg1");
    row.ora = QStringLiteral("20:00");
    row.durata = 35;
    row.data = 20261212;
    row.palinsesto = QStringLiteral("Rai 1");
    // Today is the day after the programme, hence the status for one already broadcast.
    const CardContent c = CardContent::from(row, QDate(2026, 12, 13));
    QCOMPARE(c.titolo, QStringLiteral("Tg1"));
    QCOMPARE(c.durata, QStringLiteral("35"));
    QCOMPARE(c.dateText, QStringLiteral("12/12/2026"));
    QCOMPARE(c.status, QStringLiteral("(Gia' Trasmesso)"));
    QCOMPARE(c.type, QString());
    // The order counts too, since the whole list is compared.
    QCOMPARE(c.failures, (QStringList{"Type", "Genere", "Descrizione"}));
    // A missing cover or mark is no failure.
    QVERIFY(c.immagine.isEmpty());
    QVERIFY(!c.marked);
}

void TestCardContent::coverNamesStayInTheirFolder()
{
    QVERIFY(
        CardContent::coverPath(QStringLiteral("Rai 1_123.jpg")).endsWith("/Covers/Rai 1_123.jpg"));
    // Parent folders with either kind of slash, an absolute path and an empty name: each gives an
    // empty path instead of one outside the folder.
    for (const char *name : {"../orvanel.cfg", "..\\database\\Orvanel.cfg", "/etc/passwd", ""})
        QVERIFY2(CardContent::coverPath(QString::fromLatin1(name)).isEmpty(), name);
}

QTEST_GUILESS_MAIN(TestCardContent)
#include "TestCardContent.moc"
