#pragma once

#include "app/DatabaseCheck.h"

#include <QSemaphore>

#include <memory>

/**
 * The page check of the listings, held on its thread until the test lets it end with `outcome`:
 * what a check of a big file looks like to the rest of the program while it runs. The real check
 * comes back when it goes.
 */
class HeldPageCheck
{
public:
    explicit HeldPageCheck(const DbError &outcome = {})
        : m_gate(std::make_shared<Gate>())
    {
        DatabaseCheck::setPageCheck([gate = m_gate, outcome](const QString &) {
            gate->held.release();
            gate->go.acquire();
            return outcome;
        });
    }
    ~HeldPageCheck()
    {
        m_gate->go.release(1000);
        DatabaseCheck::setPageCheck({});
    }
    HeldPageCheck(const HeldPageCheck &) = delete;
    HeldPageCheck &operator=(const HeldPageCheck &) = delete;

    /** Waits until a check has begun and is held. */
    bool waitUntilHeld() { return m_gate->held.tryAcquire(1, 60000); }
    /** Lets the held check end. */
    void release() { m_gate->go.release(); }

private:
    struct Gate
    {
        QSemaphore held;
        QSemaphore go;
    };
    std::shared_ptr<Gate> m_gate;
};
