/*
 * Checks the ways a stored value becomes HTML or label text, and how HTML is turned back into
 * text. escape() keeps references as literal text, while escapeShown() and ShownText::of() show
 * the character they stand for; the WithBreaks variant also turns line breaks into br tags.
 * Several slots put one value through more than one of these functions, so a change to one
 * conversion can fail rows written for another. The last table goes a step earlier, from the bytes
 * of a page to its text.
 */
#include "app/ShownText.h"
#include "cards/HtmlText.h"
#include "platform/HtmlPage.h"

#include <QTest>

class TestHtmlText : public QObject
{
    Q_OBJECT

private slots:
    void entitiesRoundTrip_data();
    void entitiesRoundTrip();
    void referencesInShownValues_data();
    void referencesInShownValues();
    void lineBreakReferences_data();
    /** A line break written as a reference shows as a typed one does. */
    void lineBreakReferences();
    void decodeEveryCharacter();
    void pageCharset_data();
    void pageCharset();
};

void TestHtmlText::entitiesRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");

    QTest::addRow("plain") << "Rai 1"
                           << "Rai 1";
    QTest::addRow("markup characters") << "a<b>&\"c'"
                                       << "a&lt;b&gt;&amp;&quot;c&#39;";
    // Letters that Windows-1252 can hold, the euro sign included, are written directly. The next
    // row has letters outside it, which become decimal references: U+0151 is 337.
    QTest::addRow("Windows-1252 letters stay") << "citt\u00e0 \u20ac"
                                               << "citt\u00e0 \u20ac";
    QTest::addRow("others as references") << "\u0151\u4e2d"
                                          << "&#337;&#20013;";
    QTest::addRow("an address") << "http://x/?a=1&b=2"
                                << "http://x/?a=1&amp;b=2";
}

void TestHtmlText::entitiesRoundTrip()
{
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    QCOMPARE(HtmlText::escape(text), escaped);
    QCOMPARE(HtmlPage::decodeEntities(escaped), text);
    // What no reference is stays as written.
    QCOMPARE(HtmlPage::decodeEntities(QStringLiteral("a & b &unknown; &#xZZ; &")),
             QStringLiteral("a & b &unknown; &#xZZ; &"));
    // The non-breaking space must come back as U+00A0, not as an ordinary blank.
    QCOMPARE(HtmlPage::decodeEntities(QStringLiteral("&#x27;&egrave;&nbsp;")),
             QStringLiteral("'\u00e8\u00a0"));
}

void TestHtmlText::referencesInShownValues_data()
{
    QTest::addColumn<QString>("value"); // as the listings hold it
    QTest::addColumn<QString>("shown"); // escapeShown()

    QTest::addRow("named") << "Perch&eacute; no"
                           << "Perch\u00e9 no";
    QTest::addRow("decimal") << "citt&#224;"
                             << "citt\u00e0";
    QTest::addRow("hexadecimal") << "&#xE8; &#XE8;"
                                 << "\u00e8 \u00e8";
    QTest::addRow("a symbol name") << "&hellip;&euro;&rsquo;"
                                   << "\u2026\u20ac\u2019";
    // Number 146 is a control character in Unicode but a curly apostrophe in Windows-1252, and the
    // second reading is expected.
    QTest::addRow("128-159 as Windows-1252") << "l&#146;isola"
                                             << "l\u2019isola";
    // The references are decoded and then escaped again, so the output equals the input. Without
    // the second step the value would put a real b tag in the page.
    QTest::addRow("markup stays text") << "&lt;b&gt; &amp; &quot;"
                                       << "&lt;b&gt; &amp; &quot;";
    // One decoding turns &amp;lt; into &lt;, which is escaped back to &amp;lt;. A second decoding
    // would reach the bare < and give &lt; instead.
    QTest::addRow("decoded once") << "&amp;lt; &amp;amp;"
                                  << "&amp;lt; &amp;amp;";
    // Hexadecimal 151 comes out as decimal 337. 128512 takes two UTF-16 units in a QString, yet
    // must be written as one number, not as two halves.
    QTest::addRow("outside the code page") << "&#x151;&#128512;"
                                           << "&#337;&#128512;";
    QTest::addRow("byte-order mark character") << "a&#xFEFF;b"
                                               << "a&#65279;b";
    // A name must match as a whole up to its semicolon: Eacuteo is not read as Eacute followed by
    // an o.
    QTest::addRow("unknown name") << "&unknown; &Eacuteo;"
                                  << "&amp;unknown; &amp;Eacuteo;";
    QTest::addRow("names count letter case") << "&EGRAVE;"
                                             << "&amp;EGRAVE;";
    // T; has the form of a reference but no known name, and &D has no semicolon; both keep their &
    // as text.
    QTest::addRow("no semicolon") << "AT&T; R&D"
                                  << "AT&amp;T; R&amp;D";
    // Zero, a surrogate half, 1114112 (one past the last code point, 0x10FFFF), a sign, a blank
    // and missing digits all leave the reference as text.
    QTest::addRow("no character numbers") << "&#0; &#xD800; &#1114112; &#-5; &# 5; &#x;"
                                          << "&amp;#0; &amp;#xD800; &amp;#1114112; "
                                             "&amp;#-5; &amp;# 5; &amp;#x;";
}

