#pragma once

#include <QAbstractEventDispatcher>
#include <QObject>

/**
 * Counts the passes of the calling thread's event loop while it lives: each processEvents() and
 * each turn of a nested loop (a yield, a dialog's exec()). A command that runs no loop of its
 * own leaves it at zero.
 */
class LoopPasses : public QObject
{
public:
    LoopPasses()
    {
        QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
        connect(dispatcher, &QAbstractEventDispatcher::awake, this, [this] { ++m_passes; });
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { ++m_passes; });
    }

    int count() const { return m_passes; }

private:
    int m_passes = 0;
};
