/*
 * Builds the web side of a script channel in memory: the HTML guide page of a day, the script that
 * reads it, and the posters the page refers to. A page is generated afresh from the channel's
 * schedule, escaped, filled into HTML templates and encoded to Windows-1252 as the last step. The
 * short name made from the channel name ties the parts together, since the page path, the script
 * and the server's lookup depend on the same result. Nothing is kept between calls.
 */
#include "BroadcasterPage.h"

#include "platform/Win1252.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>

namespace BroadcasterPage {

namespace {

/** Accented letters and the HTML specials as the entities the script translates back. */
QString entities(const QString &text)
{
    // One pass over the source text, so the ampersand of an entity just written is not escaped
    // again. Characters without a case, such as é or capital È, go through unchanged and are left
    // to the Windows-1252 encoding of the page.
    QString out;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'è':
            out += QStringLiteral("&egrave;");
            break;
        case u'à':
            out += QStringLiteral("&agrave;");
            break;
        case u'ù':
            out += QStringLiteral("&ugrave;");
            break;
        case u'ò':
            out += QStringLiteral("&ograve;");
            break;
        case u'ì':
            out += QStringLiteral("&igrave;");
            break;
        case u'"':
            out += QStringLiteral("&quot;");
            break;
        case u'&':
            out += QStringLiteral("&amp;");
            break;
        case u'<':
            out += QStringLiteral("&lt;");
            break;
        case u'>':
            out += QStringLiteral("&gt;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Joins up to two letters or digits of the channel name, the time without its colon and a letter
// for the position. Channel "Rai 4", time 20:30 and index 27 give "RA2030B", as 27 % 26 = 1. The
// letter tells apart neighbours that share a time.
QString idFor(const SampleChannel &channel, const SampleProgramme &p, int index)
{
    QString letters;
    for (const QChar c : channel.name) {
        if (c.isLetterOrNumber())
            letters += c.toUpper();
        if (letters.size() == 2)
            break;
    }
    return letters + QString(p.ora).remove(u':') + QChar(u'A' + index % 26);
}

} // namespace

// A run of other characters becomes one hyphen, and accented letters count as such: "Città viva"
// gives "citt-viva". Leading hyphens are not written and a trailing one is cut, so "Chi sara'?"
// gives "chi-sara". A name without ASCII letters or digits gives an empty string.
QString slug(const QString &channelName)
{
    QString s;
    for (const QChar c : channelName.toLower()) {
        if (c.isLetterOrNumber() && c.unicode() < 128)
            s += c;
        else if (!s.isEmpty() && !s.endsWith(u'-'))
            s += u'-';
    }
    while (s.endsWith(u'-'))
        s.chop(1);
    return s;
}

QString pagePath(const SampleChannel &channel, const QDate &date)
{
    return QStringLiteral("/guida/%1/%2.html").arg(slug(channel.name), date.toString(QStringLiteral("yyyy-MM-dd")));
}

QByteArray page(const SampleChannel &channel, const QDate &date)
{
    QString html = QStringLiteral(
                       "<!DOCTYPE html>\r\n<html lang=\"it\">\r\n<head>\r\n<meta charset=\"windows-1252\">\r\n"
                       "<title>%1 - Guida TV del giorno</title>\r\n</head>\r\n<body>\r\n"
                       "<div id=\"menu\"><ul>\r\n")
                       .arg(entities(channel.name));
    // The navigation a real guide page carries before the listings.
    for (int i = 1; i <= 30; ++i)
        html += QStringLiteral("<li class=\"voce-menu\"><a href=\"/sezione/%1.html\">Sezione %1</a></li>\r\n").arg(i);
    html += QStringLiteral("</ul></div>\r\n<div id=\"contenuto\">\r\n<h1>Guida TV di %1</h1>\r\n"
                           "<ul class=\"palinsesto\">\r\n")
                .arg(entities(channel.name));
    const QList<SampleProgramme> programmes = ScheduleGenerator::day(channel, date);
    for (int i = 0; i < programmes.size(); ++i) {
        const SampleProgramme &p = programmes.at(i);
        const QString id = idFor(channel, p, i);
        // Escaped before the bold tags go in; the other way round the tags would turn into visible
        // text.
        QString description = entities(p.descrizione);
        // The first sentence in bold, as guide pages set it; the script drops the tags.
        description.replace(QStringLiteral(" \u00a6 "), QStringLiteral("</b> "));
        // Opens the bold only when a separator was found: "Uno. ¦ Due." becomes "<b>Uno.</b>
        // Due.", while a description without one stays plain.
        if (description.contains(QStringLiteral("</b>")))
            description.prepend(QStringLiteral("<b>"));
        // The values go in with a single call, which replaces the places in one pass, so a "%1"
        // inside a title or description is not taken for a place to fill. The poster address uses
        // the id in lower case, and the picture depends on that exact spelling.
        html += QStringLiteral("<li class=\"programma\" data-id=\"%1\">\r\n"
                               "<span class=\"ora\">%2</span>\r\n"
                               "<a class=\"titolo\" href=\"/programmi/%3.html\">%4</a>\r\n"
                               "<span class=\"genere\">%5</span>\r\n"
                               "<img class=\"locandina\" src=\"/locandine/%6.jpg\" alt=\"\">\r\n"
                               "<p class=\"descrizione\">%7</p>\r\n</li>\r\n")
                    .arg(id, p.ora, slug(p.titolo), entities(p.titolo), entities(p.type), id.toLower(),
                         description);
    }
    html += QStringLiteral("</ul>\r\n<p class=\"nota\">Orari soggetti a variazioni.</p>\r\n</div>\r\n"
                           "</body>\r\n</html>\r\n");
    return Win1252::encode(html);
}

QByteArray script(const SampleChannel &channel, const QString &serverBase)
{
    QFile file(QStringLiteral(":/sampleserver/guida-script.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray text = file.readAll();
    text.replace("%SERVER%", serverBase.toUtf8());
    // Must be the same short name the server compares with the page address, or the script would
    // ask for pages that are not found.
    text.replace("%CANALE%", slug(channel.name).toUtf8());
    return text;
}

QByteArray poster(const QString &id)
{
    QImage image(120, 170, QImage::Format_RGB32);
    const QColor colours[] = {QColor(26, 79, 140), QColor(140, 40, 60), QColor(40, 110, 60),
                              QColor(120, 80, 20), QColor(80, 40, 120)};
    // Colours and disc size come from the hash of the id, so repeated requests for one id get the
    // same picture. A hash of 7 gives background 2, a disc of radius 30 + 7 = 37 and an inner disc
    // of colour 1 and radius 18.
    image.fill(colours[qHash(id) % 5]);
    QPainter p(&image);
    p.setPen(QColor(255, 255, 255, 60));
    for (int y = 0; y < 170; y += 12)
        p.drawLine(0, y, 120, y + 40);
    // Shapes only: the server runs without a window system, so it draws no text.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    const int size = 30 + int(qHash(id) % 40);
    p.drawEllipse(QPoint(60, 85), size, size);
    p.setBrush(colours[(qHash(id) / 5) % 5]);
    p.drawEllipse(QPoint(60, 85), size / 2, size / 2);
    // Painting has to end before the image is saved.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace BroadcasterPage
