#include "platform/InputBox.h"

#include <QApplication>
#include <QInputDialog>

#include <cstdio>

namespace {

class WidgetInputSink : public InputSink
{
public:
    QString ask(const InputRequest &request) override
    {
        const QString title = request.title.isEmpty() ? QStringLiteral("Orvanel") : request.title;
        if (!qobject_cast<QApplication *>(QCoreApplication::instance())
            || qEnvironmentVariableIsSet("ORVANEL_NONINTERACTIVE")) {
            std::fprintf(stderr, "Orvanel input [%s]: %s\n", qPrintable(title),
                         qPrintable(request.prompt));
            std::fflush(stderr);
            return {};
        }
        QInputDialog box;
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        box.setWindowTitle(title);
        box.setLabelText(request.prompt);
        box.setTextValue(request.defaultText);
        box.setInputMode(QInputDialog::TextInput);
        if (box.exec() != QDialog::Accepted)
            return {};
        return box.textValue();
    }
};

InputSink *&overrideSink()
{
    static InputSink *sink = nullptr;
    return sink;
}

} // namespace

InputSink &InputSink::current()
{
    static WidgetInputSink widgetSink;
    return overrideSink() ? *overrideSink() : widgetSink;
}

void InputSink::setCurrent(InputSink *sink)
{
    overrideSink() = sink;
}

QString inputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    return InputSink::current().ask({prompt, title, defaultText});
}
