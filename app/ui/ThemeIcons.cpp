#include "app/ui/ThemeIcons.h"

#include <QFont>
#include <QHash>
#include <QPainter>

namespace {

struct Picture
{
    const char *themeName; ///< name in the desktop icon theme
    QColor colour;         ///< tile colour of our own drawing
    const char *glyph;     ///< one or two letters on our own tile
};

const QHash<QString, Picture> &pictures()
{
    static const QHash<QString, Picture> table = {
        // Toolbars.
        {QStringLiteral("stampa"), {"document-print", QColor(90, 90, 100), "St"}},
        {QStringLiteral("lista"), {"x-office-document", QColor(40, 110, 180), "L"}},
        {QStringLiteral("griglia"), {"x-office-spreadsheet", QColor(40, 140, 80), "G"}},
        {QStringLiteral("high"), {"starred", QColor(220, 160, 20), "H"}},
        {QStringLiteral("scarica"), {"emblem-downloads", QColor(30, 120, 200), "\u2193"}},
        {QStringLiteral("mytv"), {"emblem-favorite", QColor(200, 50, 60), "My"}},
        {QStringLiteral("help"), {"help-browser", QColor(60, 100, 190), "?"}},
        {QStringLiteral("exit"), {"application-exit", QColor(170, 40, 40), "X"}},
        {QStringLiteral("popup"), {"dialog-information", QColor(70, 130, 180), "i"}},
        {QStringLiteral("cerca"), {"system-search", QColor(90, 90, 160), "C"}},
        {QStringLiteral("monitor"), {"appointment-soon", QColor(120, 80, 160), "M"}},
        {QStringLiteral("report"), {"document-properties", QColor(60, 130, 130), "R"}},
        {QStringLiteral("traytv"), {"video-display", QColor(50, 50, 70), "T"}},
        {QStringLiteral("manager"), {"preferences-desktop", QColor(40, 110, 80), "P"}},
        // Icon bar, by index.
        {QStringLiteral("icona0"), {"video-display", QColor(40, 110, 180), "TV"}},
        {QStringLiteral("icona1"), {"preferences-system", QColor(90, 90, 100), "P"}},
        {QStringLiteral("icona2"), {"emblem-downloads", QColor(30, 120, 200), "\u2193"}},
        {QStringLiteral("icona3"), {"appointment-soon", QColor(120, 80, 160), "M"}},
        {QStringLiteral("icona4"), {"help-browser", QColor(60, 100, 190), "?"}},
        {QStringLiteral("icona5"), {"x-office-spreadsheet", QColor(40, 140, 80), "G"}},
        {QStringLiteral("icona6"), {"system-search", QColor(90, 90, 160), "R"}},
        {QStringLiteral("icona7"), {"emblem-favorite", QColor(200, 50, 60), "My"}},
        {QStringLiteral("icona8"), {"starred", QColor(220, 160, 20), "\u2605"}},
        // Channel tree.
        {QStringLiteral("root"), {"folder", QColor(200, 160, 60), "R"}},
        {QStringLiteral("root1"), {"video-display", QColor(40, 110, 180), "TV"}},
        {QStringLiteral("parabola"), {"network-wireless", QColor(90, 90, 160), "S"}},
        {QStringLiteral("televisione2"), {"video-display", QColor(40, 110, 180), "T"}},
        {QStringLiteral("televisione"), {"camera-video", QColor(160, 60, 60), "C"}},
        {QStringLiteral("sport"), {"trophy-gold", QColor(40, 140, 80), "Sp"}},
        {QStringLiteral("ragazzi"), {"face-smile", QColor(230, 140, 30), "K"}},
        {QStringLiteral("locali"), {"go-home", QColor(120, 100, 70), "Lo"}},
        {QStringLiteral("radio"), {"audio-speakers", QColor(110, 70, 150), "Ra"}},
        // Channel selection: move up and down, select all and none.
        {QStringLiteral("su"), {"go-up", QColor(40, 110, 180), "\u2191"}},
        {QStringLiteral("giu"), {"go-down", QColor(40, 110, 180), "\u2193"}},
        {QStringLiteral("tutte"), {"edit-select-all", QColor(40, 140, 80), "\u2713"}},
        {QStringLiteral("nessuna"), {"edit-clear-all", QColor(170, 40, 40), "\u2717"}},
    };
    return table;
}

QPixmap tile(int size, const QColor &colour, const QString &glyph)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, size);
    fill.setColorAt(0, colour.lighter(125));
    fill.setColorAt(1, colour.darker(115));
    p.setPen(QPen(colour.darker(150), 1));
    p.setBrush(fill);
    const qreal m = size * 0.06;
    p.drawRoundedRect(QRectF(m, m, size - 2 * m, size - 2 * m), size * 0.18, size * 0.18);
    QFont font;
    font.setBold(true);
    font.setPixelSize(qMax(6, int(size * (glyph.size() > 1 ? 0.42 : 0.58))));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, glyph);
    return pixmap;
}

QIcon drawn(const Picture &picture)
{
    QIcon icon;
    for (int size : {16, 24, 32, 48})
        icon.addPixmap(tile(size, picture.colour, QString::fromUtf8(picture.glyph)));
    return icon;
}

/** Lets the installed icon theme serve as the fallback of the desktop's own theme (once). */
void useInstalledTheme()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == u"hicolor")
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
}

} // namespace

namespace ThemeIcons {

QIcon forKey(const QString &key)
{
    static QHash<QString, QIcon> cache;
    const auto cached = cache.constFind(key);
    if (cached != cache.constEnd())
        return *cached;
    const auto it = pictures().constFind(key);
    QIcon icon;
    if (it != pictures().constEnd()) {
        useInstalledTheme();
        const QString name = QString::fromLatin1(it->themeName);
        icon = QIcon::hasThemeIcon(name) ? QIcon::fromTheme(name) : drawn(*it);
    }
    cache.insert(key, icon);
    return icon;
}

} // namespace ThemeIcons
