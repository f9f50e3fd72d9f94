#include "app/Progress.h"

#include "platform/WindowThread.h"

#include <QScopedValueRollback>

namespace Progress {

namespace {

ProgressReport *s_report = nullptr;
/** A report made on another thread is being shown (read and written on the window thread). */
bool s_fromAnotherThread = false;

/** Hands a report to the installed one: at once on the window thread, else from its loop. */
template<typename Report> void reach(Report report)
{
    if (WindowThread::isCurrent()) {
        if (s_report)
            report(s_report);
        return;
    }
    WindowThread::post([report] {
        if (!s_report)
            return;
        const QScopedValueRollback fromAnotherThread(s_fromAnotherThread, true);
        report(s_report);
    });
}

} // namespace

ProgressReport *report()
{
    return s_report;
}

void install(ProgressReport *report)
{
    s_report = report;
}

void release(ProgressReport *report)
{
    if (s_report == report)
        s_report = nullptr;
}

void begin(const QString &caption)
{
    reach([caption](ProgressReport *r) { r->begin(caption); });
}

void step(const QString &text)
{
    reach([text](ProgressReport *r) { r->step(text); });
}

void count(const QString &text)
{
    reach([text](ProgressReport *r) { r->count(text); });
}

void setRange(int maximum)
{
    reach([maximum](ProgressReport *r) { r->setRange(maximum); });
}

void setValue(int value)
{
    reach([value](ProgressReport *r) { r->setValue(value); });
}

void end()
{
    reach([](ProgressReport *r) { r->end(); });
}

bool reportFromAnotherThread()
{
    return s_fromAnotherThread;
}

} // namespace Progress
