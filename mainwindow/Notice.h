#pragma once

/**
 * The watch-list notice in panel 2 of the status bar: it blinks every 500 ms from the moment the
 * start-up's watch-list search found programmes until the user acknowledges it.
 */
namespace Notice {

enum class Blink { Nothing, Show, Hide };

/** One tick of the blink: nothing while no notice is due (`statoAvviso` not 1), else the
 *  opposite of what the panel shows. */
Blink step(int statoAvviso, bool shown);

/** Whether an acknowledgement (a click on the status bar, the watch-list or favourites window
 *  coming to the front) stops the notice: only a notice that is due and still blinking. */
bool acknowledges(int statoAvviso, bool blinking);

} // namespace Notice