void TestHtmlText::referencesInShownValues()
{
    QFETCH(QString, value);
    QFETCH(QString, shown);
    QCOMPARE(HtmlText::escapeShown(value), shown);
    // A typed CR LF between two copies must give one br, not two, and must not disturb the
    // references on either side.
    QCOMPARE(HtmlText::escapeShownWithBreaks(value + "\r\n" + value), shown + "<br>" + shown);
    // Keys and file names keep what is stored, references included.
    QCOMPARE(HtmlPage::decodeEntities(HtmlText::escape(value)), value);
    // A label or a tree shows the value as the page does.
    QCOMPARE(ShownText::of(value), HtmlPage::decodeEntities(shown));
}

void TestHtmlText::lineBreakReferences_data()
{
    QTest::addColumn<QString>("value"); // as the listings hold it
    QTest::addColumn<QString>("typed"); // the same with its breaks typed
    QTest::addColumn<QString>("shown"); // escapeShownWithBreaks()

    QTest::addRow("line feed") << "uno&#10;due"
                               << "uno\ndue"
                               << "uno<br>due";
    QTest::addRow("carriage return") << "uno&#13;due"
                                     << "uno\rdue"
                                     << "uno<br>due";
    QTest::addRow("CR LF is one break") << "uno&#13;&#10;due"
                                        << "uno\r\ndue"
                                        << "uno<br>due";
    // Both number forms may carry leading zeros. The first two references are a CR LF pair and
    // make one break; &#0010; is a separate line feed and makes the second.
    QTest::addRow("hexadecimal, leading zeros") << "uno&#x0D;&#x0a;due&#0010;tre"
                                                << "uno\r\ndue\ntre"
                                                << "uno<br>due<br>tre";
    // The pair is only visible once the reference is decoded, so counting breaks before decoding
    // would give two.
    QTest::addRow("a typed CR and a referenced LF") << "uno\r&#10;due"
                                                    << "uno\r\ndue"
                                                    << "uno<br>due";
    QTest::addRow("two line feeds are two breaks") << "uno&#10;&#10;due"
                                                   << "uno\n\ndue"
                                                   << "uno<br><br>due";
    // Only CR followed by LF merges; the reverse order stays two breaks.
    QTest::addRow("LF CR is two breaks") << "uno&#10;&#13;due"
                                         << "uno\n\rdue"
                                         << "uno<br><br>due";
    QTest::addRow("at both ends") << "&#13;&#10;uno&#10;"
                                  << "\r\nuno\n"
                                  << "<br>uno<br>";
    // One decoding yields the text &#10;, which must not be decoded again into a line feed. Typed
    // and stored forms are therefore the same here.
    QTest::addRow("decoded once: no break") << "uno&amp;#10;due"
                                            << "uno&amp;#10;due"
                                            << "uno&amp;#10;due";
}

void TestHtmlText::lineBreakReferences()
{
    QFETCH(QString, value);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QCOMPARE(HtmlText::escapeShownWithBreaks(value), shown);
    QCOMPARE(HtmlText::escapeShownWithBreaks(typed), shown);
    // Where typed breaks stay as they are (a title), referenced ones do the same.
    QCOMPARE(HtmlText::escapeShown(value), HtmlText::escapeShown(typed));
    // A label shows the value as typed; the stored value stays as it is.
    QCOMPARE(ShownText::of(value), HtmlPage::decodeEntities(typed));
    // escape() turns the & of a reference into &amp;, so a single decoding restores the reference
    // rather than the line break.
    QCOMPARE(HtmlPage::decodeEntities(HtmlText::escape(value)), value);
}

void TestHtmlText::decodeEveryCharacter()
{
    // A lone U+FEFF is a character like any other, not a byte-order mark to drop.
    QCOMPARE(HtmlPage::decodeEntities(u"a&#xFEFF;b"), QStringLiteral("a\uFEFFb"));
    // The code point lies above U+FFFF, so fromUcs4() builds the expected surrogate pair from one
    // 32-bit unit.
    QCOMPARE(HtmlPage::decodeEntities(u"&#128512;"), QString::fromUcs4(U"\U0001F600", 1));
    QCOMPARE(HtmlPage::decodeEntities(u"&#146;&yuml;&nbsp;&thetasym;"),
             QStringLiteral("\u2019\u00ff\u00a0\u03d1"));
}

void TestHtmlText::pageCharset_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("text");

    // Byte 0x80 is the euro sign in Windows-1252 but a control character in Latin-1, so this row
    // tells the two apart.
    QTest::addRow("no declaration: Windows-1252")
        << QByteArray("<p>caff\xe8 \x80</p>") << "<p>caff\u00e8 \u20ac</p>";
    QTest::addRow("declared windows-1252")
        << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; "
                      "charset=windows-1252\">\xe8")
        << "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">\u00e8";
    // C3 A8 is one letter in UTF-8 but would be two in Windows-1252. The meta tag itself stays in
    // the text.
    QTest::addRow("declared UTF-8")
        << QByteArray("<meta charset=\"UTF-8\">\xc3\xa8") << "<meta charset=\"UTF-8\">\u00e8";
    // The mark alone selects UTF-8 and is dropped from the text, unlike a U+FEFF written as a
    // reference, which decodeEveryCharacter() expects to be kept.
    QTest::addRow("byte-order mark") << QByteArray("\xef\xbb\xbf\xc3\xa8") << "\u00e8";
}

void TestHtmlText::pageCharset()
{
    QFETCH(QByteArray, page);
    QFETCH(QString, text);
    QCOMPARE(HtmlPage::decodePage(page), text);
}

QTEST_GUILESS_MAIN(TestHtmlText)
#include "TestHtmlText.moc"
