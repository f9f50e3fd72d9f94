/*
 * Lets a long UI-thread job handle pending events, with a scoped flag that refuses nested entry.
 */
#include "platform/Yield.h"

#include <QCoreApplication>

void yieldToUi()
{
    QCoreApplication::processEvents();
}

ReentryGuard::ReentryGuard(bool &busy)
    : m_busy(busy)
    , m_entered(!busy)
{
    if (m_entered)
        m_busy = true;
}

ReentryGuard::~ReentryGuard()
{
    // A refused guard leaves the flag alone, as it still belongs to the outer job.
    if (m_entered)
        m_busy = false;
}
