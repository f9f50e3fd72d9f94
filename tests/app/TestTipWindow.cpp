/*
 * Opens the tip window the way the program's start and the help menu do, and checks its text, the
 * setting it writes, its captions and how it closes. init prepares a folder with three tips, a
 * settings folder and a seeded random source; the tests then call showTipAtStartup or showTip and
 * work on the widgets directly. A closed window is deleted by a deferred event, so the tests
 * deliver those events themselves before they check that it is gone or expect a new one.
 */
#include "app/Global.h"
#include "app/ui/frmTip.h"
#include "platform/AppPaths.h"
#include "platform/UserSettings.h"
#include "SeededRandom.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kKey = QStringLiteral("Show Tips at Startup");

} // namespace

class TestTipWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startUp_data();
    void startUp();
    void offAtStartUpStillOpensFromTheMenu();
    void oneTipComesAgain();
    void tipsComeFromTheSeededSource();
    void checkBoxWritesAtOnce();
    void missingOrEmptyFile();
    void captionsAndLayout();
    void okUnloadsAndTheNextOpeningReadsAgain();
    void enterPressesOk();

private:
    void writeTips(const QByteArray &bytes);
    QString setting() const;
    void store(const QString &value);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SeededRandom> m_random;
};

// The program folder must point to m_dir before a window opens, because the window takes its
// TIPOFDAY.TXT from there. The stored settings also lie under m_dir, so each row starts without
// any.
void TestTipWindow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    AppPaths::setProgramFolder(m_dir->path());
    UserSettings::setStorageFolder(m_dir->filePath("settings"));
    m_random = std::make_unique<SeededRandom>(7);
    Global::reset();
    writeTips("Primo suggerimento\r\nSecondo suggerimento\r\nTerzo suggerimento\r\n");
}

void TestTipWindow::cleanup()
{
    WindowRegistry::unloadAll();
    // Deferred deletes are not carried out by a plain delivery of events outside an event loop, so
    // the type is named here. The windows are then gone before the random source is taken away.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_random.reset();
    AppPaths::setProgramFolder(QString());
    Global::reset();
}

