#include "app/Progress.h"

#include "platform/WindowThread.h"

namespace Progress {

namespace {

ProgressReport *s_report = nullptr;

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
    WindowThread::post([caption] {
        if (s_report)
            s_report->begin(caption);
    });
}

void step(const QString &text)
{
    WindowThread::post([text] {
        if (s_report)
            s_report->step(text);
    });
}

void count(const QString &text)
{
    WindowThread::post([text] {
        if (s_report)
            s_report->count(text);
    });
}

void setRange(int maximum)
{
    WindowThread::post([maximum] {
        if (s_report)
            s_report->setRange(maximum);
    });
}

void setValue(int value)
{
    WindowThread::post([value] {
        if (s_report)
            s_report->setValue(value);
    });
}

void end()
{
    WindowThread::post([] {
        if (s_report)
            s_report->end();
    });
}

} // namespace Progress
