#pragma once

#include "app/ProgrammeKey.h"
#include "programmecard/ProgrammeStore.h"

#include <QString>

/**
 * The programme card's three toggles on the programme of a key. Each works on the row as it is in
 * the listings now, changes nothing when the row no longer exists, and never fails towards its
 * caller: a failing step leaves "*" in panel 1 of the main window's status bar and the toggle
 * goes on. The card refills itself afterwards. While the page check of the listings runs, a
 * toggle changes nothing and says so (DatabaseCheck::listingsReadyForChange).
 */
namespace MarkToggles {

/** To watch (Promemoria) or to record (Registra): "1" becomes "0", anything else "1". */
void toggle(const ProgrammeKey &key, MarkFlag flag);

/**
 * The favourite mark. Setting it asks for the favourite title (proposing `title`, the programme's
 * title as the listings hold it, which is what favourites match); a cancelled or empty answer
 * changes nothing. Otherwise the programme is
 * marked, the answer is stored in Preferiti (Favourites::storedAnswer: a title shortened by the
 * user covers every title that begins so) and every programme matching it is marked.
 * Clearing it unmarks the programme, deletes every stored favourite that matches the
 * programme's title and unmarks the programmes of each.
 *
 * Every mark written is announced through ListingsChanges.
 */
void toggleFavourite(const ProgrammeKey &key, const QString &title);

} // namespace MarkToggles
