#include "daygrid/GridScrollBar.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOptionSlider>

#include <utility>

GridScrollBar::GridScrollBar(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(orientation, parent)
{}

void GridScrollBar::paintEvent(QPaintEvent *event)
{
    // Under the pointer or pressed, the style shows which part is hovered or held: only
    // QScrollBar knows that part.
    if (underMouse() || isSliderDown() || QGuiApplication::mouseButtons() != Qt::NoButton) {
        QScrollBar::paintEvent(event);
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_None;
    const qreal ratio = devicePixelRatio();
    // Everything the style reads from the option, and the style and palette themselves.
    const QString key = QStringLiteral("orvanel-scrollbar-")
                        + QStringList{QString::number(quintptr(style())),
                                      QString::number(width()),
                                      QString::number(height()),
                                      QString::number(option.minimum),
                                      QString::number(option.maximum),
                                      QString::number(option.sliderPosition),
                                      QString::number(option.sliderValue),
                                      QString::number(option.pageStep),
                                      QString::number(option.singleStep),
                                      QString::number(int(option.orientation)),
                                      QString::number(int(option.upsideDown)),
                                      QString::number(int(option.direction)),
                                      QString::number(uint(option.state)),
                                      QString::number(palette().cacheKey()),
                                      QString::number(ratio),
                                      font().key()}
                              .join(u'/');
    QPixmap picture;
    const bool kept = QPixmapCache::find(key, &picture);
    // A bar across is a few pixel rows high, which the style fills at once: while it is being
    // scrolled, a picture for each new position costs more than it saves. Its first look at a
    // size (a grid opened or resized) is kept.
    const bool firstLook = std::exchange(m_paintedSize, size()) != size();
    if (!kept && orientation() == Qt::Horizontal && !firstLook) {
        QScrollBar::paintEvent(event);
        return;
    }
    if (!kept) {
        picture = QPixmap(size() * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        // As a painter on the bar itself begins.
        painter.setFont(font());
        painter.setPen(palette().color(foregroundRole()));
        painter.setBackground(palette().brush(backgroundRole()));
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
        painter.end();
        QPixmapCache::insert(key, picture);
    }
    QPainter(this).drawPixmap(0, 0, picture);
}
