#pragma once

#include "app/Progress.h"
#include "app/Views.h"

#include <QDate>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QStringList>

#include <functional>
#include <memory>

class QMdiArea;
class QWidget;

/**
 * Recording fakes of the views one window uses of another. Each registers itself with Views for
 * its lifetime and keeps every call it got as a readable line in `calls`; fakes given the same
 * `journal` also write their lines there, so that a test sees the order of calls across them.
 */
class CallLog
{
public:
    explicit CallLog(QStringList *journal = nullptr)
        : m_journal(journal)
    {}
    CallLog(const CallLog &) = delete;
    CallLog &operator=(const CallLog &) = delete;

    QStringList calls;

protected:
    void record(const QString &call);

private:
    QStringList *m_journal;
};

/** A view installed for the fake's lifetime, and released (only if still its own) at its end. */
template<typename View, void (*Install)(View *), void (*Release)(View *)>
class Installed : public View
{
public:
    Installed() { Install(this); }
    ~Installed() override { Release(this); }
    Installed(const Installed &) = delete;
    Installed &operator=(const Installed &) = delete;
};

template<typename View, void (*Set)(View *)>
using Registered = Installed<View, Set, &Views::release>;

/** The current date: "date.set 2026-12-13", "date.dispatch <active view>". The active view is
 *  kept in `view`, unrecorded. */
class FakeDate : public Registered<DateView, &Views::setDate>, public CallLog
{
public:
    explicit FakeDate(const QDate &current, QStringList *journal = nullptr);

    QDate currentDate() const override { return date; }
    void setCurrentDate(const QDate &day) override;
    void setActiveView(int active) override { view = active; }
    int activeView() const override { return view; }
    void SMISTAMENTO_VISUALIZZAZIONI() override;

    QDate date;
    int view = 0;
};

/** The channel panel: "panel.search <channel>", "panel.show", "panel.hide". */
class FakeChannelPanel : public Registered<ChannelPanelView, &Views::setChannelPanel>,
                         public CallLog
{
public:
    explicit FakeChannelPanel(QStringList *journal = nullptr)
        : CallLog(journal)
    {}

    void SEARCH_TV_TREE(const QString &channel) override;
    void showChannelPanel() override;
    void hideChannelPanel() override;
};

/** The hover-card delay: every switch in `switches`, "hover.start" or "hover.stop". */
class FakeHoverDelay : public Registered<HoverDelayView, &Views::setHoverDelay>, public CallLog
{
public:
    explicit FakeHoverDelay(QStringList *journal = nullptr)
        : CallLog(journal)
    {}

    void setHoverTimerEnabled(bool enabled) override;
    /** A start in `switches` as well, and "hover.start" in the calls. */
    void startHoverDelay() override { setHoverTimerEnabled(true); }

    bool enabled = false;
    QList<bool> switches;
};

/** The watch-list notice: "notice.acknowledge". */
class FakeNotice : public Registered<NoticeView, &Views::setNotice>, public CallLog
{
public:
    explicit FakeNotice(QStringList *journal = nullptr)
        : CallLog(journal)
    {}

    void acknowledgeNotice() override;
};

/** The main window as a place: a plain window, with a child-window area when asked for. */
class FakeWindowArea : public Registered<WindowAreaView, &Views::setWindowArea>
{
public:
    explicit FakeWindowArea(bool withArea = false);
    ~FakeWindowArea() override;

    QWidget *window() override { return m_window.get(); }
    QMdiArea *mdiArea() override { return m_area; }

private:
    std::unique_ptr<QWidget> m_window;
    QMdiArea *m_area = nullptr;
};

/** The day grid: "grid.show", "grid.front", "grid.reload" (" (was closed)" when it was not
 *  loaded), "grid.hover <cell>", "grid.locate <yyyymmdd> <hh:mm>". */
class FakeGrid : public Registered<DayGridView, &Views::setDayGrid>, public CallLog
{
public:
    explicit FakeGrid(QStringList *journal = nullptr)
        : CallLog(journal)
    {}

    void show() override;
    void bringToFront() override;
    void RICARICA_GRIGLIA() override;
    void showHoverCard(int cell) override;
    int hoverCell() const override { return hover; }
    std::optional<QRect> locate(const ProgrammeKey &key, const QDate &day,
                                const QString &time) override;

