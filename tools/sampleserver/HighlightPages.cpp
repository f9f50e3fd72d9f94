/*
 * Produces the highlight pages, the channel files and the product page that the sample server
 * hands out, as ready bytes. Highlight pages come from one fixed table that drives both the
 * published list and the lookup by name, so a listed name can be fetched. Each entry points to a
 * function that draws its picture with plain shapes; the picture is turned into PNG and written
 * into the HTML as base64, so the page needs no second request. Channel files work alike: one
 * filter picks the offered channels for the list, and the server uses it again when a file is
 * requested.
 */
#include "HighlightPages.h"

#include "platform/Win1252.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace HighlightPages {

namespace {

// The drawing functions use fixed coordinates that fit this size, and the img tag in html()
// repeats 240 and 135, so a new size has to be carried into both.
constexpr QSize kPicture(240, 135);

// Encodes in memory: the buffer writes straight into the byte array that is returned.
QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Shapes only: the server runs without a window system, so its pictures hold no text.

QImage filmPicture()
{
    // A new QImage holds undefined pixels; the gradient over the whole rectangle is what
    // initialises them.
    QImage image(kPicture, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, kPicture.height());
    sky.setColorAt(0, QColor(20, 30, 70));
    sky.setColorAt(1, QColor(90, 40, 90));
    p.fillRect(image.rect(), sky);
    // A clapperboard: the slate and its striped arm.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 30));
    p.drawRoundedRect(QRectF(40, 55, 110, 65), 4, 4);
    // Moves the origin to the arm's left end, just above the slate, and turns the axes 14 degrees
    // anticlockwise. The arm can then be drawn as an upright rectangle; its right end comes out
    // about 27 pixels higher (110 * sin 14°).
    p.save();
    p.translate(40, 52);
    p.rotate(-14);
    p.drawRect(QRectF(0, -16, 110, 16));
    p.setBrush(Qt::white);
    // Five slanted stripes, at x = 6, 28, 50, 72 and 94. Each is 10 wide in a step of 22, which
    // leaves 12 of dark arm between them, and leans 10 to the right over the arm's height.
    for (int x = 6; x < 110; x += 22)
        p.drawPolygon(QPolygonF{
            {qreal(x), 0}, {qreal(x + 10), 0}, {qreal(x + 20), -16}, {qreal(x + 10), -16}});
    // Back to the unturned axes; without this the text lines and the reel would be drawn tilted
    // and shifted.
    p.restore();
    p.setBrush(QColor(230, 230, 230));
    for (int y = 70; y < 115; y += 14)
        p.drawRect(QRectF(52, y, 86, 3));
    // A film reel beside it.
    p.setBrush(QColor(200, 170, 60));
    p.drawEllipse(QPointF(185, 80), 34, 34);
    p.setBrush(QColor(60, 40, 70));
    // Six holes, 60 degrees apart on a circle of radius 19 around the reel's centre. With a radius
    // of 7 they cover the distances 12 to 26, clear of the hub (5) and the rim (34), and
    // neighbouring centres are 19 apart, so they do not touch.
    for (int i = 0; i < 6; ++i) {
        const qreal a = i * std::numbers::pi / 3;
        p.drawEllipse(QPointF(185 + 19 * std::cos(a), 80 + 19 * std::sin(a)), 7, 7);
    }
    p.drawEllipse(QPointF(185, 80), 5, 5);
    return image;
}

QImage seriesPicture()
{
    QImage image(kPicture, QImage::Format_RGB32);
    image.fill(QColor(245, 240, 228));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(70, 60, 50), 3, Qt::SolidLine, Qt::RoundCap));
    // The aerials are drawn first: they meet at the top edge of the case, y = 22, and the case
    // then covers the lower half of their round ends.
    p.drawLine(QPointF(120, 22), QPointF(95, 4));
    p.drawLine(QPointF(120, 22), QPointF(148, 6));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(110, 80, 50));
    p.drawRoundedRect(QRectF(50, 22, 140, 96), 12, 12);
    // The gradient runs from 32 to 108, the top and bottom of the screen rectangle (32 + 76), so
    // both end colours show in full.
    QLinearGradient screen(0, 32, 0, 108);
    screen.setColorAt(0, QColor(70, 150, 220));
    screen.setColorAt(1, QColor(20, 60, 130));
    p.setBrush(screen);
    p.drawRoundedRect(QRectF(60, 32, 100, 76), 10, 10);
    // Episodes, one behind the other.
    p.setBrush(QColor(255, 255, 255, 170));
    // Each card moves 12 right and 10 down. The third spans 96 to 146 across and 64 to 94 down,
    // still within the screen. The brush is translucent, so the overlaps come out lighter and the
    // cards stay distinguishable.
    for (int i = 0; i < 3; ++i)
        p.drawRoundedRect(QRectF(72 + i * 12, 44 + i * 10, 50, 30), 4, 4);
    p.setBrush(QColor(230, 200, 120));
    // The knobs sit in the strip between the screen's right edge at 160 and the case's at 190.
    p.drawEllipse(QPointF(176, 50), 6, 6);
    p.drawEllipse(QPointF(176, 70), 6, 6);
    p.setBrush(QColor(70, 60, 50));
    p.drawRect(QRectF(80, 118, 8, 10));
    p.drawRect(QRectF(152, 118, 8, 10));
    return image;
}

