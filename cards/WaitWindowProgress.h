#pragma once

#include "cards/PageWriter.h"

#include <QElapsedTimer>

/**
 * The progress of a page writer on the wait window, with the hourglass while it lasts. Every
 * text yields to the window system; the label itself is repainted at most every 20 ms, which the
 * eye cannot tell from once per programme and which keeps a 500-programme page fast.
 */
class WaitWindowProgress : public WriterProgress
{
public:
    ~WaitWindowProgress() override;

    void begin(const QString &caption) override;
    void progress(const QString &text) override;
    void end() override;

private:
    bool m_active = false;
    QElapsedTimer m_shown; ///< since the label last changed
};
