#pragma once

#include <QString>

/** Who asks for a channel code decides how a failure is reported. */
enum class CodeLookup {
    /** Main window, programme card: a missing name shows the message box; a database failure
     *  writes "number description" into panel 3 of the main window's status bar. */
    Window,
    /** Download window: a missing name shows the message box; a database failure is silent. */
    Download,
    /** Hover card and other lookups that must never block on a box: nothing is shown. */
    Quiet,
};

/**
 * The channel code (Televisioni.IDTV) of a channel name as decimal text: the name of the
 * channel's logo and of its files on the server. The name is compared without regard to case.
 * Returns the empty text when there is no code.
 */
QString LEGGI_CODICE_TV(const QString &name, CodeLookup report = CodeLookup::Window);

/** The logo of a channel code in the program folder: loghitv/<code>.gif (it may not exist). */
QString channelLogoPath(const QString &code);
