#pragma once

#include "app/Progress.h"

#include <QElapsedTimer>

class FrmInizio;
class FrmWait;

/**
 * The progress service on the windows: the splash while the start-up runs and the splash is up
 * (Global::AvvioInCorso), the wait window otherwise.
 */
class ProgressWindows : public ProgressReport
{
public:
    ~ProgressWindows() override;

    void begin(const QString &caption) override;
    void step(const QString &text) override;
    void count(const QString &text) override;
    void setRange(int maximum) override;
    void setValue(int value) override;
    void end() override;

    /** Installs one for the whole run (the executable and the tests of windows). */
    static void installForRun();

private:
    /** The splash when the start-up writes on it; nullptr otherwise. */
    static FrmInizio *splash();
    /** The wait window, shown (created when `create`); nullptr without one. */
    static FrmWait *waitWindow(bool create);
    void show(const QString &text, bool create);
    void showValue(int value);
    /** Lets the windows paint in the middle of a job of the window thread (a step, a bar). */
    static void yield();
    /** Paints the count just shown, without running the event loop for anything else; nothing
     *  in the first frame of a job. */
    void paintCount();

    /** Whether a count or a bar value shown now would come within 20 ms of the last one. */
    bool tooSoon();

    /** How often at most a count or a bar moves on screen: about a frame. */
    static constexpr int kFrameMs = 20;

    bool m_hourglass = false;
    QElapsedTimer m_job;   ///< since the job began; invalid outside a job
    QElapsedTimer m_shown; ///< since a count or a bar value was last shown
    int m_pendingValue = -1; ///< a bar value not shown yet, -1 for none
    QString m_step;          ///< the step last shown
};
