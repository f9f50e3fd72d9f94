#include "cards/HtmlText.h"
#include "platform/HtmlPage.h"

#include <QTest>

class TestHtmlText : public QObject
{
    Q_OBJECT

private slots:
    void entitiesRoundTrip_data();
    void entitiesRoundTrip();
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
    QCOMPARE(HtmlPage::decodeEntities(QStringLiteral("&#x27;&egrave;&nbsp;")),
             QStringLiteral("'\u00e8\u00a0"));
}

void TestHtmlText::pageCharset_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("text");

    QTest::addRow("no declaration: Windows-1252")
        << QByteArray("<p>caff\xe8 \x80</p>") << "<p>caff\u00e8 \u20ac</p>";
    QTest::addRow("declared windows-1252")
        << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; "
                      "charset=windows-1252\">\xe8")
        << "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">\u00e8";
    QTest::addRow("declared UTF-8")
        << QByteArray("<meta charset=\"UTF-8\">\xc3\xa8") << "<meta charset=\"UTF-8\">\u00e8";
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
