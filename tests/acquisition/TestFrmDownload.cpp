#include "ChangeRecorder.h"
#include "DownloadEnvironment.h"
#include "Fakes.h"
#include "ListingsFixture.h"
#include "LogCapture.h"
#include "ReloadMarks.h"
#include "ViewFakes.h"
#include "acquisition/AcquisitionState.h"
#include "acquisition/DownloadCycle.h"
#include "acquisition/DownloadService.h"
#include "acquisition/DownloadViewImpl.h"
#include "acquisition/FetchLabels.h"
#include "acquisition/FrmDownload.h"
#include "acquisition/FrmElaboraD.h"
#include "app/Global.h"
#include "app/Server.h"
#include "platform/ui/WindowRegistry.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTest>

using namespace ListingsFixture;

namespace {

const QDate kToday(2026, 12, 12);

const QByteArray kHighlights = "/orvanel/database2/highlights/";

/** The days of a channel that have programmes. */
int storedDays(const QSqlDatabase &db, const QString &channel)
{
    QSqlQuery query(db);
    query.prepare("SELECT COUNT(DISTINCT Data) FROM Programmi WHERE Palinsesto = ?");
    query.addBindValue(channel);
    return query.exec() && query.next() ? query.value(0).toInt() : -1;
}

bool neverBusy(const QProgressBar *bar)
{
    return bar->maximum() > bar->minimum();
}

} // namespace

class TestFrmDownload : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void controlsAndTexts();
    void aDownloadThroughTheWindow();
    void reloadedDaysKeepTheMarks();
    void quickChannelsDoNotRepaintTheWindowEach();
    void stopButtonDuringADay();
    void stopAtEveryFetchPoint_data();
    void stopAtEveryFetchPoint();
    void anOutageIsSaidOnce();
    void failureThatEndsTheWalk();
    void endStaysReadableInTheMainWindow_data();
    void endStaysReadableInTheMainWindow();
    void muchMissingInsideTheWindow();
    void nextDownloadStartsWithoutTheOldEnd();
    void aRequestKeepsTheProgramStateOfItsStart();
    void secondDownloadOnlyBringsTheWindowToFront();
    void closingDuringADownloadStopsIt();
    void programEndDuringADownloadClosesTheListings();
    void hoverTimerLeftAloneInTheUnattendedMode_data();
    void hoverTimerLeftAloneInTheUnattendedMode();
    void postImportWindow();
    void windowsOverTheMainWindow_data();
    void windowsOverTheMainWindow();
    void highlightsAfterADownload();
    void highlightFailureKeepsTheWindow();
    void stoppingOrClosingDuringHighlights_data();
    void stoppingOrClosingDuringHighlights();
    void channelFilesKeepTheWindow();

private:
    FrmDownload *window() { return WindowRegistry::get<FrmDownload>(); }
    /** The request runs on the service's worker: the test waits for its end. */
    void waitForTheEnd() { QTRY_VERIFY_WITH_TIMEOUT(!m_downloads.isRunning(), 60000); }

    std::unique_ptr<DownloadEnvironment> m_env;
    DownloadViewImpl m_downloads;
};

void TestFrmDownload::init()
{
    m_env = std::make_unique<DownloadEnvironment>(kToday);
    QVERIFY(m_env->folder.isValid());
    Global::LANG[83] = "Elaborazione Dati";
    Global::LANG[84] = "Calcolo della durata";
    Global::LANG[85] = "Ricerca dei preferiti";
    Global::LANG[187] = "Download dei palinsesti in corso...";
    Global::LANG[191] = "Mancano i programmi di:";
    Views::setDownload(&m_downloads);
}

void TestFrmDownload::cleanup()
{
    Views::setDownload(nullptr);
    WindowRegistry::unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_env.reset();
}

void TestFrmDownload::controlsAndTexts()
{
    FrmDownload *w = window();
    QVERIFY(w);
    w->showInFront();
    QCOMPARE(w->windowTitle(), QString("Scaricamento Nuovi Programmi Televisivi"));
    QCOMPARE(w->findChild<QLabel *>("Label1")->text(),
             QString("Collegamento con il server in corso..."));
    QCOMPARE(w->findChild<QLabel *>("Label5")->text(), QString("Bytes :"));
    QCOMPARE(w->findChild<QLabel *>("Label4")->text(), QString("Totale :"));
    QCOMPARE(w->findChild<QLabel *>("Label7")->text(), QString("Velocita' :"));
    QCOMPARE(w->findChild<QLabel *>("Label8")->text(), QString("Download In Corso... Attendere !"));
    for (const char *name : {"Image1", "Label9", "Label2", "Label3", "Label6"})
        QVERIFY2(w->findChild<QLabel *>(name), name);
    auto *stop = w->findChild<QPushButton *>("Command1");
    QCOMPARE(stop->text(), QString("Interrompi Download"));
    QVERIFY(!stop->isVisible());
    QVERIFY(w->findChild<QStatusBar *>("StatusBar1")->isVisible());
    for (const char *name : {"ProgressBar1", "ProgressBar2"})
        QVERIFY(neverBusy(w->findChild<QProgressBar *>(name)));

    // The programme record is there, but outside what the user sees.
    auto *frame = w->findChild<QGroupBox *>("Frame5");
    QCOMPARE(frame->title(), QString("Informazioni Importate"));
    QVERIFY(!w->rect().intersects(frame->geometry()));
    for (const char *name : {"TxtTitle", "TxtHour", "TxtType", "TxtCode", "TxtLink", "TxtCover"})
        QVERIFY2(frame->findChild<QLineEdit *>(name), name);
    QVERIFY(frame->findChild<QPlainTextEdit *>("TxtUserComments"));
    QVERIFY(frame->findChild<QLabel *>("ImgCover"));
    const QString longText(100000, u'x');
    w->TxtTitle->setText(longText);
    QCOMPARE(w->TxtTitle->text(), longText);
    const QStringList captions
        = {"Codice :", "Ora :", "Titolo :", "Web Link :", "Tipo :", "Informazioni :"};
    for (int i = 0; i < 14; ++i) {
        const QCheckBox *box = w->Check1[size_t(i)];
        if (i < 6)
            QCOMPARE(box->text(), captions[i]);
        else if (i == 13)
            QCOMPARE(box->text(), QString("Immagini :"));
        else
            QVERIFY(!box);
    }
}

