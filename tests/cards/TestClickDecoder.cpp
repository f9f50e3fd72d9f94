/*
 * Feeds id strings to ClickDecoder and compares the outcome and the three-part key that come back.
 * One table lists literal ids; the other lists channel names, which are encoded, joined into an id
 * and decoded again. Qt Test runs a slot once for each row of the slot of the same name ending in
 * _data, and QFETCH looks columns up by name and type, so both sides must change together.
 */
#include "cards/ClickDecoder.h"

#include <QTest>

using ClickDecoder::Outcome;

class TestClickDecoder : public QObject
{
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
    void anyChannelNameSurvives_data();
    void anyChannelNameSurvives();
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
    // Two # are enough to open a card, even with an empty date and position.
    QTest::addRow("channel alone between #") << "#Rai 1#" << Outcome::OpenCardAndFollow << ""
                                             << "Rai 1"
                                             << "";
    QTest::addRow("no id: followed, no card") << "" << Outcome::Follow << ""
                                              << ""
                                              << "";
    QTest::addRow("no #: cancelled") << "inizio" << Outcome::Cancel << ""
                                     << ""
                                     << "";
    // The expected key is wholly empty: a cancelled id hands over no part, not even the date
    // before the #.
    QTest::addRow("one #: cancelled") << "20260314#Rai 1" << Outcome::Cancel << ""
                                      << ""
                                      << "";
    // newRow() takes its name literally, whereas addRow() reads it as a printf format, where a %
    // would start a conversion.
    QTest::newRow("encoded # and %")
        << "20260314#Rai %234 100%25#5" << Outcome::OpenCardAndFollow << "20260314"
        << "Rai #4 100%"
        << "5";
    // Ids of pages written before the parts were encoded keep decoding as they did.
    QTest::newRow("a bare % stays")
        << "20260314#100% Musica#5" << Outcome::OpenCardAndFollow << "20260314"
        << "100% Musica"
        << "5";
    // Only %23 and %25 are escapes here, so %20 stays, as does the cut-off %4.
    QTest::addRow("other escapes stay")
        << "20260314#Rai%201%4#5" << Outcome::OpenCardAndFollow << "20260314"
        << "Rai%201%4"
        << "5";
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

void TestClickDecoder::anyChannelNameSurvives_data()
{
    QTest::addColumn<QString>("channel");
    QTest::addRow("#") << "Rai #4";
    QTest::addRow("# alone") << "#";
    QTest::addRow("&") << "Rai & Co";
    QTest::addRow("?") << "Chi? TV";
    QTest::newRow("%") << "100% Musica";
    // Needs % itself encoded: sent bare, %23 would come back as #.
    QTest::addRow("an escape's own text") << "Canale %23 e %25";
    QTest::addRow("quotes") << "Canale \"Uno\" d'Italia";
    QTest::addRow("blanks") << "  Rai   4  ";
    QTest::addRow("all at once") << "#1 & ? 100% \"d'\" #";
}

void TestClickDecoder::anyChannelNameSurvives()
{
    QFETCH(QString, channel);
    const ProgrammeKey key{QStringLiteral("20260314"), channel, QStringLiteral("12")};
    // Only the channel is encoded; the date and position are joined as they are.
    const QString id = key.data + u'#' + ClickDecoder::encodeChannel(key.palinsesto) + u'#'
                       + key.numerazione;
    const ClickDecoder::Result result = ClickDecoder::decode(id);
    QCOMPARE(result.outcome, Outcome::OpenCardAndFollow);
    QCOMPARE(result.key, key);
}

QTEST_GUILESS_MAIN(TestClickDecoder)
#include "TestClickDecoder.moc"
