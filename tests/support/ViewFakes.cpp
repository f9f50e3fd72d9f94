/*
 * Turns calls on the program's views into text lines that a test can compare. Most overrides pass
 * one line to CallLog::record(), which appends it to the fake's own list and to the journal if
 * there is one. Some also keep their arguments or a flag in public members, and others answer with
 * values the test set beforehand. Two fakes can run a test's callback in the middle of a call, to
 * imitate work that happens while the caller waits.
 */
#include "ViewFakes.h"

#include <QMdiArea>
#include <QWidget>

#include <utility>

namespace {

// Joins the three parts with single spaces, so the card.show and card.hover lines name a programme
// in the same way.
QString keyText(const ProgrammeKey &key)
{
    return key.data + u' ' + key.palinsesto + u' ' + key.numerazione;
}

} // namespace

// The journal is borrowed, not owned: the list must outlive each fake that writes to it.
void CallLog::record(const QString &call)
{
    calls << call;
    if (m_journal)
        *m_journal << call;
}

FakeDate::FakeDate(const QDate &current, QStringList *journal)
    : CallLog(journal)
    , date(current)
{}

void FakeDate::setCurrentDate(const QDate &day)
{
    date = day;
    record(QStringLiteral("date.set ") + day.toString(Qt::ISODate));
}

// Records the view last stored by setActiveView(): after setActiveView(3) the line is
// "date.dispatch 3".
void FakeDate::SMISTAMENTO_VISUALIZZAZIONI()
{
    record(QStringLiteral("date.dispatch %1").arg(view));
}

void FakeChannelPanel::SEARCH_TV_TREE(const QString &channel)
{
    record(QStringLiteral("panel.search ") + channel);
}

void FakeChannelPanel::showChannelPanel()
{
    record(QStringLiteral("panel.show"));
}

void FakeChannelPanel::hideChannelPanel()
{
    record(QStringLiteral("panel.hide"));
}

// Repeats are kept: two starts in a row give two true entries in `switches`, so a test can count
// restarts as well as read the last state.
void FakeHoverDelay::setHoverTimerEnabled(bool on)
{
    enabled = on;
    switches << on;
    record(on ? QStringLiteral("hover.start") : QStringLiteral("hover.stop"));
}

void FakeNotice::acknowledgeNotice()
{
    record(QStringLiteral("notice.acknowledge"));
}

FakeWindowArea::FakeWindowArea(bool withArea)
    : m_window(std::make_unique<QWidget>())
{
    m_window->setGeometry(100, 80, 1200, 800);
    if (withArea) {
        // Owned by m_window as its Qt parent, so the raw pointer needs no delete.
        m_area = new QMdiArea(m_window.get());
        m_area->setGeometry(0, 0, 1200, 800);
    }
}

// Defined here because the header only forward-declares QWidget, and unique_ptr needs the complete
// type to delete it.
FakeWindowArea::~FakeWindowArea() = default;

void FakeGrid::show()
{
    record(QStringLiteral("grid.show"));
    loaded = true;
}

void FakeGrid::bringToFront()
{
    record(QStringLiteral("grid.front"));
}

void FakeGrid::RICARICA_GRIGLIA()
{
    // The line is chosen before `loaded` changes: on a new fake the first reload gives
    // "grid.reload (was closed)" and the second "grid.reload".
    record(loaded ? QStringLiteral("grid.reload") : QStringLiteral("grid.reload (was closed)"));
    loaded = true;
}

void FakeGrid::showHoverCard(int cell)
{
    record(QStringLiteral("grid.hover %1").arg(cell));
}

// The key is neither checked nor recorded; the answer is `locatedCell`, which is empty until the
// test sets it.
std::optional<QRect> FakeGrid::locate(const ProgrammeKey &, const QDate &day, const QString &time)
{
    record(QStringLiteral("grid.locate %1 %2").arg(day.toString(QStringLiteral("yyyyMMdd")), time));
    return locatedCell;
}

