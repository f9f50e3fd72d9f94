#include "cards/CardTemplate.h"

#include "platform/Win1252.h"

#include <QFile>

#include <array>

CardTemplate CardTemplate::parse(QByteArrayView bytes)
{
    const QString text = bytes.startsWith("\xEF\xBB\xBF") ? QString::fromUtf8(bytes.sliced(3))
                                                          : Win1252::decode(bytes);
    CardTemplate result;
    std::array<QString *, 5> parts
        = {&result.head, &result.row, &result.middle, &result.description, &result.foot};
    const std::array<QStringView, 4> markers = {EndHead, EndBody, BeginDescription, EndDescription};
    int stage = 0;
    int kept = 0;
    qsizetype pos = 0;
    const qsizetype size = text.size();
    while (pos < size && kept < MaxLines) {
        qsizetype end = pos;
        while (end < size && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        const QStringView line = QStringView(text).sliced(pos, end - pos);
        pos = end;
        if (pos < size) {
            if (text[pos] == u'\r' && pos + 1 < size && text[pos + 1] == u'\n')
                pos += 2;
            else
                ++pos;
        }
        if (stage < int(markers.size()) && line.contains(markers[stage])) {
            ++stage;
            continue;
        }
        QString &part = *parts[stage];
        part += line;
        part += u"\r\n";
        ++kept;
    }
    return result;
}

bool CardTemplate::readFile(const QString &path, CardTemplate *result, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    *result = parse(file.readAll());
    return true;
}
