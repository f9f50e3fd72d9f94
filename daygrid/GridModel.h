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
    QString caption;     ///< Titolo as shown (ShownText)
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
 * A build may leave work for later: the cells of the rows out of view and of the days out of view
 * (loaded by a row loader) and the channels' logos (read on another thread). The model does that
 * work when it is first needed: painting a row loads that row alone, and of a row not placed yet
 * only the days in view (rowForPainting()); every other reader of cells loads whatever is left
 * first, so that it always sees the whole grid with its cells in build order, and the first
 * reader of channels takes the logos. Such a model is "const" in what it holds, not in how much
 * of it is in memory yet; it lives on the window thread.
 */
class GridModel
{
    /** A row while the build is not whole: its cells and what has been placed of it. */
    struct PlacedRow
    {
        std::vector<GridCell> cells;
        GridGeometry::DaySpan days; ///< the days placed (some may have no programmes)
        bool whole = false;         ///< every day placed
        int carry = 0;              ///< the width a missing duration carries after the last day
        bool carryKnown = true;     ///< false: carried over from days not placed yet
    };

public:
    /** Loads cells of one row into the model: a ChannelPlacer for the row and `days`, the days
     *  it places begun and their programmes added, as a build does. */
    using RowLoader = std::function<void(GridModel &model, int row, GridGeometry::DaySpan days)>;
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
     *  yet; the painting's way in, which never waits for the rest. Of a row not placed yet only
     *  `days` are loaded (the whole row when they are not given); a row placed for other days is
     *  loaded whole. */
    std::span<const GridCell> rowForPainting(int row,
                                             std::optional<GridGeometry::DaySpan> days = {}) const;
    /** Every grid day. */
    GridGeometry::DaySpan allDays() const { return {0, m_dayCount - 1}; }

    /** Whether every cell is in memory (the logos may still be on their way). */
    bool hasAllCells() const { return m_whole; }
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
    /** The cell of a programme key (channel names compare without regard to case, as the
     *  listings do); -1 for none. */
    int cellOf(const ProgrammeKey &key) const;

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
    /**
     * Places the cells of one channel. Start a day with beginDay(), then add its rows in
     * position order; the days come in their order.
     *
     * A row may be placed in two goes, giving the same cells as one: first some days (the days
     * in view), then every other day, which the placer takes in among those already placed. A
     * missing duration carries the last computed width over from the days before, which the
     * first go may not have read: when a cell's place would depend on it, the first go cannot
     * stand and the row must be placed in one go (dependsOnEarlierDays(), abandon()).
     */
    class ChannelPlacer
    {
    public:
        /** Places `days` of a row not placed yet, or every day not placed yet of a row placed
         *  for some days (the whole grid when `days` is not given). */
        ChannelPlacer(GridModel &model, int row, bool colore,
                      std::optional<GridGeometry::DaySpan> days = {});
        /** Takes the cells of a second go in among those of the first. */
        ~ChannelPlacer();
        ChannelPlacer(const ChannelPlacer &) = delete;
        ChannelPlacer &operator=(const ChannelPlacer &) = delete;

        /** Whether this placer takes day `dayIndex`. */
        bool places(int dayIndex) const;
        void beginDay(int dayIndex);
        /** Adds a cell; false when a value could not be used as it stands (the cell is still
         *  placed, with an empty caption or at 00:00). */
        bool add(const ProgrammeRow &programme);
        /** Whether a cell was placed with a width carried over from days this go did not read. */
        bool dependsOnEarlierDays() const { return m_dependsOnEarlierDays; }
        /** For a first go from a later day, before its first cell: the width carried over from
         *  the days before it (the last computed one, 0 for none), read apart. */
        void setCarryIn(int width);
        /** Takes back what this placer placed: the row is as it was before. */
        void abandon();

    private:
        PlacedRow &m_rowState;
        std::vector<GridCell> m_later;  ///< a second go's cells, until they are taken in
        std::vector<GridCell> *m_cells; ///< where the cells go
        GridGeometry::DaySpan m_days;   ///< the days this go places, with
        GridGeometry::DaySpan m_before; ///< the days placed before it (a second go)
        size_t m_afterBefore = 0;       ///< of m_later: the first cell after m_before's days
        bool m_passedBefore = false;
        bool m_abandoned = false;
        int m_row;
        bool m_colore;
        QDate m_firstDay;
        int m_dayIndex = 0;
        int m_dayKey = 0;
        bool m_firstOfDay = true;
        /** The listings' rule over the channel's days; its carried length is the width a
         *  missing duration takes. */
        Airing::DayWalk m_walk;
        bool m_previousRightKnown = true;
        bool m_carryKnown = true; ///< the walk's carried length is the one-go value
        bool m_dependsOnEarlierDays = false;
        QHash<QString, GridGeometry::CellColours> m_colours; ///< by programme type
    };

private:
    friend class ChannelPlacer;
    /** Loads the days of a row that `days` asks for and it does not hold yet: them alone of a
     *  row not placed yet, else the whole row. */
    void loadRow(int row, GridGeometry::DaySpan days) const;
    void takeLogos() const;
    GridCell *cell(int index);

    QDate m_firstDay;
    int m_dayCount = 0;
    mutable std::vector<GridChannel> m_channels;
    mutable ChannelFinisher m_finishChannels;
    /** The cells of each row while the build is not whole yet; empty afterwards. */
    mutable std::vector<PlacedRow> m_rows;
    mutable RowLoader m_loadRow;
    mutable std::vector<GridCell> m_cells;
    mutable std::vector<int> m_rowStart; ///< first cell of each row, and the cell count at the end
    mutable bool m_whole = false;        ///< m_cells holds every row
};
