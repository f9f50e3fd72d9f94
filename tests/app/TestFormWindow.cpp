/*
 * Tests how form windows are created, framed, closed and given their texts, and how a clickable
 * label answers the mouse. The window registry hands out one instance per class and forgets it as
 * soon as it closes, while the object itself is destroyed later through Qt's deferred deletion.
 * The tests therefore look at the registry first, then flush the deletions, and only then expect
 * their QPointers to be null. The registry outlives a single test, so cleanup() empties it after
 * each one.
 */
#include "Fakes.h"
#include "ViewFakes.h"

#include "app/Global.h"
#include "app/ui/FormWindow.h"
#include "platform/StatusSink.h"
#include "platform/ui/ClickableLabel.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

/** A window with one named label; it refuses to close while `busy`. */
class ChildWindow : public FormWindow
{
public:
    ChildWindow()
        : FormWindow(Placement::Child)
    {
        // The object name is what the rows of a language table use to find the control.
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("Label1"));
    }
    // Read by queryClose(): while it is true a close is refused and formUnload() is not reached.
    bool busy = false;
    int unloads = 0;

    using FormWindow::applyLanguageTexts;

protected:
    bool queryClose() override { return !busy; }
    void formUnload() override { ++unloads; }
};

class OwnWindow : public FormWindow
{
public:
    OwnWindow()
        : FormWindow(Placement::Own)
    {
    }
};

void flushDeletes()
{
    // Deferred deletions normally wait for control to return to the event loop, which does not
    // happen inside a test function. Sending them by hand destroys closed windows at a known
    // point.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestFormWindow : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void childOfTheMainWindowArea();
    void ownWindowWithoutMainWindow();
    void refusedCloseKeepsTheInstance();
    void languageTable();
    void clickableLabel();
};

void TestFormWindow::cleanup()
{
    WindowRegistry::unloadAll();
    flushDeletes();
}

void TestFormWindow::childOfTheMainWindowArea()
{
    FakeWindowArea main(true);
    main.window()->show();
    // A QPointer turns null when its object is destroyed, which is how the test tells closed from
    // deleted.
    QPointer<ChildWindow> window = WindowRegistry::get<ChildWindow>();
    QVERIFY(window->childFrame());
    QCOMPARE(window->frameWindow(), window->childFrame());
    QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
    window->showInFront();
    QVERIFY(window->childFrame()->isVisible());
    QCOMPARE(main.mdiArea()->activeSubWindow(), window->childFrame());

    // Closed from inside, the window goes with its frame; the next use makes a new one at once.
    QVERIFY(window->closeWindow());
    QCOMPARE(window->unloads, 1);
    // The registry has let go already, although the object lives until flushDeletes().
    QCOMPARE(WindowRegistry::ifLoaded<ChildWindow>(), nullptr);
    ChildWindow *next = WindowRegistry::get<ChildWindow>();
    // The old window still exists here, so its address cannot have been reused and the comparison
    // is sound.
    QVERIFY(next != window);
    flushDeletes();
    QVERIFY(!window);
    // One frame is left, the new window's; the old frame went with its window.
    QCOMPARE(main.mdiArea()->subWindowList().size(), 1);

    // The frame's own close box unloads it the same way.
    QPointer<QMdiSubWindow> frame = next->childFrame();
    frame->close();
    flushDeletes();
    QVERIFY(!frame);
    QCOMPARE(WindowRegistry::ifLoaded<ChildWindow>(), nullptr);
}

void TestFormWindow::ownWindowWithoutMainWindow()
{
    // Without a main window (the unattended download, a test) a child window stands alone.
    QPointer<ChildWindow> child = WindowRegistry::get<ChildWindow>();
    // The same class that got a frame in the area above is now a top-level window, as no main
    // window exists.
    QVERIFY(!child->childFrame());
    QVERIFY(child->isWindow());
    QPointer<OwnWindow> own = WindowRegistry::get<OwnWindow>();
    own->showInFront();
    QVERIFY(own->isVisible());
    QVERIFY(own->closeWindow());
    QCOMPARE(WindowRegistry::ifLoaded<OwnWindow>(), nullptr);
    flushDeletes();
    QVERIFY(!own);
    // Closing one window leaves the other class's instance alone.
    QVERIFY(child);
}

