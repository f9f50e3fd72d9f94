#pragma once

#include "acquisition/FetchLabels.h"

#include <QString>

#include <optional>

/**
 * What a fetch shows while it runs: the download window's byte and speed labels. The download
 * window implements it; without one (tests, a fetch before the window exists) nothing is shown.
 */
class FetchView
{
public:
    virtual ~FetchView() = default;

    /** Bytes of the file being fetched, beside "Bytes :" (the window's Label2). */
    virtual void showFileBytes(const QString &text) = 0;
    /** Bytes of the whole run, beside "Totale :" (Label3). */
    virtual void showTotalBytes(const QString &text) = 0;
    /** The run's speed, beside "Velocita' :" (Label6); not called before the first second. */
    virtual void showSpeed(const QString &text) = 0;

    /**
     * The counters after a piece of a file: `fileBytes` of the file, `totalBytes` of the run,
     * and the whole seconds since the run began (none before that is known). By default the
     * three labels' texts at once; a view that shows them only now and then may keep the
     * numbers and write the texts when it shows them.
     */
    virtual void showBytes(qint64 fileBytes, qint64 totalBytes, std::optional<qint64> seconds)
    {
        showFileBytes(FetchLabels::kiloBytesText(fileBytes));
        showTotalBytes(FetchLabels::kiloBytesText(totalBytes));
        if (seconds) {
            if (const auto speed = FetchLabels::speedText(totalBytes, *seconds))
                showSpeed(*speed);
        }
    }

    /** Between two lines of a received text: a stop set by then ends the reading. Nothing by
     *  default. */
    virtual void betweenSteps() {}
};
