#include "platform/InputBox.h"
#include "platform/MessageSink.h"
#include "platform/ui/ActivationFilter.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QTimer>

#include <functional>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

namespace {

int s_loads = 0;

class FrmSample : public QWidget, public Form
{
public:
    FrmSample() { setObjectName("FrmSample"); }
    void formLoad() override
    {
        ++s_loads;
        loaded = true;
    }
    void formActivate() override { ++activations; }
    bool loaded = false;
    int activations = 0;
};

class FrmOther : public QWidget, public Form
{
public:
    void formActivate() override { ++activations; }
    int activations = 0;
};

class FrmBusy : public QWidget
{
public:
    bool busy = true;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (busy)
            event->ignore();
        else
            event->accept();
    }
};

class FrmNeedsFactory : public QWidget
{
public:
    explicit FrmNeedsFactory(int tag) : tag(tag) {}
    int tag;
};

} // namespace

class TestWindows : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void defaultInstance();
    void factory();
    void busyWindowStaysLoaded();
    void activationOnlyBetweenOwnWindows();
    void mdiChildActivation();
    void dialogs();
    void shownInFrontCentred_data();
    void shownInFrontCentred();
    void waitsForItsOwner();
    void keptOnScreen_data();
    void keptOnScreen();
    void fittedIntoArea_data();
    void fittedIntoArea();
};

void TestWindows::cleanup()
{
    WindowRegistry::unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (ActivationFilter::instance())
        ActivationFilter::instance()->reset();
}

void TestWindows::defaultInstance()
{
    s_loads = 0;
    QVERIFY(!WindowRegistry::ifLoaded<FrmSample>());
    FrmSample *first = WindowRegistry::get<FrmSample>();
    QVERIFY(first);
    QVERIFY(first->loaded);
    QVERIFY(!first->isVisible()); // touching a window does not show it
    QCOMPARE(WindowRegistry::get<FrmSample>(), first);
    QCOMPARE(WindowRegistry::ifLoaded<FrmSample>(), first);
    QCOMPARE(s_loads, 1);

    QPointer<FrmSample> gone = first;
    WindowRegistry::unload<FrmSample>();
    QVERIFY(!WindowRegistry::ifLoaded<FrmSample>());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!gone);
    FrmSample *second = WindowRegistry::get<FrmSample>();
    QVERIFY(second);
    QCOMPARE(s_loads, 2);

    // A window that was closed and forgot itself is made anew.
    WindowRegistry::forget(second);
    QVERIFY(!WindowRegistry::ifLoaded<FrmSample>());
    delete second;
    WindowRegistry::unload<FrmSample>(); // unloading what is not loaded does nothing
}

void TestWindows::factory()
{
    // No default constructor and no factory: never created implicitly.
    QVERIFY(!WindowRegistry::get<FrmNeedsFactory>());
    WindowRegistry::setFactory<FrmNeedsFactory>([] { return new FrmNeedsFactory(7); });
    QCOMPARE(WindowRegistry::get<FrmNeedsFactory>()->tag, 7);
    WindowRegistry::setFactory<FrmNeedsFactory>({});
}

void TestWindows::busyWindowStaysLoaded()
{
    FrmBusy *busy = WindowRegistry::get<FrmBusy>();
    busy->show();
    WindowRegistry::unload<FrmBusy>();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // It refused to close: still the one instance, never a second copy beside it.
    QCOMPARE(WindowRegistry::ifLoaded<FrmBusy>(), busy);
    QCOMPARE(WindowRegistry::get<FrmBusy>(), busy);
    busy->busy = false;
    QPointer<FrmBusy> gone = busy;
    WindowRegistry::unload<FrmBusy>();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!gone);
    QVERIFY(!WindowRegistry::ifLoaded<FrmBusy>());
}

void TestWindows::activationOnlyBetweenOwnWindows()
{
    ActivationFilter *filter = ActivationFilter::install();
    QVERIFY(filter);
    QCOMPARE(ActivationFilter::install(), filter);
    FrmSample *a = WindowRegistry::get<FrmSample>();
    FrmOther *b = WindowRegistry::get<FrmOther>();
    filter->activate(a);
    filter->activate(b);
    filter->activate(a);
    QCOMPARE(a->activations, 2);
    QCOMPARE(b->activations, 1);

    // A message box over the window, or another program, gives the focus back to the same window:
    // its activation does not run again.
    QWidget messageBox;
    filter->activate(&messageBox);
    filter->activate(a);
    QCOMPARE(a->activations, 2);
    QCOMPARE(filter->lastActivated(), a);
}