void TestFormWindow::refusedCloseKeepsTheInstance()
{
    FakeWindowArea main(true);
    main.window()->show();
    ChildWindow *window = WindowRegistry::get<ChildWindow>();
    window->showInFront();
    window->busy = true;
    QVERIFY(!window->closeWindow());
    // A refused close must have no side effects: no unload, the same instance registered, still
    // visible.
    QCOMPARE(window->unloads, 0);
    QCOMPARE(WindowRegistry::ifLoaded<ChildWindow>(), window);
    QVERIFY(window->isVisible());
    window->busy = false;
    QVERIFY(window->closeWindow());
    QCOMPARE(window->unloads, 1);
}

void TestFormWindow::languageTable()
{
    Global::LANG[50] = QStringLiteral("Scheda Palinsesto");
    Global::LANG[27] = QStringLiteral("Aiuto");
    ChildWindow *window = WindowRegistry::get<ChildWindow>();
    using P = LanguageTexts::Property;
    // A null control name means the window itself. The checks below show DayCardTitle reading
    // entry 50 and Help reading entry 27.
    const LanguageTexts::Row rows[] = {
        {nullptr, P::Caption, LangEntry::DayCardTitle},
        {"Label1", P::Caption, LangEntry::Help},
        {"Label1", P::ToolTip, LangEntry::DayCardTitle},
    };
    RecordingStatusSink status;
    Status::setMainSink(&status);
    window->applyLanguageTexts(rows);
    QCOMPARE(window->windowTitle(), QStringLiteral("Scheda Palinsesto"));
    auto *label = window->findChild<QLabel *>(QStringLiteral("Label1"));
    QCOMPARE(label->text(), QStringLiteral("Aiuto"));
    QCOMPARE(label->toolTip(), QStringLiteral("Scheda Palinsesto"));
    // An empty panel shows that the three rows ran without an error being reported.
    QCOMPARE(Status::panel(1), QString());

    // A control that is not there is reported (the old "object not set"), and the next row
    // still runs.
    const LanguageTexts::Row missing[] = {
        {"Label9", P::Caption, LangEntry::Help},
        {"Label1", P::Caption, LangEntry::DayCardTitle},
    };
    window->applyLanguageTexts(missing);
    QVERIFY(Status::panel(1).startsWith(QStringLiteral("91 ")));
    QCOMPARE(label->text(), QStringLiteral("Scheda Palinsesto"));
    // The sink is a local object, so the global pointer to it has to be cleared before it goes.
    Status::setMainSink(nullptr);
}

void TestFormWindow::clickableLabel()
{
    QWidget parent;
    parent.resize(200, 100);
    auto *label = new ClickableLabel(QStringLiteral("Avanti"), &parent);
    label->setGeometry(10, 10, 80, 20);
    parent.show();
    QSignalSpy clicked(label, &ClickableLabel::clicked);
    QSignalSpy moved(label, &ClickableLabel::pointerMoved);

    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(clicked.size(), 1);
    QTest::mouseClick(label, Qt::RightButton);
    QCOMPARE(clicked.size(), 1);
    // Pressed on the label and released off it: no click.
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(5, 5));
    // The label is 80 wide, so x = 150 lies outside it though still inside the parent.
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(150, 5));
    QCOMPARE(clicked.size(), 1);

    // Builds a move with no button held, the kind Qt delivers to a widget only when mouse tracking
    // is on.
    const auto move = [label] {
        QMouseEvent event(QEvent::MouseMove, QPointF(2, 2), label->mapToGlobal(QPointF(2, 2)),
                          Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(label, &event);
    };
    move();
    QCOMPARE(moved.size(), 0); // moves are told only when asked for
    label->setPointerTracking(true);
    move();
    QCOMPARE(moved.size(), 1);
}

// Real widgets are shown, so a full QApplication is needed here.
QTEST_MAIN(TestFormWindow)
#include "TestFormWindow.moc"
