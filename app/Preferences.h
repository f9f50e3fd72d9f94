#pragma once

#include "app/ConfigRecord.h"

#include <QString>
#include <QStringList>

#include <array>

/**
 * The rules behind the preferences window, apart from its widgets: which setting each switch
 * holds, what the grid-days box accepts, which language files are offered and how the
 * programme-type words are listed.
 */
namespace Preferences {

/** A check box of the window and the boolean setting it writes the moment it changes. */
struct Switch
{
    const char *control;    ///< objectName of the check box
    int langEntry;          ///< its caption in the language table
    const char *designText; ///< its caption before the language texts are set
    bool ConfigRecord::*setting;
};

/** The six switches in the window's order. */
const std::array<Switch, 6> &switches();

/** What the grid-days box shows and the setting it gives. */
struct GridDays
{
    QString text;
    qint16 value = 0;

    bool operator==(const GridDays &) const = default;
};

/** The entries of the grid-days box: "1" to "7". */
QStringList gridDaysEntries();

/**
 * The grid-days rule for a text typed or picked: a number from 1 to 7 is taken, rounded to the
 * nearest whole number (half to even), and the text stays; anything else (not a number, below 1,
 * above 7, empty) turns the box into "7" and the setting into 7.
 */
GridDays gridDays(const QString &text);

/** The text the box starts with: the setting as a whole number. */
QString gridDaysText(qint16 value);

/** The language files offered: the files of `folder` whose names end in ".ini" in any letter
 *  case, sorted without regard to case. An unreadable or missing folder offers none. */
QStringList languageFiles(const QString &folder);

/** Index of `language` in `files` without regard to case; -1 when it is not there. */
int languageIndex(const QStringList &files, const QString &language);

/** The programme-type words as the read-only list shows them: each added at the head of the
 *  list, so the last word comes first, and a word already listed (in any case) not again. */
QStringList importaItems(const QStringList &words);

} // namespace Preferences
