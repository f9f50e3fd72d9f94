#pragma once

#include "platform/Clock.h"
#include "platform/InputBox.h"
#include "platform/Launcher.h"
#include "platform/MessageSink.h"
#include "platform/StatusSink.h"

#include <QList>
#include <QMap>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <functional>

/** Records every message box and answers from a queue (the box's safe answer when it is empty).
 *  Installs itself for its lifetime. */
class RecordingMessageSink : public MessageSink
{
public:
    RecordingMessageSink();
    ~RecordingMessageSink() override;

    int ask(const MessageRequest &request) override;

    void queueAnswer(int answer) { m_answers.push_back(answer); }
    const QList<MessageRequest> &requests() const { return m_requests; }
    QStringList texts() const;
    void clear() { m_requests.clear(); }

private:
    QList<MessageRequest> m_requests;
    std::deque<int> m_answers;
};

/** Records every input box and answers from a queue (the empty text, as a cancelled box, when
 *  it is empty). Installs itself for its lifetime. */
class RecordingInputSink : public InputSink
{
public:
    RecordingInputSink();
    ~RecordingInputSink() override;

    QString ask(const InputRequest &request) override;

    void queueAnswer(const QString &answer) { m_answers.push_back(answer); }
    const QList<InputRequest> &requests() const { return m_requests; }

private:
    QList<InputRequest> m_requests;
    std::deque<QString> m_answers;
};

/** A clock that stands still until a test moves it. Installs itself for its lifetime. */
class FakeClock : public ClockSource
{
public:
    explicit FakeClock(const QDateTime &start = QDateTime(QDate(2026, 12, 12), QTime(10, 30)));
    ~FakeClock() override;

    QDateTime now() const override { return m_now; }
    /** Kept with the time, as the system clock has it: a walk asks for it with every piece of
     *  every file, and converting a local time each time would slow the walk as the program
     *  never is. */
    qint64 msecsSinceEpoch() const override { return m_nowMs; }
    void set(const QDateTime &now)
    {
        m_now = now;
        m_nowMs = now.toMSecsSinceEpoch();
    }
    void advance(qint64 seconds) { set(m_now.addSecs(seconds)); }

private:
    QDateTime m_now;
    qint64 m_nowMs = 0;
};

/** Records the programs started and addresses opened. Installs itself for its lifetime. */
class RecordingLauncher : public LauncherBackend
{
public:
    struct Start
    {
        QString program;
        QStringList arguments;
    };

    RecordingLauncher();
    ~RecordingLauncher() override;

    bool openUrl(const QUrl &url) override;
    bool startProgram(const QString &program, const QStringList &arguments) override;

    QList<QUrl> urls;
    QList<Start> starts;
    bool result = true;
    /** Runs at every program start, as the started program would (when the start works). */
    std::function<void(const Start &)> onStart;
};

/** A status bar of any number of panels that keeps everything written into it. */
class RecordingStatusSink : public StatusSink
{
public:
    void setPanelText(int panel, const QString &text) override;
    QString panelText(int panel) const override { return m_panels.value(panel); }
    void setActivity(const QString &text) override;
    QString activity() const override { return m_activity; }

    /** Every write, as "panel:text", and every note of work under way as "activity:text". */
    QStringList writes;

private:
    QMap<int, QString> m_panels;
    QString m_activity;
};
