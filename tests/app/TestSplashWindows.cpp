#include "app/Global.h"
#include "app/ui/ProgressWindows.h"
#include "app/ui/SplashMessage.h"
#include "app/ui/SplashWindows.h"
#include "platform/ui/WindowRegistry.h"

#include "Fakes.h"
#include "LogCapture.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

QString labelText(const QWidget *window, const char *name)
{
    const auto *label = window ? window->findChild<QLabel *>(QLatin1StringView(name)) : nullptr;
    return label ? label->text() : QStringLiteral("-");
}

QProgressBar *bar(const QWidget *window)
{
    return window->findChild<QProgressBar *>(QStringLiteral("ProgressBar1"));
}

bool hourglass()
{
    return QApplication::overrideCursor()
           && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

} // namespace

class TestSplashWindows : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void waitHeadingIsReadAtEveryLoad();
    void splashLayout();
    void progressNeverBusy();
    void progressOnTheWaitWindow();
    void progressOnTheSplash();
    void progressFromAnotherThreadNestsNoLoop();
    void splashProgressPerChannelIsCheap();
    void messageAboveSplash();
    void waitWindowStepsAsideForABox();
};

void TestSplashWindows::cleanup()
{
    // A test that failed inside a job leaves its hourglass: the next test starts without it.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    WindowRegistry::unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Global::reset();
}

void TestSplashWindows::waitHeadingIsReadAtEveryLoad()
{
    Global::LANG[168] = "Attendere prego...";
    FrmWait *wait = WindowRegistry::get<FrmWait>();
    QCOMPARE(labelText(wait, "Label7"), QStringLiteral("Attendere prego..."));
    QCOMPARE(labelText(wait, "Label1"), QString());
    wait->showCentred();
    wait->setStep("Programmi Trovati : 12");
    wait->showCentred(); // showing again changes nothing
    QCOMPARE(labelText(wait, "Label1"), QStringLiteral("Programmi Trovati : 12"));

    WindowRegistry::unload<FrmWait>();
    Global::LANG[168] = "Please wait...";
    FrmWait *again = WindowRegistry::get<FrmWait>();
    QCOMPARE(labelText(again, "Label7"), QStringLiteral("Please wait..."));
    QCOMPARE(labelText(again, "Label1"), QString());

    // With an empty language table the heading is empty.
    WindowRegistry::unload<FrmWait>();
    Global::LANG[168].clear();
    QCOMPARE(labelText(WindowRegistry::get<FrmWait>(), "Label7"), QString());
}

void TestSplashWindows::splashLayout()
{
    FrmInizio *splash = WindowRegistry::get<FrmInizio>();
    splash->showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(splash));
    QCOMPARE(splash->size(), QSize(497, 172));
    QVERIFY(splash->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(labelText(splash, "Label7").startsWith("Orvanel 8.1 Build 1"));
    QCOMPARE(labelText(splash, "Label1"), QStringLiteral("Loading Language"));
    QVERIFY(!bar(splash)->isVisible());
    QCOMPARE(bar(splash)->geometry(), QRect(0, 164, 497, 7));
    const QImage grab = splash->grab().toImage();
    QVERIFY(grab.pixelColor(10, 10) != grab.pixelColor(250, 60)); // artwork, not a blank window

    FrmWait *wait = WindowRegistry::get<FrmWait>();
    QCOMPARE(wait->size(), QSize(367, 91));
    QCOMPARE(bar(wait)->geometry(), QRect(6, 50, 353, 17));
}

void TestSplashWindows::progressNeverBusy()
{
    QProgressBar bar;
    setProgressRange(&bar, 0, 0);
    QVERIFY(bar.maximum() > bar.minimum());
    QVERIFY(setProgressValue(&bar, 1));
    QVERIFY(!setProgressValue(&bar, 2)); // outside the range: refused
    QCOMPARE(bar.value(), 1);
}

