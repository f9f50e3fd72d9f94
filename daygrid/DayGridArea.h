#pragma once

#include "daygrid/GridGeometry.h"

#include <QAbstractScrollArea>
#include <QCache>
#include <QFont>
#include <QPointer>
#include <QStaticText>
#include <QTimer>

#include <optional>

class GridModel;

/**
 * The painted grid: the time header above, the channel column at the left, the programme cells in
 * the viewport. A time scroll value counts half-hour slots, a row scroll value counts rows; both
 * steps are whole pixels, so the slot and row lines never move. The model stays with the owner.
 */
class DayGridArea : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit DayGridArea(QWidget *parent = nullptr);

    /** Shows another build (nullptr: an empty grid). A build with rows still to load has them
     *  loaded right after its first paint, or after a short while when nothing paints it. */
    void setModel(const GridModel *model);
    const GridModel *model() const { return m_model; }
    /** Repaints after stars changed. */
    void refresh();

    /** The current-time line, unscrolled; nullopt hides it. */
    void setNowLine(std::optional<int> x);
    std::optional<int> nowLine() const { return m_nowLine; }

    int timeScroll() const;
    int rowScroll() const;
    /** Scrolls the rows so that `row` is in view: as they stand when it is, else with it in
     *  the middle as far as the rows go. */
    void showRow(int row);

    /** Unscrolled grid coordinates (twips) of a viewport point. */
    QPoint gridPoint(const QPoint &viewportPos) const;
    /** Where a cell stands in the viewport now (pixels). */
    QRect cellViewportRect(int cell) const;
    /** Where a row's logo box stands in the channel column now (pixels). */
    QRect channelBoxRect(int row) const;

    QWidget *channelColumn() const;
    QWidget *header() const;

    static int headerHeight();
    static int columnWidth();

signals:
    /** Left click released on the cell it was pressed on. */
    void cellClicked(int cell);
    /** The pointer moved over a cell; `inCell` in twips from the cell's top-left corner. */
    void cellPointerMoved(int cell, QPoint inCell);
    /** The pointer moved over the grid between cells, or over the time header. */
    void gridBackgroundPointerMoved();
    /** The pointer moved over the channel column. */
    void channelColumnPointerMoved();
    /** The pointer left the cells for somewhere outside the grid. */
    void pointerLeftGrid();
    /** Left click released on the logo (or name) box it was pressed on. */
    void channelClicked(int row);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /** A title laid out on two lines for a width. */
    struct Caption
    {
        QStaticText first;
        QStaticText second;
    };
    /** A title as the captions break it, and the widths of its beginnings, measured once for
     *  every cell that shows it and as far as a caption has needed them. */
    struct TitleWidths
    {
        QString text;                   ///< the title with its blanks simplified
        QList<qsizetype> wordEnds;      ///< ends of the first words, in order
        QList<int> upToWord;            ///< width of the text up to each of those ends
        QList<int> upToCharacter;       ///< width of the first 1, 2, ... characters
    };
    struct CaptionKey
    {
        QString title;
        int available;
        bool operator==(const CaptionKey &other) const = default;
        friend size_t qHash(const CaptionKey &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.title, key.available);
        }
    };

    /** Titles laid out for painting in one font: shared by every grid of the program, since a
     *  grid opened again or built anew shows most of them again. It goes with the application. */
    struct CaptionStore
    {
        QFont font;
        /** By title and width; those recently in view. */
        QCache<CaptionKey, Caption> captions{3000};
        QHash<QString, TitleWidths> titleWidths;
    };
    /** The store for the cell font, emptied when the font changed. */
    CaptionStore &captionStore();

    void updateGeometries();
    /** The listing days whose cells the view shows now. */
    GridGeometry::DaySpan daysInView() const;
    /** After the rest of a build was loaded: repaints when a cell of a day the first paint did not
     *  read stands in view after all (listings that run far past their day). */
    void repaintIfLateCellsInView();
    int cellAtViewport(const QPoint &pos) const;
    int channelAtColumn(const QPoint &pos) const;
    QString columnToolTip(const QPoint &pos) const;
    const Caption *caption(CaptionStore &store, const QString &title, int available) const;
    static TitleWidths &titleWidths(CaptionStore &store, const QString &title);
    /** After a paint of a build with rows to load: loads them once the paint is over. */
    void loadRestAfterPaint();
    void loadRest();
    void paintCells(QPainter &painter, const QRect &clip);
    void paintHeader(QPainter &painter, const QRect &clip);
    void paintColumn(QPainter &painter, const QRect &clip);
    void paintSlotLines(QPainter &painter, int height, int top) const;
    void paintNowLine(QPainter &painter, int height) const;

    const GridModel *m_model = nullptr;
    /** Loads the rest of a build that nothing paints. */
    QTimer *m_fillTimer = nullptr;
    bool m_fillPosted = false;
    /** While the build is not whole: the days that every paint so far has read (empty when
     *  the paints read different days); nullopt when nothing painted it yet. */
    std::optional<GridGeometry::DaySpan> m_paintedDays;
    std::optional<int> m_nowLine;
    QWidget *m_header = nullptr;
    QWidget *m_column = nullptr;
    QFont m_cellFont;
    QFont m_headerFont;
    QFont m_boxFont;
    int m_pressedCell = -1;
    int m_pressedChannel = -1;
    /** Wheel turns not yet a whole notch (1/8 degrees), for the time axis and the rows. */
    QPoint m_wheelRest;
};
