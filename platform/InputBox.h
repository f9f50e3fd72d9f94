#pragma once

#include <QString>

struct InputRequest
{
    QString prompt;
    QString title;
    QString defaultText;
};

/**
 * Where the one-line question boxes go. The program shows a modal box; tests answer from a
 * script. As with message boxes, ORVANEL_NONINTERACTIVE (or no window system) writes the prompt
 * to stderr and answers as a cancelled box does: with the empty text.
 */
class InputSink
{
public:
    virtual ~InputSink() = default;
    /** The typed text; the empty text when the box was cancelled. */
    virtual QString ask(const InputRequest &request) = 0;

    static InputSink &current();
    /** nullptr restores the program's own sink. */
    static void setCurrent(InputSink *sink);
};

/** Asks for one line of text; the empty text when cancelled. An empty title shows "Orvanel". */
QString inputBox(const QString &prompt, const QString &title = {}, const QString &defaultText = {});
