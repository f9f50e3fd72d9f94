#pragma once

#include "app/Global.h"

#include <QLocale>
#include <QString>

#include <optional>

/** What one load of the language table came to. */
struct LanguageLoad
{
    QString path;   ///< the file read, or the one that should have been read
    int filled = 0; ///< text entries filled, from entry 0 on
    bool complete = false;
    QString reason; ///< why the load stopped early, in Italian; empty when complete
};

/**
 * The language files of languages/: a head of 19 delimited items that the program skips, then one
 * line per interface text, entry 0 first. Each text line starts with a 7-character prefix that is
 * dropped whatever it holds; the text is what follows, at most 820 characters. Windows-1252, a
 * line ends at CR or CR LF (a bare LF stays in the text).
 */
namespace Language {

inline constexpr int HeadItems = 19;
inline constexpr int TextLines = 250;
inline constexpr int PrefixLength = 7;
inline constexpr int MaxTextLength = 820;

using Table = std::array<QString, Global::LangEntries>;

/** The file of a `language` setting: languages/<name> in the program folder, found without
 *  regard to letter case. */
QString filePath(const QString &language);

/** The text of one line: from its eighth character on, at most 820 characters. */
QString entryText(const QString &line);

/**
 * Reads the file into entries 0 to 249 of `table`, in order. A read that stops early (the file
 * missing or unreadable, or ending before its head and 250 lines) leaves the entries it filled
 * and does not touch the others; entry 250 is never touched.
 */
LanguageLoad load(const QString &path, Table &table);

/**
 * The fixed message of a load of the chosen file that stopped early. `fallback` is the load of
 * the default language's file that gave the entries left empty, when there was one. The message
 * never takes a text from the table, except the names of the menu and the item where another
 * language is chosen, as the interface now shows them.
 */
QString failureMessage(const LanguageLoad &chosen, const std::optional<LanguageLoad> &fallback);

/**
 * The start-up step: loads Global::LANG and makes the language's locale and Qt's translations for
 * it the interface's (InterfaceLanguage). The entries the chosen file leaves empty (the file
 * missing, unreadable or short, a line without its text) take the texts of the default language
 * (ConfigStore::DefaultLanguage), so that no caption of the interface is empty; the setting
 * itself stays as chosen. A load that stops early writes one line on stderr and, unless the
 * start is unattended, returns the message for the user (empty otherwise); the start goes on in
 * every case.
 */
QString loadAtStart(bool unattended);

/** The locale of the interface language, for day and weekday names: English for a language
 *  file in use whose name begins with "English", Italian otherwise. */
QLocale interfaceLocale();

} // namespace Language

namespace Global {

/** Loads LANG from the language file named by Config.language; once, at start. */
LanguageLoad CARICA_LINGUA();

} // namespace Global