void TestFrmDownload::aDownloadThroughTheWindow()
{
    setChannels({{1, "Uno", true, 1}, {2, "Due", true, 2}});
    serveChannel(m_env->server, 1, kToday, 20, 40);
    serveChannel(m_env->server, 2, kToday, 20, 40);
    QVERIFY(m_env->folder.writeFile(
        "loghitv/2.gif",
        QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACwAAAAAAQABAAACAkQBADs=")));
    DbError error;
    QVERIFY(Database::exec(m_env->folder.db(DbFile::Preferiti),
                           "INSERT INTO Preferiti (Titolo) VALUES (?)", {title(2, kToday, 3)},
                           &error));
    bool elaborationShown = false;
    QObject context;
    m_env->server.setRequestHook(&context, [&](const TestHttpServer::Request &) {
        elaborationShown = elaborationShown || WindowRegistry::ifLoaded<FrmElaboraD>();
    });

    m_downloads.downloadSchedules();
    waitForTheEnd();
    m_env->server.setRequestHook(nullptr, {});

    FrmDownload *w = window();
    QVERIFY(w->isVisible());
    QCOMPARE(w->Label1->text(), QString("Importazione Completata."));
    QVERIFY(!w->Command1->isVisible());
    // The texts of the last transfer go; what the run brought stays.
    QVERIFY(w->Label8->text().isEmpty());
    QVERIFY(w->Label9->text().isEmpty());
    QVERIFY(w->panelText(1).isEmpty());
    QVERIFY(w->Label2->text().endsWith(" KBytes"));
    QVERIFY(w->Label3->text().endsWith(" KBytes"));
    // The counters as the last piece left them: the last day file, and all the run brought
    // (two checks files and the day files).
    qint64 total = 2 * qint64(sizeof("D\r\n") - 1);
    for (const int code : {1, 2}) {
        for (int d = 0; d < 20; ++d)
            total += dayFile(code, kToday.addDays(d), 40).size();
    }
    QCOMPARE(w->Label3->text(), FetchLabels::kiloBytesText(total));
    QCOMPARE(w->Label2->text(),
             FetchLabels::kiloBytesText(dayFile(2, kToday.addDays(19), 40).size()));
    QVERIFY(!w->Image1->pixmap().isNull());
    QCOMPARE(w->windowTitle(), QString("Scaricamento Nuovi Programmi Televisivi"));
    for (QProgressBar *bar : {w->ProgressBar1, w->ProgressBar2}) {
        QVERIFY(neverBusy(bar));
        QCOMPARE(bar->value(), bar->maximum());
    }
    QCOMPARE(w->ProgressBar2->maximum(), 2);
    QCOMPARE(programmeCount(), 2 * 20 * 40);

    // The post-import window ran after the walk and is gone.
    QVERIFY(!elaborationShown);
    QVERIFY(!WindowRegistry::ifLoaded<FrmElaboraD>());
    QSqlQuery query(m_env->folder.db(DbFile::Programmi));
    // The files say 30 minutes for every programme; the last of each day runs from 01:30 to
    // the next day's 06:00, over the 15 days that the processing looks at.
    QVERIFY(query.exec("SELECT COUNT(*) FROM Programmi WHERE Durata = 270"));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), 2 * 15);
    QVERIFY(query.exec("SELECT Titolo FROM Programmi WHERE Marked = '1'"));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), title(2, kToday, 3));
    QVERIFY(!query.next());
    QVERIFY(!m_downloads.isRunning());
}

void TestFrmDownload::reloadedDaysKeepTheMarks()
{
    // Every reload case on a channel of its own, through the window and its post-import.
    const QSqlDatabase db = m_env->folder.db(DbFile::Programmi);
    ReloadMarks::prepareEvery(m_env->server, db, kToday);

    m_downloads.downloadSchedules();
    waitForTheEnd();

    QCOMPARE(window()->Label1->text(), QString("Importazione Completata."));
    const QStringList mismatches = ReloadMarks::everyMismatch(db, kToday);
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join('\n')));
}

