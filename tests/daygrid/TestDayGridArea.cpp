/*
 * Tests the grid's scrolling, tips, reading on demand and scroll bars on the bare area, without
 * the window around it. init shows two days and thirty channels and scrolls to slot 10 and row 5,
 * the base the wheel test counts from. The area is handed a plain pointer to its model, so a test
 * that swaps in a local model gives m_model back before it returns, and cleanup deletes the area
 * ahead of the model.
 */
#include "daygrid/DayGridArea.h"
#include "daygrid/GridModel.h"
#include "daygrid/GridScrollBar.h"

#include <QApplication>
#include <QHelpEvent>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <QWheelEvent>

#include <functional>

namespace {

/** Counts the paints of a widget. */
class PaintCounter : public QObject
{
public:
    /** Counts the paints for which `counts` says yes (every paint without it). */
    PaintCounter(int *count, QObject *parent, std::function<bool()> counts = {})
        : QObject(parent)
        , m_count(count)
        , m_counts(std::move(counts))
    {}
    // Returning false lets the event go on to the widget, which paints as usual. The condition is
    // asked when the paint event arrives, before the widget has drawn.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && (!m_counts || m_counts()))
            ++*m_count;
        return false;
    }

private:
    // Not owned; the number has to outlive the filter.
    int *m_count;
    std::function<bool()> m_counts;
};

} // namespace

/** The painted grid alone, over a model built in code: its scroll range, the wheel and the
 *  channel tips. */
class TestDayGridArea : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rangeEndsWithTheLastBuiltDay();
    void wheelMovesOneStep_data();
    void wheelMovesOneStep();
    void channelNameTipShowsAsWritten_data();
    void channelNameTipShowsAsWritten();
    void cellOfADayNotReadYetShowsOnceRead();
    void scrollBarsLookLikePlainOnes_data();
    void scrollBarsLookLikePlainOnes();

private:
    std::unique_ptr<GridModel> m_model;
    // Declared after the model, so it is also destroyed before it.
    std::unique_ptr<DayGridArea> m_area;
};

void TestDayGridArea::init()
{
    // Two days and more channels than the view shows.
    m_model = std::make_unique<GridModel>(QDate(2026, 12, 11), 2);
    for (int i = 0; i < 30; ++i) {
        GridChannel channel;
        channel.name = QStringLiteral("Canale %1").arg(i + 1);
        m_model->addChannel(channel);
    }
    // Called once the last channel is in and before the area gets the model.
    m_model->finish();
    m_area = std::make_unique<DayGridArea>();
    m_area->resize(800, 400);
    m_area->setModel(m_model.get());
    m_area->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_area.get()));
    // Set after the window is exposed, because a scroll bar cuts a value down to its present range
    // and the range follows from the laid-out size.
    m_area->horizontalScrollBar()->setValue(10);
    m_area->verticalScrollBar()->setValue(5);
}

void TestDayGridArea::cleanup()
{
    m_area.reset();
    m_model.reset();
}

void TestDayGridArea::rangeEndsWithTheLastBuiltDay()
{
    QScrollBar *time = m_area->horizontalScrollBar();
    QVERIFY(time->pageStep() > 1);
    // Scrolled to the end, the right edge is midnight after the second day: no empty third day.
    QCOMPARE(time->maximum() + time->pageStep(), 2 * 48);
    // A value past the end is cut back to the maximum. With a view of 5 slots the maximum is 91,
    // and 91 + 5 gives the 96 half hours of two days.
    time->setValue(time->maximum() + 10);
    QCOMPARE(m_area->timeScroll() + time->pageStep(), 96);
}

void TestDayGridArea::wheelMovesOneStep_data()
{
    // Each row names the widget under the pointer, the angle of a single event, how often it is
    // sent, and the slots and rows the view must then have moved. Qt counts 120 for one notch,
    // negative when turned towards the user.
    QTest::addColumn<QString>("over"); // viewport, header, column, hbar, vbar
    QTest::addColumn<QPoint>("angle");
    QTest::addColumn<int>("turns");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<int>("time"); // slots moved
    QTest::addColumn<int>("rows");

    QTest::addRow("down a notch: one row") << "viewport" << QPoint(0, -120) << 1 << false << 0 << 1;
    QTest::addRow("up a notch: one row back")
        << "viewport" << QPoint(0, 120) << 1 << false << 0 << -1;
    QTest::addRow("three notches: three rows")
        << "viewport" << QPoint(0, -120) << 3 << false << 0 << 3;
    QTest::addRow("Shift: half an hour") << "viewport" << QPoint(0, -120) << 1 << true << 1 << 0;
    QTest::addRow("horizontal wheel: half an hour")
        << "viewport" << QPoint(-120, 0) << 1 << false << 1 << 0;
    // Five events of 40 add up to 200, which is one full notch of 120 with 80 left over, so the
    // view moves one row and not five.
    QTest::addRow("fine wheel: a step per notch turned")
        << "viewport" << QPoint(0, -40) << 5 << false << 0 << 1;
    QTest::addRow("over the time header") << "header" << QPoint(0, -120) << 1 << false << 0 << 1;
    QTest::addRow("over the channel column") << "column" << QPoint(0, 120) << 1 << false << 0 << -1;
    QTest::addRow("over the row scroll bar") << "vbar" << QPoint(0, -120) << 1 << false << 0 << 1;
    QTest::addRow("over the time scroll bar, Shift")
        << "hbar" << QPoint(0, -120) << 1 << true << 1 << 0;
}

