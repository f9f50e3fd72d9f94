/*
 * Turns plain text into HTML for a windows-1252 page. The four public functions are the
 * combinations of two switches of escapeText(): line breaks as tags, and character references read
 * as characters. Text that needs no change is returned early; otherwise characterAt() reads one
 * character or reference at a time and appendEscaped() writes it.
 */
#include "cards/HtmlText.h"

#include "platform/HtmlPage.h"
#include "platform/Win1252.h"

namespace HtmlText {

namespace {

void appendEscaped(QString &out, QChar c)
{
    switch (c.unicode()) {
    case u'&':
        out += u"&amp;";
        return;
    case u'<':
        out += u"&lt;";
        return;
    case u'>':
        out += u"&gt;";
        return;
    case u'"':
        out += u"&quot;";
        return;
    case u'\'':
        out += u"&#39;";
        return;
    default:
        break;
    }
    // What the charset lacks becomes a decimal reference: U+0142 is written as "&#322;".
    if (Win1252::canEncode(c)) {
        out += c;
    } else {
        out += u"&#";
        out += QString::number(c.unicode());
        out += u';';
    }
}

// Must cover whatever appendEscaped() changes, and both break characters: text in which this finds
// nothing skips the main loop altogether.
bool needsEscape(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'&' || u == u'<' || u == u'>' || u == u'"' || u == u'\'' || u == u'\r'
           || u == u'\n' || !Win1252::canEncode(c);
}

/** A character by its code, escaped as appendEscaped() does. */
void appendEscaped(QString &out, char32_t code)
{
    if (QChar::requiresSurrogates(code)) {
        out += u"&#";
        out += QString::number(code);
        out += u';';
    } else {
        appendEscaped(out, QChar(char16_t(code)));
    }
}

/** The character at `i`, a valid reference as the character it names when `references` is
 *  set; `length` is how much of the text it takes. */
char32_t characterAt(QStringView text, qsizetype i, bool references, qsizetype *length)
{
    if (references && text[i] == u'&') {
        // An "&" that starts no valid reference falls through as a single character and later
        // becomes "&amp;".
        if (const char32_t code = HtmlPage::referenceAt(text.sliced(i), length))
            return code;
    }
    *length = 1;
    return text[i].unicode();
}

QString escapeText(QStringView text, bool breaks, bool references)
{
    qsizetype i = 0;
    while (i < text.size() && !needsEscape(text[i]))
        ++i;
    if (i == text.size())
        return text.toString();
    QString out;
    out.reserve(text.size() + 16);
    out += text.left(i);
    qsizetype length = 1;
    for (; i < text.size(); i += length) {
        const char32_t c = characterAt(text, i, references, &length);
        // A break written as a reference ("&#10;") is a break as much as a typed one.
        if (c == u'\r' || c == u'\n') {
            if (!breaks) {
                out += QChar(char16_t(c));
                continue;
            }
            qsizetype nextLength = 0;
            // CR and LF together make one "<br>", even when either is a reference: for "&#13;" and
            // a typed LF, `length` grows from 5 to 6 and the loop steps over both.
            if (c == u'\r' && i + length < text.size()
                && characterAt(text, i + length, references, &nextLength) == u'\n')
                length += nextLength;
            out += u"<br>";
            continue;
        }
        // A length above 1 means a reference was decoded. Its character is escaped afresh, so
        // "&lt;" comes out as "&lt;" again and not as a bare "<" that would open a tag.
        if (length > 1)
            appendEscaped(out, c);
        else
            appendEscaped(out, text[i]);
    }
    return out;
}

} // namespace

QString escape(QStringView text)
{
    return escapeText(text, false, false);
}

QString escapeWithBreaks(QStringView text)
{
    return escapeText(text, true, false);
}

QString escapeShown(QStringView text)
{
    return escapeText(text, false, true);
}

QString escapeShownWithBreaks(QStringView text)
{
    return escapeText(text, true, true);
}

} // namespace HtmlText
