#include "../acquisition/DownloadEnvironment.h"

#include "Fakes.h"
#include "ListingsFixture.h"
#include "ViewFakes.h"
#include "WholeTexts.h"
#include "acquisition/DownloadService.h"
#include "acquisition/DownloadViewImpl.h"
#include "acquisition/FrmDownload.h"
#include "acquisition/FrmElaboraD.h"
#include "app/DayKey.h"
#include "app/ListingsChanges.h"
#include "app/Global.h"
#include "app/ui/FrmConfig.h"
#include "app/ui/SettingsWindows.h"
#include "cards/CardBrowser.h"
#include "cards/CardsViewImpl.h"
#include "cards/FrmReport.h"
#include "cards/FrmSchedaHtml.h"
#include "daygrid/DayGrid.h"
#include "daygrid/DayGridArea.h"
#include "daygrid/FrmSchedaGiorno.h"
#include "daygrid/GridGeometry.h"
#include "mainwindow/FrmMain.h"
#include "mainwindow/ListingsCleanup.h"
#include "mainwindow/MainStatusBar.h"
#include "platform/ProcessEnd.h"
#include "platform/StatusSink.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/WindowRegistry.h"
#include "programmecard/FrmPopUp.h"
#include "programmecard/ProgrammeCard.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

using namespace ListingsFixture;

namespace {

/** The main window, its configuration saved nowhere. */
QPointer<FrmMain> showMainWindow()
{
    FrmMain::Hooks hooks;
    hooks.saveConfiguration = [](QString *) {
        return true;
    };
    return FrmMain::showMainWindow(hooks);
}

const QDate kToday(2026, 12, 12);

QByteArray dataFile(const QString &relative)
{
    QFile file(QStringLiteral(ORVANEL_DATA_DIR "/") + relative);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/** Programmes 1..count of "Uno" on a day, every half hour from 06:00, titled "<title> <n>". */
void addProgrammes(const QSqlDatabase &db, const QDate &day, int count,
                   const QString &title = QStringLiteral("Uno"))
{
    for (int n = 1; n <= count; ++n) {
        DbError error;
        QVERIFY2(Database::exec(
                     db,
                     "INSERT INTO Programmi (Data, Palinsesto, Numerazione, ORA, Titolo, Type, "
                     "Durata, Descrizione) VALUES (?, 'Uno', ?, ?, ?, 'Film', 30, 'Trama')",
                     {day.toString("yyyyMMdd").toInt(), n,
                      QTime(6, 0).addSecs(1800 * (n - 1)).toString("hh:mm"),
                      QStringLiteral("%1 %2").arg(title).arg(n)},
                     &error),
                 qPrintable(error.text()));
    }
}

} // namespace

/**
 * The grid, the day card and the programme card open together, as a user has them, while the
 * listings change under them: each open view shows the listings as they now are.
 */
class TestOpenViews : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cleanUp();
    void downloadEnd();
    void longDownloadEndWholeOnThePointer();
    void laterFailureBesideTheDownloadEnd();
    void marksSetOnTheCard();
    void channelChoice();
    void usingTheWindowsDuringADownload();
    void cleanUpDuringADownloadWaits();
    void dateLabelsFollowTheCalendar();
    void shownViewFollowsTheCalendar_data();
    void shownViewFollowsTheCalendar();

private:
    FrmSchedaGiorno *openGrid();
    FrmSchedaHtml *openDayCard(const QDate &day);

    std::unique_ptr<DownloadEnvironment> m_env;
    std::unique_ptr<RecordingInputSink> m_input;
    CardsViewImpl m_cards;
    DownloadViewImpl m_download;
};

