/*
 * Test doubles that keep what the program asks of its platform layer and give back prepared
 * answers. The message, input, clock and launcher fakes install themselves in the constructor and
 * pass null in the destructor, not whatever was installed before, so two of one kind must not
 * overlap. The status sink installs nothing.
 */
#include "Fakes.h"

RecordingMessageSink::RecordingMessageSink()
{
    MessageSink::setCurrent(this);
}

RecordingMessageSink::~RecordingMessageSink()
{
    MessageSink::setCurrent(nullptr);
}

int RecordingMessageSink::ask(const MessageRequest &request)
{
    m_requests.append(request);
    // Answers are used up first in, first out; an unexpected box still gets an answer, so the test
    // goes on.
    if (m_answers.empty())
        return safeAnswer(request.buttons);
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

QStringList RecordingMessageSink::texts() const
{
    QStringList t;
    for (const MessageRequest &r : m_requests)
        t << r.text;
    return t;
}

RecordingInputSink::RecordingInputSink()
{
    InputSink::setCurrent(this);
}

RecordingInputSink::~RecordingInputSink()
{
    InputSink::setCurrent(nullptr);
}

QString RecordingInputSink::ask(const InputRequest &request)
{
    m_requests.append(request);
    if (m_answers.empty())
        return {};
    QString answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

FakeClock::FakeClock(const QDateTime &start)
{
    set(start);
    Clock::setSource(this);
}

FakeClock::~FakeClock()
{
    Clock::setSource(nullptr);
}

RecordingLauncher::RecordingLauncher()
{
    Launcher::setBackend(this);
}

RecordingLauncher::~RecordingLauncher()
{
    Launcher::setBackend(nullptr);
}

bool RecordingLauncher::openUrl(const QUrl &url)
{
    urls.append(url);
    return result;
}

bool RecordingLauncher::startProgram(const QString &program, const QStringList &arguments)
{
    // A start is recorded even when `result` makes it fail; only onStart is left out then.
    starts.append({program, arguments});
    if (result && onStart)
        onStart(starts.last());
    return result;
}

void RecordingStatusSink::setPanelText(int panel, const QString &text)
{
    m_panels[panel] = text;
    // Text "x" for panel 2 is kept as "2:x".
    writes << QString::number(panel) + u':' + text;
}

void RecordingStatusSink::setActivity(const QString &text)
{
    m_activity = text;
    writes << QStringLiteral("activity:") + text;
}