void TestWindows::mdiChildActivation()
{
    ActivationFilter *filter = ActivationFilter::install();
    QMainWindow main;
    auto *area = new QMdiArea(&main);
    main.setCentralWidget(area);
    connect(area, &QMdiArea::subWindowActivated, filter, &ActivationFilter::mdiSubWindowActivated);
    auto *grid = new FrmSample;
    auto *card = new FrmOther;
    QMdiSubWindow *gridSub = area->addSubWindow(grid);
    QMdiSubWindow *cardSub = area->addSubWindow(card);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    area->setActiveSubWindow(cardSub);
    grid->activations = 0;
    card->activations = 0;
    area->setActiveSubWindow(gridSub);
    area->setActiveSubWindow(cardSub);
    area->setActiveSubWindow(gridSub);
    QCOMPARE(grid->activations, 2);
    QCOMPARE(card->activations, 1);
}

namespace {

/** Answers the next modal box once it is up: `answer` runs on it. */
template<class Box>
void answerNextBox(std::function<void(Box *)> answer)
{
    auto *timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
        if (auto *box = qobject_cast<Box *>(QApplication::activeModalWidget())) {
            timer->deleteLater();
            timer->stop();
            answer(box);
        }
    });
    timer->start();
}

class ScriptedSink : public MessageSink
{
public:
    int ask(const MessageRequest &) override { return MsgAnswer::Retry; }
};

} // namespace

void TestWindows::dialogs()
{
    // Without the window library's boxes, a question gets its safe answer.
    QCOMPARE(msgBox("Continuare?", MsgButtons::YesNo), int(MsgAnswer::No));
    QCOMPARE(inputBox("Nome?"), QString());

    Dialogs::install();
    const QByteArray unattended = qgetenv("ORVANEL_NONINTERACTIVE");
    qunsetenv("ORVANEL_NONINTERACTIVE");
    answerNextBox<QMessageBox>([](QMessageBox *box) {
        QCOMPARE(box->text(), QStringLiteral("Continuare?"));
        QCOMPARE(box->windowTitle(), QStringLiteral("Orvanel"));
        QCOMPARE(box->icon(), QMessageBox::Question);
        box->button(QMessageBox::Yes)->click();
    });
    QCOMPARE(msgBox("Continuare?", MsgButtons::YesNo, {}, MsgIcon::Question),
             int(MsgAnswer::Yes));
    answerNextBox<QMessageBox>([](QMessageBox *box) { box->reject(); });
    QCOMPARE(msgBox("Riprovare?", MsgButtons::RetryCancel), int(MsgAnswer::Cancel));
    answerNextBox<QInputDialog>([](QInputDialog *box) {
        QCOMPARE(box->textValue(), QStringLiteral("Rai 1"));
        box->setTextValue(QStringLiteral("Rai 2"));
        box->accept();
    });
    QCOMPARE(inputBox("Canale?", "Titolo", "Rai 1"), QStringLiteral("Rai 2"));

    // A question of the download's worker: the box is up and modal when the call returns, no
    // loop runs inside the call, and the answer comes from the caller's loop once pressed.
    {
        QObject context;
        int answer = 0;
        int answers = 0;
        MessageSink::current().askLater({"Riprovare?", "Download", MsgButtons::RetryCancel,
                                         MsgIcon::Exclamation},
                                        &context, [&](int a) {
                                            answer = a;
                                            ++answers;
                                        });
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        QCOMPARE(answers, 0);
        QCOMPARE(box->text(), QStringLiteral("Riprovare?"));
        QCOMPARE(box->windowTitle(), QStringLiteral("Download"));
        QCOMPARE(box->windowModality(), Qt::ApplicationModal);
        QPointer<QMessageBox> gone(box);
        box->button(QMessageBox::Retry)->click();
        QCOMPARE(answers, 1);
        QCOMPARE(answer, int(MsgAnswer::Retry));
        QTRY_VERIFY(!gone);
        // Closed without a button: the safe answer.
        MessageSink::current().askLater({"Continuare?", {}, MsgButtons::YesNo, MsgIcon::None},
                                        &context, [&](int a) {
                                            answer = a;
                                            ++answers;
                                        });
        box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        box->reject();
        QCOMPARE(answers, 2);
        QCOMPARE(answer, int(MsgAnswer::No));
    }

    // A test's sink comes before the boxes.
    ScriptedSink scripted;
    MessageSink::setCurrent(&scripted);
    QCOMPARE(msgBox("?", MsgButtons::AbortRetryIgnore), int(MsgAnswer::Retry));
    MessageSink::setCurrent(nullptr);

    // Unattended: no box, the safe answer.
    qputenv("ORVANEL_NONINTERACTIVE", "1");
    QCOMPARE(msgBox("Continuare?", MsgButtons::YesNo), int(MsgAnswer::No));
    QCOMPARE(inputBox("Nome?"), QString());
    MessageSink::setProgramSink(nullptr);
    InputSink::setProgramSink(nullptr);
    if (unattended.isNull())
        qunsetenv("ORVANEL_NONINTERACTIVE");
    else
        qputenv("ORVANEL_NONINTERACTIVE", unattended);
}

