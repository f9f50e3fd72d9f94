/*
 * Keeps the highlight pages on disk and builds the HTML notice about their download. Setting a
 * page aside moves it from the main folder into a subfolder by copy, then delete. Nothing is
 * remembered between calls: which folder holds a page is the only record of its state. The notice
 * depends only on the state the caller passes in and on the server address, which goes through
 * HtmlText::escape() before it enters the markup.
 */
#include "cards/Highlights.h"

#include "app/Server.h"
#include "cards/HtmlText.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace Highlights {

QString folder()
{
    return AppPaths::path(u"\\highlights\\");
}

QString setAsideFolder()
{
    return AppPaths::path(u"\\highlights\\restanti\\");
}

QStringList files(const QString &folder)
{
    // QDir::Files leaves directories out, so listing the main folder does not show the set-aside
    // folder inside it.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    // Names that differ only in case compare equal at first, so the exact comparison decides and
    // the order is always the same: "A.htm" comes before "a.htm".
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

// `error` must not be null: it is written without a check, and only on failure.
bool setAside(const QString &name, QString *error)
{
    const QString source = QDir(folder()).filePath(name);
    if (name.isEmpty() || !QFileInfo(source).isFile()) {
        *error = QStringLiteral("il file non esiste");
        return false;
    }
    const QString target = setAsideFolder();
    // mkpath() also succeeds when the folder is already there.
    if (!QDir().mkpath(target)) {
        *error = QStringLiteral("non si puo' creare la cartella %1").arg(target);
        return false;
    }
    // A copy of the same name in other letter case is the same page set aside before.
    const QString existing = AppPaths::findCaseInsensitive(target, name);
    // The old copy has to go first, because QFile::copy() does not overwrite. With "FILM.HTM" set
    // aside earlier, "Film.htm" replaces it instead of standing beside it where the file system
    // tells case apart.
    if (!existing.isEmpty() && !QFile::remove(QDir(target).filePath(existing))) {
        *error = QStringLiteral("non si puo' sostituire la copia in %1").arg(target);
        return false;
    }
    QFile page(source);
    if (!page.copy(QDir(target).filePath(name))) {
        *error = page.errorString();
        return false;
    }
    // On a failure here the page is in both folders. Calling again is possible: the copy just made
    // is then the one that gets replaced.
    if (!QFile::remove(source)) {
        *error = QStringLiteral("la copia e' in %1, ma il file non si puo' togliere").arg(target);
        return false;
    }
    return true;
}

bool isPicture(const QString &name)
{
    // Only the last extension counts and the file is not opened: "a.b.JPG" is a picture, a name
    // without a dot is not.
    const QString suffix = QFileInfo(name).suffix().toLower();
    return suffix == u"gif" || suffix == u"jpg" || suffix == u"jpeg" || suffix == u"png"
           || suffix == u"bmp";
}

QString productPageAddress()
{
    return Server::url(u"/reelkeeper/");
}

QString productPage(Arrival arrival)
{
    QString heading;
    QString news;
    // These texts are HTML already, with entities for accents and tags for bold, so they go into
    // the page unescaped. A state without a case here would give an empty heading and paragraph.
    switch (arrival) {
    case Arrival::Arriving:
        heading = QStringLiteral("Arrivano nuovi HighLights");
        news = QStringLiteral("Orvanel sta scaricando le nuove pagine di HighLights: al termine le "
                              "trovi nell'elenco qui sopra.");
        break;
    case Arrival::Completed:
        heading = QStringLiteral("Nuovi HighLights arrivati");
        news = QStringLiteral("Lo scaricamento &egrave; finito: le nuove pagine di HighLights sono "
                              "nell'elenco qui sopra.");
        break;
    case Arrival::NothingNew:
        heading = QStringLiteral("Nessun nuovo HighLight");
        news = QStringLiteral("Lo scaricamento &egrave; finito: il server non ha pagine di "
                              "HighLights che tu non abbia gi&agrave;.");
        break;
    case Arrival::Stopped:
        heading = QStringLiteral("Scaricamento dei HighLights interrotto");
        news = QStringLiteral("Lo scaricamento dei nuovi HighLights si &egrave; interrotto: premi "
                              "<b>Aggiorna</b> per vedere nell'elenco le pagine arrivate, "
                              "<b>Scarica</b> per riprovare.");
        break;
    }
    const QString address = HtmlText::escape(productPageAddress());
    // The three values go in with one arg() call, so a "%1" inside a value is not taken for a
    // place marker. The address fills both places of %3, the link's target and its visible text.
    return QStringLiteral(
               "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
               "charset=windows-1252\"><title>Nuovi HighLights</title></head>"
               "<body style=\"font-family: 'DejaVu Sans', Tahoma, sans-serif; font-size: 10pt\">"
               "<table width=\"100%\" cellpadding=\"10\" bgcolor=\"#0b3d91\"><tr><td>"
               "<span style=\"color: #ffffff; font-size: 15pt; font-weight: bold\">"
               "%1</span></td></tr></table>"
               "<p>%2</p>"
               "<p>Sul sito di Orvanel c'&egrave; la pagina di "
               "<b>Reelkeeper</b>, il catalogo dei tuoi film dello stesso autore:</p>"
               "<p><a href=\"%3\">%3</a></p>"
               "<p style=\"color: #616e7c\">La pagina si apre nel tuo browser solo se fai clic "
               "sul collegamento.</p></body></html>")
        .arg(heading, news, address);
}

} // namespace Highlights
