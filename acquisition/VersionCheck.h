#pragma once

#include <QStringView>

class UrlFetch;

/**
 * The new-version check of the first download of a run: asks the maker's server for the number
 * of the latest release and, when it is above the program's own (Acquisition::versione()), says
 * so and opens the product page in the browser.
 */
namespace VersionCheck {

/** The server file whose text starts with the latest release number. */
inline constexpr char16_t ReleasePath[] = u"/orvanel/codes/release.txt";
/** The product page. */
inline constexpr char16_t ProductPath[] = u"/orvanel/";

/**
 * The decimal number at the start of a text: leading blanks skipped, "." as the only decimal
 * sign, reading stops at the first character that cannot continue the number; 0 when the text
 * does not start with a number ("81,5" reads 81, "abc" 0).
 */
double leadingNumber(QStringView text);

/**
 * Reports its step ("Ricerca Upgrade e Nuove Versioni...", the wait window), fetches the release
 * file with the text fetch of `fetch`, and when its number is above Acquisition::versione() shows
 * LANG(175) titled LANG(176) with the stop icon and opens the product page. Ends its progress in
 * every case; a failure shows nothing.
 */
void VERIFICA_AGGIORNAMENTI(UrlFetch &fetch);

} // namespace VersionCheck
