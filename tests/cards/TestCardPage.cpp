/*
 * Checks how a template is filled from programme records and joined into one page. A record goes
 * into appendRow() or appendDescription(), and text() returns the five parts in a fixed order,
 * each ended by a CRLF: head, rows, middle, descriptions, foot. The tests cut that text at the
 * line ends, pick a piece by its index, and cut it again at the vertical bars to compare the
 * placeholders one by one.
 */
#include "cards/CardPage.h"

#include <QTest>

namespace {

// A record with each field filled, which the tests then blank or change for their case. Its date,
// channel and number form the key '20260314#Rai 1#16' seen in the expected values.
CardRecord record()
{
    CardRecord r;
    r.hasData = true;
    r.data = QStringLiteral("20260314");
    r.ora = QStringLiteral("21:25");
    r.titolo = QStringLiteral("La ragazza del faro");
    r.palinsesto = QStringLiteral("Rai 1");
    r.numerazione = QStringLiteral("16");
    r.type = QStringLiteral("Film");
    r.descrizione = QStringLiteral("Dramma");
    r.link = QStringLiteral("https://example.com/faro");
    r.immagine = QStringLiteral("faro.jpg");
    // With the three marks set, the icons are lente, postit and registra; a mark that is off gives
    // trasparente.gif instead.
    r.marked = r.promemoria = r.registra = true;
    return r;
}

/** A template whose row and description parts hold every placeholder; the parts have no line
 *  ends of their own, so the page's pieces are its lines. */
CardTemplate everyPlaceholder()
{
    CardTemplate t;
    t.head = QStringLiteral("_TV_TITLE_|_TV_TODAY_|_LOGO_TV_");
    t.row = QStringLiteral("_PR_DATE_|_TV_HOUR_|_PR_TITLE_|_TV_TITLE_|_TV_TODAY_|_PR_TIPO_|_TV_ID_|"
                           "<!--BEGIN_LINK_FLAG-->|<!--END_LINK_FLAG-->|_TV_DESCRIPTION_|"
                           "_TV_WEBLINK_|_TV_TYPE_|_PR_TV_|_TV_ICONA1_|_TV_ICONA2_|_TV_ICONA3_|"
                           "_TV_COVER_|<!--NAME_FLAG-->");
    // The order differs from the row's, so the indexes do too: here _PR_TV_ is at 8 and _TV_COVER_
    // at 11.
    t.description = QStringLiteral("_TV_HOUR_|_PR_TITLE_|<!--NAME_FLAG-->|_TV_TITLE_|"
                                   "_TV_TODAY_|_PR_TIPO_|_TV_ID_|_TV_DESCRIPTION_|_PR_TV_|"
                                   "_TV_WEBLINK_|_TV_TYPE_|_TV_COVER_|_TV_ICONA1_|_TV_ICONA2_|"
                                   "_TV_ICONA3_|_PR_DATE_|<!--BEGIN_LINK_FLAG-->|_LOGO_TV_");
    t.middle = QStringLiteral("_PR_TITLE_ in the middle");
    t.foot = QStringLiteral("_TV_TITLE_ in the foot");
    return t;
}

// Empty values keep their place in the list, so an index always means the same placeholder. This
// holds as long as no value contains a bar itself.
QStringList fields(const QString &filled)
{
    return filled.split(u'|');
}

} // namespace

class TestCardPage : public QObject
{
    Q_OBJECT

private slots:
    void rowValuesAndFallbacks_data();
    void rowValuesAndFallbacks();
    void descriptionPart();
    void headAndWholePage();
    void onePassAndEscaping();
};