void TestFrmDownload::quickChannelsDoNotRepaintTheWindowEach()
{
    // Channels that take a few ms each: their logos and day bar ranges reach the window with
    // the other values gathered, at most once per pause of the deliveries, not once a channel.
    constexpr int kChannels = 50;
    QList<Channel> channels;
    for (int code = 1; code <= kChannels; ++code) {
        channels.append({code, QStringLiteral("Canale %1").arg(code), true, code});
        serveChannel(m_env->server, code, kToday, 20, 1);
    }
    setChannels(channels);
    int logos = 0;
    int dayRanges = 0;
    QObject context;
    DownloadService *service = DownloadService::instance();
    connect(service, &DownloadService::logoChanged, &context, [&] { ++logos; });
    connect(service, &DownloadService::barRangeChanged, &context,
            [&](DownloadCycleView::Bar bar) { dayRanges += bar == DownloadCycleView::Bar::Days; });
    QElapsedTimer timer;
    timer.start();
    m_downloads.downloadSchedules();
    waitForTheEnd();
    // One delivery per 50 ms at the most, and a few for the signals that must keep their order.
    const qint64 deliveries = timer.elapsed() / 50 + 8;
    QVERIFY2(logos >= 1 && logos <= deliveries,
             qPrintable(QStringLiteral("%1 logos in %2 ms").arg(logos).arg(timer.elapsed())));
    QVERIFY2(dayRanges >= 1 && dayRanges <= deliveries,
             qPrintable(QStringLiteral("%1 ranges in %2 ms").arg(dayRanges).arg(timer.elapsed())));
    QCOMPARE(programmeCount(), kChannels * 20);
    QCOMPARE(window()->ProgressBar2->maximum(), kChannels);
}

void TestFrmDownload::stopButtonDuringADay()
{
    setChannels({{1, "Uno", true, 1}, {2, "Due", true, 2}});
    serveChannel(m_env->server, 1, kToday, 20, 2);
    serveChannel(m_env->server, 2, kToday, 20, 2);
    FrmDownload *w = window();
    bool stopShown = false;
    QObject context;
    m_env->server.setRequestHook(&context, [&](const TestHttpServer::Request &request) {
        if (request.path == dayPath(1, kToday.addDays(2))) {
            stopShown = w->Command1->isVisible();
            QTest::mouseClick(w->Command1, Qt::LeftButton);
        }
    });
    m_downloads.downloadSchedules();
    waitForTheEnd();
    m_env->server.setRequestHook(nullptr, {});

    QVERIFY(stopShown);
    QCOMPARE(m_env->server.requestCount(checksPath(2)), 0);
    QCOMPARE(m_env->server.requestCount(dayPath(1, kToday.addDays(3))), 0);
    QCOMPARE(programmes("Uno", kToday.addDays(2)).size(), 2);
    QCOMPARE(w->Label1->text(), QString("Importazione Interrotta."));
    QVERIFY(w->Label8->text().isEmpty());
    QVERIFY(w->ProgressBar2->value() < w->ProgressBar2->maximum());
    QVERIFY(!w->Command1->isVisible());
    QVERIFY(!Acquisition::InterrompiCiclo); // the post-import processing cleared it

    // The next download says again that it runs.
    m_env->server.setRequestHook(&context, [&](const TestHttpServer::Request &request) {
        if (request.path == checksPath(1)) {
            stopShown = w->Label8->text() == u"Download In Corso... Attendere !";
            w->Command1_Click();
        }
    });
    stopShown = false;
    m_downloads.downloadSchedules();
    waitForTheEnd();
    m_env->server.setRequestHook(nullptr, {});
    QVERIFY(stopShown);
    QCOMPARE(w->Label1->text(), QString("Importazione Interrotta."));
}

void TestFrmDownload::stopAtEveryFetchPoint_data()
{
    QTest::addColumn<QString>("point");
    QTest::addColumn<int>("unoDays");   // day files stored
    QTest::addColumn<int>("setteDays"); // page-script days stored
    QTest::addRow("checks file") << "checks" << 0 << 0;
    QTest::addRow("first day file") << "day 1" << 1 << 0;
    QTest::addRow("a later day file") << "day 5" << 5 << 0;
    QTest::addRow("page script") << "script" << 20 << 0;
    QTest::addRow("a page of the page script") << "page 3" << 20 << 3;
    QTest::addRow("highlight list") << "highlights" << 20 << 7;
}

