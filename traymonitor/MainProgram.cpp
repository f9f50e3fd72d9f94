#include "traymonitor/MainProgram.h"

#include "platform/Launcher.h"

namespace MainProgram {

bool start(const QString &exeFile, Mode mode)
{
    if (exeFile.isEmpty())
        return false;
    return Launcher::startProgram(
        exeFile, mode == Mode::Download ? QStringList{QStringLiteral("Download")} : QStringList{});
}

} // namespace MainProgram
