#pragma once

#include <QString>

#include <optional>

/**
 * Starting the tray program with the user's session: an autostart entry
 * (`$XDG_CONFIG_HOME/autostart/OrvanelMonitor.desktop`, `~/.config/autostart` when the variable is
 * unset or not an absolute path), which desktop sessions run at login.
 */
namespace Autostart {

/** Where the entry lives. */
QString entryPath();

/** The text of an entry that starts `program`. */
QByteArray entryText(const QString &program);

/** `program` as one argument of an Exec line: quoted and escaped so that blanks, quotes, "$",
 *  "%" and backslashes reach the program as they are. */
QString quoteExec(const QString &program);

/** The program an Exec value starts (its first argument, unquoted); nullopt when the value is
 *  not well formed. */
std::optional<QString> execProgram(const QString &execValue);

/** Writes the entry (creating its folder); false and `error` when it cannot be written. */
bool write(const QString &program, QString *error = nullptr);
/** Removes the entry; true when there is none afterwards. */
bool remove(QString *error = nullptr);
/** The program the entry starts; nullopt when there is no entry or it names none. */
std::optional<QString> read();

} // namespace Autostart