QTEST_MAIN(TestWindows)
void TestWindows::shownInFrontCentred_data()
{
    QTest::addColumn<bool>("owned");
    QTest::addColumn<QSize>("content");
    QTest::addRow("window of its own") << false << QSize(300, 200);
    QTest::addRow("window kept over another") << true << QSize(300, 200);
    QTest::addRow("taller than the screen") << true << QSize(200, 5000);
}

void TestWindows::shownInFrontCentred()
{
    // A window whose layout decides its size: it is centred at the size it shows with, and a
    // window larger than the screen shows its top left corner, where its title and first
    // controls are, not the middle of its content.
    QFETCH(bool, owned);
    QFETCH(QSize, content);
    QWidget owner;
    QWidget window(owned ? &owner : nullptr, owned ? Qt::Dialog : Qt::Window);
    auto *layout = new QVBoxLayout(&window);
    auto *inside = new QWidget;
    inside->setFixedSize(content);
    layout->addWidget(inside);
    // A window kept over another shows once that one has.
    if (owned)
        owner.show();
    WindowPlacement::showInFront(&window);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect available = window.screen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    QVERIFY(frame.width() >= content.width());
    if (frame.height() <= available.height()) {
        QVERIFY2((frame.center() - available.center()).manhattanLength() <= 4,
                 qPrintable(QStringLiteral("frame %1,%2 %3x%4")
                                .arg(frame.x()).arg(frame.y()).arg(frame.width())
                                .arg(frame.height())));
    } else {
        QCOMPARE(frame.top(), available.top());
    }
    QVERIFY(available.contains(frame.topLeft()));
}

void TestWindows::waitsForItsOwner()
{
    // Shown before the window it stays over (the start-up's tip before the main window), it
    // would reach the screen first and go behind it: it comes right after its owner.
    QWidget owner;
    QWidget window(&owner, Qt::Dialog);
    WindowPlacement::showInFront(&window);
    WindowPlacement::showInFront(&window);
    QTest::qWait(50);
    QVERIFY(!window.isVisible());
    owner.show();
    QVERIFY(!window.isVisible());
    QTRY_VERIFY(window.isVisible());
    QCOMPARE(window.findChildren<QObject *>("ShowAfterOwner").size(), 0);
}

