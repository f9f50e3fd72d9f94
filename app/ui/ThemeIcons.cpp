/*
 * Turns a picture key into an icon through one table that gives, for each key, a desktop theme
 * name and the colour and letters of a tile. forKey prefers the theme's icon, falls back on the
 * tile and caches the outcome; drawnForKey uses neither the theme nor that cache. A tile icon
 * paints nothing when it is made: its TileEngine draws a size on the first request and keeps it.
 * The caches have no locks, so all of this belongs on the GUI thread.
 */
#include "app/ui/ThemeIcons.h"

#include <QApplication>
#include <QFont>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <iterator>

namespace {

// The two pointers own nothing. The table fills them with string literals, so the copy each engine
// holds stays valid for the whole run.
struct Picture
{
    const char *themeName; ///< name in the desktop icon theme
    QColor colour;         ///< tile colour of our own drawing
    const char *glyph;     ///< one or two letters on our own tile
};

// Built on the first call and constant afterwards. Theme names are later read as Latin-1 but
// glyphs as UTF-8, so arrows, ticks and stars can stand only in a glyph.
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
    // The margin leaves room for the outline: at size 16 it is 0.96 pixels, and half of the
    // one-pixel pen needs 0.5.
    const qreal m = size * 0.06;
    p.drawRoundedRect(QRectF(m, m, size - 2 * m, size - 2 * m), size * 0.18, size * 0.18);
    QFont font;
    font.setBold(true);
    // Two letters get a smaller font so that they fit side by side. At size 32 one character is 18
    // pixels high and two are 13; at size 16 two come to 6.72, cut to 6, which is also the least
    // allowed.
    font.setPixelSize(qMax(6, int(size * (glyph.size() > 1 ? 0.42 : 0.58))));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, glyph);
    return pixmap;
}

/** The sizes a drawn picture comes in, as an icon made of pixmaps would hold them. */
constexpr int kTileSizes[] = {16, 24, 32, 48};

/**
 * A drawn picture that draws each of its sizes only when it is first shown: a window with many
 * buttons would otherwise draw every size of every picture before it can show itself. It gives
 * what an icon holding all the sizes would give: the smallest size at least as big as asked for
 * (else the biggest), scaled down to fit, and the disabled and selected looks made by the style.
 */
class TileEngine : public QIconEngine
{
public:
    explicit TileEngine(const Picture &picture)
        : m_picture(picture)
    {}

    // Asked for 20 x 20, it takes the 24 tile, since 16 x 16 has too small an area, and shrinks it
    // to 20. Asked for 64 x 64, it returns the 48 tile unenlarged.
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        QPixmap pm = tile(bestSize(size));
        const QSize fitted = actualSize(size, mode, QIcon::Off);
        // `fitted` is square like the tile, so ignoring the aspect ratio distorts nothing.
        if (pm.size() != fitted)
            pm = pm.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // The style works on the picture at its final size. If it returns a null pixmap, the
        // normal look stays. These variants are not kept; each call makes them again.
        if (mode != QIcon::Normal) {
            QStyleOption option;
            option.palette = QGuiApplication::palette();
            const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, pm, &option);
            if (!generated.isNull())
                pm = generated;
        }
        return pm;
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        // `rect` is in logical units while pixmap() is asked for device pixels: at ratio 2 a 16 x
        // 16 rectangle fetches the 32 tile. drawPixmap then scales the result to fill `rect`.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio()
                                              : qApp->devicePixelRatio();
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }

    // Shrinks but never enlarges, and stays square: 30 x 10 has an area of 300, which selects the
    // 24 tile, and that becomes 10 x 10.
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int best = bestSize(size);
        QSize actual(best, best);
        if (actual.width() > size.width() || actual.height() > size.height())
            actual.scale(size, Qt::KeepAspectRatio);
        return actual;
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const int s : kTileSizes)
            sizes.append(QSize(s, s));
        return sizes;
    }

    // The copy takes along the tiles drawn so far; QPixmap shares its data, so this is cheap.
    QIconEngine *clone() const override { return new TileEngine(*this); }
    QString key() const override { return QStringLiteral("OrvanelTile"); }

private:
    /** The smallest size whose area reaches the one asked for, else the biggest. */
    static int bestSize(const QSize &size)
    {
        // Multiplied in 64 bits so that a huge size cannot overflow. An empty size gives 0 and
        // thus the smallest tile.
        const qint64 wanted = qint64(size.width()) * size.height();
        for (const int s : kTileSizes) {
            if (qint64(s) * s >= wanted)
                return s;
        }
        return kTileSizes[std::size(kTileSizes) - 1];
    }

    // Draws a size at its first use. Callers pass results of bestSize, so the hash holds at most
    // one entry per kTileSizes value. The name hides the free function, hence `::tile` below.
    QPixmap tile(int size)
    {
        auto it = m_tiles.constFind(size);
        if (it == m_tiles.constEnd())
            it = m_tiles.insert(size, ::tile(size, m_picture.colour, QString::fromUtf8(m_picture.glyph)));
        return *it;
    }

    Picture m_picture;
    QHash<int, QPixmap> m_tiles;
};

// The QIcon takes ownership of the engine.
QIcon drawn(const Picture &picture)
{
    return QIcon(new TileEngine(picture));
}

} // namespace

namespace ThemeIcons {

// Replaces the fallback only when it is unset or the bare "hicolor"; another fallback already
// chosen stays.
void useInstalledTheme()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == u"hicolor")
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
}

// The choice between theme and tile is made once per key and kept for the run. Unknown keys are
// cached as well, as empty icons.
QIcon forKey(const QString &key)
{
    static QHash<QString, QIcon> cache;
    const auto cached = cache.constFind(key);
    if (cached != cache.constEnd())
        return *cached;
    const auto it = pictures().constFind(key);
    QIcon icon;
    if (it != pictures().constEnd()) {
        // Has to precede the look-up, or hasThemeIcon would not search the fallback theme.
        useInstalledTheme();
        const QString name = QString::fromLatin1(it->themeName);
        icon = QIcon::hasThemeIcon(name) ? QIcon::fromTheme(name) : drawn(*it);
    }
    cache.insert(key, icon);
    return icon;
}

// Each call makes a new engine with no tiles drawn yet.
QIcon drawnForKey(const QString &key)
{
    const auto it = pictures().constFind(key);
    return it == pictures().constEnd() ? QIcon() : drawn(*it);
}

} // namespace ThemeIcons
