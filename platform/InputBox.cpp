/*
 * Passes a question to one of three sinks and returns its answer. inputBox() builds the request,
 * and current() picks the sink at the moment of the call: the override, then the program's own,
 * then the console. The two slots hold plain pointers that nothing here deletes, so a sink has to
 * outlive its time in the slot.
 */
#include "platform/InputBox.h"

#include <cstdio>

namespace {

/** The sink without a window system: the prompt goes to stderr, the answer is a cancel. */
class StderrInputSink : public InputSink
{
public:
    QString ask(const InputRequest &request) override
    {
        const QString title = request.title.isEmpty() ? QStringLiteral("Orvanel") : request.title;
        std::fprintf(stderr, "Orvanel input [%s]: %s\n", qPrintable(title),
                     qPrintable(request.prompt));
        std::fflush(stderr);
        // The request's default text is not used as the answer, since it would read as typed.
        return {};
    }
};

InputSink *&programSink()
{
    static InputSink *sink = nullptr;
    return sink;
}

InputSink *&overrideSink()
{
    static InputSink *sink = nullptr;
    return sink;
}

} // namespace

InputSink &InputSink::current()
{
    if (overrideSink())
        return *overrideSink();
    return programSink() ? *programSink() : console();
}

InputSink &InputSink::console()
{
    static StderrInputSink sink;
    return sink;
}

void InputSink::setCurrent(InputSink *sink)
{
    overrideSink() = sink;
}

void InputSink::setProgramSink(InputSink *sink)
{
    programSink() = sink;
}

QString inputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    return InputSink::current().ask({prompt, title, defaultText});
}