// Each case pairs a record with the 18 values expected in the order of the row template's
// placeholders.
void TestCardPage::rowValuesAndFallbacks_data()
{
    QTest::addColumn<CardRecord>("rec");
    QTest::addColumn<QStringList>("expected");

    // The value brings its own single quotes, as a template may write id=_TV_ID_ without any.
    const QString id = QStringLiteral("'20260314#Rai 1#16'");
    QTest::addRow("every field set") << record()
                                     << QStringList{"14/03/2026",
                                                    "21:25",
                                                    "La ragazza del faro",
                                                    "Rai 1",
                                                    "14/03/2026",
                                                    "Film",
                                                    id,
                                                    "<a href='#16'>",
                                                    "</a>",
                                                    "Dramma",
                                                    "https://example.com/faro",
                                                    "Film",
                                                    "Rai 1",
                                                    "htmlcards\\lente.gif",
                                                    "htmlcards\\postit.gif",
                                                    "htmlcards\\registra.gif",
                                                    "_TV_COVER_",
                                                    "<!--NAME_FLAG-->"};

    // The listings' references show as their characters; the keys keep what is stored.
    CardRecord references = record();
    // A shown text is decoded first and escaped afterwards: &eacute; becomes its letter, while the
    // bare < and > become &lt; and &gt;.
    references.titolo = QStringLiteral("Perch&eacute; <no>");
    // Decoded to "Rai & Co" and escaped again, the shown name looks unchanged. The key skips the
    // decoding, so its & is escaped once more and gives "&amp;amp;".
    references.palinsesto = QStringLiteral("Rai &amp; Co");
    references.numerazione = QStringLiteral("&#49;");
    references.type = QStringLiteral("Film &#232;");
    // Number 146 is the right quotation mark in Windows-1252 and shows as U+2019; the CRLF becomes
    // <br>.
    references.descrizione = QStringLiteral("L&#146;isola\r\nfine");
    // The address is escaped without being decoded, so the stored "&amp;" comes out as
    // "&amp;amp;", like the keys.
    references.link = QStringLiteral("https://example.com/?a=1&amp;b=2");
    QTest::addRow("character references") << references
                                          << QStringList{"14/03/2026",
                                                         "21:25",
                                                         "Perch\u00e9 &lt;no&gt;",
                                                         "Rai &amp; Co",
                                                         "14/03/2026",
                                                         "Film \u00e8",
                                                         "'20260314#Rai &amp;amp; Co#&amp;#49;'",
                                                         "<a href='#&amp;#49;'>",
                                                         "</a>",
                                                         "L\u2019isola<br>fine",
                                                         "https://example.com/?a=1&amp;amp;b=2",
                                                         "Film \u00e8",
                                                         "Rai &amp; Co",
                                                         "htmlcards\\lente.gif",
                                                         "htmlcards\\postit.gif",
                                                         "htmlcards\\registra.gif",
                                                         "_TV_COVER_",
                                                         "<!--NAME_FLAG-->"};

    // Fallbacks belong to the placeholder, not to the field. The empty channel gives nothing in
    // _TV_TITLE_ but a blank in _PR_TV_; the empty type gives a blank in _PR_TIPO_ but an empty
    // HTML comment in _TV_TYPE_. The key keeps both separators around the missing channel:
    // '20260314##16'.
    CardRecord empty = record();
    empty.type.clear();
    empty.descrizione.clear();
    empty.link.clear();
    empty.palinsesto.clear();
    empty.marked = false;
    empty.promemoria = false;
    empty.registra = false;
    QTest::addRow("empty fields take their fallbacks") << empty
                                                       << QStringList{"14/03/2026",
                                                                      "21:25",
                                                                      "La ragazza del faro",
                                                                      "",
                                                                      "14/03/2026",
                                                                      " ",
                                                                      "'20260314##16'",
                                                                      "<!---->",
                                                                      "<!---->",
                                                                      "<!----->",
                                                                      "<!----->",
                                                                      "<!------>",
                                                                      " ",
                                                                      "htmlcards\\trasparente.gif",
                                                                      "htmlcards\\trasparente.gif",
                                                                      "htmlcards\\trasparente.gif",
                                                                      "_TV_COVER_",
                                                                      "<!--NAME_FLAG-->"};
}

void TestCardPage::rowValuesAndFallbacks()
{
    QFETCH(CardRecord, rec);
    QFETCH(QStringList, expected);
    CardPage page(everyPlaceholder(), {});
    page.appendRow(rec);
    const QStringList pieces = page.text().split(QStringLiteral("\r\n"));
    // Piece 0 is the head, so the rows are at 1.
    QCOMPARE(fields(pieces.at(1)), expected);
}

