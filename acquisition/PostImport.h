#pragma once

#include <QDate>
#include <QSet>
#include <QString>

#include <optional>

/** What the post-import processing shows while it works: the window FrmElaboraD. */
class PostImportView
{
public:
    virtual ~PostImportView() = default;

    /** The phase line (Label1). */
    virtual void setPhaseText(const QString &text) = 0;
    /** The counter line (Label2). */
    virtual void setCounterText(const QString &text) = 0;
    /** The upper bar (ProgressBar2): channels in phase 1, favourites in phase 2. */
    virtual void setUpperRange(int minimum, int maximum) = 0;
    virtual void setUpperValue(int value) = 0;
    /** The lower bar (ProgressBar1): the days of the channel in work. */
    virtual void setLowerRange(int minimum, int maximum) = 0;
    virtual void setLowerValue(int value) = 0;
    /** Both bars to their maximum. */
    virtual void fillBars() = 0;
    /** Between two steps (a phase, a day): a stop set by then ends phase 1. Nothing by default. */
    virtual void betweenSteps() {}
};

/**
 * The processing after every download: phase 1 gives each programme of the active channels,
 * over the 15 days from today, its duration in minutes from its start time and the next one;
 * phase 2 marks as favourite (Marked "1") every programme whose title matches a pattern of
 * Preferiti. Both phases clear Acquisition::InterrompiCiclo when they start; phase 1 ends early
 * when it is set again (by the download window's stop button), phase 2 walks every favourite.
 * Failures are logged and the next step runs; it always returns.
 */
class PostImport
{
public:
    /** Channels whose durations a download already worked out after their programmes last
     *  changed, on `day`: phase 1 leaves them out when it runs on that day. */
    struct DurationsDone
    {
        QDate day;
        QSet<QString> channels; ///< stored channel names (Listings::storedChannelName)
    };

    explicit PostImport(PostImportView *view = nullptr);

    /** What phase 1 may leave out; nothing by default. */
    void setDurationsDone(DurationsDone done) { m_done = std::move(done); }

    /** Phase 1, then phase 2 (the window unloads itself afterwards). */
    void ELABORA_DURATA();
    /** Phase 1: the durations, channel by channel in the order of their codes. */
    void CICLO_DURATA();
    /** Phase 2: the favourite marks. */
    void METTI_PREFERITI();

    /** The durations of one channel from today on, day by day, until a day without any of its
     *  programmes. */
    void CALCOLA_DURATA(const QString &channel);
    /**
     * CALCOLA_DURATA of a channel by its stored name, without a view and whatever the stop
     * flag says, from `today`: the same durations written. True when every day was read and
     * every duration written. Any thread; it opens that thread's connection.
     */
    static bool channelDurations(const QString &storedName, const QDate &today);

    /** Days from today that phase 1 looks at. */
    static constexpr int Days = 15;

    /**
     * Minutes from the start time `from` to the next start `to` ("hh:mm", the hour and the
     * minute read as leading numbers): a next start with a smaller hour lies after midnight;
     * equal times give 30; a negative result (same hour, earlier minute) stays negative.
     */
    static int minutesBetween(QStringView from, QStringView to);

    /** The favourite pattern of a stored favourite title: "'" and "_" made "*". */
    static QString favouritePattern(const QString &storedTitle);

private:
    void betweenSteps();
    /** CALCOLA_DURATA's work, with a view or none, stopped by the stop flag or not; true when
     *  it ran to its end without a failure. */
    static bool durations(const QString &name, const QDate &today, PostImportView *view,
                          bool stoppable);

    PostImportView *m_view;
    DurationsDone m_done;
};
