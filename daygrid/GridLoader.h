#pragma once

#include "daygrid/GridModel.h"

#include <functional>

/**
 * Reads a grid from the databases: the active and visible channels with their logos, then the
 * listings of each channel and grid day. Failures go to panel 1 of the main window's status bar
 * ("-" for a channel row, "§" for listings) and the build goes on.
 */
namespace GridLoader {

/** The channel rows, in display order. Their logos are read on another thread meanwhile, and
 *  the model takes them when it is first asked for its channels. */
void loadChannels(GridModel *model);

/** The cells of every row; `beforeChannel(row)` runs before each channel's cells. */
void loadCells(GridModel *model, bool colore, const std::function<void(int)> &beforeChannel = {});

/** The cells of the first `rows` rows now (`beforeChannel(row)` before each), those of the
 *  others when the model needs them (GridModel::loadRowsOnDemand). */
void loadFirstCells(GridModel *model, bool colore, int rows,
                    const std::function<void(int)> &beforeChannel = {});
/** The same for `days` of the first rows: the other days of those rows come with the rest. */
void loadFirstCells(GridModel *model, bool colore, int rows, GridGeometry::DaySpan days,
                    const std::function<void(int)> &beforeChannel = {});

/** Reads the marks of the listings again: the star shows on the cells of the programmes whose
 *  Marked is "1" and on no other. False when no star changed; a failure leaves "§" in panel 1
 *  and the stars as they were. */
bool loadStars(GridModel *model);

/** A logo image fitted into its box (logo box size in pixels), or a null image. */
QImage fitLogo(const QImage &logo);

} // namespace GridLoader
