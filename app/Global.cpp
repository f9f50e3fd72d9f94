/*
 * Derives the shared paths from one program folder, set first, and resets the state by assignment,
 * so references into it stay valid.
 */
#include "app/Global.h"

#include "platform/AppPaths.h"

namespace Global {

void setPaths(const QString &appPath)
{
    AppPaths::setProgramFolder(appPath);
    AppPath = AppPaths::programFolder();
    PathProgrammi = AppPaths::path(u"\\database\\Orvanel.cfg");
    PathPalinsesti = AppPaths::path(u"\\database\\Palinsesti.cfg");
    PathPreferiti = AppPaths::path(u"\\database\\Preferiti.cfg");
}

void reset()
{
    state = State();
}

} // namespace Global