// QVERIFY leaves only this helper when it fails; the calling test is marked as failed but runs on.
void TestTipWindow::writeTips(const QByteArray &bytes)
{
    QFile file(m_dir->filePath("TIPOFDAY.TXT"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Returns "missing" when nothing is stored, which no row uses as a value.
QString TestTipWindow::setting() const
{
    return UserSettings::get(TipOfTheDay::settingsApplication(), "Options", kKey, "missing");
}

void TestTipWindow::store(const QString &value)
{
    UserSettings::set(TipOfTheDay::settingsApplication(), "Options", kKey, value);
}

void TestTipWindow::startUp_data()
{
    QTest::addColumn<QString>("stored"); // "-": no setting yet
    QTest::addColumn<bool>("shown");

    QTest::addRow("missing: shown") << "-" << true;
    QTest::addRow("on") << "1" << true;
    QTest::addRow("off") << "0" << false;
    QTest::addRow("not a number counts as off") << "sì" << false;
    QTest::addRow("another number counts as on") << "3" << true;
}

void TestTipWindow::startUp()
{
    QFETCH(QString, stored);
    QFETCH(bool, shown);
    if (stored != u"-")
        store(stored);

    frmTip *tip = frmTip::showTipAtStartup(); // as the main window's load does
    QCOMPARE(tip != nullptr, shown);
    // Covers both outcomes: a shown window is the one registered, and with no window both sides
    // are null.
    QCOMPARE(WindowRegistry::ifLoaded<frmTip>(), tip);
    if (shown) {
        QVERIFY(tip->isVisible());
        QVERIFY(tip->chkLoadTipsAtStartup->isChecked());
        // In the row with "3" the stored value is thus replaced by "1".
        QCOMPARE(setting(), QStringLiteral("1")); // every showing stores "1"
        QVERIFY(tip->tips().tips().contains(tip->lblTipText->text()));
    } else {
        QCOMPARE(setting(), stored); // nothing else happens
    }
}

// Being off applies only to the start. Opening from the menu shows the window and stores "1", so
// the next start would show a tip again unless the box is cleared.
void TestTipWindow::offAtStartUpStillOpensFromTheMenu()
{
    store("0");
    QVERIFY(!frmTip::showTipAtStartup());

    frmTip *tip = frmTip::showTip(); // the help menu: no start-up flag
    QVERIFY(tip);
    QVERIFY(tip->isVisible());
    QCOMPARE(setting(), QStringLiteral("1"));
    // Opening it again only brings it to the front.
    QCOMPARE(frmTip::showTip(), tip);
}

void TestTipWindow::oneTipComesAgain()
{
    // The text has no line end; the last line counts as a tip even so.
    writeTips("L'unico suggerimento");
    frmTip *tip = frmTip::showTip();
    QCOMPARE(tip->lblTipText->text(), QStringLiteral("L'unico suggerimento"));
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(tip->cmdNextTip, Qt::LeftButton);
        QCOMPARE(tip->lblTipText->text(), QStringLiteral("L'unico suggerimento"));
    }
}

void TestTipWindow::tipsComeFromTheSeededSource()
{
    // The values must be queued before the window opens, since the load takes the first one. With
    // three tips 0.7 gives 2.1 and so the third, 0.0 gives the first, and 0.5 gives 1.5 and so the
    // second.
    m_random->queue(0.7); // the load's pick: the third tip
    m_random->queue(0.0); // "Successivo": the first
    m_random->queue(0.5); // then the second
    frmTip *tip = frmTip::showTip();
    QCOMPARE(m_random->randomizeCalls, 1); // seeded from the clock at every load
    QCOMPARE(tip->lblTipText->text(), QStringLiteral("Terzo suggerimento"));
    tip->cmdNextTip->click();
    QCOMPARE(tip->lblTipText->text(), QStringLiteral("Primo suggerimento"));
    tip->cmdNextTip->click();
    QCOMPARE(tip->lblTipText->text(), QStringLiteral("Secondo suggerimento"));
}

void TestTipWindow::checkBoxWritesAtOnce()
{
    frmTip *tip = frmTip::showTip();
    QCOMPARE(setting(), QStringLiteral("1"));
    QTest::mouseClick(tip->chkLoadTipsAtStartup, Qt::LeftButton);
    QVERIFY(!tip->chkLoadTipsAtStartup->isChecked());
    QCOMPARE(setting(), QStringLiteral("0"));
    QTest::mouseClick(tip->chkLoadTipsAtStartup, Qt::LeftButton);
    QCOMPARE(setting(), QStringLiteral("1"));

    // Cleared before closing: the next start shows nothing.
    tip->chkLoadTipsAtStartup->click();
    // Opening the window stored "1", so only the click made while it was open leaves "0" behind
    // for the next start.
    tip->cmdOK->click();
    QVERIFY(!frmTip::showTipAtStartup());
}

// The two cases look different to the user: a missing file brings up the help text, an empty one a
// blank label. In both, the next-tip button must change nothing.
void TestTipWindow::missingOrEmptyFile()
{
    QFile::remove(m_dir->filePath("TIPOFDAY.TXT"));
    frmTip *tip = frmTip::showTip();
    QCOMPARE(tip->lblTipText->text(), TipOfTheDay::notFoundText());
    QVERIFY(tip->lblTipText->text().contains("un editor di testo"));
    QVERIFY(!tip->lblTipText->text().contains("Blocco note"));
    tip->cmdNextTip->click(); // nothing to pick
    QCOMPARE(tip->lblTipText->text(), TipOfTheDay::notFoundText());
    tip->close();
    // showTip returns a window that is still loaded, so the closed one has to be really deleted
    // before the new file can be read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    writeTips("");
    tip = frmTip::showTip();
    QCOMPARE(tip->lblTipText->text(), QString());
    tip->cmdNextTip->click();
    QCOMPARE(tip->lblTipText->text(), QString());
}

void TestTipWindow::captionsAndLayout()
{
    QFile::remove(m_dir->filePath("TIPOFDAY.TXT")); // the longest text it shows
    frmTip *tip = frmTip::showTip();
    QCOMPARE(tip->size(), QSize(377, 250));
    QCOMPARE(tip->windowTitle(), QStringLiteral("Suggerimento del giorno"));
    QCOMPARE(tip->Label1->text(), QStringLiteral("Lo sapevi che..."));

    // Every text fits in its place.
    const auto fits = [](QWidget *widget, const QString &name) {
        // The width hint is not applied to labels, whose text can wrap; for a wrapping label the
        // height needed at its actual width is compared instead. A failure leaves only the lambda,
        // so the other widgets are still measured.
        QVERIFY2(widget->sizeHint().width() <= widget->width()
                     || qobject_cast<QLabel *>(widget),
                 qPrintable(name));
        if (auto *label = qobject_cast<QLabel *>(widget); label && label->wordWrap())
            QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(name));
    };
    for (QWidget *widget : {static_cast<QWidget *>(tip->lblTipText),
                            static_cast<QWidget *>(tip->chkLoadTipsAtStartup),
                            static_cast<QWidget *>(tip->cmdOK),
                            static_cast<QWidget *>(tip->cmdNextTip)}) {
        fits(widget, widget->objectName());
    }

    // Activation takes the captions from the language table.
    Global::LANG[161] = "Tip of the Day";
    Global::LANG[164] = "Did you know...";
    Global::LANG[165] = "&Show tips at startup";
    Global::LANG[166] = "OK";
    Global::LANG[167] = "&Next Tip";
    // Called directly, so the check doesn't depend on the window system activating the window.
    // Entry 161 becomes the title, 164 the heading, 165 the check box and 167 the next-tip button.
    tip->formActivate();
    QCOMPARE(tip->windowTitle(), QStringLiteral("Tip of the Day"));
    QCOMPARE(tip->Label1->text(), QStringLiteral("Did you know..."));
    QCOMPARE(tip->chkLoadTipsAtStartup->text(), QStringLiteral("&Show tips at startup"));
    QCOMPARE(tip->cmdNextTip->text(), QStringLiteral("&Next Tip"));
}

void TestTipWindow::okUnloadsAndTheNextOpeningReadsAgain()
{
    // A QPointer turns null when its object is destroyed, so the check below proves deletion and
    // not just hiding.
    QPointer<frmTip> tip = frmTip::showTip();
    tip->cmdOK->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!tip);
    QVERIFY(!WindowRegistry::ifLoaded<frmTip>());

    writeTips("Un suggerimento nuovo\r\n");
    tip = frmTip::showTip();
    QCOMPARE(tip->lblTipText->text(), QStringLiteral("Un suggerimento nuovo"));
}

void TestTipWindow::enterPressesOk()
{
    // OK is the window's default button: Enter in the window presses it, as a user reading the
    // tip expects; another key leaves the window open.
    QPointer<frmTip> tip = frmTip::showTip();
    QVERIFY(QTest::qWaitForWindowExposed(tip));
    QTest::keyClick(tip, Qt::Key_A);
    // If the letter key had closed the window, its deletion would happen here and the next check
    // would notice.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(tip && tip->isVisible());
    QTest::keyClick(tip, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!tip);
}

// The window consists of widgets, so this test needs the full QApplication that QTEST_MAIN
// creates.
QTEST_MAIN(TestTipWindow)
#include "TestTipWindow.moc"
