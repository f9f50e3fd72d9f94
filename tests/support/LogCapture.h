#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

/** Records every log message for its lifetime, whatever its category, instead of printing it;
 *  the handler before it comes back at the end. */
class LogCapture
{
public:
    struct Message
    {
        QtMsgType type;
        QString category;
        QString text;
    };

    LogCapture()
        : m_previous(qInstallMessageHandler(&LogCapture::record))
    {
        s_current = this;
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    const QList<Message> &messages() const { return m_messages; }
    /** "category: text" of every message, for a readable failure. */
    QString joined() const
    {
        QString all;
        for (const Message &m : m_messages)
            all += m.category + QStringLiteral(": ") + m.text + u'\n';
        return all;
    }

private:
    static void record(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (s_current)
            s_current->m_messages.append(
                {type, QString::fromLatin1(context.category ? context.category : ""), text});
    }

    static inline LogCapture *s_current = nullptr;
    QtMessageHandler m_previous;
    QList<Message> m_messages;
};