void FakeProgrammeCard::showCard(const ProgrammeKey &key)
{
    cards << key;
    record(QStringLiteral("card.show ") + keyText(key));
}

// The position is not in the line; hoverKeys[i] and hoverPlaces[i] belong to the same call.
void FakeProgrammeCard::showHoverCard(const ProgrammeKey &key, const QPoint &screenPos)
{
    hoverKeys << key;
    hoverPlaces << screenPos;
    record(QStringLiteral("card.hover ") + keyText(key));
}

void FakeProgrammeCard::unloadHoverCard()
{
    ++unloads;
    record(QStringLiteral("card.unloadHover"));
}

void FakeCards::showDayCardWindow()
{
    record(QStringLiteral("cards.window"));
}

void FakeCards::showDayCard(const QString &channel, const QDate &day)
{
    record(
        QStringLiteral("cards.day %1 %2").arg(channel, day.toString(QStringLiteral("yyyyMMdd"))));
    // Runs after the line is recorded, so whatever the callback triggers appears after "cards.day"
    // in a shared journal. It is not cleared, so it runs again for each later day card.
    if (duringDayCard)
        duringDayCard();
}

void FakeCards::showReport()
{
    record(QStringLiteral("cards.report"));
}

void FakeCards::showReportWindow()
{
    record(QStringLiteral("cards.reportWindow"));
}

void FakeCards::showSearch()
{
    record(QStringLiteral("cards.search"));
}

void FakeCards::showMyTv()
{
    record(QStringLiteral("cards.mytv"));
}

void FakeCards::showHighlights()
{
    record(QStringLiteral("cards.highlights"));
}

void FakeCards::showHighlightNews()
{
    record(QStringLiteral("cards.news"));
}

void FakeCards::highlightDownloadEnded(bool completed)
{
    // Kept apart from the calls: it is how a download ends, not a window the user opened.
    downloadEnds << completed;
}

void FakeCards::CARICA_HIGHLIGHTS()
{
    record(QStringLiteral("cards.reloadHighlights"));
}

void FakeHelp::HelpContext(int topic)
{
    topics << topic;
    record(QStringLiteral("help %1").arg(topic));
}

void FakeDownload::downloadSchedules()
{
    // `running` belongs to the test; asking for a download does not change it.
    record(running ? QStringLiteral("download.schedules (running)")
                   : QStringLiteral("download.schedules"));
}

void FakeDownload::downloadHighlights()
{
    record(QStringLiteral("download.highlights"));
}

bool FakeWatchLists::searchWatchList()
{
    record(QStringLiteral("watchList.search"));
    return finds;
}

void FakeWatchLists::showWatchList()
{
    record(QStringLiteral("watchList.show"));
}

void FakeWatchLists::showFavourites()
{
    record(QStringLiteral("favourites.show"));
}

void FakeDownload::downloadChannelFiles()
{
    record(QStringLiteral("download.channelFiles"));
}

void RecordingProgress::report(const QString &call)
{
    record(call);
    // Emptied before it is called, so a step or count reported from inside the callback does not
    // start it again. If step "a" runs a callback that reports step "b", the lines are
    // "progress.step a", "progress.step b" and the callback has run once.
    if (duringReport)
        std::exchange(duringReport, {})();
}

void RecordingProgress::begin(const QString &caption)
{
    record(QStringLiteral("progress.begin ") + caption);
}

void RecordingProgress::step(const QString &text)
{
    report(QStringLiteral("progress.step ") + text);
}

void RecordingProgress::count(const QString &text)
{
    report(QStringLiteral("progress.count ") + text);
}

void RecordingProgress::setRange(int maximum)
{
    record(QStringLiteral("progress.range %1").arg(maximum));
}

void RecordingProgress::setValue(int value)
{
    record(QStringLiteral("progress.value %1").arg(value));
}

void RecordingProgress::end()
{
    record(QStringLiteral("progress.end"));
}
