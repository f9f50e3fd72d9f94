#pragma once

#include "cards/PageWriter.h"

/** The progress of a page writer on the wait window, with the hourglass while it lasts. */
class WaitWindowProgress : public WriterProgress
{
public:
    ~WaitWindowProgress() override;

    void begin(const QString &caption) override;
    void progress(const QString &text) override;
    void end() override;

private:
    bool m_active = false;
};
