#include "traymonitor/Autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace Autostart {

namespace {

// Desktop Entry values are UTF-8 text in which a backslash and a letter stand for a character;
// the Exec value then has its own quoting on top.
struct ValueEscape
{
    char16_t character;
    char16_t letter;
};
constexpr ValueEscape kValueEscapes[] = {
    {u'\\', u'\\'}, {u'\n', u'n'}, {u'\t', u't'}, {u'\r', u'r'}, {u' ', u's'}};

QString escapeValue(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // A blank needs "\s" only at the start of a value, and an Exec value starts with a quote.
        const auto escape = std::find_if(std::begin(kValueEscapes), std::end(kValueEscapes) - 1,
                                         [c](const ValueEscape &e) { return e.character == c; });
        if (escape != std::end(kValueEscapes) - 1) {
            out += u'\\';
            out += QChar(escape->letter);
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<QString> unescapeValue(QStringView value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value.at(i) != u'\\') {
            out += value.at(i);
            continue;
        }
        if (++i == value.size())
            return std::nullopt;
        const QChar letter = value.at(i);
        const auto escape = std::find_if(std::begin(kValueEscapes), std::end(kValueEscapes),
                                         [letter](const ValueEscape &e) { return e.letter == letter; });
        if (escape == std::end(kValueEscapes))
            return std::nullopt;
        out += QChar(escape->character);
    }
    return out;
}

} // namespace

QString entryPath()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The base directory rules ignore a relative path.
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/autostart/OrvanelMonitor.desktop");
}

QString quoteExec(const QString &program)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        // A lone "%" would be a field code.
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    quoted += u'"';
    return quoted;
}

std::optional<QString> execProgram(const QString &execValue)
{
    const std::optional<QString> value = unescapeValue(execValue);
    if (!value || value->isEmpty())
        return std::nullopt;
    QString program;
    qsizetype i = 0;
    if (value->at(0) == u'"') {
        for (i = 1; i < value->size(); ++i) {
            const QChar c = value->at(i);
            if (c == u'"')
                break;
            if (c == u'\\') {
                if (++i == value->size())
                    return std::nullopt;
                program += value->at(i);
            } else if (c == u'%') {
                if (++i == value->size() || value->at(i) != u'%')
                    return std::nullopt;
                program += u'%';
            } else {
                program += c;
            }
        }
        if (i == value->size())
            return std::nullopt; // no closing quote
        ++i;
    } else {
        while (i < value->size() && value->at(i) != u' ') {
            const QChar c = value->at(i++);
            if (c == u'%') {
                if (i == value->size() || value->at(i) != u'%')
                    return std::nullopt;
                ++i;
            }
            program += c;
        }
    }
    if (i < value->size() && value->at(i) != u' ')
        return std::nullopt;
    return program;
}

QByteArray entryText(const QString &program)
{
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Orvanel - Monitor\n"
                                        "Comment=Promemoria dei programmi TV e scaricamento "
                                        "giornaliero dei palinsesti\n"
                                        "Exec=%1\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(escapeValue(quoteExec(program)));
    return text.toUtf8();
}

bool write(const QString &program, QString *error)
{
    const QString path = entryPath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(QFileInfo(path).absolutePath());
        return false;
    }
    QSaveFile file(path);
    const QByteArray text = entryText(program);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool remove(QString *error)
{
    QFile file(entryPath());
    if (!file.exists() || file.remove())
        return true;
    if (error)
        *error = QStringLiteral("%1: %2").arg(file.fileName(), file.errorString());
    return false;
}

std::optional<QString> read()
{
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'['))
            inEntry = line == u"[Desktop Entry]";
        else if (inEntry && line.startsWith(u"Exec="))
            return execProgram(line.mid(5));
    }
    return std::nullopt;
}

} // namespace Autostart
