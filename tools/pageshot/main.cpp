// Pictures of the report, search, MyTV and highlights windows over sample listings:
//   orvanel-pageshot <program folder> <picture prefix> [width height]
// The program folder (the staged one of a build) is copied first, so it stays as it is. The
// highlights come from the sample server, started here on an ephemeral port, through the same
// synchronisation a download runs. Writes <prefix>-report.png, -ricerche.png, -mytv.png,
// -highlights.png and -highlights-novita.png. Runs offscreen (QT_QPA_PLATFORM=offscreen) or on
// Xvfb.
#include "FolderCopy.h"
#include "SampleListings.h"
#include "SampleServer.h"
#include "acquisition/FileListSync.h"
#include "acquisition/UrlFetch.h"
#include "app/Database.h"
#include "app/Global.h"
#include "app/Language.h"
#include "app/Server.h"
#include "cards/CardBrowser.h"
#include "cards/FrmHigh.h"
#include "cards/FrmMyTV.h"
#include "cards/FrmReport.h"
#include "cards/FrmRicerche.h"
#include "platform/AppPaths.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

#include <cstdio>

namespace {

/** The window at the picture's size, shown as the user sees it, saved. */
bool shoot(CardWindow *window, const QSize &size, const QString &path)
{
    window->showNormal();
    window->resize(size);
    QApplication::processEvents();
    const bool saved = window->grab().save(path, "PNG");
    if (saved)
        std::printf("%s\n", qPrintable(path));
    return saved;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr,
                     "usage: orvanel-pageshot <program folder> <picture prefix> [width height]\n");
        return 2;
    }
    QTemporaryDir folder;
    if (!folder.isValid() || !FolderCopy::copyProgramFolder(args.at(1), folder.path())) {
        std::fprintf(stderr, "orvanel-pageshot: cannot copy %s\n", qPrintable(args.at(1)));
        return 1;
    }
    Global::setPaths(folder.path());
    Global::Config.language = QStringLiteral("Italiano.ini");
    // The texts, dates and weekday names of the interface, as the program shows them.
    Language::loadAtStart(true);
    Global::Config.HTMLReport = QStringLiteral("Moderna.htm");
    Global::Config.HTMLRicerche = QStringLiteral("Moderna.htm");
    Global::Config.HTMLmytv = QStringLiteral("Moderna.htm");
    const QSize size(args.size() > 4 ? args.at(3).toInt() : 1100,
                     args.size() > 4 ? args.at(4).toInt() : 800);
    const QString prefix = args.at(2);

    // Today and tomorrow on three channels; the sample day's marks make the MyTV page.
    const QDate today = QDate::currentDate();
    {
        DbError error;
        const auto db = Database::open(DbFile::Programmi, &error);
        bool ok = bool(db);
        for (const QString &channel :
             {QStringLiteral("Rai 1"), QStringLiteral("Canale 5"), QStringLiteral("La7")}) {
            for (int d = 0; d < 2 && ok; ++d)
                ok = SampleListings::insert(*db, channel, today.addDays(d),
                                            SampleListings::generalDay(), &error);
        }
        if (!ok) {
            std::fprintf(stderr, "orvanel-pageshot: %s\n", qPrintable(error.text()));
            return 1;
        }
    }

    bool saved = true;
    auto *report = WindowRegistry::get<FrmReport>();
    report->formActivate();
    report->CmbRicerca->setEditText(QStringLiteral("Notiziario"));
    report->TxtInizio->setText(QStringLiteral("06:00"));
    report->VISUALIZZA_RICERCA_HTML_REPORT();
    saved = saved && shoot(report, size, prefix + QStringLiteral("-report.png"));

    auto *search = WindowRegistry::get<FrmRicerche>();
    search->TxtRicerca->setText(QStringLiteral("faro"));
    search->Check2->setChecked(true);
    search->VISUALIZZA_RICERCA_HTML();
    saved = saved && shoot(search, size, prefix + QStringLiteral("-ricerche.png"));

    auto *myTv = WindowRegistry::get<FrmMyTV>();
    myTv->VISUALIZZA_MYTV_HTML_REPORT();
    saved = saved && shoot(myTv, size, prefix + QStringLiteral("-mytv.png"));

    // The highlights, as a download brings them from the sample server.
    SampleServer server(ScheduleGenerator::shippedChannels());
    if (!server.listen(QHostAddress::LocalHost, 0)) {
        std::fprintf(stderr, "orvanel-pageshot: no sample server\n");
        return 1;
    }
    qputenv(Server::EnvironmentVariable,
            QByteArray("http://127.0.0.1:") + QByteArray::number(server.serverPort()));
    UrlFetch fetch;
    std::atomic<bool> stop = false;
    FileListSync(FileListSync::Kind::Highlights, fetch, stop, nullptr).run();
    auto *high = WindowRegistry::get<FrmHigh>();
    high->showProductPage();
    saved = saved && shoot(high, size, prefix + QStringLiteral("-highlights-novita.png"));
    high->CARICA_HIGHLIGHTS();
    high->File1->setCurrentRow(0);
    high->WebBrowser1->navigate(
        AppPaths::path(QStringLiteral("\\highlights\\") + high->File1->item(0)->text()));
    saved = saved && shoot(high, size, prefix + QStringLiteral("-highlights.png"));

    WindowRegistry::unloadAll();
    Database::closeAll();
    if (!saved) {
        std::fprintf(stderr, "orvanel-pageshot: cannot write the pictures\n");
        return 1;
    }
    return 0;
}
