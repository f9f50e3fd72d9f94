/*
 * Checks the web addresses that search for a film title on five sites, and the menu captions that
 * go with them. Sites are told apart by their index in FilmSearch::sites(), so the order of that
 * table is part of what is tested. Each address is compared in its encoded form and then parsed
 * again, to see that the site would get back the title that went in.
 */
#include "programmecard/FilmSearch.h"

#include <QTest>
#include <QUrlQuery>

class TestFilmSearch : public QObject
{
    Q_OBJECT

private slots:
    void captions();
    void addresses_data();
    void addresses();
};

void TestFilmSearch::captions()
{
    // Object names in the order of the site table; the card's menu relies on the same order.
    const QStringList items{"m_ricercafilmdb", "m_ricercarivista", "m_ricercaguidafilm",
                            "m_ricercarecensioni", "m_ricercaarchivio"};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(QString::fromLatin1(FilmSearch::sites()[size_t(i)].item), items[i]);
        QVERIFY(FilmSearch::caption(i).startsWith("Ricerca su "));
        // Only the first site has the suffix, and the comparison with i == 0 also fails if another
        // one gets it.
        QCOMPARE(FilmSearch::caption(i).endsWith(" (USA)"), i == 0);
        QCOMPARE(FilmSearch::address(i, "x").scheme(), QStringLiteral("https"));
    }
}

void TestFilmSearch::addresses_data()
{
    QTest::addColumn<int>("site");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("pathAndQuery");
    QTest::addColumn<QString>("titleParameter");

    QTest::addRow("blanks") << 0 << "Via col vento"
                            << "/Find?select=all&for=Via%20col%20vento"
                            << "Via col vento";
    // A bare & would end the parameter, and the site would search for "Stanlio " alone.
    QTest::addRow("ampersand stays in the title")
        << 1 << "Stanlio & Ollio"
        << "/film/ricerca/bottom/"
           "ricercaschedafilm.jsp?_style=trecinque&titolo=Stanlio%20%26%20Ollio"
           "&fromtestata=true"
        << "Stanlio & Ollio";
    // A bare # would start the fragment, which is not sent to the site at all.
    QTest::addRow("hash stays in the title") << 2 << "Numero #9"
                                             << "/cerca.php?ricerca=avanzata&titolo=Numero%20%239"
                                             << "Numero #9";
    // Each accented letter becomes its two UTF-8 bytes: é is C3 A9 and ì is C3 AC.
    QTest::addRow("accents as UTF-8")
        << 3 << "Perché sì"
        << "/cgi-bin/search.cgi?ps=10&m=any&q=Perch%C3%A9%20s%C3%AC&webcerca=1"
        << "Perché sì";
    // A bare + is read as a blank by many servers, so it has to go out as %2B.
    QTest::addRow("apostrophe and plus") << 4 << "L'uomo+1"
                                         << "/bdcm/bancadati_query.asp?fi=L%27uomo%2B1&R1=TI"
                                         << "L'uomo+1";
    QTest::addRow("empty title") << 4 << ""
                                 << "/bdcm/bancadati_query.asp?fi=&R1=TI"
                                 << "";
    QTest::addRow("empty title, nothing after") << 0 << ""
                                                << "/Find?select=all&for="
                                                << "";
}

void TestFilmSearch::addresses()
{
    QFETCH(int, site);
    QFETCH(QString, title);
    QFETCH(QString, pathAndQuery);
    QFETCH(QString, titleParameter);
    const QUrl url = FilmSearch::address(site, title);
    QVERIFY(url.isValid());
    const QByteArray encoded = url.toEncoded();
    QCOMPARE(QString::fromLatin1(encoded),
             QString::fromLatin1(FilmSearch::sites()[size_t(site)].host) + pathAndQuery);
    // What the site reads back as the title parameter.
    const QString key = QString::fromLatin1(FilmSearch::sites()[size_t(site)].before)
                            .section(u'&', -1)
                            .section(u'=', 0, 0)
                            .section(u'?', -1);
    QCOMPARE(QUrlQuery(url).queryItemValue(key, QUrl::FullyDecoded), titleParameter);
}

QTEST_GUILESS_MAIN(TestFilmSearch)
#include "TestFilmSearch.moc"
