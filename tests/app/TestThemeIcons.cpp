#include "app/ui/ThemeIcons.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

/** The pictures drawn in code: drawn size by size when shown, they look exactly as an icon that
 *  holds the four drawn sizes looks, at every size, in every state and on every screen. */
class TestThemeIcons : public QObject
{
    Q_OBJECT

private slots:
    void sameAsAllSizesDrawnAtOnce_data();
    void sameAsAllSizesDrawnAtOnce();
};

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

QTEST_MAIN(TestThemeIcons)
#include "TestThemeIcons.moc"
