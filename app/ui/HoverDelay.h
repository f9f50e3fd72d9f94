#pragma once

#include "app/Views.h"

/** The small windows keep the grid's hover card from opening while the user works in them:
 *  they stop the main window's hover-card delay. */
inline void stopHoverDelay()
{
    if (MainWindowView *main = Views::mainWindow())
        main->setHoverTimerEnabled(false);
}
