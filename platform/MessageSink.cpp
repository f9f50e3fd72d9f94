#include "platform/MessageSink.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

namespace {

class WidgetMessageSink : public MessageSink
{
public:
    int ask(const MessageRequest &request) override
    {
        const QString title = request.title.isEmpty() ? QStringLiteral("Orvanel") : request.title;
        if (!qobject_cast<QApplication *>(QCoreApplication::instance())
            || qEnvironmentVariableIsSet("ORVANEL_NONINTERACTIVE")) {
            const int answer = safeAnswer(request.buttons);
            std::fprintf(stderr, "Orvanel message [%s]: %s\n", qPrintable(title),
                         qPrintable(request.text));
            std::fflush(stderr);
            return answer;
        }

        QMessageBox box;
        // Above the start-up splash, which stays on top of every other window.
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        box.setWindowTitle(title);
        box.setText(request.text);
        switch (request.icon) {
        case MsgIcon::Critical:
            box.setIcon(QMessageBox::Critical);
            break;
        case MsgIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case MsgIcon::Exclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case MsgIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MsgIcon::None:
            break;
        }
        QMessageBox::StandardButtons buttons;
        switch (request.buttons) {
        case MsgButtons::Ok:
            buttons = QMessageBox::Ok;
            break;
        case MsgButtons::OkCancel:
            buttons = QMessageBox::Ok | QMessageBox::Cancel;
            break;
        case MsgButtons::AbortRetryIgnore:
            buttons = QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
            break;
        case MsgButtons::YesNoCancel:
            buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
            break;
        case MsgButtons::YesNo:
            buttons = QMessageBox::Yes | QMessageBox::No;
            break;
        case MsgButtons::RetryCancel:
            buttons = QMessageBox::Retry | QMessageBox::Cancel;
            break;
        }
        box.setStandardButtons(buttons);
        switch (box.exec()) {
        case QMessageBox::Ok:
            return MsgAnswer::Ok;
        case QMessageBox::Cancel:
            return MsgAnswer::Cancel;
        case QMessageBox::Abort:
            return MsgAnswer::Abort;
        case QMessageBox::Retry:
            return MsgAnswer::Retry;
        case QMessageBox::Ignore:
            return MsgAnswer::Ignore;
        case QMessageBox::Yes:
            return MsgAnswer::Yes;
        case QMessageBox::No:
            return MsgAnswer::No;
        default:
            // Closed with Escape or the window's close button.
            return safeAnswer(request.buttons);
        }
    }
};

MessageSink *&overrideSink()
{
    static MessageSink *sink = nullptr;
    return sink;
}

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
    return MsgAnswer::Cancel;
}

MessageSink &MessageSink::current()
{
    static WidgetMessageSink widgetSink;
    return overrideSink() ? *overrideSink() : widgetSink;
}

void MessageSink::setCurrent(MessageSink *sink)
{
    overrideSink() = sink;
}

int msgBox(const QString &text, MsgButtons buttons, const QString &title, MsgIcon icon)
{
    return MessageSink::current().ask({text, title, buttons, icon});
}