void TestWindows::keptOnScreen_data()
{
    // In pixels, against the screen's free area: position and size asked, and whether the
    // window must stay exactly as asked.
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<bool>("untouched");
    QTest::addRow("fits") << QPoint(40, 30) << QSize(400, 300) << QSize(100, 100) << true;
    QTest::addRow("partly off the right, title in sight")
        << QPoint(300, 30) << QSize(600, 300) << QSize(100, 100) << true;
    QTest::addRow("minimum larger than the screen")
        << QPoint(40, 30) << QSize(100, 100) << QSize(5000, 4000) << false;
    QTest::addRow("larger than the screen") << QPoint(200, 200) << QSize(5000, 4000)
                                            << QSize(100, 100) << false;
    QTest::addRow("title below the screen")
        << QPoint(40, 9000) << QSize(400, 300) << QSize(100, 100) << false;
    QTest::addRow("title above the screen")
        << QPoint(40, -500) << QSize(400, 300) << QSize(100, 100) << false;
    QTest::addRow("off to the left") << QPoint(-2000, 40) << QSize(400, 300) << QSize(100, 100)
                                     << false;
}

void TestWindows::keptOnScreen()
{
    // A stored place and size from a larger screen, or a design minimum larger than a small or
    // scaled screen, must not leave the window's title or its bottom out of reach.
    QFETCH(QPoint, at);
    QFETCH(QSize, size);
    QFETCH(QSize, minimum);
    QFETCH(bool, untouched);
    QWidget window;
    const QRect available = window.screen()->availableGeometry();
    const QPoint asked = available.topLeft() + at;
    window.setMinimumSize(minimum);
    window.move(asked);
    window.resize(size);
    WindowPlacement::keepOnScreen(&window);
    if (untouched) {
        QCOMPARE(window.pos(), asked);
        QCOMPARE(window.size(), size);
        return;
    }
    QVERIFY(window.width() <= available.width() && window.height() <= available.height());
    QVERIFY(window.minimumWidth() <= available.width());
    QVERIFY(window.minimumHeight() <= available.height());
    // Wholly on the screen, its frame included.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY2(available.contains(window.frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(window.frameGeometry().x())
                            .arg(window.frameGeometry().y())
                            .arg(window.frameGeometry().width())
                            .arg(window.frameGeometry().height())));
}

void TestWindows::fittedIntoArea_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("least"); // what its layout needs at least
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("centre");
    QTest::addColumn<QSize>("fitted");
    QTest::addColumn<QPoint>("place"); // where the frame goes
    // An area of 800 x 600 at (100, 50), a frame of 1 at the sides and the bottom, 20 on top.
    QTest::addRow("fits, centred") << QSize(400, 300) << QSize(100, 100) << QPoint(0, 0) << true
                                   << QSize(400, 300) << QPoint(299, 189);
    QTest::addRow("fits, stays") << QSize(400, 300) << QSize(100, 100) << QPoint(150, 80) << false
                                 << QSize(400, 300) << QPoint(150, 80);
    QTest::addRow("fits, back inside") << QSize(400, 300) << QSize(100, 100) << QPoint(700, -40)
                                       << false << QSize(400, 300) << QPoint(498, 50);
    QTest::addRow("larger than the area") << QSize(930, 600) << QSize(100, 100) << QPoint(0, 0)
                                          << true << QSize(798, 579) << QPoint(100, 50);
    QTest::addRow("layout larger than the area")
        << QSize(200, 200) << QSize(1000, 700) << QPoint(0, 0) << false << QSize(798, 579)
        << QPoint(100, 50);
}

void TestWindows::fittedIntoArea()
{
    // A window designed for a larger screen, or in a smaller main window's area, must neither
    // run off its edges nor be cut: it gets smaller, down to what the area leaves with the frame.
    QFETCH(QSize, size);
    QFETCH(QSize, least);
    QFETCH(QPoint, at);
    QFETCH(bool, centre);
    QFETCH(QSize, fitted);
    QFETCH(QPoint, place);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *inside = new QWidget;
    inside->setMinimumSize(least);
    layout->addWidget(inside);
    window.resize(size);
    window.move(at);
    const QRect area(100, 50, 800, 600);
    const QPoint placed = WindowPlacement::fitInto(&window, area, QMargins(1, 20, 1, 1), centre);
    QCOMPARE(window.size(), fitted);
    QCOMPARE(placed, place);
    QVERIFY(window.minimumWidth() <= 798 && window.minimumHeight() <= 579);
    // A window that fits keeps what its layout asks for.
    if (least.width() <= 798 && least.height() <= 579) {
        layout->activate();
        QCOMPARE(window.minimumSize(), least);
    }
}

#include "TestWindows.moc"