void TestFrmDownload::stopAtEveryFetchPoint()
{
    // "Interrompi Download" pressed while a file is on its way: that file comes (a day file or a
    // page-script day is stored), and nothing is asked for after it: no day, channel or
    // highlight page.
    QFETCH(QString, point);
    QFETCH(int, unoDays);
    QFETCH(int, setteDays);
    setChannels({{1, "Uno", true, 1}, {7, "Sette", true, 2}});
    serveChannel(m_env->server, 1, kToday, 20, 2);
    m_env->server.setRoute(checksPath(7), "S\r\n");
    m_env->server.setRoute(scriptPath(7),
                           "test\r\n#WEBQUERY#=" + m_env->server.baseUrl().toLatin1()
                               + "/pagine/#LONGYEAR##MONTH##DAY#.htm\r\n#SCRIPTGENERATION#=2\r\n"
                                 "#DOWNLOADINFO#\r\n#PUT#=21:00#01#\r\n#PUT#=Un film#02#\r\n"
                                 "#TAKEHOUR#=#01#\r\n#TAKETITLE#=#02#\r\n#SAVEDATA#\r\n"
                                 "#ENDDOWNLOADINFO#\r\n");
    for (int d = 0; d < 7; ++d)
        m_env->server.setRoute(
            "/pagine/" + kToday.addDays(d).toString("yyyyMMdd").toLatin1() + ".htm", "pagina");
    m_env->server.setRoute(kHighlights + "lista.txt", "uno.htm\r\ndue.htm\r\n");
    m_env->server.setRoute(kHighlights + "uno.htm", "<p>uno</p>");
    m_env->server.setRoute(kHighlights + "due.htm", "<p>due</p>");
    const QMap<QString, QByteArray> points{
        {"checks", checksPath(1)},
        {"day 1", dayPath(1, kToday)},
        {"day 5", dayPath(1, kToday.addDays(4))},
        {"script", scriptPath(7)},
        {"page 3", "/pagine/" + kToday.addDays(2).toString("yyyyMMdd").toLatin1() + ".htm"},
        {"highlights", kHighlights + "lista.txt"},
    };
    const QByteArray stopAt = points.value(point);
    FakeCards cards;
    QObject context;
    m_env->server.setRequestHook(&context, [&](const TestHttpServer::Request &request) {
        if (request.path == stopAt)
            window()->Command1_Click();
    });

    QVERIFY(m_downloads.download()); // the listings, then the highlights
    waitForTheEnd();
    m_env->server.setRequestHook(nullptr, {});

    QCOMPARE(m_env->server.paths().last(), stopAt);
    QCOMPARE(m_env->server.requestCount(stopAt), 1);
    QCOMPARE(storedDays(m_env->folder.db(DbFile::Programmi), "Uno"), unoDays);
    QCOMPARE(storedDays(m_env->folder.db(DbFile::Programmi), "Sette"), setteDays);
    QVERIFY(!QFile::exists(m_env->folder.filePath("highlights/uno.htm")));
    QCOMPARE(DownloadService::instance()->lastEnd(),
             point == "highlights" ? DownloadCycle::End::Completed : DownloadCycle::End::Stopped);
    QVERIFY(m_env->messages.requests().isEmpty());
}

void TestFrmDownload::anOutageIsSaidOnce()
{
    // The server cannot be reached: the listings say so, and the highlights that would follow
    // are not asked for, so their box does not say it again. The window stays with the end of
    // the listings, and names the channels that did not come.
    qputenv(Server::EnvironmentVariable,
            "http://127.0.0.1:" + QByteArray::number(TestHttpServer::closedPort()));
    setChannels({{1, "Uno", true, 1}, {2, "Due", true, 2}});
    FakeCards cards;

    QVERIFY(m_downloads.download());
    waitForTheEnd();

    QCOMPARE(m_env->messages.texts(), QStringList{DownloadCycle::connectionMessage(1)});
    FrmDownload *w = WindowRegistry::ifLoaded<FrmDownload>();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->windowTitle(), QString("Scaricamento Nuovi Programmi Televisivi"));
    QCOMPARE(w->Label1->text(), QString("Importazione Non Completata."));
    QCOMPARE(w->panelText(1), QString("Mancano i programmi di: Uno; Due"));
    QVERIFY(cards.downloadEnds.isEmpty());
}

void TestFrmDownload::failureThatEndsTheWalk()
{
    setChannels({{1, "Uno", true, 1}, {2, "Due", true, 2}});
    serveChannel(m_env->server, 1, kToday, 20, 2);
    serveChannel(m_env->server, 2, kToday, 20, 2);
    // A proxy that cannot reach the server answers with its own page.
    m_env->server.setRoute(checksPath(1), {502, TestHttpServer::htmlPage(502), "text/html", {}});

    m_downloads.downloadSchedules();
    waitForTheEnd();

    FrmDownload *w = window();
    QCOMPARE(m_env->messages.texts(), QStringList{DownloadCycle::connectionMessage(1)});
    QCOMPARE(w->Label1->text(), QString("Importazione Non Completata."));
    QVERIFY(w->Label8->text().isEmpty());
    // The connection's text gives way to what did not come.
    QCOMPARE(w->panelText(1), QString("Mancano i programmi di: Uno; Due"));
    QVERIFY(w->ProgressBar2->value() < w->ProgressBar2->maximum());
    QCOMPARE(programmeCount(), 0);
}

void TestFrmDownload::endStaysReadableInTheMainWindow_data()
{
    QTest::addColumn<bool>("seeded");  // every day of the channel is in the listings already
    QTest::addColumn<bool>("stopped"); // the stop button at the checks file
    QTest::addColumn<bool>("dayFails"); // day 3 cannot be fetched
    QTest::addColumn<QString>("end");   // Label1 at the end
    QTest::addColumn<QString>("mainBar");
    QTest::addColumn<QString>("notice"); // Label8 at the end
    const QString completed = "Importazione Completata.";
    QTest::addRow("new listings") << false << false << false << completed << completed << "";
    QTest::addRow("nothing new") << true << false << false << completed
                                 << "Nessun nuovo programma da scaricare"
                                 << "Nessun nuovo programma da scaricare";
    QTest::addRow("stopped before anything came")
        << false << true << false << "Importazione Interrotta."
        << "Importazione Interrotta."
        << "";
    QTest::addRow("a day that did not come")
        << false << false << true << "Importazione Non Completata."
        << "Importazione Non Completata. Mancano i programmi di: Uno (14/12)"
        << "";
}

