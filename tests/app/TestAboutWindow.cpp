/*
 * Drives the about window through its twinkling pictures, its links, the fit of its texts and its
 * unloading. The twinkle is ticked by hand and its random jumps come from a seeded source, so each
 * position can be computed in advance. Every test gets the same server address and seed from init,
 * and cleanup destroys the windows, so the next showAbout builds a fresh one. Clicks on links end
 * in a recording launcher instead of a browser or mail program.
 */
#include "app/MakerLinks.h"
#include "app/Server.h"
#include "app/ui/FrmAbout.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/Twips.h"
#include "Fakes.h"
#include "SeededRandom.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class TestAboutWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void twinkleTicks();
    void linksOpenTheirAddresses();
    void textsFit();
    void closingUnloads();

private:
    std::unique_ptr<SeededRandom> m_random;
};

void TestAboutWindow::init()
{
    // Set before any window exists, because the addresses the link test expects are built from
    // this server.
    qputenv(Server::EnvironmentVariable, "http://listings.test:9000");
    m_random = std::make_unique<SeededRandom>(11);
}

void TestAboutWindow::cleanup()
{
    // The windows are unloaded and their pending deletions carried out first, while the seeded
    // source and the server address are still in place.
    WindowRegistry::unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_random.reset();
    qunsetenv(Server::EnvironmentVariable);
}

void TestAboutWindow::twinkleTicks()
{
    FrmAbout *about = FrmAbout::showAbout();
    QVERIFY(about);
    QCOMPARE(about->Timer2->interval(), 100);
    QVERIFY(about->Timer2->isActive());
    about->Timer2->stop(); // the test ticks by hand
    const QPoint design = about->Image12->pos();
    // The followers start elsewhere; they are always drawn where the leader is.
    QVERIFY(about->Image11->pos() != design);

    // The jump draws its top first and its left second. With 0.0 the top is 4110 + 0; with 0.9999
    // the left is 270 + int(499.95) = 769, the far edge of the square.
    m_random->queue(0.0);    // the jump's top
    m_random->queue(0.9999); // its left
    const QList<QLabel *> shown = {about->Image12, about->Image11, about->Image10,
                                   about->Image11, about->Image12};
    for (int tick = 1; tick <= 16; ++tick) {
        about->Timer2_Timer();
        for (QLabel *image : {about->Image12, about->Image11, about->Image10}) {
            // Ticks 1 to 5 show one picture each, going out and back: 12, 11, 10, 11, 12. From
            // tick 6 to 16 all are hidden. Testing the tick first also keeps the index inside the
            // five entries.
            const bool expected = tick <= 5 && shown[tick - 1] == image;
            QVERIFY2(image->isVisibleTo(about) == expected,
                     qPrintable(QStringLiteral("tick %1, %2").arg(tick).arg(image->objectName())));
        }
        QCOMPARE(about->Image11->pos(), design);
        QCOMPARE(about->Image10->pos(), design);
        // The leader stays at its design place until the end of the sixteenth tick.
        QCOMPARE(about->Image12->pos() == design, tick < 16);
    }
    const QPoint jumped(Twips::toPixels(270 + 499), Twips::toPixels(4110));
    QCOMPARE(about->Image12->pos(), jumped);

    // The next cycle starts at the new place, the followers joining the leader there.
    about->Timer2_Timer();
    QVERIFY(about->Image12->isVisibleTo(about));
    about->Timer2_Timer();
    QVERIFY(about->Image11->isVisibleTo(about));
    QCOMPARE(about->Image11->pos(), jumped);

    // Seeded: every later jump stays in its square and is the same at every run.
    QRandomGenerator twin(11);
    for (int cycle = 0; cycle < 20; ++cycle) {
        // Two ticks of the first cycle were already made above, so it goes on from tick 3; a jump
        // comes at each tick 16.
        for (int tick = cycle == 0 ? 3 : 1; tick <= 16; ++tick)
            about->Timer2_Timer();
        const int top = 4110 + int(twin.generateDouble() * 500);
        const int left = 270 + int(twin.generateDouble() * 500);
        QCOMPARE(about->Image12->pos(), QPoint(Twips::toPixels(left), Twips::toPixels(top)));
        QVERIFY(about->rect().contains(about->Image12->geometry()));
    }
}

void TestAboutWindow::linksOpenTheirAddresses()
{
    RecordingLauncher launcher;
    FrmAbout *about = FrmAbout::showAbout();
    QCOMPARE(about->Label1->text(), QStringLiteral("http://listings.test:9000/orvanel/"));
    QCOMPARE(about->Label3->text(), MakerLinks::supportAddress());

    // The click order is the order of the expected addresses below.
    for (QLabel *link : {about->Label1, about->Image8, about->Image2, about->Label3})
        QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(launcher.urls,
             QList<QUrl>({QUrl("http://listings.test:9000/orvanel/"),
                          QUrl("http://listings.test:9000/"),
                          QUrl("http://listings.test:9000/reelkeeper/"),
                          MakerLinks::supportMail("Orvanel 8.1 Build 1")}));
    QCOMPARE(launcher.urls.last().toEncoded(),
             "mailto:" + MakerLinks::supportAddress().toUtf8()
                 + "?subject=Orvanel%208.1%20Build%201");

    // A link that cannot be opened changes nothing.
    launcher.result = false;
    QTest::mouseClick(about->Label1, Qt::LeftButton);
    // The refused attempt is recorded too: four clicks before, one now.
    QCOMPARE(launcher.urls.size(), 5);
    QVERIFY(about->isVisible());
}

void TestAboutWindow::textsFit()
{
    FrmAbout *about = FrmAbout::showAbout();
    QVERIFY(about->windowTitle().contains("Orvanel"));
    QVERIFY(about->windowTitle().contains("8.1 Build 1"));
    QCOMPARE(about->Label2->text(), QStringLiteral("8.1 Build 1"));
    for (QLabel *label : about->findChildren<QLabel *>()) {
        // Pictures and empty labels have no text that could be cut off.
        if (!label->pixmap().isNull() || label->text().isEmpty())
            continue;
        const QString name = label->objectName();
        // Wrapped text has to fit in height at the label's width; a single line has to fit in
        // width.
        if (label->wordWrap())
            QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(name));
        else
            QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(name));
        QVERIFY2(label->parentWidget()->rect().contains(label->geometry()), qPrintable(name));
    }
    QVERIFY(about->cmdOK->sizeHint().width() <= about->cmdOK->width());
}

void TestAboutWindow::closingUnloads()
{
    FrmAbout *about = FrmAbout::showAbout();
    const QPoint design = about->Image12->pos();
    // Sixteen ticks make the leader jump, so finding it at its design place later shows that the
    // window is a new one.
    for (int tick = 0; tick < 16; ++tick)
        about->Timer2_Timer();
    QVERIFY(about->Image12->pos() != design);
    QCOMPARE(FrmAbout::showAbout(), about); // opening again only brings it to the front

    QPointer<FrmAbout> closed = about;
    about->cmdOK->click();
    // A deleteLater is carried out only when its event is delivered, and the test does not return
    // to the event loop here. The QPointer turns null once the window is destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!closed);
    about = FrmAbout::showAbout();
    QCOMPARE(about->Image12->pos(), design); // a new window, its pictures at their places
}

QTEST_MAIN(TestAboutWindow)
#include "TestAboutWindow.moc"
