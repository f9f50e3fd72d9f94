#pragma once

/**
 * Registers every subsystem's windows with the core, as the program runs them. The real-screen
 * tests call it too, so that they meet the windows the user meets.
 */
void registerProgramWindows();
