/*
 * Answers the program's message and input requests with Qt boxes. install() registers two sinks;
 * each checks interactive() on every request and hands the request to its console fallback when no
 * box may appear. For messages, ask() blocks in exec() while askLater() shows the box and returns,
 * yet both build it with prepare() and translate its result with answerOf(), so a button means the
 * same answer on either path.
 */
#include "platform/ui/Dialogs.h"

#include "platform/InputBox.h"
#include "platform/MessageSink.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace {

/** No box without a window system, nor in an unattended run or test. */
bool interactive()
{
    // The cast gives null for a plain QCoreApplication and for no application at all. The variable
    // counts as soon as it is set, whatever its value.
    return qobject_cast<QApplication *>(QCoreApplication::instance())
           && !qEnvironmentVariableIsSet("ORVANEL_NONINTERACTIVE");
}

class WidgetMessageSink : public MessageSink
{
public:
    explicit WidgetMessageSink(MessageSink &fallback)
        : m_fallback(fallback)
    {}

    int ask(const MessageRequest &request) override
    {
        if (!interactive())
            return m_fallback.ask(request);
        QMessageBox box;
        prepare(box, request);
        return answerOf(box.exec(), request.buttons);
    }

    void askLater(const MessageRequest &request, QObject *context,
                  std::function<void(int)> answered) override
    {
        if (!interactive()) {
            m_fallback.askLater(request, context, std::move(answered));
            return;
        }
        // Modal as exec() makes it, without a loop of its own: the caller's loop runs the box.
        auto *box = new QMessageBox;
        // No pointer to the box is kept, so it has to delete itself once closed.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::ApplicationModal);
        prepare(*box, request);
        // With `context` as the receiver, destroying it drops the connection and `answered` is
        // then not called. The button set is copied into the lambda because `request` is a
        // reference that may be gone by the time the user answers.
        QObject::connect(box, &QDialog::finished, context,
                         [answered = std::move(answered), buttons = request.buttons](int result) {
                             answered(answerOf(result, buttons));
                         });
        box->show();
    }

private:
    // Must run before the box is shown, since setWindowFlag() hides a widget that is already
    // visible.
    static void prepare(QMessageBox &box, const MessageRequest &request)
    {
        // Above the start-up splash, which stays on top of every other window.
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        box.setWindowTitle(request.title.isEmpty() ? QStringLiteral("Orvanel") : request.title);
        // Messages carry listings values (a reminder's title, a channel): never markup.
        box.setTextFormat(Qt::PlainText);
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
        // A new QMessageBox has no icon, so nothing needs setting.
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
    }

    /** The answer of a box that ended with `result` (the button pressed). */
    static int answerOf(int result, MsgButtons buttons)
    {
        // The cases map Qt's button values to the program's own answers. `buttons` matters just
        // for a result that matches none of them, where the answer depends on which buttons were
        // offered.
        switch (result) {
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
            return safeAnswer(buttons);
        }
    }

    // Held by reference, so the fallback must outlive this sink.
    MessageSink &m_fallback;
};

class WidgetInputSink : public InputSink
{
public:
    explicit WidgetInputSink(InputSink &fallback)
        : m_fallback(fallback)
    {}

    QString ask(const InputRequest &request) override
    {
        if (!interactive())
            return m_fallback.ask(request);
        QInputDialog box;
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        box.setWindowTitle(request.title.isEmpty() ? QStringLiteral("Orvanel") : request.title);
        box.setLabelText(request.prompt);
        box.setTextValue(request.defaultText);
        box.setInputMode(QInputDialog::TextInput);
        // Cancelling returns an empty string, which isEmpty() cannot tell from an accepted empty
        // field.
        if (box.exec() != QDialog::Accepted)
            return {};
        return box.textValue();
    }

private:
    InputSink &m_fallback;
};

} // namespace

namespace Dialogs {

// The sinks are function statics because setProgramSink() receives their addresses, which have to
// stay valid after install() returns. A second call registers the same two objects again.
void install()
{
    // Where no box can be shown, the console sinks answer.
    static WidgetMessageSink messages(MessageSink::console());
    static WidgetInputSink inputs(InputSink::console());
    MessageSink::setProgramSink(&messages);
    InputSink::setProgramSink(&inputs);
}

} // namespace Dialogs