void TestOpenViews::init()
{
    m_env = std::make_unique<DownloadEnvironment>(kToday);
    QVERIFY(m_env->folder.isValid());
    m_input = std::make_unique<RecordingInputSink>();
    for (const char *file :
         {"begin.htm", "htmlcards/Moderna.htm", "htmlcards/lente.gif", "htmlcards/postit.gif",
          "htmlcards/registra.gif", "htmlcards/trasparente.gif"})
        QVERIFY(m_env->folder.writeFile(QString::fromLatin1(file),
                                        dataFile(QString::fromLatin1(file))));
    Global::Config = ConfigRecord();
    Global::Config.CARD = QStringLiteral("Moderna.htm");
    Global::Config.GiorniGriglia = 1;
    setChannels({{1, "Uno", true, 1}});
    registerDayGrid();
    registerProgrammeCard();
    Views::setCards(&m_cards);
    Views::setDownload(&m_download);
}

void TestOpenViews::cleanup()
{
    // A download a test started may still run its later jobs (highlights, channel files) after
    // what the test waited for; the clock, the server and the state it reads go after it ends.
    QTRY_VERIFY_WITH_TIMEOUT(!DownloadService::instance()->isRunning(), 60000);
    Status::setMainSink(nullptr);
    WindowRegistry::unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Views::release(&m_download);
    Views::release(&m_cards);
    unregisterProgrammeCard();
    unregisterDayGrid();
    m_input.reset();
    m_env.reset();
}

FrmSchedaGiorno *TestOpenViews::openGrid()
{
    Views::dayGrid()->show();
    return WindowRegistry::ifLoaded<FrmSchedaGiorno>();
}

FrmSchedaHtml *TestOpenViews::openDayCard(const QDate &day)
{
    m_cards.showDayCard(QStringLiteral("Uno"), day);
    return WindowRegistry::ifLoaded<FrmSchedaHtml>();
}

void TestOpenViews::cleanUp()
{
    addProgrammes(m_env->folder.db(DbFile::Programmi), kToday.addDays(-3), 4, "Vecchio");
    addProgrammes(m_env->folder.db(DbFile::Programmi), kToday, 4);
    FrmSchedaGiorno *grid = openGrid();
    FrmSchedaHtml *card = openDayCard(kToday.addDays(-3));
    QVERIFY(grid && card);
    QCOMPARE(grid->model().cellCount(), 4);
    QVERIFY(card->browserVisible());
    QVERIFY(card->WebBrowser1->toPlainText().contains("Vecchio 2"));

    // "Cancella Programmi Vecchi": the old day's card gives way to its explanation; the grid's
    // days keep their programmes.
    DbError error;
    QVERIFY(ListingsCleanup::deleteOld(kToday, &error));
    QTRY_VERIFY(!card->browserVisible());
    QVERIFY(card->Command1->isVisible());
    QCOMPARE(grid->model().cellCount(), 4);

    // "Pulisci Database Completamente": nothing left in the grid to click on.
    QVERIFY(ListingsCleanup::deleteAll(&error));
    QTRY_COMPARE(grid->model().cellCount(), 0);
    grid->LabPROG_Click(0);
    QVERIFY(!WindowRegistry::ifLoaded<FrmPopUp>());
    QVERIFY(m_env->messages.texts().isEmpty());
}

void TestOpenViews::downloadEnd()
{
    RecordingStatusSink mainWindowBar;
    Status::setMainSink(&mainWindowBar);
    // A channel the grid can draw without a failure of its own in the status bar.
    DbError error;
    QVERIFY(Database::exec(m_env->folder.db(DbFile::Palinsesti),
                           "UPDATE Televisioni SET Colore = 1", {}, &error));
    serveChannel(m_env->server, 1, kToday, 20, 3);
    FrmSchedaGiorno *grid = openGrid();
    FrmSchedaHtml *card = openDayCard(kToday);
    QVERIFY(grid && card);
    QVERIFY(!card->browserVisible()); // "Non ci sono programmi..."
    QCOMPARE(grid->model().cellCount(), 0);

    QTest::mouseClick(card->Command1, Qt::LeftButton); // the import button downloads
    QTRY_VERIFY(card->browserVisible());
    QVERIFY(card->WebBrowser1->toPlainText().contains(title(1, kToday, 3)));
    QTRY_COMPARE(grid->model().cellCount(), 3); // yesterday and today: only today has some
    // The card written again for the new listings leaves the end of the download in sight.
    QTRY_VERIFY(!m_download.isRunning());
    QCOMPARE(mainWindowBar.panelText(1), QStringLiteral("Importazione Completata."));
}

