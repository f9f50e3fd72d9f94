#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

/** Opening addresses in the user's browser or mail program, and starting other programs. */
class LauncherBackend
{
public:
    virtual ~LauncherBackend() = default;
    virtual bool openUrl(const QUrl &url) = 0;
    /** Starts a program detached, with an argument list (never a shell line). */
    virtual bool startProgram(const QString &program, const QStringList &arguments) = 0;
};

namespace Launcher {

/** Opens the address; from a thread other than the window thread it is opened from the window
 *  thread's event loop, and the answer is true. */
bool openUrl(const QUrl &url);
bool startProgram(const QString &program, const QStringList &arguments = {});
/** nullptr restores the real launcher. */
void setBackend(LauncherBackend *backend);

} // namespace Launcher
