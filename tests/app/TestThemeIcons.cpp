#include "../orvanel/RealScreen.h"
#include "app/ui/ThemeIcons.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QTest>

namespace {
RealScreen *g_screen = nullptr;
}

/** The pictures drawn in code: drawn size by size when shown, they look exactly as an icon that
 *  holds the four drawn sizes looks, at every size, in every state and on every screen. */
class TestThemeIcons : public QObject
{
    Q_OBJECT

private slots:
    /** Runs first: the start's message box looks up its icon before the first picture. */
    void themePicturesAfterAMessageIcon();
    void sameAsAllSizesDrawnAtOnce_data();
    void sameAsAllSizesDrawnAtOnce();
};

void TestThemeIcons::themePicturesAfterAMessageIcon()
{
    // On a real X screen: the offscreen platform has no icon theme at all.
    if (!g_screen->isReady())
        QSKIP(qPrintable(g_screen->failure()));
    // What the program does first thing, then a start message's warning icon.
    ThemeIcons::useInstalledTheme();
    QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    (void)QIcon::hasThemeIcon(QStringLiteral("dialog-warning"));
    // The toolbar's "Lista" comes from the installed theme when it has the picture.
    QVERIFY2(QFile::exists(QStringLiteral("/usr/share/icons/Adwaita/index.theme")),
             "adwaita-icon-theme is missing (tools/dev.sh installs it)");
    const QImage got = ThemeIcons::forKey(QStringLiteral("lista")).pixmap(32, 32).toImage();
    const QImage drawn = ThemeIcons::drawnForKey(QStringLiteral("lista")).pixmap(32, 32).toImage();
    QVERIFY(!got.isNull());
    QVERIFY(got != drawn);
}

void TestThemeIcons::sameAsAllSizesDrawnAtOnce_data()
{
    QTest::addColumn<QString>("key");
    for (const char *key : {"stampa", "icona0", "root1", "nessuna"})
        QTest::addRow("%s", key) << QString::fromLatin1(key);
}

void TestThemeIcons::sameAsAllSizesDrawnAtOnce()
{
    QFETCH(QString, key);
    const QIcon icon = ThemeIcons::drawnForKey(key);
    QVERIFY(!icon.isNull());
    // The four sizes as an icon of pixmaps holds them.
    QIcon allAtOnce;
    for (const int size : {16, 24, 32, 48}) {
        const QPixmap tile = ThemeIcons::drawnForKey(key).pixmap(size, size);
        QCOMPARE(tile.size(), QSize(size, size));
        allAtOnce.addPixmap(tile);
    }
    QCOMPARE(icon.availableSizes(), allAtOnce.availableSizes());
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
        for (const int size : {8, 16, 20, 24, 30, 32, 40, 48, 64}) {
            for (const qreal ratio : {1.0, 1.5, 2.0}) {
                const QString where = QStringLiteral("size %1, mode %2, ratio %3")
                                          .arg(size)
                                          .arg(int(mode))
                                          .arg(ratio);
                QCOMPARE(icon.actualSize(QSize(size, size), mode), allAtOnce.actualSize(QSize(size, size), mode));
                const QImage got = icon.pixmap(QSize(size, size), ratio, mode).toImage();
                const QImage expected = allAtOnce.pixmap(QSize(size, size), ratio, mode).toImage();
                QVERIFY2(got == expected, qPrintable(where));
                // Painted into a rectangle, as item views draw their icons.
                QImage paintedGot(size, size, QImage::Format_ARGB32_Premultiplied);
                QImage paintedExpected = paintedGot;
                paintedGot.fill(Qt::transparent);
                paintedExpected.fill(Qt::transparent);
                {
                    QPainter painter(&paintedGot);
                    icon.paint(&painter, paintedGot.rect(), Qt::AlignCenter, mode);
                }
                {
                    QPainter painter(&paintedExpected);
                    allAtOnce.paint(&painter, paintedExpected.rect(), Qt::AlignCenter, mode);
                }
                QVERIFY2(paintedGot == paintedExpected, qPrintable(where + " (painted)"));
            }
        }
    }
}

int main(int argc, char *argv[])
{
    RealScreen screen;
    g_screen = &screen;
    QApplication app(argc, argv);
    TestThemeIcons test;
    return QTest::qExec(&test, argc, argv);
}
#include "TestThemeIcons.moc"