void TestOpenViews::longDownloadEndWholeOnThePointer()
{
    // Eight channels miss a day each: the end names them all, more than the first panel of a
    // main window of the first start's size holds. The panel shows what fits and the pointer
    // resting on it the whole end; the window keeps its size; the user's next step (a day card)
    // takes the panel.
    QList<Channel> channels;
    QStringList missing;
    for (int code = 1; code <= 8; ++code) {
        const QString name = QStringLiteral("Canale numero %1").arg(code);
        channels.append({code, name, true, code});
        serveChannel(m_env->server, code, kToday, 20, 1);
        m_env->server.setFault(dayPath(code, kToday.addDays(1)),
                               TestHttpServer::Fault::TruncatedBody);
        missing << name + " (13/12)";
    }
    setChannels(channels);
    Global::LANG[191] = "Mancano i programmi di:";
    const QString end
        = "Importazione Non Completata. Mancano i programmi di: " + missing.join("; ");
    QPointer<FrmMain> main = showMainWindow();
    QVERIFY(main);
    const auto mainGoes = qScopeGuard([&main] { delete main; });
    QVERIFY(QTest::qWaitForWindowExposed(main));
    const QSize size = main->size();
    m_download.downloadSchedules();
    QTRY_VERIFY_WITH_TIMEOUT(!DownloadService::instance()->isRunning(), 60000);
    main->layout()->activate();

    MainStatusBar *bar = main->StatusBar1;
    auto *text = bar->findChild<QLabel *>("Text1");
    QVERIFY(text);
    QCOMPARE(bar->displayedText(1), end);
    QCOMPARE(main->size(), size);
    QVERIFY(text->width() < text->fontMetrics().horizontalAdvance(end));
    QCOMPARE(toolTipOf(text), end);

    m_cards.showDayCard(channels.first().name, kToday);
    QCOMPARE(bar->displayedText(1), QString());
}

void TestOpenViews::laterFailureBesideTheDownloadEnd()
{
    // The listings file is damaged under an open grid: the download refuses it and ends not
    // complete, and the grid, reading the listings again after the download, fails ("§"). The
    // end stays in the main window's first panel, and the grid's failure shows beside it, once.
    QPointer<FrmMain> main = showMainWindow();
    QVERIFY(main);
    const auto mainGoes = qScopeGuard([&main] { delete main; });
    QVERIFY(openGrid());
    Database::closeAll();
    QVERIFY(m_env->folder.writeFile("database/Orvanel.cfg", QByteArray(8192, 'x')));
    m_download.downloadSchedules();
    QTRY_VERIFY_WITH_TIMEOUT(!DownloadService::instance()->isRunning(), 60000);

    MainStatusBar *bar = main->StatusBar1;
    // The last text written into the panel is the grid's failure.
    QTRY_COMPARE_WITH_TIMEOUT(bar->panelText(1), QStringLiteral("§"), 20000);
    QCOMPARE(bar->displayedText(1), QStringLiteral("Importazione Non Completata."));
    auto *text = bar->findChild<QLabel *>("Text1");
    auto *marker = bar->findChild<QLabel *>("Segno");
    QVERIFY(text && marker);
    QVERIFY(marker->isVisible());
    QCOMPARE(marker->text(), QStringLiteral("§"));
    QVERIFY(!text->geometry().intersects(marker->geometry()));
    QCOMPARE(m_env->messages.texts().size(), 1); // the download named the file
}

