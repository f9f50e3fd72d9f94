/*
 * Runs jetLike over a table of texts, patterns and expected answers. The rows fix the rules: the
 * whole text must fit, a star takes a run that may be empty, a question mark one character, a hash
 * one digit, and brackets one character of a set. match runs once for each row and passes the text
 * first, then the pattern.
 */
#include "app/JetLike.h"

#include <QTest>

class TestJetLike : public QObject
{
    Q_OBJECT

private slots:
    void match_data();
    void match();
};

void TestJetLike::match_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("expected");

    QTest::addRow("exact") << "Il Commissario Montalbano" << "Il Commissario Montalbano" << true;
    QTest::addRow("whole text only") << "Il Commissario Montalbano" << "Commissario" << false;
    QTest::addRow("star inside") << "Il Commissario Montalbano" << "*Commissario*" << true;
    QTest::addRow("star empty run") << "Tg1" << "Tg1*" << true;
    QTest::addRow("case ignored") << "TG1 ECONOMIA" << "tg1*" << true;
    QTest::addRow("accented case") << "CITTÀ SEGRETE" << "città segrete" << true;
    // Case is ignored for accented letters too, but an accent still makes a different letter.
    QTest::addRow("accent is not a plain letter") << "citta segrete" << "città segrete" << false;
    QTest::addRow("question one char") << "Rai 1" << "Rai ?" << true;
    QTest::addRow("question needs a char") << "Rai " << "Rai ?" << false;
    QTest::addRow("hash digit") << "Rai 4" << "Rai #" << true;
    QTest::addRow("hash not letter") << "Rai X" << "Rai #" << false;
    QTest::addRow("set") << "Sport" << "[ps]port" << true;
    QTest::addRow("range") << "Film 7" << "Film [0-9]" << true;
    // The range is given in small letters, yet a capital falls into it: case is ignored inside
    // brackets as well.
    QTest::addRow("range case") << "X" << "[a-z]" << true;
    QTest::addRow("negated set") << "Film A" << "Film [!0-9]" << true;
    QTest::addRow("negated set refuses") << "Film 5" << "Film [!0-9]" << false;
    // Underscore and percent, wildcards in standard SQL, stand for themselves in these four rows.
    QTest::addRow("underscore literal") << "L_ispettore" << "L_ispettore" << true;
    QTest::addRow("underscore not a wildcard") << "L'ispettore" << "L_ispettore" << false;
    QTest::addRow("percent literal") << "100%" << "100%" << true;
    QTest::addRow("percent not a wildcard") << "100 gradi" << "100%" << false;
    QTest::addRow("favourite pattern") << "L'ispettore Neri" << "L*ispettore*Neri" << true;
    QTest::addRow("favourite pattern blanks") << "L ispettore neri" << "L*ispettore*Neri" << true;
    // The first star takes the whole run between L and ispettore, here an apostrophe, a word and a
    // blank.
    QTest::addRow("favourite pattern longer") << "L'altro ispettore Neri" << "L*ispettore*Neri" << true;
    // A bracket that is not closed stands for itself, while an empty pair takes up no character,
    // so a[]b fits ab.
    QTest::addRow("unclosed bracket literal") << "a[b" << "a[b" << true;
    QTest::addRow("empty set matches nothing") << "ab" << "a[]b" << true;
    QTest::addRow("bracketed star literal") << "a*b" << "a[*]b" << true;
    QTest::addRow("bracketed star not wildcard") << "axxb" << "a[*]b" << false;
    // The first star takes aX up to the b, the second takes X up to the final c.
    QTest::addRow("many stars backtrack") << "aXbXc" << "*b*c" << true;
    QTest::addRow("star then fail") << "abcd" << "*x*" << false;
    QTest::addRow("empty pattern") << "" << "" << true;
    QTest::addRow("empty pattern vs text") << "a" << "" << false;
    QTest::addRow("star matches empty text") << "" << "*" << true;
}

void TestJetLike::match()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(bool, expected);
    QCOMPARE(jetLike(text, pattern), expected);
}

QTEST_GUILESS_MAIN(TestJetLike)
#include "TestJetLike.moc"
