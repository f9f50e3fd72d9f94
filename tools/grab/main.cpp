// Saves a picture of the whole screen after a delay: orvanel-grab <milliseconds> <file.png>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>

// Exits with 2 on wrong arguments, 1 when no picture was saved and 0 on success.
int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: orvanel-grab <milliseconds> <file.png>\n");
        return 2;
    }
    const int delay = args.at(1).toInt();
    const QString file = args.at(2);
    // Starts as failure; only a successful save in the timer's callback sets it to 0.
    int result = 1;
    // The callback needs the event loop, so it runs inside exec() below and ends it with quit().
    QTimer::singleShot(delay, &app, [&] {
        QScreen *screen = QGuiApplication::primaryScreen();
        if (screen && screen->grabWindow(0).save(file))
            result = 0;
        else
            std::fprintf(stderr, "orvanel-grab: cannot grab the screen into %s\n",
                         qPrintable(file));
        QGuiApplication::quit();
    });
    QGuiApplication::exec();
    return result;
}
