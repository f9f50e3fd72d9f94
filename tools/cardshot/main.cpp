// Renders the channel day card of a sample channel and saves a picture of the day-card window:
//   orvanel-cardshot <program folder> <picture.png> [template] [width height]
// The program folder (the staged one of a build) is copied first, so its listings stay as they
// are; beside the picture of the window goes one of the whole page ("-pagina"). Runs offscreen
// (QT_QPA_PLATFORM=offscreen) or on Xvfb.
#include "FolderCopy.h"
#include "SampleListings.h"
#include "app/Database.h"
#include "app/Global.h"
#include "app/Language.h"
#include "cards/CardBrowser.h"
#include "cards/FrmSchedaHtml.h"
#include "platform/MessageSink.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>

#include <cstdio>

namespace {

/** A programme picture as the page scripts would save it: a poster with the title. */
void drawCover(const QString &path, const QString &title, const QColor &colour)
{
    QImage image(240, 180, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 240, 180);
    background.setColorAt(0, colour.lighter(130));
    background.setColorAt(1, colour.darker(160));
    p.fillRect(image.rect(), background);
    p.setPen(QColor(255, 255, 255, 60));
    for (int i = 0; i < 6; ++i)
        p.drawEllipse(QPointF(190, 40), 20 + i * 18, 20 + i * 18);
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setBold(true);
    font.setPixelSize(22);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(14, 90, 212, 80), Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap, title);
    p.end();
    image.save(path, "JPEG", 88);
}

/** A channel logo as the downloads would bring it: a rounded badge with the channel's name. */
void drawLogo(const QString &path, const QString &name)
{
    QImage image(72, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(QColor(0, 90, 170));
    p.drawRoundedRect(QRectF(1, 1, 70, 38), 9, 9);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(17);
    p.setFont(font);
    p.drawText(QRectF(0, 0, 72, 40), Qt::AlignCenter, name);
    p.end();
    image.save(path, "PNG");
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: orvanel-cardshot <program folder> <picture.png> [template] "
                             "[width height]\n");
        return 2;
    }
    QTemporaryDir folder;
    if (!folder.isValid() || !FolderCopy::copyProgramFolder(args.at(1), folder.path())) {
        std::fprintf(stderr, "orvanel-cardshot: cannot copy %s\n", qPrintable(args.at(1)));
        return 1;
    }
    Global::setPaths(folder.path());
    Global::Config.CARD = args.size() > 3 ? args.at(3) : QStringLiteral("Moderna.htm");
    const int width = args.size() > 5 ? args.at(4).toInt() : 1100;
    const int height = args.size() > 5 ? args.at(5).toInt() : 900;
    Global::Config.language = QStringLiteral("Italiano.ini");
    // The texts, dates and weekday names of the interface, as the program shows them.
    Language::loadAtStart(true);

    const QString channel = QStringLiteral("Rai 1");
    const QDate day(2026, 3, 14);
    {
        DbError error;
        const auto db = Database::open(DbFile::Programmi, &error);
        if (!db
            || !SampleListings::insert(*db, channel, day, SampleListings::generalDay(), &error)) {
            std::fprintf(stderr, "orvanel-cardshot: %s\n", qPrintable(error.text()));
            return 1;
        }
    }
    QDir(folder.path()).mkpath(QStringLiteral("loghitv"));
    drawLogo(folder.filePath(QStringLiteral("loghitv/1.gif")), QStringLiteral("RAI 1"));

    drawCover(folder.filePath(QStringLiteral("Covers/lineadicosta.jpg")),
              QStringLiteral("Linea di Costa"), QColor(20, 120, 160));
    drawCover(folder.filePath(QStringLiteral("Covers/paradisosarte.jpg")),
              QStringLiteral("Il paradiso delle sarte"), QColor(150, 60, 90));
    drawCover(folder.filePath(QStringLiteral("Covers/ragazzafaro.jpg")),
              QStringLiteral("La ragazza del faro"), QColor(40, 60, 120));

    FrmSchedaHtml *window = WindowRegistry::get<FrmSchedaHtml>();
    if (window)
        window->VISUALIZZA_PALINSESTO_HTML(channel, day);
    if (!window) {
        std::fprintf(stderr, "orvanel-cardshot: no day-card window\n");
        return 1;
    }
    window->showNormal();
    window->resize(width, height);
    window->formActivate();
    QApplication::processEvents();
    bool saved = window->grab().save(args.at(2), "PNG");
    // The whole page as well, at the browser's width: the picture of the window shows its top.
    QTextDocument *page = window->WebBrowser1->document();
    QImage whole(page->size().toSize(), QImage::Format_RGB32);
    whole.fill(Qt::white);
    {
        QPainter painter(&whole);
        page->drawContents(&painter);
    }
    QString wholePath = args.at(2);
    wholePath.insert(wholePath.lastIndexOf(u'.'), QStringLiteral("-pagina"));
    saved = saved && whole.save(wholePath, "PNG");
    WindowRegistry::unloadAll();
    Database::closeAll();
    if (!saved) {
        std::fprintf(stderr, "orvanel-cardshot: cannot write %s\n", qPrintable(args.at(2)));
        return 1;
    }
    std::printf("%s\n%s\n", qPrintable(args.at(2)), qPrintable(wholePath));
    return 0;
}