void TestFrmDownload::endStaysReadableInTheMainWindow()
{
    QFETCH(bool, seeded);
    QFETCH(bool, stopped);
    QFETCH(bool, dayFails);
    QFETCH(QString, end);
    QFETCH(QString, mainBar);
    QFETCH(QString, notice);
    // The download window's end goes by quickly (the highlights follow, then it closes): the
    // main window's status bar keeps how the walk ended.
    RecordingStatusSink mainWindowBar;
    Status::setMainSink(&mainWindowBar);
    setChannels({{1, "Uno", true, 1}});
    serveChannel(m_env->server, 1, kToday, 20, 2);
    if (seeded) {
        m_downloads.downloadSchedules();
        waitForTheEnd();
        m_env->server.clearLog();
    }
    if (dayFails)
        m_env->server.setFault(dayPath(1, kToday.addDays(2)), TestHttpServer::Fault::TruncatedBody);
    FrmDownload *w = window();
    QObject context;
    // While the download runs the main window's status bar says so.
    QString meanwhile;
    m_env->server.setRequestHook(&context, [&](const TestHttpServer::Request &request) {
        if (request.path != checksPath(1))
            return;
        meanwhile = mainWindowBar.activity();
        if (stopped)
            w->Command1_Click();
    });
    // What stands beside the end when it shows: none of the texts of the last file.
    QStringList besideTheEnd;
    connect(DownloadService::instance(), &DownloadService::statusLineChanged, &context,
            [&](const QString &text) {
                if (text == end)
                    besideTheEnd << w->Label9->text() << w->Label8->text()
                                 << (w->Command1->isVisible() ? w->Command1->text() : QString());
            });
    // The end takes the main window's panel alone: beside the activity's text neither fits a
    // window of the first start's size, and the processing and highlights that follow show in
    // windows of their own.
    QString besideTheBarEnd = QStringLiteral("not ended");
    connect(DownloadService::instance(), &DownloadService::walkEnded, &context,
            [&] { besideTheBarEnd = mainWindowBar.activity(); });
    m_downloads.downloadSchedules();
    waitForTheEnd();
    m_env->server.setRequestHook(nullptr, {});
    Status::setMainSink(nullptr);

    QCOMPARE(besideTheEnd, (QStringList{QString(), QString(), QString()}));
    QCOMPARE(meanwhile, QStringLiteral("Download dei palinsesti in corso..."));
    QCOMPARE(besideTheBarEnd, QString());
    QCOMPARE(mainWindowBar.activity(), QString());
    QCOMPARE(mainWindowBar.panelText(1), mainBar);
    QCOMPARE(w->Label8->text(), notice);
    QCOMPARE(w->Label1->text(), end);
    if (seeded) {
        for (const QByteArray &path : m_env->server.paths())
            QVERIFY2(!path.startsWith("/orvanel/database2/"), path.constData());
    }
}

void TestFrmDownload::muchMissingInsideTheWindow()
{
    // A dozen channels each miss four days of the first week: what did not come is far longer
    // than the window is wide. The window keeps its size (the record fields stay out of sight),
    // the list wraps and scrolls in a box of the window, under the highlights' failure that
    // follows, the status bar shows what fits of it, and Esc closes the window once the download
    // has ended.
    QList<Channel> channels;
    for (int code = 1; code <= 12; ++code) {
        channels.append({code, QStringLiteral("Canale numero %1").arg(code), true, code});
        serveChannel(m_env->server, code, kToday, 20, 1);
        for (int d = 0; d < 7; d += 2)
            m_env->server.setFault(dayPath(code, kToday.addDays(d)),
                                   TestHttpServer::Fault::TruncatedBody);
    }
    setChannels(channels);
    m_env->server.setFault(kHighlights + "lista.txt", TestHttpServer::Fault::TruncatedBody);
    QPointer<FrmDownload> w = window();
    w->showInFront();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const QSize size = w->size();
    QVERIFY(m_downloads.download());
    waitForTheEnd();
    w->layout()->activate();

    const QString summary = w->panelText(1);
    QVERIFY2(summary.startsWith("Mancano i programmi di: Canale numero 1 (12/12, 14/12, 16/12, "
                                "18/12); Canale numero 2 (12/12, "),
             qPrintable(summary));
    QVERIFY2(summary.endsWith("; Canale numero 12 (12/12, 14/12, 16/12, 18/12)"),
             qPrintable(summary));
    QCOMPARE(w->Label1->text(), QString("Download Nuovi HIGHLIGHTS Interrotto."));
    QCOMPARE(w->size(), size);
    QVERIFY(!w->Frame5->isVisible());
    QVERIFY(!w->rect().intersects(w->Frame5->geometry()));
    const auto inside = [&w](const QWidget *part) {
        return part->isVisible()
               && w->rect().contains(QRect(part->mapTo(w, QPoint(0, 0)), part->size()));
    };
    const auto *box = w->findChild<QPlainTextEdit *>("TxtMancanti");
    QVERIFY(box);
    QVERIFY(inside(box));
    QCOMPARE(box->toPlainText(), summary);
    // Wrapped at the box's width, the rest a scroll away.
    QCOMPARE(box->horizontalScrollBar()->maximum(), 0);
    QVERIFY(box->verticalScrollBar()->maximum() > 0);
    const auto *panel = w->StatusBar1->findChild<QLabel *>("Panel1");
    QVERIFY(panel && inside(panel));

    QTest::keyClick(w, Qt::Key_Escape);
    QTRY_VERIFY(!w);
}

