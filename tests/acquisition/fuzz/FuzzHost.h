#pragma once

#include "ScriptFakes.h"
#include "acquisition/ScriptRunner.h"
#include "acquisition/ScriptsTV.h"

#include <QByteArray>
#include <QString>

#include <memory>

/**
 * One fuzz input: settings bits, the answers to the message boxes, the script and the pages its
 * fetches receive. Layout: byte 0 settings, bytes 1..8 answers (bit i answers the i-th box of a
 * run, 1 Retry, 0 Cancel, repeating after 64), then script, main page, secondary page and poster,
 * each ended by a NUL byte (the last may run to the end).
 */
struct FuzzInput
{
    enum Setting : quint8 {
        ScriptError = 0x01,
        TakeAll = 0x02,
        TakeNone = 0x04,
        Locandine = 0x08,
        MainFetchFails = 0x10,
        PaddedChannel = 0x20, ///< a channel name with outer blanks
        ImportaFails = 0x40,  ///< the type words cannot be read
        OtherFetchesFail = 0x80,
    };

    quint8 settings = 0;
    quint64 answers = 0;
    QByteArray script;
    QByteArray page;
    QByteArray secondary;
    QByteArray poster;

    static FuzzInput parse(const quint8 *data, size_t size);
    QByteArray pack() const;
};

/**
 * Runs fuzz inputs through the page-script runner for two consecutive days of one channel, so
 * state that carries over between runs is exercised too, and checks after each run:
 * the run ended within its step budget, no page is left open, the rows are numbered 1..n with
 * the run's day and channel, no variable or field outgrew its cap, and nothing but an http or
 * https address was ever handed to a fetcher.
 */
class FuzzHost
{
public:
    FuzzHost();
    ~FuzzHost();

    /** An empty text, or what went wrong. */
    QString run(const FuzzInput &input);

    /** What the runs so far did, for tests that check a generator reaches every outcome. */
    struct Stats
    {
        int runs = 0;
        int rows = 0;
        int messages = 0;
        int outcomes[6] = {}; ///< by ScriptRunner::Outcome
    };
    const Stats &stats() const;

    static ScriptLimits limits();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

/** The fuzzer's entry: aborts with a report when an oracle fails. */
void runFuzzInput(const quint8 *data, size_t size);