void TestDayGridArea::wheelMovesOneStep()
{
    QFETCH(QString, over);
    QFETCH(QPoint, angle);
    QFETCH(int, turns);
    QFETCH(bool, shift);
    QFETCH(int, time);
    QFETCH(int, rows);

    QWidget *target = over == u"header"   ? m_area->header()
                      : over == u"column" ? m_area->channelColumn()
                      : over == u"hbar"   ? static_cast<QWidget *>(m_area->horizontalScrollBar())
                      : over == u"vbar"   ? static_cast<QWidget *>(m_area->verticalScrollBar())
                                          : m_area->viewport();
    const QPointF at = target->rect().center();
    for (int i = 0; i < turns; ++i) {
        // The pixel delta is left empty, so the angle is what the grid has to go by.
        QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), angle, Qt::NoButton,
                          shift ? Qt::ShiftModifier : Qt::NoModifier, Qt::NoScrollPhase, false);
        // sendEvent delivers at once, so the scroll values can be read right after the loop.
        QApplication::sendEvent(target, &wheel);
    }
    // 10 and 5 are the values init scrolled to.
    QCOMPARE(m_area->timeScroll(), 10 + time);
    QCOMPARE(m_area->rowScroll(), 5 + rows);
}

void TestDayGridArea::channelNameTipShowsAsWritten_data()
{
    QTest::addColumn<QString>("name");
    QTest::addRow("ordinary") << "Rai 1";
    QTest::addRow("bold") << "<b>Rai</b> 1";
    QTest::addRow("picture") << "<img src='loghitv/1.gif' width=400>";
    // The name holds the reference itself, so the tip must show the letters of the reference and
    // not a bare ampersand.
    QTest::addRow("reference") << "<i>Rai</i> &amp; Co";
}

void TestDayGridArea::channelNameTipShowsAsWritten()
{
    // The pointer resting on a channel's logo shows the channel's name as written.
    QFETCH(QString, name);
    GridModel model(QDate(2026, 12, 11), 1);
    GridChannel channel;
    channel.name = name;
    model.addChannel(channel);
    model.finish();
    m_area->setModel(&model);
    // Row 0 has to be in view for its logo box to be a place the pointer can rest on.
    m_area->verticalScrollBar()->setValue(0);
    QWidget *column = m_area->channelColumn();
    const QPoint logo = m_area->channelBoxRect(0).center();
    QHelpEvent help(QEvent::ToolTip, logo, column->mapToGlobal(logo));
    QCoreApplication::sendEvent(column, &help);
    const QString tip = QToolTip::text();
    // Ordinary text is left as it is; anything else shows as the words it is made of.
    if (!Qt::mightBeRichText(name)) {
        // A name that Qt would not take for rich text needs no escaping, and escaping it would
        // show in the tip.
        QCOMPARE(tip, name);
    } else {
        // QToolTip renders such a tip as HTML, so the test does the same and compares the words
        // that come out. Only an escaped name gives its tags back as text.
        QTextDocument shown;
        shown.setHtml(tip);
        QCOMPARE(shown.toPlainText(), name);
    }
    QToolTip::hideText();
    // The local model ends with this function, so the area must not keep it.
    m_area->setModel(m_model.get());
}

