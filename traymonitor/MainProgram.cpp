#include "traymonitor/MainProgram.h"

#include "app/RunningGuide.h"
#include "platform/Launcher.h"

#include <QFileInfo>
#include <QTimer>

namespace MainProgram {

namespace {

/** A guide that took the connection answers within this long. */
constexpr int kAnswerWithinMs = 30000;

} // namespace

bool start(const QString &exeFile, Mode mode)
{
    if (exeFile.isEmpty())
        return false;
    return Launcher::startProgram(
        exeFile, mode == Mode::Download ? QStringList{QStringLiteral("Download")} : QStringList{});
}

void requestDownload(const QString &exeFile, QObject *context, std::function<void(bool)> done,
                     int confirmWithinMs)
{
    if (exeFile.isEmpty()) {
        QTimer::singleShot(0, context, [done] { done(false); });
        return;
    }
    const QString folder = QFileInfo(exeFile).absolutePath();
    const auto download = RunningGuide::Request::Download;
    RunningGuide::send(folder, download, 0, kAnswerWithinMs, context,
                       [=](std::optional<RunningGuide::Answer> answer) {
                           if (answer) {
                               done(true);
                               return;
                           }
                           // No guide runs: one starts for the download and takes the same request
                           // once it is up, which says that its download runs.
                           if (!start(exeFile, Mode::Download)) {
                               done(false);
                               return;
                           }
                           RunningGuide::send(
                               folder, download, confirmWithinMs, kAnswerWithinMs, context,
                               [done](std::optional<RunningGuide::Answer> confirmed) {
                                   done(confirmed.has_value());
                               });
                       });
}

} // namespace MainProgram