QImage sportPicture()
{
    QImage image(kPicture, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Eight stripes of 30 fill the width of 240, so no separate fill of the new image is needed.
    // Odd stripes take the darker green.
    for (int x = 0; x < kPicture.width(); x += 30)
        p.fillRect(QRect(x, 0, 30, kPicture.height()),
                   (x / 30) % 2 ? QColor(40, 140, 60) : QColor(50, 160, 70));
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(Qt::NoBrush);
    // The field runs from 10 to 230 and from 10 to 125, so its middle is (120, 67.5), where the
    // halfway line and the circle are centred. The two areas below are 55 high from y = 40, which
    // centres them on 67.5 as well.
    p.drawRect(QRectF(10, 10, 220, 115));
    p.drawLine(QPointF(120, 10), QPointF(120, 125));
    p.drawEllipse(QPointF(120, 67.5), 20, 20);
    p.drawRect(QRectF(10, 40, 28, 55));
    p.drawRect(QRectF(202, 40, 28, 55));
    // The ball.
    p.setPen(QPen(QColor(30, 30, 30), 1.5));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(160, 80), 11, 11);
    p.setBrush(QColor(30, 30, 30));
    p.drawPolygon(QPolygonF{{160, 75}, {164.5, 78.5}, {163, 84}, {157, 84}, {155.5, 78.5}});
    return image;
}

// One highlight page. The texts go into the HTML as they are, so an ampersand or angle bracket in
// them would act as markup, and their characters have to exist in Windows-1252. The picture is a
// function pointer, so building the table draws nothing.
struct Page
{
    const char *name;
    QString title;
    QString subtitle;
    QImage (*picture)();
    QStringList paragraphs;
};

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. The order here is the order of the published list.
const QList<Page> &pages()
{
    static const QList<Page> all = {
        {"film-della-settimana.htm",
         QStringLiteral("Il film della settimana"),
         QStringLiteral("Una prima visione in prima serata"),
         filmPicture,
         {QStringLiteral("Questa settimana la prima serata è del cinema: un dramma ambientato su "
                         "un'isola del Tirreno, dove una giovane guardiana del faro custodisce un "
                         "segreto che riaffiora con l'arrivo di un forestiero."),
          QStringLiteral("Una storia di mare e di silenzi, girata tra scogliere e paesi di "
                         "pescatori, con una colonna sonora che accompagna lo spettatore fino "
                         "all'ultima scena."),
          QStringLiteral("Consiglio: cerca i film della settimana nella scheda Ricerche e "
                         "segnali come da vedere, così Orvanel te li ricorderà 15 minuti "
                         "prima.")}},
        {"serie-in-arrivo.htm",
         QStringLiteral("Le serie in arrivo"),
         QStringLiteral("Nuove stagioni e ritorni attesi"),
         seriesPicture,
         {QStringLiteral("Tornano i commissari, le famiglie allargate e i medici di corsia: il "
                         "mese porta nuove stagioni di molte serie italiane e straniere, con "
                         "episodi inediti ogni sera e più di una prima visione."),
          QStringLiteral("Per non perdere nessuna puntata apri il Report Giornaliero, scegli il "
                         "tipo «Serie TV» e l'orario che preferisci: vedrai le serie di tutti i "
                         "canali, in ordine di orario."),
          QStringLiteral("Con la scheda MyTV hai in una sola pagina tutti i programmi che hai "
                         "segnato, per i prossimi 31 giorni.")}},
        {"grande-sport.htm",
         QStringLiteral("Il grande sport in chiaro"),
         QStringLiteral("Calcio, ciclismo e motori della settimana"),
         sportPicture,
         {QStringLiteral("Partite di campionato, tappe di montagna e gran premi: sarà una "
                         "settimana di grande sport anche sui canali in chiaro, con collegamenti "
                         "dagli stadi e dai circuiti."),
          QStringLiteral("Nella griglia dei palinsesti gli eventi sportivi hanno il loro colore: "
                         "attiva i colori dei generi nelle preferenze per trovarli al primo "
                         "sguardo."),
          QStringLiteral("Buona visione da Orvanel!")}},
    };
    return all;
}