void TestOpenViews::marksSetOnTheCard()
{
    addProgrammes(m_env->folder.db(DbFile::Programmi), kToday, 30);
    FrmSchedaGiorno *grid = openGrid();
    FrmSchedaHtml *card = openDayCard(kToday);
    QVERIFY(grid && card);
    QVERIFY(QTest::qWaitForWindowExposed(card->frameWindow()));
    CardBrowser *page = card->WebBrowser1;
    QScrollBar *scroll = page->verticalScrollBar();
    QTRY_VERIFY(scroll->maximum() > 0);
    scroll->setValue(scroll->maximum() / 2);
    const int place = scroll->value();
    const auto star = [grid] {
        for (const GridCell &cell : grid->model().cells()) {
            if (cell.numerazione == u"2")
                return cell.star;
        }
        return false;
    };
    const auto icons = [page](const char *name) {
        return page->toHtml().count(QLatin1StringView(name));
    };
    // The page names each picture once more in its legend.
    const int postits = icons("postit.gif");
    const int lenses = icons("lente.gif");

    Views::programmeCard()->showCard({"20261212", "Uno", "2"});
    FrmPopUp *programme = WindowRegistry::ifLoaded<FrmPopUp>();
    QVERIFY(programme);
    QTest::mouseClick(programme->Label8, Qt::LeftButton); // to watch
    QTRY_VERIFY(icons("postit.gif") > postits);
    QCOMPARE(scroll->value(), place); // the card stays where the user read it
    QVERIFY(card->isVisible());

    m_input->queueAnswer("Uno 2");
    QTest::mouseClick(programme->Label7, Qt::LeftButton); // favourite
    QTRY_VERIFY(star());
    QTRY_VERIFY(icons("lente.gif") > lenses);

    QTest::mouseClick(programme->Label7, Qt::LeftButton);
    QTest::mouseClick(programme->Label8, Qt::LeftButton);
    QTRY_VERIFY(!star());
    QTRY_COMPARE(icons("lente.gif"), lenses);
    QCOMPARE(icons("postit.gif"), postits);
    QCOMPARE(scroll->value(), place);
}

void TestOpenViews::channelChoice()
{
    setChannels({{1, "Uno", true, 1}, {2, "Due", true, 2}});
    DbError error;
    QVERIFY(Database::exec(m_env->folder.db(DbFile::Palinsesti),
                           "UPDATE Televisioni SET ANTENNA = 2", {}, &error));
    FrmSchedaGiorno *grid = openGrid();
    QVERIFY(grid);
    QCOMPARE(grid->model().rowCount(), 2);

    // The grid follows a new choice of channels while it is open.
    SettingsWindows::showChannelSelection();
    FrmConfig *choice = WindowRegistry::ifLoaded<FrmConfig>();
    QVERIFY(choice);
    choice->TreeView1->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    QTest::mouseClick(choice->Command3, Qt::LeftButton);
    QTRY_COMPARE(grid->model().rowCount(), 1);
    QCOMPARE(grid->model().channels().front().name, "Due");
}

