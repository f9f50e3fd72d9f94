#pragma once

class QWidget;

/** Where a window of its own appears. */
namespace WindowPlacement {

/** Shows `window` in front of the others and gives it the focus; a window not on screen yet
 *  comes up centred on the primary screen. A window that stays over another that is not shown
 *  yet comes once that one has shown. */
void showInFront(QWidget *window);

/**
 * Keeps a top-level window within reach on its screen: one larger than the screen's free area
 * (a smaller screen, a larger scale) has its size, and its minimum size, lowered to that area and
 * is placed wholly on it; one whose title would lie off the screen is brought back. A window that
 * fits and whose title is in sight stays where it is, even partly off an edge.
 */
void keepOnScreen(QWidget *window);

} // namespace WindowPlacement
