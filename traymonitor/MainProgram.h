#pragma once

#include <QString>

/** Starting the main program from the tray program. */
namespace MainProgram {

enum class Mode {
    Normal,   ///< no argument: the main window
    Download, ///< the single argument "Download": the unattended download
};

/**
 * Starts `exeFile` detached, with an argument list (a path with blanks stays one path). Nothing
 * starts, and nothing is said, when the path is empty (the main program never stored it).
 * @return whether the program really started
 */
bool start(const QString &exeFile, Mode mode);

} // namespace MainProgram