void TestOpenViews::usingTheWindowsDuringADownload()
{
    // Today is in the listings already; the download brings the next 19 days. While it runs the
    // user opens the grid, marks a programme, presses "Scarica" again and, while the download is
    // well on its way, closes the main window.
    addProgrammes(m_env->folder.db(DbFile::Programmi), kToday, 4);
    serveChannel(m_env->server, 1, kToday, 20, 3);
    // Day 2 is a big one: it is still being stored when day 3 is asked for.
    m_env->server.setRoute(dayPath(1, kToday.addDays(1)), dayFile(1, kToday.addDays(1), 1500));
    int endings = 0;
    ProcessEnd::setHandler([&endings](int) { ++endings; });
    QPointer<FrmMain> main = showMainWindow();
    QVERIFY(main);
    QAction *scarica = nullptr;
    for (QAction *action : main->Toolbar2->actions()) {
        if (action->property("key").toString() == u"scarica")
            scarica = action;
    }
    QVERIFY(scarica);
    int announcements = 0;
    QObject context;
    connect(ListingsChanges::instance(), &ListingsChanges::listingsReplaced, &context,
            [&announcements] { ++announcements; });

    bool runningMeanwhile = false;
    bool secondPressStartedNothing = false;
    bool markWritten = false;
    m_env->server.setRequestHook(&context, [&](const TestHttpServer::Request &request) {
        if (request.path == dayPath(1, kToday.addDays(2))) {
            runningMeanwhile = DownloadService::instance()->isRunning();
            FrmSchedaGiorno *grid = openGrid();
            Views::programmeCard()->showCard({"20261212", "Uno", "2"});
            FrmPopUp *programme = WindowRegistry::ifLoaded<FrmPopUp>();
            if (grid && programme) {
                QTest::mouseClick(programme->Label8, Qt::LeftButton); // to watch
                markWritten = true;
            }
            const int before = m_env->server.requestCount(checksPath(1));
            scarica->trigger();
            secondPressStartedNothing = m_env->server.requestCount(checksPath(1)) == before
                                        && WindowRegistry::ifLoaded<FrmDownload>()->isVisible();
        } else if (request.path == dayPath(1, kToday.addDays(9))) {
            main->close();
        }
    });
    scarica->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(endings == 1, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!DownloadService::instance()->isRunning(), 60000);
    m_env->server.setRequestHook(nullptr, {});

    QVERIFY(runningMeanwhile);
    QVERIFY(markWritten);
    QVERIFY(secondPressStartedNothing);
    // The mark written while the download stored its days is there.
    QSqlQuery query(m_env->folder.db(DbFile::Programmi));
    QVERIFY(query.exec("SELECT Promemoria FROM Programmi WHERE Data = 20261212 "
                       "AND Numerazione = 2"));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QString("1"));
    // Nothing ran twice: each file was asked for once, and every day is whole or absent.
    QCOMPARE(m_env->server.requestCount(checksPath(1)), 1);
    for (int d = 1; d < 20; ++d) {
        const QDate day = kToday.addDays(d);
        QVERIFY(m_env->server.requestCount(dayPath(1, day)) <= 1);
        const int rows = programmes("Uno", day).size();
        QVERIFY2(rows == 0 || rows == (d == 1 ? 1500 : 3), qPrintable(day.toString()));
    }
    QCOMPARE(programmes("Uno", kToday.addDays(8)).size(), 3);
    // The close stopped the download: no further day, no processing.
    QCOMPARE(m_env->server.requestCount(dayPath(1, kToday.addDays(10))), 0);
    QVERIFY(!WindowRegistry::ifLoaded<FrmElaboraD>());
    QVERIFY(announcements <= 1);
    ProcessEnd::reset();
    ProcessEnd::setHandler({});
    delete main;
}

void TestOpenViews::cleanUpDuringADownloadWaits()
{
    // "Pulisci Database Completamente" while the download stores a big day: the delete waits for
    // the day's transaction instead of failing, and the listings stay whole.
    serveChannel(m_env->server, 1, kToday, 20, 3);
    m_env->server.setRoute(dayPath(1, kToday.addDays(1)), dayFile(1, kToday.addDays(1), 3000));
    bool cleaned = false;
    QString failure;
    QObject context;
    m_env->server.setRequestHook(&context, [&](const TestHttpServer::Request &request) {
        if (request.path != dayPath(1, kToday.addDays(2)))
            return;
        DbError error;
        cleaned = ListingsCleanup::deleteAll(&error);
        failure = error.text();
    });
    m_download.downloadSchedules();
    QTRY_VERIFY_WITH_TIMEOUT(!DownloadService::instance()->isRunning(), 60000);
    m_env->server.setRequestHook(nullptr, {});

    QVERIFY2(cleaned, qPrintable(failure));
    QVERIFY(programmes("Uno", kToday).isEmpty()); // stored before the clean-up
    for (int d = 1; d < 20; ++d) {
        const int rows = programmes("Uno", kToday.addDays(d)).size();
        QVERIFY2(rows == 0 || rows == (d == 1 ? 3000 : 3), qPrintable(QString::number(d)));
        if (d > 2)
            QCOMPARE(rows, 3); // asked for after the clean-up
    }
    QVERIFY(m_env->messages.texts().isEmpty());
}

