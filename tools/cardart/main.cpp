// Draws the pictures that the card pages use, and the main window's notice picture that lives
// beside them, and writes the MyTV templates, whose 31 days of numbered slots are too many to
// write by hand: orvanel-cardart <data folder>
//
// The pages name their icons ".gif"; Qt writes no GIF, so the icons are PNG data under those
// names (the card browser reads pictures by their content, not their names). The transparent one
// is a single pixel, so that a programme without marks shows no gap. The three marks are the
// pictures the programme card shows (SharedPictures), so a mark looks the same everywhere.
#include "app/ui/SharedPictures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

namespace {

bool save(const QImage &image, const QString &path, const char *format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format, quality))
        return false;
    if (qstrcmp(format, "ICO") == 0) {
        // Qt leaves the transparency mask after the pixels unwritten, so the file would differ
        // from run to run; the pixels' own alpha carries the transparency, the mask stays clear.
        const qsizetype mask = (image.width() + 31) / 32 * 4 * image.height();
        bytes.replace(bytes.size() - mask, mask, QByteArray(mask, '\0'));
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    std::printf("%s (%lld bytes)\n", qPrintable(path), static_cast<long long>(bytes.size()));
    return true;
}

QImage icon(const std::function<void(QPainter &)> &draw, int size = 16)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return image;
}

/** No programme picture: a soft grey card with a television and its caption. */
QImage noCover()
{
    QImage image(160, 120, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient background(0, 0, 0, 120);
    background.setColorAt(0, QColor(236, 239, 244));
    background.setColorAt(1, QColor(208, 214, 224));
    p.fillRect(image.rect(), background);
    const QColor ink(120, 130, 150);
    p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(80, 30), QPointF(68, 16));
    p.drawLine(QPointF(80, 30), QPointF(92, 16));
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawRoundedRect(QRectF(50, 28, 60, 42), 7, 7);
    p.setBrush(QColor(236, 239, 244));
    p.drawRoundedRect(QRectF(56, 34, 48, 30), 4, 4);
    p.setBrush(ink);
    p.drawRect(QRectF(70, 71, 20, 4));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(95, 105, 125));
    p.drawText(QRectF(0, 84, 160, 18), Qt::AlignCenter, QStringLiteral("Nessuna immagine"));
    return image;
}

/**
 * A MyTV template: a planner of 31 days, one row of slot cells per `perRow` slots of a day. Each
 * slot holds the numbered placeholders of its day and slot; the page writer empties the slots
 * that stay free.
 */
QString myTvTemplate(const QString &name, int slotCount, int perRow)
{
    QString t;
    t += QStringLiteral(
             "<html>\n<head>\n"
             "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">\n"
             "<title>MyTV - dal _DATA_INIZIO_</title>\n"
             "<!--LINES:%1-->\n"
             "<!-- Orvanel, pagina MyTV \"%2\": %1 programmi al giorno per 31 giorni. Generata da "
             "orvanel-cardart. -->\n"
             "<style type=\"text/css\">\n"
             "body { font-family: \"DejaVu Sans\", Tahoma, Verdana, sans-serif; font-size: 9pt; "
             "color: #1f2933; background-color: #ffffff; }\n"
             "a { color: #102a43; text-decoration: none; font-weight: bold; }\n"
             ".titolo-pagina { color: #ffffff; font-size: 16pt; font-weight: bold; }\n"
             ".data { color: #c7d7f0; font-size: 9pt; }\n"
             ".giorno { color: #0b3d91; font-weight: bold; white-space: nowrap; }\n"
             ".ora { color: #0b3d91; font-size: 8pt; font-weight: bold; }\n"
             ".canale { color: #616e7c; font-size: 8pt; }\n"
             "</style>\n</head>\n<body>\n"
             "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"10\" bgcolor=\"#0b3d91\">\n"
             "<tr><td><span class=\"titolo-pagina\">La mia programmazione</span><br>"
             "<span class=\"data\">I programmi preferiti, da vedere e da registrare per 31 giorni "
             "dal _DATA_INIZIO_</span></td></tr>\n</table>\n"
             "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"5\" border=\"0\">\n")
             .arg(slotCount)
             .arg(name);
    const int rows = (slotCount + perRow - 1) / perRow;
    const QString cellWidth = QString::number(86 / perRow) + u'%';
    for (int d = 1; d <= 31; ++d) {
        const QString colour = d % 2 ? QStringLiteral("#ffffff") : QStringLiteral("#f5f7fa");
        for (int r = 0; r < rows; ++r) {
            t += QStringLiteral("<tr bgcolor=\"%1\">").arg(colour);
            if (r == 0)
                t += QStringLiteral("<td width=\"14%\" valign=\"top\" rowspan=\"%1\" "
                                    "class=\"giorno\">_NDAY_%2_<br>_TDAY_%2_</td>")
                         .arg(rows)
                         .arg(d);
            for (int n = r * perRow + 1; n <= qMin(slotCount, (r + 1) * perRow); ++n) {
                const QString slot = QStringLiteral("%1_%2_").arg(d).arg(n);
                t += QStringLiteral("<td width=\"%1\" valign=\"top\"><a id=_TV_ID_%2 "
                                    "href=\"#\">_PR_TITLE_DAY_%2</a><br><span class=\"ora\">"
                                    "_TV_HOUR_DAY_%2</span> <span class=\"canale\">_TV_TV_DAY_%2"
                                    "</span></td>")
                         .arg(cellWidth, slot);
            }
            t += QStringLiteral("</tr>\n");
        }
    }
    t += QStringLiteral("</table>\n</body>\n</html>\n");
    t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return t;
}