void TestFrmDownload::nextDownloadStartsWithoutTheOldEnd()
{
    // A download misses a day. When the next one starts, the main window's first panel no longer
    // shows how the first one ended, the download window no longer lists what it missed, and Esc
    // leaves the running download alone.
    RecordingStatusSink mainWindowBar;
    Status::setMainSink(&mainWindowBar);
    auto sinkGoes = qScopeGuard([] { Status::setMainSink(nullptr); });
    setChannels({{1, "Uno", true, 1}});
    serveChannel(m_env->server, 1, kToday, 20, 2);
    m_env->server.setFault(dayPath(1, kToday.addDays(2)), TestHttpServer::Fault::TruncatedBody);
    m_downloads.downloadSchedules();
    waitForTheEnd();
    QCOMPARE(mainWindowBar.panelText(1),
             QString("Importazione Non Completata. Mancano i programmi di: Uno (14/12)"));
    FrmDownload *w = window();
    const auto *box = w->findChild<QPlainTextEdit *>("TxtMancanti");
    const auto listed = [box] {
        return box && box->isVisible() ? box->toPlainText() : QString();
    };
    const QString missedBefore = listed();

    m_env->server.clearFaults();
    QStringList meanwhile;
    QObject context;
    m_env->server.setRequestHook(&context, [&](const TestHttpServer::Request &request) {
        if (request.path != checksPath(1))
            return;
        QTest::keyClick(w, Qt::Key_Escape);
        meanwhile << mainWindowBar.panelText(1) << mainWindowBar.activity() << listed()
                  << (w->isVisible() ? "shown" : "closed");
    });
    m_downloads.downloadSchedules();
    waitForTheEnd();
    m_env->server.setRequestHook(nullptr, {});

    QCOMPARE(meanwhile,
             (QStringList{QString(), "Download dei palinsesti in corso...", QString(), "shown"}));
    QCOMPARE(missedBefore, QString("Mancano i programmi di: Uno (14/12)"));
    QCOMPARE(mainWindowBar.panelText(1), QString("Importazione Completata."));
    QCOMPARE(programmes("Uno", kToday.addDays(2)).size(), 2);
}

void TestFrmDownload::aRequestKeepsTheProgramStateOfItsStart()
{
    // The worker reads the program's settings, texts and release number as they were when its
    // request started, never the window thread's own; the version check it ran is handed back,
    // so the next request of the same run does not check again.
    const auto restore = qScopeGuard([] {
        Global::Versione = 81;
        Global::Config.CheckUpdate = false;
    });
    Global::Config.CheckUpdate = true;
    Global::AggiornamentoVerificato = false;
    Global::LANG[175] = "Nuova versione!";
    Global::LANG[176] = "Aggiornamento";
    RecordingLauncher launcher;
    setChannels({{1, "Uno", true, 1}});
    serveChannel(m_env->server, 1, kToday, 20, 2);
    m_env->server.setFault(dayPath(1, kToday.addDays(2)), TestHttpServer::Fault::TruncatedBody);
    const QByteArray release = "/orvanel/codes/release.txt";
    m_env->server.setRoute(release, "90\r\n");
    QObject context;
    m_env->server.setRequestHook(&context, [&](const TestHttpServer::Request &request) {
        if (request.path != release)
            return;
        Global::Versione = 100;
        Global::Config.CheckUpdate = false;
        for (const int entry : {175, 176, 191})
            Global::LANG[size_t(entry)] = "cambiato";
    });
    m_downloads.downloadSchedules();
    waitForTheEnd();
    m_env->server.setRequestHook(nullptr, {});

    QCOMPARE(m_env->messages.texts(), (QStringList{"Nuova versione!", "Ricevuto Errore 1"}));
    QCOMPARE(m_env->messages.requests().first().title, QString("Aggiornamento"));
    QCOMPARE(launcher.urls.size(), 1);
    QCOMPARE(window()->panelText(1), QString("Mancano i programmi di: Uno (14/12)"));
    QVERIFY(Global::AggiornamentoVerificato);

    Global::Config.CheckUpdate = true;
    m_downloads.downloadSchedules();
    waitForTheEnd();
    QCOMPARE(m_env->server.requestCount(release), 1);
}

void TestFrmDownload::secondDownloadOnlyBringsTheWindowToFront()
{
    setChannels({{1, "Uno", true, 1}});
    serveChannel(m_env->server, 1, kToday, 20, 2);
    bool runningMeanwhile = false;
    int requestsBefore = -1;
    int requestsAfter = -1;
    QObject context;
    m_env->server.setRequestHook(&context, [&](const TestHttpServer::Request &request) {
        if (request.path != dayPath(1, kToday.addDays(1)))
            return;
        runningMeanwhile = Views::download()->isRunning();
        requestsBefore = m_env->server.paths().size();
        Views::download()->downloadSchedules();
        requestsAfter = m_env->server.paths().size();
    });
    m_downloads.downloadSchedules();
    waitForTheEnd();
    m_env->server.setRequestHook(nullptr, {});

    QVERIFY(runningMeanwhile);
    QCOMPARE(requestsAfter, requestsBefore);
    QCOMPARE(m_env->server.requestCount(checksPath(1)), 1);
    QCOMPARE(programmeCount(), 40);
    QVERIFY(window()->isVisible());
}