void TestOpenViews::dateLabelsFollowTheCalendar()
{
    // The programme card's locate and a channel's logo in the grid move the calendar: the main
    // window's date labels show the new date, as after a click in the calendar.
    Global::Config.GiorniGriglia = 3;
    addProgrammes(m_env->folder.db(DbFile::Programmi), kToday.addDays(2), 4);
    QPointer<FrmMain> main = showMainWindow();
    QVERIFY(main);
    const auto labelsShow = [&main](const QDate &day) {
        const QString date = QLocale().toString(day, QLocale::ShortFormat);
        return main->currentDate() == day && main->LabDATA[0]->text() == date
               && main->LabDATA[1]->text() == date
               && main->LabDATA[2]->text().compare(QLocale().dayName(day.dayOfWeek()),
                                                   Qt::CaseInsensitive)
                      == 0;
    };
    const auto labels = [&main] {
        return main->LabDATA[0]->text() + u'/' + main->LabDATA[2]->text();
    };
    // The calendar on a day whose grid does not hold the programme's day.
    main->MonthView1->setSelectedDate(kToday.addDays(5));
    main->MonthView1_DateClick();
    QVERIFY2(labelsShow(kToday.addDays(5)), qPrintable(labels()));
    FrmSchedaGiorno *grid = openGrid();
    QVERIFY(grid);

    Views::programmeCard()->showCard({"20261214", "Uno", "2"});
    FrmPopUp *programme = WindowRegistry::ifLoaded<FrmPopUp>();
    QVERIFY(programme);
    QTest::mouseClick(programme->Image8, Qt::LeftButton); // locate
    QTRY_VERIFY2(labelsShow(kToday.addDays(2)), qPrintable(labels()));

    // The logo of a grid scrolled back to the day before the current date.
    grid = WindowRegistry::ifLoaded<FrmSchedaGiorno>();
    QVERIFY(grid);
    grid->grid()->horizontalScrollBar()->setValue(10);
    const QRect logo = grid->grid()->channelBoxRect(0);
    QTest::mouseClick(grid->grid()->channelColumn(), Qt::LeftButton, {}, logo.center());
    QTRY_VERIFY2(labelsShow(kToday.addDays(1)), qPrintable(labels()));
    delete main;
}

void TestOpenViews::shownViewFollowsTheCalendar_data()
{
    // What the user does, in order. "~" runs a step while the grid builds (inside its yield, once
    // the build has read the calendar's date), one step per build: a held key's presses reach a
    // grid that is still building for the one before. "+" joins actions at the same moment.
    QTest::addColumn<QStringList>("steps");
    QTest::addRow("held key in the grid") << QStringList{"grid", "right", "~right"};
    QTest::addRow("held key, each press during the build before")
        << QStringList{"grid", "right", "~right", "~right"};
    QTest::addRow("click during a key's build") << QStringList{"grid", "right", "~click 20"};
    QTest::addRow("grid back after the list and a click, then now")
        << QStringList{"grid", "click 17", "list", "click 14", "grid", "now"};
    QTest::addRow("grid back from the menu of windows")
        << QStringList{"grid", "list", "click 15", "window grid"};
    QTest::addRow("day card back after the grid")
        << QStringList{"channel", "grid", "right", "list"};
    QTest::addRow("report back after the grid")
        << QStringList{"report", "write report", "grid", "right", "report"};
    QTest::addRow("key during a locate") << QStringList{"grid", "locate", "~right"};
    QTest::addRow("card closed during a locate")
        << QStringList{"grid", "locate", "~right+close card"};
    QTest::addRow("grid closed during a build, then a key")
        << QStringList{"grid", "right", "~right+close grid", "right"};
    QTest::addRow("key after the grid closed during a build")
        << QStringList{"grid", "right", "~close grid+right"};
    QTest::addRow("day card behind the grid closed")
        << QStringList{"channel", "grid", "right", "close grid"};
}

