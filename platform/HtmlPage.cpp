#include "platform/HtmlPage.h"

#include "platform/Win1252.h"

#include <QRegularExpression>

namespace HtmlPage {

namespace {

struct NamedEntity
{
    QStringView name;
    char16_t value;
};

constexpr NamedEntity kNamed[] = {
    {u"amp", u'&'},      {u"lt", u'<'},       {u"gt", u'>'},       {u"quot", u'"'},
    {u"apos", u'\''},    {u"nbsp", 0x00A0},   {u"agrave", 0x00E0}, {u"egrave", 0x00E8},
    {u"eacute", 0x00E9}, {u"igrave", 0x00EC}, {u"ograve", 0x00F2}, {u"ugrave", 0x00F9},
    {u"Agrave", 0x00C0}, {u"Egrave", 0x00C8}, {u"Eacute", 0x00C9}, {u"euro", 0x20AC},
};

} // namespace

QString decodeEntities(QStringView text)
{
    if (!text.contains(u'&'))
        return text.toString();
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c != u'&') {
            out += c;
            ++i;
            continue;
        }
        const qsizetype semi = text.indexOf(u';', i + 1);
        if (semi < 0 || semi - i > 10) {
            out += c;
            ++i;
            continue;
        }
        const QStringView body = text.sliced(i + 1, semi - i - 1);
        bool ok = false;
        char32_t code = 0;
        if (body.startsWith(u'#')) {
            const bool hex = body.size() > 1 && (body[1] == u'x' || body[1] == u'X');
            const uint value = body.sliced(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
            ok = ok && value > 0 && value <= 0x10FFFF;
            code = value;
        } else {
            for (const NamedEntity &entity : kNamed) {
                if (entity.name == body) {
                    code = entity.value;
                    ok = true;
                    break;
                }
            }
        }
        if (!ok) {
            out += c;
            ++i;
            continue;
        }
        out += QString::fromUcs4(&code, 1);
        i = semi + 1;
    }
    return out;
}

QString declaredCharset(QByteArrayView page)
{
    // The declaration sits in the head; a page that declares nothing there declares nothing.
    const QString head = QString::fromLatin1(page.first(qMin<qsizetype>(page.size(), 4096)));
    static const QRegularExpression meta(
        QStringLiteral("<meta[^>]*charset\\s*=\\s*[\"']?\\s*([A-Za-z0-9_.:-]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = meta.match(head);
    return match.hasMatch() ? match.captured(1).toLower() : QString();
}

QString decodePage(QByteArrayView page)
{
    if (page.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(page.sliced(3));
    const QString charset = declaredCharset(page);
    if (charset == u"utf-8" || charset == u"utf8")
        return QString::fromUtf8(page);
    return Win1252::decode(page);
}

} // namespace HtmlPage
