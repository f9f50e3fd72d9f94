#pragma once

#include <QString>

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

    /** Between two lines of a received text: a stop set by then ends the reading. Nothing by
     *  default. */
    virtual void betweenSteps() {}
};