void TestFrmDownload::closingDuringADownloadStopsIt()
{
    setChannels({{1, "Uno", true, 1}, {2, "Due", true, 2}});
    serveChannel(m_env->server, 1, kToday, 20, 2);
    serveChannel(m_env->server, 2, kToday, 20, 2);
    QPointer<FrmDownload> w = window();
    bool stillShown = false;
    QObject context;
    m_env->server.setRequestHook(&context, [&](const TestHttpServer::Request &request) {
        if (request.path == dayPath(1, kToday)) {
            w->close();
            stillShown = w->isVisible();
        }
    });
    m_downloads.downloadSchedules();
    waitForTheEnd();
    m_env->server.setRequestHook(nullptr, {});

    QVERIFY(stillShown);
    QVERIFY(!w || !w->isVisible());
    QCOMPARE(m_env->server.requestCount(checksPath(2)), 0);
    QCOMPARE(programmes("Uno", kToday).size(), 2);
    // Closed once the download ended: the next download makes a new window.
    QCOMPARE(WindowRegistry::ifLoaded<FrmDownload>(), nullptr);
}

void TestFrmDownload::programEndDuringADownloadClosesTheListings()
{
    // The program ends (its main window closed) while the second day file is on its way: the
    // first day's statements are still open. The end closes the listings quietly and for real.
    setChannels({{1, "Uno", true, 1}});
    serveChannel(m_env->server, 1, kToday, 20, 2);
    const QString wal = m_env->folder.filePath("database/Orvanel.cfg-wal");
    QString log;
    bool walLeft = true;
    QObject context;
    m_env->server.setRequestHook(&context, [&](const TestHttpServer::Request &request) {
        if (request.path != dayPath(1, kToday.addDays(1)))
            return;
        // What the program's end does: the download's worker ends (it closes its own
        // connections), then the window thread's listings.
        DownloadService::shutdown();
        LogCapture capture;
        Database::endAll();
        log = capture.joined();
        walLeft = QFile::exists(wal);
    });
    m_downloads.downloadSchedules();
    waitForTheEnd();
    m_env->server.setRequestHook(nullptr, {});

    QVERIFY2(log.isEmpty(), qPrintable(log));
    QVERIFY(!walLeft);
}

void TestFrmDownload::hoverTimerLeftAloneInTheUnattendedMode_data()
{
    QTest::addColumn<bool>("unattended");
    QTest::addRow("interactive") << false;
    QTest::addRow("unattended") << true;
}

void TestFrmDownload::hoverTimerLeftAloneInTheUnattendedMode()
{
    QFETCH(bool, unattended);
    FakeHoverDelay delay;
    Global::ModoDownload = unattended;
    setChannels({});
    m_downloads.downloadSchedules();
    waitForTheEnd();
    if (unattended)
        QVERIFY(delay.switches.isEmpty());
    else
        QVERIFY(!delay.switches.isEmpty() && !delay.switches.contains(true));
}

void TestFrmDownload::postImportWindow()
{
    setChannels({{1, "Uno", true, 1}});
    FrmElaboraD *w = WindowRegistry::get<FrmElaboraD>();
    QCOMPARE(w->windowTitle(), QString("Elaborazione Dati Importati"));
    QCOMPARE(w->Label1->text(), QString("Elaborazione Dati Scaricati in corso..."));
    QCOMPARE(w->Label2->text(), QString("1/1"));
    w->formActivate();
    QCOMPARE(w->windowTitle(), QString("Elaborazione Dati"));
    QCOMPARE(w->Label1->text(), QString("Calcolo della durata"));
    QVERIFY(neverBusy(w->ProgressBar1) && neverBusy(w->ProgressBar2));

    QPointer<FrmElaboraD> shown = w;
    ChangeRecorder changes;
    QVERIFY(FrmElaboraD::run());
    waitForTheEnd();
    QTRY_VERIFY(!shown);
    QVERIFY(!WindowRegistry::ifLoaded<FrmElaboraD>());
    // Durations and favourite marks were written: the open views catch up, as after a download.
    QTRY_COMPARE(changes.changes, QStringList{"listings"});
}

void TestFrmDownload::windowsOverTheMainWindow_data()
{
    QTest::addColumn<bool>("mainWindow"); // else the unattended download
    QTest::addRow("with the main window") << true;
    QTest::addRow("unattended") << false;
}

void TestFrmDownload::windowsOverTheMainWindow()
{
    // The download and processing windows belong to the main window, which keeps them above it;
    // without one they are windows of their own.
    QFETCH(bool, mainWindow);
    std::unique_ptr<FakeWindowArea> main;
    if (mainWindow)
        main = std::make_unique<FakeWindowArea>();
    const QList<QWidget *> windows{WindowRegistry::get<FrmDownload>(),
                                   WindowRegistry::get<FrmElaboraD>()};
    for (QWidget *window : windows) {
        QCOMPARE(window->parentWidget(), mainWindow ? main->window() : nullptr);
        QCOMPARE(window->windowType(), mainWindow ? Qt::Dialog : Qt::Window);
        delete window;
    }
}

