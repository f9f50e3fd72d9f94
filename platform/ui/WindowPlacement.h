#pragma once

class QWidget;

/** Where a window of its own appears. */
namespace WindowPlacement {

/** Shows `window` in front of the others and gives it the focus; a window not on screen yet
 *  comes up centred on the primary screen. */
void showInFront(QWidget *window);

} // namespace WindowPlacement
