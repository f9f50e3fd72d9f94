// The day grid's picture over a realistic program folder, compared pixel for pixel with the
// pictures in tests/daygrid/pictures/: the way the grid is built and painted may change, what a
// user sees may not. ORVANEL_SAVE_PICTURES=<folder> saves the pictures this build paints there
// (to look at them, or to make new references after a wanted change of the picture).
#include "GridFixture.h"

#include "Fakes.h"
#include "app/Global.h"
#include "daygrid/DayGrid.h"
#include "daygrid/DayGridArea.h"
#include "daygrid/FrmSchedaGiorno.h"
#include "platform/ui/WindowRegistry.h"

#include <QDir>
#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

namespace {

// The fake clock and the programme dates both start from this day. Changing it, the channel count
// or the tables below changes the painted grid, so the reference pictures would have to be made
// again.
const QDate kToday(2026, 12, 12);
constexpr int kChannels = 36;

// Besides ordinary titles, these hold one very long word, a long sentence, runs of spaces, accents
// and an empty text. init() picks by n % 18, and n grows by 7 per programme; 7 and 18 share no
// factor, so eighteen programmes in a row on a channel use each title once.
const char *const kTitles[] = {
    "Buongiorno Italia",
    "TG Mattina",
    "Linea di Costa",
    "A casa di Marta",
    "La prova del gusto",
    "Il paradiso delle sarte",
    "Italia in diretta",
    "Chi sara'?",
    "La ragazza del faro",
    "Porta aperta",
    "Supercalifragilistichespiralidoso",
    "Le straordinarie avventure di un commissario in pensione sulla costiera amalfitana",
    "Perché   è così: città, età e virtù",
    "",
    "Notte News",
    "Il   commissario Ferri",
    "Calcio: Juventus - Napoli",
    "Gli amici del bosco",
};
const char *const kTypes[] = {"Telefilm", "Film",   "Notiziario", "Documentario",   "Cartoni",
                              "Serie TV", "Sport",  "Quiz",       "Intrattenimento", "Varieta'",
                              "Magazine", "Musica", "Informazione"};

QString pictureFolder()
{
    return QStringLiteral(ORVANEL_TEST_PICTURES);
}

/** Compares a picture with its reference; on a difference the picture is kept for a look. */
void comparePicture(const QImage &painted, const QString &name)
{
    // Both pictures are brought to RGB32, so a different stored format or alpha channel cannot
    // make equal colours compare as different.
    const QImage image = painted.convertToFormat(QImage::Format_RGB32);
    // Saving comes before the reference is read, so a picture that has no reference yet can still
    // be made. The comparison runs afterwards all the same.
    const QByteArray saveTo = qgetenv("ORVANEL_SAVE_PICTURES");
    if (!saveTo.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(saveTo));
        QVERIFY(image.save(QDir(QString::fromLocal8Bit(saveTo)).filePath(name + ".png")));
    }
    const QImage reference = QImage(QDir(pictureFolder()).filePath(name + ".png"))
                                 .convertToFormat(QImage::Format_RGB32);
    // On failure the QtTest macros return from this helper only, not from the test that called it;
    // code added after a call would still run.
    QVERIFY2(!reference.isNull(), qPrintable("no reference picture " + name));
    // The sizes must agree before the loop, which reads both pictures at the same coordinates.
    QCOMPARE(image.size(), reference.size());
    int differing = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            differing += image.pixel(x, y) != reference.pixel(x, y) ? 1 : 0;
    }
    if (differing) {
        const QString kept = QDir::temp().filePath("orvanel-grid-" + name + ".png");
        image.save(kept);
        QFAIL(qPrintable(QStringLiteral("%1 pixels differ from the reference %2; the picture "
                                        "painted is %3")
                             .arg(differing)
                             .arg(name, kept)));
    }
}

} // namespace

class TestGridPicture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void sameGridAsBefore_data();
    void sameGridAsBefore();

private:
    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<FakeClock> m_clock;
    RecordingStatusSink m_status;
};

void TestGridPicture::initTestCase()
{
    // One font whatever the machine's default: the reference pictures were painted with it.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(9);
    QApplication::setFont(font);
}