void TestSplashWindows::progressOnTheWaitWindow()
{
    ProgressWindows progress;
    QVERIFY(!WindowRegistry::ifLoaded<FrmWait>());
    progress.begin("Ricerca - Attendere...");
    FrmWait *wait = WindowRegistry::ifLoaded<FrmWait>();
    QVERIFY(wait && wait->isVisible());
    QCOMPARE(wait->windowTitle(), QStringLiteral("Ricerca - Attendere..."));
    QVERIFY(hourglass());

    // A count shows at once, then at most every 20 ms; a step always shows. On a loaded machine
    // the second count may come 20 ms or more after the first: then it shows, rightly.
    QElapsedTimer between;
    between.start();
    progress.count("Programmi Trovati : 1");
    QCOMPARE(labelText(wait, "Label1"), QStringLiteral("Programmi Trovati : 1"));
    progress.count("Programmi Trovati : 2");
    if (between.elapsed() < 20)
        QCOMPARE(labelText(wait, "Label1"), QStringLiteral("Programmi Trovati : 1"));
    QTest::qWait(25);
    progress.count("Programmi Trovati : 3");
    QCOMPARE(labelText(wait, "Label1"), QStringLiteral("Programmi Trovati : 3"));
    progress.step("Creazione Link");
    QCOMPARE(labelText(wait, "Label1"), QStringLiteral("Creazione Link"));

    progress.setRange(4);
    progress.setValue(3);
    progress.setValue(9); // refused
    QCOMPARE(bar(wait)->value(), 3);
    QCOMPARE(bar(wait)->maximum(), 4);

    QPointer<FrmWait> gone(wait);
    progress.end();
    QVERIFY(!hourglass());
    QVERIFY(!WindowRegistry::ifLoaded<FrmWait>());
    // A step without a job brings the wait window up again, its end takes it away.
    progress.step("Ricerca Upgrade e Nuove Versioni...");
    QVERIFY(WindowRegistry::ifLoaded<FrmWait>());
    QVERIFY(WindowRegistry::ifLoaded<FrmWait>() != wait || !gone);
    progress.end();
    QVERIFY(!WindowRegistry::ifLoaded<FrmWait>());
    QVERIFY(!hourglass());
}

void TestSplashWindows::progressFromAnotherThreadNestsNoLoop()
{
    // The download's worker reports (the new-version check's step): the wait window shows it
    // from the window thread's own loop, and nothing else of that loop runs inside a report.
    struct Watching : ProgressReport
    {
        ProgressWindows windows;
        bool inside = false;
        void watch(const std::function<void()> &call)
        {
            inside = true;
            call();
            inside = false;
        }
        void begin(const QString &caption) override { watch([&] { windows.begin(caption); }); }
        void step(const QString &text) override { watch([&] { windows.step(text); }); }
        void count(const QString &text) override { watch([&] { windows.count(text); }); }
        void setRange(int maximum) override { watch([&] { windows.setRange(maximum); }); }
        void setValue(int value) override { watch([&] { windows.setValue(value); }); }
        void end() override { watch([&] { windows.end(); }); }
    } watching;
    Progress::install(&watching);
    QObject probe;
    int probes = 0;
    bool nested = false;
    QString shownStep;
    const auto mark = [&] {
        QMetaObject::invokeMethod(
            &probe,
            [&] {
                nested = nested || watching.inside;
                if (FrmWait *wait = WindowRegistry::ifLoaded<FrmWait>())
                    shownStep = labelText(wait, "Label1");
                ++probes;
            },
            Qt::QueuedConnection);
    };
    std::unique_ptr<QThread> worker(QThread::create([&] {
        Progress::begin("Scaricamento");
        mark();
        Progress::step("Ricerca Upgrade e Nuove Versioni...");
        mark();
        Progress::count("Programmi Trovati : 1");
        mark();
        Progress::setRange(4);
        Progress::setValue(2);
        mark();
        Progress::end();
        mark();
    }));
    worker->start();
    QTRY_COMPARE(probes, 5);
    QVERIFY(worker->wait(5000));
    Progress::release(&watching);

    QVERIFY(!nested);
    QCOMPARE(shownStep, QStringLiteral("Programmi Trovati : 1"));
    QVERIFY(!WindowRegistry::ifLoaded<FrmWait>());
    QVERIFY(!hourglass());
}

void TestSplashWindows::progressOnTheSplash()
{
    // While the start-up runs with the splash up, the splash shows it all and no wait window
    // comes; the job's end hides only the bar.
    ProgressWindows progress;
    Global::AvvioInCorso = true;
    FrmInizio *splash = WindowRegistry::get<FrmInizio>();
    splash->showCentred();
    progress.step("Costruzione Griglia");
    progress.setRange(3);
    QVERIFY(!bar(splash)->isVisible());
    progress.setValue(2);
    QVERIFY(bar(splash)->isVisible());
    QCOMPARE(bar(splash)->value(), 2);
    QCOMPARE(labelText(splash, "Label1"), QStringLiteral("Costruzione Griglia"));
    QVERIFY(!WindowRegistry::ifLoaded<FrmWait>());
    progress.end();
    QVERIFY(!bar(splash)->isVisible());
    QCOMPARE(WindowRegistry::ifLoaded<FrmInizio>(), splash);

    // Once the start-up is over, the wait window.
    Global::AvvioInCorso = false;
    progress.step("Caricamento canali...");
    QCOMPARE(labelText(WindowRegistry::ifLoaded<FrmWait>(), "Label1"),
             QStringLiteral("Caricamento canali..."));
    QCOMPARE(labelText(splash, "Label1"), QStringLiteral("Costruzione Griglia"));
    progress.end();
}