void TestFrmDownload::highlightsAfterADownload()
{
    // The download of the listings and then the highlights, as the main window runs them.
    setChannels({{1, "Uno", true, 1}});
    serveChannel(m_env->server, 1, kToday, 20, 2);
    m_env->server.setRoute(kHighlights + "lista.txt", "uno.htm\r\ndue.htm\r\n");
    m_env->server.setRoute(kHighlights + "uno.htm", "<p>uno</p>");
    m_env->server.setRoute(kHighlights + "due.htm", "<p>due</p>");
    FakeCards cards;
    QString caption;
    QObject context;
    m_env->server.setRequestHook(&context, [&](const TestHttpServer::Request &request) {
        if (request.path == kHighlights + "uno.htm")
            caption = window()->windowTitle();
    });
    m_downloads.downloadSchedules();
    waitForTheEnd();
    QPointer<FrmDownload> w = window();
    m_downloads.downloadHighlights();
    waitForTheEnd();
    m_env->server.setRequestHook(nullptr, {});

    QCOMPARE(caption, QString("Scaricamento Nuovi HighLights"));
    QCOMPARE(cards.calls, (QStringList{"cards.news", "cards.news", "cards.reloadHighlights"}));
    QCOMPARE(cards.downloadEnds, QList<bool>{true});
    QVERIFY(QFile::exists(m_env->folder.filePath("highlights/due.htm")));
    // The download window goes once the highlights are there.
    QVERIFY(!WindowRegistry::ifLoaded<FrmDownload>());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(w.isNull());
    QVERIFY(m_env->messages.requests().isEmpty());
}

void TestFrmDownload::highlightFailureKeepsTheWindow()
{
    m_env->server.setRoute(kHighlights + "lista.txt", "uno.htm\r\n");
    m_env->server.setFault(kHighlights + "lista.txt", TestHttpServer::Fault::TruncatedBody);
    FakeCards cards;
    m_downloads.downloadHighlights();
    waitForTheEnd();
    FrmDownload *w = WindowRegistry::ifLoaded<FrmDownload>();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->Label1->text(), QString("Download Nuovi HIGHLIGHTS Interrotto."));
    QVERIFY(!w->Command1->isVisible());
    QCOMPARE(m_env->messages.texts(), QStringList{DownloadCycle::connectionMessage("(H1)")});
    QVERIFY(cards.calls.isEmpty());
    QCOMPARE(cards.downloadEnds, QList<bool>{false});

    // The next listings download has the window's own caption again.
    setChannels({});
    m_downloads.downloadSchedules();
    waitForTheEnd();
    QCOMPARE(w->windowTitle(), QString("Scaricamento Nuovi Programmi Televisivi"));
}

void TestFrmDownload::stoppingOrClosingDuringHighlights_data()
{
    QTest::addColumn<bool>("close");
    QTest::addRow("stop button") << false;
    QTest::addRow("closing the window") << true;
}

void TestFrmDownload::stoppingOrClosingDuringHighlights()
{
    QFETCH(bool, close);
    m_env->server.setRoute(kHighlights + "lista.txt", "uno.htm\r\ndue.htm\r\ntre.htm\r\n");
    for (const char *page : {"uno.htm", "due.htm", "tre.htm"})
        m_env->server.setRoute(kHighlights + page, page);
    FakeCards cards;
    bool stopShown = false;
    bool runningMeanwhile = false;
    QObject context;
    m_env->server.setRequestHook(&context, [&](const TestHttpServer::Request &request) {
        if (request.path != kHighlights + "due.htm")
            return;
        FrmDownload *w = window();
        stopShown = w->Command1->isVisible();
        runningMeanwhile = m_downloads.isRunning();
        // Another synchronisation asked for meanwhile starts nothing.
        m_downloads.downloadHighlights();
        if (close)
            w->close();
        else
            QTest::mouseClick(w->Command1, Qt::LeftButton);
    });
    m_downloads.downloadHighlights();
    waitForTheEnd();
    m_env->server.setRequestHook(nullptr, {});

    QVERIFY(stopShown);
    QVERIFY(runningMeanwhile);
    QCOMPARE(m_env->server.requestCount(kHighlights + "lista.txt"), 1);
    QCOMPARE(m_env->server.requestCount(kHighlights + "tre.htm"), 0);
    QVERIFY(QFile::exists(m_env->folder.filePath("highlights/due.htm")));
    QCOMPARE(cards.calls, (QStringList{"cards.news", "cards.news", "cards.reloadHighlights"}));
    QVERIFY(!WindowRegistry::ifLoaded<FrmDownload>());
}

void TestFrmDownload::channelFilesKeepTheWindow()
{
    const QByteArray folder = "/orvanel/database2/palinsesti/";
    m_env->server.setRoute(folder + "lista.txt", "Rai 1.orv\r\n");
    m_env->server.setRoute(folder + "Rai%201.orv", "[Palinsesto]");
    m_env->server.setRoute(folder + "1.gif", "logo");
    FakeChannelPanel tree;
    ChangeRecorder changes;
    m_downloads.downloadChannelFiles();
    waitForTheEnd();
    FrmDownload *w = WindowRegistry::ifLoaded<FrmDownload>();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->windowTitle(), QString("Scaricamento Nuovi Palinsesti"));
    QCOMPARE(w->Label1->text(), QString("Download Nuovi Palinsesti completato con successo."));
    // The tree follows the announced change; the download calls into no window for it.
    QCOMPARE(changes.changes, QStringList{"channels"});
    QVERIFY(tree.calls.isEmpty());
    QVERIFY(QFile::exists(m_env->folder.filePath("loghitv/1.gif")));
}

QTEST_MAIN(TestFrmDownload)
#include "TestFrmDownload.moc"
