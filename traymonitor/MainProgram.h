#pragma once

#include <QString>

#include <functional>

class QObject;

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

/** How long a main program started for a download has to say that its download runs. */
constexpr int kConfirmWithinMs = 60000;

/**
 * A download by the main program: handed to the guide that runs from the folder of `exeFile`
 * (it downloads, or its download runs already), else `exeFile` started with "Download". `done`
 * learns whether a download was handed over or really started, which the started program
 * confirms by taking the request within `confirmWithinMs`. It runs on `context`'s thread after
 * this returns, and not at all once `context` is gone.
 */
void requestDownload(const QString &exeFile, QObject *context, std::function<void(bool)> done,
                     int confirmWithinMs = kConfirmWithinMs);

} // namespace MainProgram
