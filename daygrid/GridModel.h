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

#include <functional>
#include <optional>
#include <span>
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
 *
 * A build may leave work for later: the cells of the rows out of view (loaded by a row loader)
 * and the channels' logos (read on another thread). The model does that work when it is first
 * needed: painting a row loads that row alone (rowForPainting()); every other reader of cells
 * loads the rows that are left first, so that it always sees the whole grid with its cells in
 * build order, and the first reader of channels takes the logos. Such a model is "const" in what
 * it holds, not in how much of it is in memory yet; it lives on the window thread.
 */
class GridModel
{
public:
    /** Loads the cells of one row into the model: a ChannelPlacer for the row, its days begun
     *  and its programmes added, as a build does. */
    using RowLoader = std::function<void(GridModel &model, int row)>;
    /** Gives the channels what was read for them on another thread. */
    using ChannelFinisher = std::function<void(std::vector<GridChannel> &channels)>;

    GridModel() = default;
    GridModel(const QDate &firstDay, int dayCount);

    QDate firstDay() const { return m_firstDay; }
    int dayCount() const { return m_dayCount; }

    const std::vector<GridChannel> &channels() const;
    /** A row's channel name, without waiting for the logos. */
    const QString &channelName(int row) const { return m_channels[size_t(row)].name; }
    const std::vector<GridCell> &cells() const;
    int rowCount() const { return int(m_channels.size()); }
    int cellCount() const { return int(cells().size()); }
    /** Cells [first, second) of a row. */
    std::pair<int, int> rowCells(int row) const;
    /** The cells of a row in their order, loading that row alone when its turn has not come
     *  yet; the painting's way in, which never waits for the rest. */
    std::span<const GridCell> rowForPainting(int row) const;

    /** Whether every row and every logo is in memory. */
    bool isComplete() const;
    /** Loads every row not loaded yet and takes the logos. */
    void complete() const;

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

    // Building: every channel first, then the cells of each row, then either finish() or, to
    // leave rows for later, loadRowsOnDemand().
    void addChannel(GridChannel channel);
    /** The logos are given to the channels by `finisher`, when a reader first needs them. */
    void finishChannelsOnDemand(ChannelFinisher finisher);
    /** Indexes the rows; call once after the last cell. */
    void finish();
    /** The rows not placed yet are loaded by `loader` when they are needed. */
    void loadRowsOnDemand(RowLoader loader);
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
        std::vector<GridCell> &m_cells; ///< the row's own cells
        int m_row;
        bool m_colore;
        QDate m_firstDay;
        int m_dayIndex = 0;
        int m_dayKey = 0;
        bool m_firstOfDay = true;
        int m_previousRight = 0;
        int m_lastComputedWidth = 0; ///< carries over to a missing duration, per channel
        QHash<QString, GridGeometry::CellColours> m_colours; ///< by programme type
    };

private:
    void loadRow(int row) const;
    void takeLogos() const;
    GridCell *cell(int index);

    QDate m_firstDay;
    int m_dayCount = 0;
    mutable std::vector<GridChannel> m_channels;
    mutable ChannelFinisher m_finishChannels;
    /** The cells of each row while the build is not whole yet; empty afterwards. */
    mutable std::vector<std::vector<GridCell>> m_rows;
    mutable std::vector<bool> m_rowLoaded;
    mutable RowLoader m_loadRow;
    mutable std::vector<GridCell> m_cells;
    mutable std::vector<int> m_rowStart; ///< first cell of each row, and the cell count at the end
    mutable bool m_whole = false;        ///< m_cells holds every row
};
