#pragma once

#include "app/ProgrammeKey.h"
#include "daygrid/GridGeometry.h"

#include <QDate>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QRgb>
#include <QSet>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

/** One channel row: its boxes in the channel column. */
struct GridChannel
{
    QString name;         ///< NomeTV: the name box, the tooltips, the channel click
    QString code;         ///< IDTV as text: names the logo
    bool logoBox = false; ///< a logo file (or folder) exists: the logo box covers the name
    QImage logo;          ///< the logo fitted to its box; null when it could not be read
    QString number;       ///< Canale
    QRgb numberBackground = qRgb(64, 64, 64);
    QRgb numberText = qRgb(255, 255, 255);
    QString badge; ///< "DTT", "GEN", "RAD"; empty: no badge
};

/** One programme cell, in grid coordinates with both scroll positions at 0. */
struct GridCell
{
    QString caption;     ///< Titolo
    QString palinsesto;  ///< the channel name as the listing row holds it
    QString numerazione; ///< position within the listing day, decimal text
    int data = 0;        ///< listing day yyyymmdd (also for a cell moved past midnight)
    int row = 0;
    int left = 0;
    int width = GridGeometry::DesignCellWidth;
    QRgb background = qRgb(255, 255, 255);
    QRgb text = qRgb(0, 0, 0);
    bool star = false; ///< favourite star shown
    bool link = false; ///< link icon shown

    int top() const { return GridGeometry::RowHeight * row + GridGeometry::CellTopOffset; }
    QRect rect() const { return {left, top(), width, GridGeometry::CellHeight}; }
};

/** One listing row as the cell build reads it. */
struct ProgrammeRow
{
    QString titolo;
    bool titoloNull = false;
    QString ora;
    bool oraNull = false;
    QString type;
    QVariant durata;     ///< minutes: a number, a text or NULL
    bool marked = false; ///< Marked is "1"
    bool link = false;   ///< Link2 is neither empty nor NULL
    QString numerazione;
    QString palinsesto;
};

/**
 * The whole grid of one build: channel rows in display order and programme cells in build order
 * (row by row, day by day, by position), so that a later cell covers an earlier one.
 */
class GridModel
{
public:
    GridModel() = default;
    GridModel(const QDate &firstDay, int dayCount);

    QDate firstDay() const { return m_firstDay; }
    int dayCount() const { return m_dayCount; }

    const std::vector<GridChannel> &channels() const { return m_channels; }
    const std::vector<GridCell> &cells() const { return m_cells; }
    int rowCount() const { return int(m_channels.size()); }
    int cellCount() const { return int(m_cells.size()); }
    /** Cells [first, second) of a row. */
    std::pair<int, int> rowCells(int row) const;

    /** Slots from 00:00 of day 0 to the end of the last built day. */
    int slotCount() const;
    int lastSlot() const { return slotCount() - 1; }

    /** The cell under a point, -1 for none; of overlapping cells the later one wins. */
    int cellAt(const QPoint &point) const;
    /** The row whose logo (or name) box holds `y`, -1 for none; `x` relative to the column. */
    int channelBoxAt(const QPoint &point) const;

    ProgrammeKey key(int cell) const;

    /** Shows the star on the cells of the programmes in `marked` and on no other; whether any
     *  cell changed. */
    bool setStars(const QSet<ProgrammeKey> &marked);
    /** Shows the favourite star on a cell; whether it was hidden. No cell, no change. */
    bool CREA_IMMAGINE1(int cell);
    /** Hides the favourite star of a cell; whether it was shown. No cell, no change. */
    bool SPEGNI_IMMAGINE1(int cell);

    // Building: every channel first, then the cells of each row in row order, then finish().
    void addChannel(GridChannel channel);
    /** Indexes the rows; call once after the last cell. */
    void finish();
    /** Places the cells of one channel. Start a day with beginDay(), then add its rows in
     *  position order. */
    class ChannelPlacer
    {
    public:
        ChannelPlacer(GridModel &model, int row, bool colore);
        void beginDay(int dayIndex);
        /** Adds a cell; false when a value could not be used as it stands (the cell is still
         *  placed, with an empty caption or at 00:00). */
        bool add(const ProgrammeRow &programme);

    private:
        GridModel &m_model;
        int m_row;
        bool m_colore;
        int m_dayIndex = 0;
        int m_dayKey = 0;
        bool m_firstOfDay = true;
        int m_previousRight = 0;
        int m_lastComputedWidth = 0; ///< carries over to a missing duration, per channel
        QHash<QString, GridGeometry::CellColours> m_colours; ///< by programme type
    };

private:
    QDate m_firstDay;
    int m_dayCount = 0;
    std::vector<GridChannel> m_channels;
    std::vector<GridCell> m_cells;
    std::vector<int> m_rowStart; ///< first cell of each row, and the cell count at the end
};