void TestDayGridArea::cellOfADayNotReadYetShowsOnceRead()
{
    // The first paint reads the days in view alone; a programme of the day before that runs on
    // for thirty hours reaches into that view all the same.
    GridModel model(QDate(2026, 12, 11), 2);
    for (int i = 0; i < 3; ++i) {
        GridChannel channel;
        channel.name = QStringLiteral("Canale %1").arg(i + 1);
        model.addChannel(channel);
    }
    // Keeps the day spans in the order they were asked for; the first entry shows what the first
    // paint needed.
    QList<GridGeometry::DaySpan> reads;
    model.loadRowsOnDemand([&](GridModel &m, int row, GridGeometry::DaySpan days) {
        reads.append(days);
        GridModel::ChannelPlacer placer(m, row, true, days);
        for (int day = 0; day < 2; ++day) {
            // The placer takes only the days of the span it was made with; the others belong to
            // another call.
            if (!placer.places(day))
                continue;
            placer.beginDay(day);
            ProgrammeRow programme;
            programme.titolo = QStringLiteral("Giorno %1").arg(day);
            programme.ora = day == 0 ? QStringLiteral("10:00") : QStringLiteral("20:00");
            // Thirty hours from 10:00 on the first day end at 16:00 on the second, so the
            // programme still runs at 13:00, where the view begins.
            programme.durata = day == 0 ? 30 * 60 : 60;
            programme.type = QStringLiteral("Film");
            programme.numerazione = QStringLiteral("1");
            programme.palinsesto = m.channelName(row);
            placer.add(programme);
        }
    });
    // Only the paints once every day is read: the one that shows the late programme.
    int paints = 0;
    auto *counter = new PaintCounter(&paints, m_area->viewport(),
                                     [&model] { return model.hasAllCells(); });
    m_area->viewport()->installEventFilter(counter);
    m_area->setModel(&model);
    // Both scroll values are set before the event loop runs again, so the first paint of this
    // model already has the second day in view.
    m_area->horizontalScrollBar()->setValue(48 + 26); // 13:00 of the second day
    m_area->verticalScrollBar()->setValue(0);
    QTRY_VERIFY(model.hasAllCells());
    // Day index 1 alone was read first; the first day, with the long programme, came later.
    QCOMPARE(reads.first(), (GridGeometry::DaySpan{1, 1}));

    // Once read, the long programme in view is painted.
    QTRY_VERIFY(paints >= 1);
    // The row's first cell is the earlier programme; its date in the next check proves that it is
    // the one from the first day.
    const int late = model.rowCells(0).first;
    QCOMPARE(model.cells()[size_t(late)].data, 20261211);
    QVERIFY(m_area->cellViewportRect(late).intersects(m_area->viewport()->rect()));
    // The filter refers to local variables, so it has to be gone before the function returns,
    // although the viewport is its parent.
    m_area->viewport()->removeEventFilter(counter);
    delete counter;
    m_area->setModel(m_model.get());
}

void TestDayGridArea::scrollBarsLookLikePlainOnes_data()
{
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("enabled");
    QTest::addRow("the grid's rows at the top")
        << Qt::Vertical << QSize(16, 1000) << 36 << 0 << true;
    QTest::addRow("rows half way") << Qt::Vertical << QSize(16, 600) << 36 << 18 << true;
    QTest::addRow("the time at now") << Qt::Horizontal << QSize(1800, 16) << 371 << 87 << true;
    QTest::addRow("the time at its end") << Qt::Horizontal << QSize(700, 16) << 371 << 371 << true;
    // A range of 0 to 0 leaves nothing to move, a state a style may draw in its own way.
    QTest::addRow("nothing to scroll") << Qt::Vertical << QSize(16, 300) << 0 << 0 << true;
    QTest::addRow("disabled") << Qt::Horizontal << QSize(400, 16) << 50 << 10 << false;
}

void TestDayGridArea::scrollBarsLookLikePlainOnes()
{
    // Painted from its kept picture, the grid's bar shows what a plain bar shows, the first time
    // and again.
    QFETCH(Qt::Orientation, orientation);
    QFETCH(QSize, size);
    QFETCH(int, maximum);
    QFETCH(int, value);
    QFETCH(bool, enabled);
    QWidget parent;
    GridScrollBar grid(orientation, &parent);
    QScrollBar plain(orientation, &parent);
    // Both bars get the same settings in the same order. The range comes before the value: a new
    // bar ends at 99 and would cut 371 down to that.
    for (QScrollBar *bar : {static_cast<QScrollBar *>(&grid), &plain}) {
        bar->resize(size);
        bar->setRange(0, maximum);
        bar->setPageStep(24);
        bar->setValue(value);
        bar->setEnabled(enabled);
    }
    // The expected picture comes from a plain bar in the same run, so the test does not depend on
    // the style in use. grab() draws the bars although the parent is never shown.
    const QImage expected = plain.grab().toImage();
    QCOMPARE(grid.grab().toImage(), expected);
    QCOMPARE(grid.grab().toImage(), expected);
}

QTEST_MAIN(TestDayGridArea)
#include "TestDayGridArea.moc"
