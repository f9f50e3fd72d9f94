// The sample server: orvanel-sampleserver [--port N] [--first-day yyyymmdd]
#include "SampleServer.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <cstdio>

// Sets the server up completely before listen(), so the first request already finds the channels,
// the script pages and the first day in place. Returns 1 when the port cannot be opened, otherwise
// the event loop's result.
int main(int argc, char *argv[])
{
    // The channel logos it serves are drawn with their names: fonts need a GUI application,
    // which needs no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvanel-sampleserver"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Serves generated listings for Orvanel on this machine."));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (default 8417)."),
                                  QStringLiteral("port"), QStringLiteral("8417"));
    const QCommandLineOption firstDay(QStringLiteral("first-day"),
                                      QStringLiteral("First day served, yyyymmdd (default today)."),
                                      QStringLiteral("day"));
    parser.addOption(port);
    parser.addOption(firstDay);
    // Ends the program itself for --help or an unknown option, so the lines below see only a valid
    // command line.
    parser.process(app);

    SampleServer server(ScheduleGenerator::shippedChannels());
    server.useBroadcasterPages(SampleServer::defaultScriptChannels());
    if (parser.isSet(firstDay))
        server.setFirstDay(QDate::fromString(parser.value(firstDay), QStringLiteral("yyyyMMdd")));
    // Binds to the loopback address, out of reach of other machines. A port that is no number
    // becomes 0, which lets the system choose a free one.
    if (!server.listen(QHostAddress::LocalHost, quint16(parser.value(port).toUInt()))) {
        std::fprintf(stderr, "orvanel-sampleserver: cannot listen on 127.0.0.1:%s: %s\n",
                     qPrintable(parser.value(port)), qPrintable(server.errorString()));
        return 1;
    }
    // Asks the server for its port because with 0 the option does not tell which one was opened.
    std::fprintf(stderr, "orvanel-sampleserver: listening on http://127.0.0.1:%d\n", server.serverPort());
    return app.exec();
}