// Runs before each data row, so every row paints from a newly written folder and nothing scrolled
// or cached in one row's window reaches the next.
void TestGridPicture::init()
{
    m_folder = std::make_unique<TestProgramFolder>(TestProgramFolder::EmptyTables);
    QVERIFY(m_folder->isValid());
    m_clock = std::make_unique<FakeClock>(QDateTime(kToday, QTime(14, 10)));
    m_status = RecordingStatusSink();
    Status::setMainSink(&m_status);
    Global::Config.GiorniGriglia = 7;
    Global::Config.Colore = true;
    registerDayGrid();

    // Channels of every kind: logos small and large, one unreadable, names without a logo, every
    // badge and number colour.
    QList<GridFixture::Channel> channels;
    for (int c = 1; c <= kChannels; ++c) {
        const QString name = c % 5 == 0 ? QStringLiteral("Rete Locale Numero %1").arg(c)
                                        : QStringLiteral("Canale %1").arg(c);
        // The other channels run through 1 to 10: channel 9 gets 10, channel 10 gets 1.
        const int colour = c == 16 ? 0 : c == 27 ? 11 : 1 + c % 10; // two outside the table
        channels.append({c, name, true, true, c, QString::number(c * 7 % 100), colour,
                         c % 4 == 3 ? QVariant() : QVariant(c % 4)});
        if (c % 3 == 0)
            continue;
        const QSize size = c % 2 ? QSize(77, 37) : QSize(160, 64);
        QImage logo(size, QImage::Format_ARGB32);
        logo.fill(QColor::fromHsv(c * 23 % 360, 150, 210));
        QPainter painter(&logo);
        painter.fillRect(QRect(4, 4, size.width() / 3, size.height() - 8), Qt::white);
        painter.end();
        // The format is given because the suffix would otherwise choose it, and Qt cannot write
        // GIF. The files hold PNG data under a .gif name.
        QVERIFY(logo.save(m_folder->filePath(QStringLiteral("loghitv/%1.gif").arg(c)), "PNG"));
    }
    // Must follow the loop: 7 is not a multiple of 3, so the loop writes a good logo for it, which
    // this replaces.
    QVERIFY(m_folder->writeFile("loghitv/7.gif", "not a picture"));
    GridFixture::addChannels(*m_folder, channels);

    // Eight days from yesterday on; durations from 5 minutes to 3 hours, some missing, days
    // that run past midnight, stars and links.
    QList<GridFixture::Programme> programmes;
    for (int c = 1; c <= kChannels; ++c) {
        const QString name = channels[c - 1].name;
        for (int d = 0; d < 8; ++d) {
            // The first programme starts between 05:00 and 05:49; channel 1 yesterday gives 300 +
            // 13, which is 05:13.
            int minute = 5 * 60 + (c * 13 + d * 7) % 50;
            // Starts go on until 02:00 of the next day but keep the date of the day they began:
            // minute 1470 is written as 00:30 under the earlier date.
            for (int p = 0; minute < 26 * 60; ++p) {
                const int n = c * 31 + d * 17 + p * 7;
                const int duration = 5 + n % 176;
                // A missing duration is missing only in the table; the next start still moves on
                // by it. Channel 1 yesterday, p = 12: n is 115, a multiple of 23, so the 20:07
                // programme has no duration, and the next starts 120 minutes later, at 22:07.
                const QVariant durata = n % 23 == 0 ? QVariant() : QVariant(duration);
                programmes.append({kToday.addDays(d - 1), name, p + 1,
                                   QStringLiteral("%1:%2")
                                       .arg(minute / 60 % 24, 2, 10, QLatin1Char('0'))
                                       .arg(minute % 60, 2, 10, QLatin1Char('0')),
                                   durata, QString::fromUtf8(kTitles[n % std::size(kTitles)]),
                                   QString::fromLatin1(kTypes[(n / 3) % std::size(kTypes)]),
                                   n % 11 == 0 ? QVariant("1") : QVariant(),
                                   n % 13 == 0 ? QVariant("http://127.0.0.1/p") : QVariant()});
                minute += duration;
            }
        }
    }
    DbError error;
    QVERIFY(inTransaction(m_folder->db(DbFile::Programmi), &error, [&] {
        GridFixture::addProgrammes(*m_folder, programmes);
        return true;
    }));
}

// Windows go first, while the folder, clock and status sink they may use still exist.
void TestGridPicture::cleanup()
{
    WindowRegistry::unloadAll();
    // No event loop runs here, so objects waiting on deleteLater() are deleted now, before the
    // folder is removed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    unregisterDayGrid();
    Status::setMainSink(nullptr);
    m_clock.reset();
    m_folder.reset();
}

void TestGridPicture::sameGridAsBefore_data()
{
    QTest::addColumn<bool>("early");
    QTest::addColumn<int>("timeScroll"); // -1: where the opening put it
    QTest::addColumn<int>("rowScroll");
    QTest::addColumn<QString>("picture");

    // Rows come in pairs with one reference where the picture must be the same whether or not
    // events ran before painting.
    QTest::addRow("opened, painted at once") << true << -1 << 0 << "grid-opened";
    QTest::addRow("opened, after the events") << false << -1 << 0 << "grid-opened";
    // Time is counted in half hours, 48 to a day: 48 * 3 + 40 is 20:00 on the fourth day. Row 99
    // is beyond the 36 channels, so the scroll bar stops at its maximum.
    QTest::addRow("last rows, asked at once") << true << 48 * 3 + 40 << 99 << "grid-last-rows";
    QTest::addRow("last rows, after the events") << false << 48 * 3 + 40 << 99 << "grid-last-rows";
    QTest::addRow("middle rows, first morning") << true << 16 << 11 << "grid-middle-rows";
    QTest::addRow("middle rows, last day") << false << 48 * 7 + 30 << 12 << "grid-last-day";
}

void TestGridPicture::sameGridAsBefore()
{
    QFETCH(bool, early);
    QFETCH(int, timeScroll);
    QFETCH(int, rowScroll);
    QFETCH(QString, picture);

    Views::dayGrid()->show();
    auto *grid = WindowRegistry::ifLoaded<FrmSchedaGiorno>();
    QVERIFY(grid);
    // A fixed size, since the painted area must match the reference's size exactly.
    grid->resize(1200, 700);
    if (!early)
        QVERIFY(QTest::qWaitForWindowExposed(grid));
    DayGridArea *area = grid->grid();
    // setValue() clamps to the range the bar has at that moment. In the early rows no events have
    // been waited for, so the grid must already have set its ranges for the position to be
    // reached.
    if (timeScroll >= 0)
        area->horizontalScrollBar()->setValue(timeScroll);
    area->verticalScrollBar()->setValue(rowScroll);
    // Gives work queued by the scrolling time to finish before the picture is taken.
    if (!early)
        QTest::qWait(50);
    // grab() paints the widget directly, so the early rows need no exposed window.
    comparePicture(area->grab().toImage(), picture);
}

QTEST_MAIN(TestGridPicture)
#include "TestGridPicture.moc"
