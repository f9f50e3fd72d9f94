#pragma once

#include "app/Database.h"

#include <QString>

#include <optional>
#include <vector>

/** One channel of the selection list. */
struct ChannelChoice
{
    QString name;  ///< NomeTV: the list's key and text
    QString image; ///< category picture key ("parabola" ... "radio")
    bool active = false;

    bool operator==(const ChannelChoice &) const = default;
};

/** What a click on a channel shows beside the list. */
struct ChannelDetails
{
    QString logoPath; ///< loghitv/<IDTV>.gif in the program folder (it may not exist)
    QString description;
};

/**
 * The channel choice: the channels the installation offers (Televisioni rows with Visualizzare,
 * in Posizione order, each with a category 1..7), which of them are active, and their order.
 * The user's ticks and moves live here until apply() writes Attivo and Posizione of every listed
 * channel back in one transaction; rows that are not listed are never written.
 *
 * `modified` records that the user did something the close question should ask about: a click
 * on a channel (even one that changed nothing), a box ticked or cleared, select all or none, and
 * a move that happened.
 */
class ChannelSelection
{
public:
    enum class Move {
        Moved,
        AlreadyFirst, ///< refused: the first channel cannot move up
        AlreadyLast,  ///< refused: the last channel cannot move down
        NoSelection,  ///< nothing selected (an empty list)
    };

    /** Reads the offered channels; the list is replaced, the first channel selected and the
     *  modified mark cleared. On failure the list is left empty. */
    bool load(DbError *error);

    const std::vector<ChannelChoice> &channels() const { return m_channels; }
    int count() const { return int(m_channels.size()); }

    /** Index of the selected channel, -1 when none. */
    int selected() const { return m_selected; }
    /** Selects a channel without counting as a click (out-of-range indexes select nothing). */
    void select(int index);

    bool isModified() const { return m_modified; }

    /** A click on channel `index`: selects it and marks the list modified. */
    void click(int index);
    /** A single box; a box that changes marks the list modified. */
    void setActive(int index, bool active);
    /** Select all (true) or none (false); marks the list modified. */
    void setAllActive(bool active);

    /** Moves the selected channel one place up or down with its box and picture; the selection
     *  follows it, and the list is marked modified. Moving up from the first place or down from
     *  the last is refused (on an empty list too, as from that end) and changes nothing, the
     *  modified mark included. */
    Move moveUp();
    Move moveDown();

    /**
     * Writes Attivo (the box) and Posizione (the place, 1..N) of every listed channel, found by
     * its exact name, in one transaction: all of them or none. The modified mark is cleared; a
     * failed write sets it again, so that closing still asks. A write announces the channels
     * changed (ListingsChanges), so that every view showing channels follows.
     */
    bool apply(DbError *error);

    /** The logo and description of the channel named exactly `name` (bound, never a pattern);
     *  nullopt when there is none, or the look-up failed (then `error` says why). */
    static std::optional<ChannelDetails> details(const QString &name, DbError *error);

private:
    Move swapWithNeighbour(int neighbour);

    std::vector<ChannelChoice> m_channels;
    int m_selected = -1;
    bool m_modified = false;
};
