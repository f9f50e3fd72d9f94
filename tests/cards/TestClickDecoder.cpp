#include "cards/ClickDecoder.h"

#include <QTest>

using ClickDecoder::Outcome;

class TestClickDecoder : public QObject
{
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
};

void TestClickDecoder::decode_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("palinsesto");
    QTest::addColumn<QString>("numerazione");

    QTest::addRow("programme key") << "20260314#Rai 1#5" << Outcome::OpenCardAndFollow << "20260314"
                                   << "Rai 1"
                                   << "5";
    QTest::addRow("a further # stays in the position")
        << "20260314#Rai 1#5#extra" << Outcome::OpenCardAndFollow << "20260314"
        << "Rai 1"
        << "5#extra";
    QTest::addRow("channel alone between #") << "#Rai 1#" << Outcome::OpenCardAndFollow << ""
                                             << "Rai 1"
                                             << "";
    QTest::addRow("no id: followed, no card") << "" << Outcome::Follow << ""
                                              << ""
                                              << "";
    QTest::addRow("no #: cancelled") << "inizio" << Outcome::Cancel << ""
                                     << ""
                                     << "";
    QTest::addRow("one #: cancelled") << "20260314#Rai 1" << Outcome::Cancel << ""
                                      << ""
                                      << "";
}

void TestClickDecoder::decode()
{
    QFETCH(QString, id);
    QFETCH(Outcome, outcome);
    QFETCH(QString, data);
    QFETCH(QString, palinsesto);
    QFETCH(QString, numerazione);
    const ClickDecoder::Result result = ClickDecoder::decode(id);
    QCOMPARE(result.outcome, outcome);
    QCOMPARE(result.key, (ProgrammeKey{data, palinsesto, numerazione}));
}

QTEST_GUILESS_MAIN(TestClickDecoder)
#include "TestClickDecoder.moc"
