#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

/** Where a window of its own appears. */
namespace WindowPlacement {

/** Shows `window` in front of the others and gives it the focus; a window not on screen yet
 *  comes up centred on the primary screen's free area, made smaller first when it would not fit
 *  there with its frame. A window that stays over another that is not shown yet comes once that
 *  one has shown. */
void showInFront(QWidget *window);

/**
 * The margins the window manager puts around `window`: its own once it is framed; before that,
 * those of another framed window of the program; without one, a generous guess. None on a
 * platform that draws no frames (offscreen).
 */
QMargins frameExtent(const QWidget *window);

/**
 * Fits `window` with its `frame` into `area`: one larger than the area has its size, and its
 * minimum size, lowered to it. Returns where the frame's top left goes: centred in the area when
 * `centre`, else as near to where the window is as keeps it wholly inside.
 */
QPoint fitInto(QWidget *window, const QRect &area, const QMargins &frame, bool centre);

/**
 * Keeps a top-level window within reach on its screen: one larger than the screen's free area
 * (a smaller screen, a larger scale) has its size, and its minimum size, lowered to that area and
 * is placed wholly on it; one whose title would lie off the screen is brought back. A window that
 * fits and whose title is in sight stays where it is, even partly off an edge.
 */
void keepOnScreen(QWidget *window);

} // namespace WindowPlacement
