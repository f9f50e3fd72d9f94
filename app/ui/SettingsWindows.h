#pragma once

/**
 * What the commands call to open the settings windows (menu "Configura", the channel-tree
 * toolbar, messages that send the user to the preferences). Each window is created on first use
 * and runs its load; a window already open is only brought to the front.
 */
namespace SettingsWindows {

/** The channel selection (FrmConfig). */
void showChannelSelection();
/** The preferences (FrmPreferenze). */
void showPreferences();

} // namespace SettingsWindows