    bool loaded = false; ///< whether the grid was shown or reloaded
    int hover = -1; ///< the cell under the pointer
    std::optional<QRect> locatedCell; ///< what locate() answers
};

/** The programme card and the hover card: "card.show <key>", "card.hover <key>",
 *  "card.unloadHover"; the keys and places in lists of their own. */
class FakeProgrammeCard : public Registered<ProgrammeCardView, &Views::setProgrammeCard>,
                          public CallLog
{
public:
    explicit FakeProgrammeCard(QStringList *journal = nullptr)
        : CallLog(journal)
    {}

    void showCard(const ProgrammeKey &key) override;
    void showHoverCard(const ProgrammeKey &key, const QPoint &screenPos) override;
    QSize hoverCardSize() override { return size; }
    void unloadHoverCard() override;

    QList<ProgrammeKey> cards;
    QList<ProgrammeKey> hoverKeys;
    QList<QPoint> hoverPlaces;
    QSize size{300, 200};
    int unloads = 0;
};

/** The card windows: "cards.window", "cards.day <channel> <yyyymmdd>", "cards.report",
 *  "cards.reportWindow", "cards.search", "cards.mytv", "cards.highlights", "cards.news",
 *  "cards.reloadHighlights". `duringDayCard` runs inside the day card's writing, as a job that
 *  yields would. */
class FakeCards : public Registered<CardsView, &Views::setCards>, public CallLog
{
public:
    explicit FakeCards(QStringList *journal = nullptr)
        : CallLog(journal)
    {}

    void showDayCardWindow() override;
    void showDayCard(const QString &channel, const QDate &day) override;
    void showReport() override;
    void showReportWindow() override;
    void showSearch() override;
    void showMyTv() override;
    void showHighlights() override;
    void showHighlightNews() override;
    void highlightDownloadEnded(bool completed) override;
    void CARICA_HIGHLIGHTS() override;

    std::function<void()> duringDayCard;
    /** Each end of a highlight download told: whether it completed. */
    QList<bool> downloadEnds;
};

/** The help object: the topics asked for, and "help <topic>". */
class FakeHelp : public Registered<HelpView, &Views::setHelp>, public CallLog
{
public:
    explicit FakeHelp(QStringList *journal = nullptr)
        : CallLog(journal)
    {}

    void HelpContext(int topic) override;

    QList<int> topics;
};

/** The download window: "download.schedules" (" (running)" while one runs),
 *  "download.highlights", "download.channelFiles". */
class FakeDownload : public Registered<DownloadView, &Views::setDownload>, public CallLog
{
public:
    explicit FakeDownload(QStringList *journal = nullptr)
        : CallLog(journal)
    {}

    void downloadSchedules() override;
    void downloadHighlights() override;
    void downloadChannelFiles() override;
    bool isRunning() const override { return running; }

    bool running = false;
};

/** The watch list and the favourites: "watchList.search", "watchList.show",
 *  "favourites.show". */
class FakeWatchLists : public Registered<WatchListsView, &Views::setWatchLists>, public CallLog
{
public:
    explicit FakeWatchLists(QStringList *journal = nullptr)
        : CallLog(journal)
    {}

    bool searchWatchList() override;
    void showWatchList() override;
    void showFavourites() override;

    bool finds = false; ///< what the search answers
};

/** The progress service: "progress.begin <caption>", "progress.step <text>",
 *  "progress.count <text>", "progress.range <maximum>", "progress.value <value>", "progress.end".
 *  `duringReport` runs once inside the next step or count, as a job that runs in its yield. */
class RecordingProgress : public Installed<ProgressReport, &Progress::install, &Progress::release>,
                          public CallLog
{
public:
    explicit RecordingProgress(QStringList *journal = nullptr)
        : CallLog(journal)
    {}

    void begin(const QString &caption) override;
    void step(const QString &text) override;
    void count(const QString &text) override;
    void setRange(int maximum) override;
    void setValue(int value) override;
    void end() override;

    std::function<void()> duringReport;

private:
    void report(const QString &call);
};
