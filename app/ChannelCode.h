#pragma once

#include "app/Database.h"

#include <QString>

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

/** The message of a lookup whose channel does not exist. */
QString unknownChannelMessage();

/**
 * How the main window and the windows in it report a lookup that found nothing: a message box
 * for an unknown channel; "number description" in panel 3 of the status bar for a failure.
 */
void reportChannelCodeInWindow(const ChannelCode &lookup);

/** The logo of a channel code in the program folder: loghitv/<code>.gif (it may not exist). */
QString channelLogoPath(const QString &code);