void TestCardPage::descriptionPart()
{
    // The day card and the search page leave _PR_TV_ (and _PR_DATE_, the link flags and the
    // logo) as they are in descriptions; the report fills _PR_TV_.
    CardRecord r = record();
    // Without a picture name the cover falls back to covers\none.jpg; the second half of the test
    // puts the name back and expects covers\faro.jpg.
    r.immagine.clear();
    // The first flag lets the head's logo be filled, the second lets descriptions fill _PR_TV_.
    CardPage dayCard(everyPlaceholder(), {true, false});
    dayCard.appendDescription(r);
    // Descriptions are at index 3 although no row was appended, because an empty part still takes
    // its line.
    QCOMPARE(fields(dayCard.text().split(QStringLiteral("\r\n")).at(3)),
             (QStringList{"21:25", "La ragazza del faro", "16", "Rai 1", "14/03/2026", "Film",
                          "'20260314#Rai 1#16'", "Dramma", "_PR_TV_", "https://example.com/faro",
                          "Film", "covers\\none.jpg", "htmlcards\\lente.gif",
                          "htmlcards\\postit.gif", "htmlcards\\registra.gif", "_PR_DATE_",
                          "<!--BEGIN_LINK_FLAG-->", "_LOGO_TV_"}));

    r.immagine = QStringLiteral("faro.jpg");
    CardPage report(everyPlaceholder(), {false, true});
    report.appendDescription(r);
    const QStringList filled = fields(report.text().split(QStringLiteral("\r\n")).at(3));
    QCOMPARE(filled.at(8), QStringLiteral("Rai 1"));
    QCOMPARE(filled.at(11), QStringLiteral("covers\\faro.jpg"));
}

void TestCardPage::headAndWholePage()
{
    CardPage dayCard(everyPlaceholder(), {true, false});
    dayCard.fillHead(QStringLiteral("Rai 1"), QStringLiteral("14/03/2026"),
                     QStringLiteral("1.gif"));
    dayCard.appendRow(record());
    dayCard.appendRow(record());
    QStringList pieces = dayCard.text().split(QStringLiteral("\r\n"));
    QCOMPARE(pieces.at(0), QStringLiteral("Rai 1|14/03/2026|1.gif"));
    // Rows joined without separator; the middle and the foot are never filled.
    QCOMPARE(pieces.at(1).count(QStringLiteral("21:25")), 2);
    QCOMPARE(pieces.at(2), QStringLiteral("_PR_TITLE_ in the middle"));
    // No description was appended; its empty line keeps the foot at index 4.
    QCOMPARE(pieces.at(3), QStringLiteral(""));
    QCOMPARE(pieces.at(4), QStringLiteral("_TV_TITLE_ in the foot"));

    // The search and the report leave the logo alone.
    CardPage search(everyPlaceholder(), {false, false});
    // The logo name is passed all the same and must have no effect while the first flag is false.
    search.fillHead(QStringLiteral("Rai 1"), QStringLiteral("14/03/2026"), QStringLiteral("x"));
    QVERIFY(search.text().startsWith(QStringLiteral("Rai 1|14/03/2026|_LOGO_TV_\r\n")));

    // An empty template gives five empty lines.
    CardPage blank(CardTemplate(), {true, false});
    // The head, row and description are all filled from real values, yet nothing may appear, since
    // the text comes from the template and the values only replace its placeholders.
    blank.fillHead(QStringLiteral("Rai 1"), QStringLiteral("14/03/2026"));
    blank.appendRow(record());
    blank.appendDescription(record());
    QCOMPARE(blank.bytes(), QByteArray("\r\n\r\n\r\n\r\n\r\n"));
}

void TestCardPage::onePassAndEscaping()
{
    CardTemplate t;
    t.row = QStringLiteral("<a id=_TV_ID_>_PR_TITLE_</a> (_PR_TIPO_) _TV_DESCRIPTION_");
    CardRecord r = record();
    // The title contains the text of a placeholder. Filling must go over the template once:
    // replacing one placeholder after another in the whole text would turn this _PR_TIPO_ into
    // "Film".
    r.titolo = QStringLiteral("Tom & Jerry _PR_TIPO_ <3");
    // The key stands between single quotes, so an apostrophe in the channel name would end the
    // attribute early unless it is written as &#39;.
    r.palinsesto = QStringLiteral("Canale d'Italia");
    // Both CRLF and a lone LF must give one <br> each. U+0151 has no place in Windows-1252 and is
    // written by its decimal number, 337.
    r.descrizione = QStringLiteral("Riga uno\r\nRiga \u0151 due\nfine");
    CardPage page(t, {});
    page.appendRow(r);
    const QString row = page.text().split(QStringLiteral("\r\n")).at(1);
    QCOMPARE(row,
             QStringLiteral("<a id='20260314#Canale d&#39;Italia#16'>Tom &amp; Jerry _PR_TIPO_ "
                            "&lt;3</a> (Film) Riga uno<br>Riga &#337; due<br>fine"));
    // Every character reaches the file: Windows-1252 where it can, a reference elsewhere.
    QVERIFY(page.bytes().contains("&#337;"));
}

QTEST_GUILESS_MAIN(TestCardPage)
#include "TestCardPage.moc"
