#pragma once

#include "app/Database.h"

#include <QHash>
#include <QString>
#include <QVariant>

/** What a channel-code lookup came to: the code, or why there is none. */
struct ChannelCode
{
    enum class Outcome {
        Found,
        UnknownChannel, ///< no channel has the name
        Failed,         ///< the channel table could not be read, or the channel's code is empty
    };

    Outcome outcome = Outcome::Failed;
    QString code;  ///< decimal text, when found
    DbError error; ///< "number description" of a failure

    bool found() const { return outcome == Outcome::Found; }
};

/**
 * The channel code (Televisioni.IDTV) of a channel name as decimal text: the name of the
 * channel's logo and of its files on the server. The name is compared without regard to case.
 * Nothing is shown: the caller reports a failure its own way.
 */
ChannelCode LEGGI_CODICE_TV(const QString &name);

/**
 * The codes of every channel, read at once: LEGGI_CODICE_TV for many names (the download's walk
 * looks up every active channel) with one read of the channel table instead of one each.
 */
class ChannelCodes
{
public:
    /** Reads the channel table; false (and `error`) when it cannot be read. */
    bool read(DbError *error);
    /** What LEGGI_CODICE_TV(name) gives on the table as read. */
    ChannelCode find(const QString &name) const;

private:
    /** The code of the first row (rowid order) of each name, by the name as NOCASE compares
     *  it (ASCII letters folded to lower case). */
    QHash<QString, QVariant> m_codes;
};

/** The message of a lookup whose channel does not exist. */
QString unknownChannelMessage();

/**
 * How the main window and the windows in it report a lookup that found nothing: a message box
 * for an unknown channel; "number description" in panel 3 of the status bar for a failure.
 */
void reportChannelCodeInWindow(const ChannelCode &lookup);

/** The logo of a channel code in the program folder: loghitv/<code>.gif (it may not exist). */
QString channelLogoPath(const QString &code);
