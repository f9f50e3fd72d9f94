#pragma once

#include <QLocale>
#include <QString>

/**
 * The interface language beyond the language table: one locale for every date and weekday name,
 * and Qt's own texts (dialog buttons, the print dialog) in that language.
 */
namespace InterfaceLanguage {

/**
 * The locale of a language file: its name without the extension, matched without regard to
 * letter case against each language's own name ("Italiano", "Deutsch") and its English name
 * ("English"). Italian, the program's own language, when nothing matches.
 */
QLocale localeOf(const QString &languageFile);

/**
 * Makes `locale` the default of every date and number text and loads Qt's translations for it
 * from Qt's translations folder, replacing those of an earlier call. Returns false when Qt has no
 * translations for it (English needs none); the locale applies in any case.
 */
bool apply(const QLocale &locale);

} // namespace InterfaceLanguage