void TestOpenViews::shownViewFollowsTheCalendar()
{
    QFETCH(QStringList, steps);
    for (const char *file : {"report.htm", "htmlreport/Moderna.htm"})
        QVERIFY(m_env->folder.writeFile(QString::fromLatin1(file),
                                        dataFile(QString::fromLatin1(file))));
    Global::Config.HTMLReport = QStringLiteral("Moderna.htm");
    Global::Config.GiorniGriglia = 3;
    Global::Config.griglia = true; // no other view behind the grid until a step opens one
    DbError error;
    QVERIFY(Database::exec(m_env->folder.db(DbFile::Palinsesti),
                           "UPDATE Televisioni SET ANTENNA = 2, Colore = 1", {}, &error));
    for (int d = -1; d < 10; ++d)
        addProgrammes(m_env->folder.db(DbFile::Programmi), kToday.addDays(d), 4);
    RecordingProgress progress;
    QPointer<FrmMain> main = showMainWindow();
    QVERIFY(main);
    const auto deleteMain = qScopeGuard([&main] { delete main; });
    auto *days = main->MonthView1->findChild<QTableView *>();
    QVERIFY(days);
    const auto toolbarAction = [&main](const QString &key) -> QAction * {
        for (QToolBar *bar : {main->Toolbar2, main->Toolbar3}) {
            for (QAction *action : bar->actions()) {
                if (action->property("key").toString() == key)
                    return action;
            }
        }
        return nullptr;
    };

    const auto act = [&](const QString &action) {
        const QString day = action.section(u' ', 1);
        if (action == u"right") {
            QTest::keyClick(days, Qt::Key_Right);
        } else if (action.startsWith(u"click ")) {
            main->MonthView1->setSelectedDate(QDate(2026, 12, day.toInt()));
            main->MonthView1_DateClick();
        } else if (action == u"grid" || action == u"list" || action == u"report") {
            toolbarAction(action == u"grid"   ? QStringLiteral("griglia")
                          : action == u"list" ? QStringLiteral("lista")
                                              : QStringLiteral("report"))
                ->trigger();
        } else if (action == u"window grid") {
            FrmSchedaGiorno *grid = WindowRegistry::ifLoaded<FrmSchedaGiorno>();
            main->MDIArea->setActiveSubWindow(grid->childFrame());
        } else if (action == u"write report") {
            WindowRegistry::ifLoaded<FrmReport>()->Command1->click();
        } else if (action == u"channel") {
            main->SEARCH_TV_TREE(QStringLiteral("Uno"));
            QCOMPARE(main->selectedChannel(), QStringLiteral("Uno"));
            main->TreeView1_NodeClick();
        } else if (action == u"now") {
            FrmSchedaGiorno *grid = WindowRegistry::ifLoaded<FrmSchedaGiorno>();
            grid->grid()->horizontalScrollBar()->setValue(0);
            grid->Toolbar1->findChild<QAction *>(QStringLiteral("adesso"))->trigger();
        } else if (action == u"close grid") {
            WindowRegistry::ifLoaded<FrmSchedaGiorno>()->CmdClose->click();
        } else if (action == u"locate") {
            Views::programmeCard()->showCard({"20261213", "Uno", "2"});
            QTest::mouseClick(WindowRegistry::ifLoaded<FrmPopUp>()->Image8, Qt::LeftButton);
        } else if (action == u"close card") {
            WindowRegistry::ifLoaded<FrmPopUp>()->close();
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown step ") + action));
        }
    };
    // The steps waiting for a build, each run in the next one, and the hook that runs them.
    QList<QStringList> duringBuilds;
    std::function<void()> duringBuild = [&] {
        const QStringList &calls = progress.calls;
        const bool dateRead = FrmSchedaGiorno::isBuilding() && calls.size() >= 2
                              && calls[calls.size() - 2].startsWith(u"progress.range");
        if (dateRead) {
            for (const QString &action : duringBuilds.takeFirst())
                act(action);
        }
        if (!duringBuilds.isEmpty())
            progress.duringReport = duringBuild;
    };
    // What the active view shows, when not the calendar's date; empty when it shows that date
    // or, unless `mustShow`, no date at all (closed, or its start page).
    const auto mismatch = [&](bool mustShow) -> QString {
        const QDate date = main->currentDate();
        const QString dayKey = DayKey::display(DayKey::text(date));
        switch (main->activeView()) {
        case 1: {
            const FrmSchedaHtml *card = WindowRegistry::ifLoaded<FrmSchedaHtml>();
            if (!mustShow && (!card || !card->shownDay().isValid()))
                return {};
            return card && card->shownDay() == date
                           && card->WebBrowser1->toPlainText().contains(dayKey)
                       ? QString()
                       : QStringLiteral("day card");
        }
        case 2: {
            const FrmReport *report = WindowRegistry::ifLoaded<FrmReport>();
            if (!mustShow && (!report || report->WebBrowser1->source().fileName() == u"report.htm"))
                return {};
            const QString heading = QStringLiteral("Report del ") + dayKey;
            return report && report->WebBrowser1->toPlainText().contains(heading)
                       ? QString()
                       : QStringLiteral("report");
        }
        case 3: {
            const FrmSchedaGiorno *grid = WindowRegistry::ifLoaded<FrmSchedaGiorno>();
            if (!grid)
                return mustShow ? QStringLiteral("no grid") : QString();
            return grid->model().firstDay() == date.addDays(-1) && grid->dayInView() == date
                           && grid->Text1->text() == GridGeometry::dayText(date, QLocale())
                       ? QString()
                       : QStringLiteral("grid built for %1, at %2")
                             .arg(grid->model().firstDay().addDays(1).toString(Qt::ISODate),
                                  grid->Text1->text());
        }
        default:
            return QStringLiteral("view %1").arg(main->activeView());
        }
    };
    const auto settled = [&](bool mustShow) {
        return duringBuilds.isEmpty() && !FrmSchedaGiorno::isBuilding()
               && !FrmSchedaGiorno::buildRequestKept() && mismatch(mustShow).isEmpty();
    };
    const auto state = [&](bool mustShow) {
        return QStringLiteral("%1: %2, steps left: %3")
            .arg(main->currentDate().toString(Qt::ISODate), mismatch(mustShow))
            .arg(duringBuilds.size());
    };

    for (qsizetype i = 0; i < steps.size(); ++i) {
        // Each step starts once the one before has settled (the steps it hands to builds run).
        QTRY_VERIFY2(settled(false),
                     qPrintable(steps[i] + QStringLiteral(" after ") + state(false)));
        for (qsizetype next = i + 1; next < steps.size() && steps[next].startsWith(u'~'); ++next)
            duringBuilds.append(steps[next].mid(1).split(u'+'));
        const qsizetype waiting = duringBuilds.size();
        if (waiting > 0)
            progress.duringReport = duringBuild;
        for (const QString &action : steps[i].split(u'+'))
            act(action);
        if (QTest::currentTestFailed())
            return;
        i += waiting;
    }
    QTRY_VERIFY2(settled(true), qPrintable(state(true)));
}

QTEST_MAIN(TestOpenViews)
#include "TestOpenViews.moc"
