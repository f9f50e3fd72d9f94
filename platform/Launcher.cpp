#include "platform/Launcher.h"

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