bool saveText(const QString &text, const QString &path)
{
    QFile file(path);
    const QByteArray bytes = text.toLatin1();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    std::printf("%s (%lld bytes)\n", qPrintable(path), static_cast<long long>(bytes.size()));
    return true;
}

/** The watch-list notice of the status bar: a yellow smiling face. */
void smile(QPainter &p)
{
    p.setPen(QPen(QColor(160, 110, 0), 1));
    QRadialGradient face(QPointF(6, 5.5), 9);
    face.setColorAt(0, QColor(255, 250, 170));
    face.setColorAt(1, QColor(250, 200, 20));
    p.setBrush(face);
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 40, 0));
    p.drawEllipse(QRectF(4.8, 4.8, 2, 2.6));
    p.drawEllipse(QRectF(9.2, 4.8, 2, 2.6));
    p.setPen(QPen(QColor(60, 40, 0), 1.3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(4, 5, 8, 6.5), 200 * 16, 140 * 16);
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: orvanel-cardart <data folder>\n");
        return 2;
    }
    const QDir data(args.at(1));
    if (!data.mkpath(QStringLiteral("htmlcards")) || !data.mkpath(QStringLiteral("Covers"))
        || !data.mkpath(QStringLiteral("mytv"))) {
        std::fprintf(stderr, "orvanel-cardart: cannot create the folders\n");
        return 1;
    }
    const QString cards = data.filePath(QStringLiteral("htmlcards/"));
    // The marks as the programme card shows them: favourite, to watch, to record.
    bool ok = save(SharedPictures::favouriteStar().toImage(), cards + QStringLiteral("lente.gif"),
                   "PNG")
              && save(SharedPictures::watchClockSmall().toImage(),
                      cards + QStringLiteral("postit.gif"), "PNG")
              && save(SharedPictures::recordDot().toImage(), cards + QStringLiteral("registra.gif"),
                      "PNG")
              && save(icon([](QPainter &) {}, 1), cards + QStringLiteral("trasparente.gif"), "PNG")
              && save(icon(smile), cards + QStringLiteral("smile2.ico"), "ICO")
              && save(noCover(), data.filePath(QStringLiteral("Covers/none.jpg")), "JPEG", 90)
              && saveText(myTvTemplate(QStringLiteral("Moderna"), 6, 6),
                          data.filePath(QStringLiteral("mytv/Moderna.htm")))
              && saveText(myTvTemplate(QStringLiteral("Capiente"), 12, 6),
                          data.filePath(QStringLiteral("mytv/Capiente.htm")));
    return ok ? 0 : 1;
}