void TestSplashWindows::splashProgressPerChannelIsCheap()
{
    // A grid build at start names its step and moves the bar for each of 60 channels, faster
    // than the eye follows: the splash is raised once, and the bar and the repeated step are
    // shown (and the events run) at most every 20 ms, the last value standing at the end.
    ProgressWindows progress;
    Global::AvvioInCorso = true;
    LogCapture log;
    FrmInizio *splash = WindowRegistry::get<FrmInizio>();
    splash->showCentred();
    int turns = 0;
    QTimer counter;
    connect(&counter, &QTimer::timeout, this, [&] { ++turns; });
    counter.start(0);
    progress.step("Caricamento canali...");
    progress.setRange(60);
    QElapsedTimer clock;
    clock.start();
    for (int channel = 0; channel < 60; ++channel) {
        progress.step("Costruzione Griglia");
        progress.setValue(channel);
    }
    const qint64 elapsed = clock.elapsed();
    progress.end();
    counter.stop();
    QCOMPARE(bar(splash)->value(), 59);
    QCOMPARE(labelText(splash, "Label1"), QStringLiteral("Costruzione Griglia"));
    QVERIFY2(turns <= 2 * (2 + elapsed / 20), qPrintable(QString::number(turns)));
    int raises = 0;
    for (const LogCapture::Message &m : log.messages())
        raises += m.text.contains(QStringLiteral("raise()")) ? 1 : 0;
    // Under a platform that cannot raise, each raise says so.
    QVERIFY2(raises <= 1, qPrintable(log.joined()));
}

namespace {

/** Records the boxes and whether the splash was on screen while each one was up. */
class SplashWatchingSink : public RecordingMessageSink
{
public:
    int ask(const MessageRequest &request) override
    {
        FrmInizio *splash = WindowRegistry::ifLoaded<FrmInizio>();
        splashVisible.append(splash && splash->isVisible());
        return RecordingMessageSink::ask(request);
    }
    QList<bool> splashVisible;
};

} // namespace

void TestSplashWindows::messageAboveSplash()
{
    SplashWatchingSink boxes;
    boxes.queueAnswer(MsgAnswer::Yes);

    // Without a splash the box simply shows.
    QCOMPARE(msgBoxAboveSplash("Primo", MsgButtons::YesNo), int(MsgAnswer::Yes));
    QVERIFY(!WindowRegistry::ifLoaded<FrmInizio>());

    // The splash steps aside while the box is up, and comes back afterwards.
    FrmInizio *splash = WindowRegistry::get<FrmInizio>();
    splash->showCentred();
    QCOMPARE(msgBoxAboveSplash("Secondo", MsgButtons::Ok, MsgIcon::Exclamation),
             int(MsgAnswer::Ok));
    QCOMPARE(boxes.splashVisible, (QList<bool>{false, false}));
    QCOMPARE(boxes.requests().last().icon, MsgIcon::Exclamation);
    QVERIFY(splash->isVisible());
}

void TestSplashWindows::waitWindowStepsAsideForABox()
{
    // A box in the middle of a job (MyTV's overflow message): the wait window goes while the
    // box is open and comes back for the rest of the job.
    FrmWait *wait = WindowRegistry::get<FrmWait>();
    wait->showCentred();
    QVERIFY(wait->isVisible());
    QDialog box;
    box.setModal(true);
    box.show();
    QVERIFY(!wait->isVisible());
    QWidget other; // a window that is no box changes nothing
    other.show();
    other.hide();
    QVERIFY(!wait->isVisible());
    box.hide();
    QVERIFY(wait->isVisible());

    // A box while no wait window shows leaves it hidden.
    wait->hide();
    box.show();
    box.hide();
    QVERIFY(!wait->isVisible());
}

QTEST_MAIN(TestSplashWindows)
#include "TestSplashWindows.moc"
