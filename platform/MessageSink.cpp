/*
 * Sends a message to the sink in force and returns the number of the button chosen. msgBox()
 * builds the request and current() looks for a sink in the thread's slot, then the override, then
 * the program's slot, and falls back to the console, which answers through safeAnswer(). The slots
 * do not own their sinks.
 */
#include "platform/MessageSink.h"

#include <cstdio>

namespace {

/** The sink without a window system: the message goes to stderr and gets the safe answer. */
class StderrMessageSink : public MessageSink
{
public:
    int ask(const MessageRequest &request) override
    {
        const QString title = request.title.isEmpty() ? QStringLiteral("Orvanel") : request.title;
        std::fprintf(stderr, "Orvanel message [%s]: %s\n", qPrintable(title),
                     qPrintable(request.text));
        std::fflush(stderr);
        return safeAnswer(request.buttons);
    }
};

MessageSink *&programSink()
{
    static MessageSink *sink = nullptr;
    return sink;
}

MessageSink *&overrideSink()
{
    static MessageSink *sink = nullptr;
    return sink;
}

// One slot for each thread, so a worker can install its sink without changing where other threads'
// messages go.
thread_local MessageSink *t_threadSink = nullptr;

} // namespace

int safeAnswer(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok:
        return MsgAnswer::Ok;
    case MsgButtons::AbortRetryIgnore:
        return MsgAnswer::Abort;
    case MsgButtons::YesNo:
        return MsgAnswer::No;
    case MsgButtons::OkCancel:
    case MsgButtons::YesNoCancel:
    case MsgButtons::RetryCancel:
        return MsgAnswer::Cancel;
    }
    // Reached when the value is none of the enumerators, for example a stored number cast to
    // MsgButtons.
    return MsgAnswer::Cancel;
}

void MessageSink::askLater(const MessageRequest &request, QObject *, std::function<void(int)> answered)
{
    // The answer arrives before askLater() returns, so callers must be ready for that. Nothing is
    // deferred, hence the context goes unused.
    answered(ask(request));
}

MessageSink &MessageSink::current()
{
    if (t_threadSink)
        return *t_threadSink;
    if (overrideSink())
        return *overrideSink();
    return programSink() ? *programSink() : console();
}

MessageSink &MessageSink::console()
{
    static StderrMessageSink sink;
    return sink;
}

void MessageSink::setCurrent(MessageSink *sink)
{
    overrideSink() = sink;
}

void MessageSink::setThreadSink(MessageSink *sink)
{
    t_threadSink = sink;
}

void MessageSink::setProgramSink(MessageSink *sink)
{
    programSink() = sink;
}

int msgBox(const QString &text, MsgButtons buttons, const QString &title, MsgIcon icon)
{
    return MessageSink::current().ask({text, title, buttons, icon});
}
