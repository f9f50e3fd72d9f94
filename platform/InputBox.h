#pragma once

#include <QString>

struct InputRequest
{
    QString prompt;
    QString title;
    QString defaultText;
};

/**
 * Where the one-line question boxes go. A program with windows installs a modal box as its own
 * sink; tests answer from a script. As with message boxes, without a window sink,
 * ORVANEL_NONINTERACTIVE or a window system, the prompt goes to stderr and the answer is that of
 * a cancelled box: the empty text.
 */
class InputSink
{
public:
    virtual ~InputSink() = default;
    /** The typed text; the empty text when the box was cancelled. */
    virtual QString ask(const InputRequest &request) = 0;

    static InputSink &current();
    /** A sink that takes precedence over the program's own (tests); nullptr removes it. */
    static void setCurrent(InputSink *sink);
    /** The program's own sink (the window library's box); nullptr writes to stderr. */
    static void setProgramSink(InputSink *sink);
    /** The sink without windows: stderr and the safe answer. */
    static InputSink &console();
};

/** Asks for one line of text; the empty text when cancelled. An empty title shows "Orvanel". */
QString inputBox(const QString &prompt, const QString &title = {}, const QString &defaultText = {});