// Draws and encodes the picture again on each call. The four texts go in with one call, so a
// percent sign and digit in a paragraph would not be replaced; the title fills both places marked
// %1. The "100%" of the table width stays as it is because no digit follows it.
QByteArray html(const Page &page)
{
    QString body;
    for (const QString &paragraph : page.paragraphs)
        body += QStringLiteral("<p>") + paragraph + QStringLiteral("</p>\r\n");
    const QString text
        = QStringLiteral(
              "<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; "
              "charset=windows-1252\">\r\n<title>%1</title>\r\n</head>\r\n"
              "<body style=\"font-family: 'DejaVu Sans', Tahoma, Verdana, sans-serif; font-size: "
              "10pt; color: #1f2933\">\r\n"
              "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"10\" bgcolor=\"#7a1f3d\">"
              "<tr><td><span style=\"color: #ffffff; font-size: 16pt; font-weight: bold\">%1"
              "</span><br><span style=\"color: #f3d7e0\">%2</span></td></tr></table>\r\n"
              "<table cellspacing=\"0\" cellpadding=\"10\"><tr><td valign=\"top\">"
              "<img src=\"data:image/png;base64,%3\" width=\"240\" height=\"135\"></td>"
              "<td valign=\"top\">\r\n%4</td></tr></table>\r\n"
              "<p style=\"color: #616e7c; font-size: 8pt\">HighLights di Orvanel - pagina del "
              "server di prova locale</p>\r\n</body>\r\n</html>\r\n")
              .arg(page.title, page.subtitle, QString::fromLatin1(pngOf(page.picture()).toBase64()),
                   body);
    return Win1252::encode(text);
}

} // namespace

QByteArray list()
{
    QByteArray out;
    for (const Page &page : pages())
        out += QByteArray(page.name) + "\r\n";
    return out;
}

// The name must match exactly, case included. The server takes the empty result as "no such page"
// and goes on to its other rules.
QByteArray page(const QString &name)
{
    for (const Page &p : pages()) {
        if (name == QLatin1String(p.name))
            return html(p);
    }
    return {};
}

QList<SampleChannel> channelFileChannels(const QList<SampleChannel> &channels)
{
    // Three channels that a new installation does not download yet.
    QList<SampleChannel> offered;
    // Compares whole names and keeps the order of the input. A channel missing from the input is
    // simply not offered, so the result may be shorter or empty.
    for (const SampleChannel &c : channels) {
        if (c.name == u"Rai 5" || c.name == u"Focus" || c.name == u"Real Time")
            offered.append(c);
    }
    return offered;
}

QByteArray channelList(const QList<SampleChannel> &channels)
{
    QByteArray out;
    // Writes the name itself, not the short form used in guide addresses; the server compares a
    // requested file name with the same channel name plus ".orv".
    for (const SampleChannel &c : channelFileChannels(channels))
        out += Win1252::encode(c.name) + ".orv\r\n";
    return out;
}

QByteArray channelFile(const SampleChannel &channel)
{
    // Each chained call fills the lowest place still open, so the order name, code, category has
    // to follow %1, %2, %3.
    return Win1252::encode(QStringLiteral("[Palinsesto]\r\nNome=%1\r\nCodice=%2\r\nCategoria=%3\r\n"
                                          "Fonte=server di prova locale di Orvanel\r\n")
                               .arg(channel.name)
                               .arg(channel.code)
                               .arg(channel.category));
}

QByteArray productPage()
{
    // Fixed text, encoded to match the charset its head declares.
    return Win1252::encode(QStringLiteral(
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
        "charset=windows-1252\"><title>Reelkeeper</title></head><body>"
        "<h1>Reelkeeper</h1><p>Il catalogo dei tuoi film: titoli, registi, attori e supporti, "
        "con la ricerca veloce. Dalla scheda di un programma di Orvanel puoi aggiungere un film "
        "al tuo catalogo con un clic.</p><p>Pagina del server di prova locale.</p>"
        "</body></html>"));
}

} // namespace HighlightPages
