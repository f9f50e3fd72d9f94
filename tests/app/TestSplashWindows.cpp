#include "app/Global.h"
#include "app/ui/SplashMessage.h"
#include "app/ui/SplashWindows.h"
#include "platform/ui/WindowRegistry.h"

#include "Fakes.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>

class TestSplashWindows : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void waitHeadingIsReadAtEveryLoad();
    void splashLayout();
    void progressNeverBusy();
    void messageAboveSplash();
};

void TestSplashWindows::cleanup()
{
    WindowRegistry::unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Global::reset();
}

void TestSplashWindows::waitHeadingIsReadAtEveryLoad()
{
    Global::LANG[168] = "Attendere prego...";
    FrmWait *wait = WindowRegistry::get<FrmWait>();
    QCOMPARE(wait->Label7->text(), QStringLiteral("Attendere prego..."));
    QCOMPARE(wait->Label1->text(), QString());
    wait->showCentred();
    wait->Label1->setText("Programmi Trovati : 12");
    wait->showCentred(); // showing again changes nothing
    QCOMPARE(wait->Label1->text(), QStringLiteral("Programmi Trovati : 12"));

    WindowRegistry::unload<FrmWait>();
    Global::LANG[168] = "Please wait...";
    FrmWait *again = WindowRegistry::get<FrmWait>();
    QCOMPARE(again->Label7->text(), QStringLiteral("Please wait..."));
    QCOMPARE(again->Label1->text(), QString());

    // With an empty language table the heading is empty.
    WindowRegistry::unload<FrmWait>();
    Global::LANG[168].clear();
    QCOMPARE(WindowRegistry::get<FrmWait>()->Label7->text(), QString());
}

void TestSplashWindows::splashLayout()
{
    FrmInizio *splash = WindowRegistry::get<FrmInizio>();
    splash->showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(splash));
    QCOMPARE(splash->size(), QSize(497, 172));
    QVERIFY(splash->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(splash->Label7->text().startsWith("Orvanel 8.1 Build 1"));
    QCOMPARE(splash->Label1->text(), QStringLiteral("Loading Language"));
    QVERIFY(!splash->ProgressBar1->isVisible());
    QCOMPARE(splash->ProgressBar1->geometry(), QRect(0, 164, 497, 7));
    const QImage grab = splash->grab().toImage();
    QVERIFY(grab.pixelColor(10, 10) != grab.pixelColor(250, 60)); // artwork, not a blank window

    FrmWait *wait = WindowRegistry::get<FrmWait>();
    QCOMPARE(wait->size(), QSize(367, 91));
    QCOMPARE(wait->ProgressBar1->geometry(), QRect(6, 50, 353, 17));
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

QTEST_MAIN(TestSplashWindows)
#include "TestSplashWindows.moc"
