#pragma once

#include <QString>

/**
 * Where a long job of the window thread shows how far it is: on the splash while the start-up
 * runs, on the wait window otherwise. Logic reports through it without knowing either window.
 * The windows library installs the real one; without one (the tray program, a test of logic, a
 * benchmark without windows) every report goes nowhere.
 *
 * A step and a bar value (the start-up, a grid build) let the windows repaint (one yield); a
 * bar value that comes within 20 ms of the last one shown waits, without a yield. A count (a page
 * being built) paints only itself, at most every 20 ms and not in the job's first 20 ms, without
 * running the event loop for anything else. A report made on another thread (the download's
 * worker) reaches the windows from the window thread's event loop, which paints it: it yields
 * nowhere (a yield there would run a loop inside that loop).
 */
class ProgressReport
{
public:
    virtual ~ProgressReport() = default;

    /** A job with a caption starts: the hourglass, and outside the start-up the wait window
     *  with the caption, which comes on the screen with the job's first count after 20 ms. */
    virtual void begin(const QString &caption) = 0;
    /** The step the job is at, shown at once; outside the start-up the wait window comes up.
     *  The same step named again is shown (and yields) at most every 20 ms. */
    virtual void step(const QString &text) = 0;
    /** A count that moves with every item ("Programmi Trovati : 12"): shown at most every
     *  20 ms, which the eye cannot tell from every item and which keeps a long job fast. No
     *  command or timer of the windows runs inside it. */
    virtual void count(const QString &text) = 0;
    /** The bar runs from 0 to `maximum` and stands at 0. */
    virtual void setRange(int maximum) = 0;
    /** Moves the bar (on the splash it comes into view); a value outside the range is refused.
     *  Like a count, the bar moves on screen at most every 20 ms; the last value stands when
     *  the job ends. */
    virtual void setValue(int value) = 0;
    /** The job is over: the normal pointer, the wait window closed. The splash stays until the
     *  start-up ends; only its bar goes. */
    virtual void end() = 0;
};

/** The installed report, and calls that reach it when there is one. */
namespace Progress {

ProgressReport *report();
/** Installs `report` (nullptr: none). */
void install(ProgressReport *report);
/** Uninstalls `report` only when it is the one installed. */
void release(ProgressReport *report);

void begin(const QString &caption);
void step(const QString &text);
void count(const QString &text);
void setRange(int maximum);
void setValue(int value);
void end();

/** True while the report being shown was made on another thread: a report must not yield then. */
bool reportFromAnotherThread();

/** Ends the job when it goes out of scope, however the job ends. */
class EndOnExit
{
public:
    EndOnExit() = default;
    ~EndOnExit() { end(); }
    EndOnExit(const EndOnExit &) = delete;
    EndOnExit &operator=(const EndOnExit &) = delete;
};

} // namespace Progress
