#include "programmecard/FilmSearch.h"

namespace FilmSearch {

const std::array<Site, 5> &sites()
{
    // The search paths and query keys are fixed; the hosts are our choice of a site of each kind
    // (an international film database, an Italian film magazine, an Italian guide to films on
    // television, an Italian review site and an Italian cinema database). README lists them.
    static const std::array<Site, 5> list = {{
        {"m_ricercafilmdb", "IMDb", "https://www.imdb.com", "/Find?select=all&for=", ""},
        {"m_ricercarivista", "Ciak", "https://www.ciakmagazine.it",
         "/film/ricerca/bottom/ricercaschedafilm.jsp?_style=trecinque&titolo=",
         "&fromtestata=true"},
        {"m_ricercaguidafilm", "FilmTV", "https://www.filmtv.it",
         "/cerca.php?ricerca=avanzata&titolo=", ""},
        {"m_ricercarecensioni", "MYmovies", "https://www.mymovies.it",
         "/cgi-bin/search.cgi?ps=10&m=any&q=", "&webcerca=1"},
        {"m_ricercaarchivio", "Cinematografo", "https://www.cinematografo.it",
         "/bdcm/bancadati_query.asp?fi=", "&R1=TI"},
    }};
    return list;
}

QString caption(int site)
{
    QString text = QStringLiteral("Ricerca su ") + QString::fromUtf8(sites().at(size_t(site)).name);
    if (site == 0)
        text += QStringLiteral(" (USA)");
    return text;
}

QUrl address(int site, const QString &title)
{
    const Site &s = sites().at(size_t(site));
    const QByteArray encoded
        = QByteArray(s.host) + s.before + QUrl::toPercentEncoding(title) + s.after;
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

QString noBrowserMessage(const QUrl &address)
{
    return QStringLiteral("Impossibile aprire la ricerca: nessun browser web ha accettato "
                          "l'indirizzo.\n\nPuoi aprirlo a mano:\n%1")
        .arg(address.toString(QUrl::FullyEncoded));
}

} // namespace FilmSearch
