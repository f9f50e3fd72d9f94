#pragma once

#include <QString>

#include <functional>

class QObject;

/** Buttons and icons of a message box, with the old numeric values the callers store. */
enum class MsgButtons { Ok = 0, OkCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4,
                        RetryCancel = 5 };
enum class MsgIcon { None = 0, Critical = 16, Question = 32, Exclamation = 48, Information = 64 };

/** The answer of a message box; callers keep it as a plain number (1 = OK). */
namespace MsgAnswer {
enum : int { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };
}

struct MessageRequest
{
    QString text;
    QString title;
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
};

/**
 * Where message boxes go. A program with windows installs modal boxes as its own sink; tests
 * answer them from a script. Without a window sink, with the environment variable
 * ORVANEL_NONINTERACTIVE set, or with no window system at all, each message is written to stderr
 * and answered with the button that changes nothing: Cancel, No or Abort where the box has one,
 * else OK.
 */
class MessageSink
{
public:
    virtual ~MessageSink() = default;
    virtual int ask(const MessageRequest &request) = 0;
    /**
     * Asks without waiting in the calling thread: `answered` gets the answer later from the
     * thread's event loop, unless `context` is gone by then. The boxes of the window library
     * show modal and return at once, so no loop runs inside the caller; every other sink
     * answers at once.
     */
    virtual void askLater(const MessageRequest &request, QObject *context,
                          std::function<void(int)> answered);

    /** The calling thread's own sink when it has one, else the override, else the program's
     *  sink, else the console. */
    static MessageSink &current();
    /** A sink that takes precedence over the program's own (tests); nullptr removes it. */
    static void setCurrent(MessageSink *sink);
    /** A sink for the calling thread alone, before every other (a worker that asks the window
     *  thread); nullptr removes it. */
    static void setThreadSink(MessageSink *sink);
    /** The program's own sink (the window library's boxes); nullptr writes to stderr. */
    static void setProgramSink(MessageSink *sink);
    /** The sink without windows: stderr and the safe answer. */
    static MessageSink &console();
};

/** Shows a message and returns the answer (MsgAnswer). An empty title shows "Orvanel". */
int msgBox(const QString &text, MsgButtons buttons = MsgButtons::Ok, const QString &title = {},
           MsgIcon icon = MsgIcon::None);

/** The answer that a box with these buttons gets when nobody can be asked. */
int safeAnswer(MsgButtons buttons);
