#include "platform/Launcher.h"

#include "platform/WindowThread.h"

#include <QDesktopServices>
#include <QProcess>

namespace Launcher {

namespace {

class SystemLauncher : public LauncherBackend
{
public:
    bool openUrl(const QUrl &url) override { return QDesktopServices::openUrl(url); }
    bool startProgram(const QString &program, const QStringList &arguments) override
    {
        return QProcess::startDetached(program, arguments);
    }
};

LauncherBackend *&overrideBackend()
{
    static LauncherBackend *b = nullptr;
    return b;
}

LauncherBackend &backend()
{
    static SystemLauncher system;
    return overrideBackend() ? *overrideBackend() : system;
}

} // namespace

bool openUrl(const QUrl &url)
{
    // The desktop's services belong to the window thread: from another thread the address is
    // handed over and taken as opened.
    if (!WindowThread::isCurrent()) {
        WindowThread::post([url] { backend().openUrl(url); });
        return true;
    }
    return backend().openUrl(url);
}

bool startProgram(const QString &program, const QStringList &arguments)
{
    return backend().startProgram(program, arguments);
}

void setBackend(LauncherBackend *b)
{
    overrideBackend() = b;
}

} // namespace Launcher
