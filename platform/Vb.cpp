/*
 * Rebuilds the conversions and string functions of old Visual Basic on Qt types, with numbered
 * errors. The private convert functions return an error number, 0 for success. raising() turns
 * that number into a thrown Error for cbool(), cint() and their like, while reporting() turns it
 * into false and a text for the try functions. The string functions count positions from 1 and
 * raise InvalidCall for a bad position or length.
 */
#include "platform/Vb.h"

#include <cmath>
#include <limits>

namespace Vb {

// The base class gets the description as UTF-8 for what(); the QString is kept for text().
Error::Error(int number, const QString &description)
    : std::runtime_error(description.toStdString())
    , m_number(number)
    , m_description(description)
{}

QString Error::text() const
{
    return QString::number(m_number) + u' ' + m_description;
}

QString errorDescription(int number)
{
    switch (number) {
    case InvalidCall:
        return QStringLiteral("Chiamata di routine o argomento non validi");
    case Overflow:
        return QStringLiteral("Overflow");
    case TypeMismatch:
        return QStringLiteral("Tipo non corrispondente");
    case InputPastEnd:
        return QStringLiteral("Input oltre la fine del file");
    case InvalidUseOfNull:
        return QStringLiteral("Utilizzo non valido di Null");
    // Numbers without a text of their own share this general one.
    default:
        return QStringLiteral("Errore definito dall'applicazione");
    }
}

void raise(int number)
{
    throw Error(number, errorDescription(number));
}

namespace {

bool isValBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Gives -1 for a character that is no digit in this base: "9" is 9 in base 16 but -1 in base 8.
int digitValue(QChar c, int base)
{
    int d = -1;
    if (c >= u'0' && c <= u'9')
        d = c.unicode() - u'0';
    else if (c >= u'a' && c <= u'f')
        d = c.unicode() - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        d = c.unicode() - u'A' + 10;
    return d >= 0 && d < base ? d : -1;
}

} // namespace

double val(QStringView text)
{
    // The old Val ignores blanks anywhere inside the number, so collect the significant characters
    // first and parse what forms a number from the front.
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (i < n && isValBlank(text[i]))
            ++i;
    };
    skipBlanks();
    if (i + 1 < n && text[i] == u'&') {
        const QChar kind = text[i + 1].toUpper();
        // Base 0 means that no H or O follows; the decimal part below then stops at the "&" and
        // the result is 0.
        const int base = kind == u'H' ? 16 : kind == u'O' ? 8 : 0;
        if (base) {
            i += 2;
            double v = 0;
            for (; i < n; ++i) {
                if (isValBlank(text[i]))
                    continue;
                const int d = digitValue(text[i], base);
                if (d < 0)
                    break;
                // "&H1F" gives 1 * 16 + 15 = 31. Adding up in a double means that "&HFFFF" is
                // 65535 and does not turn negative.
                v = v * base + d;
            }
            return v;
        }
    }
    QString number;
    bool seenDigit = false;
    bool seenPoint = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        number += text[i];
        ++i;
    }
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (isValBlank(c))
            continue;
        if (c.isDigit() && c.unicode() < 128) {
            number += c;
            seenDigit = true;
        } else if (c == u'.' && !seenPoint) {
            number += c;
            seenPoint = true;
        } else {
            break;
        }
    }
    // The exponent is collected apart and joined on only when it has a digit, so "2E+x" still
    // gives 2. D counts as E: "1D3" becomes "1e3", which is 1000.
    if (seenDigit && i < n) {
        const QChar e = text[i].toUpper();
        if (e == u'E' || e == u'D') {
            qsizetype j = i + 1;
            QString exponent = QStringLiteral("e");
            if (j < n && (text[j] == u'+' || text[j] == u'-'))
                exponent += text[j++];
            bool expDigits = false;
            while (j < n && text[j].isDigit() && text[j].unicode() < 128) {
                exponent += text[j++];
                expDigits = true;
            }
            if (expDigits)
                number += exponent;
        }
    }
    // A lone sign or point ends here.
    if (!seenDigit)
        return 0;
    bool ok = false;
    const double v = number.toDouble(&ok);
    return ok ? v : 0;
}

// Unlike val(), the whole trimmed text has to be a number: "12x" fails. On failure the result is
// left untouched.
bool toNumber(QStringView text, double *result)
{
    const QString t = text.trimmed().toString();
    if (t.isEmpty())
        return false;
    if (t.size() > 2 && t[0] == u'&' && (t[1].toUpper() == u'H' || t[1].toUpper() == u'O')) {
        const int base = t[1].toUpper() == u'H' ? 16 : 8;
        bool ok = false;
        const qlonglong v = t.mid(2).toLongLong(&ok, base);
        if (ok)
            *result = double(v);
        return ok;
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (ok)
        *result = v;
    return ok;
}

double roundHalfEven(double value)
{
    // std::nearbyint follows the current rounding mode, which is round-to-nearest-even unless
    // someone changed it; do it by hand so the result never depends on that.
    const double floor = std::floor(value);
    // 2.5 has the even floor 2 and stays 2; 3.5 has the odd floor 3 and becomes 4; -2.5 has the
    // floor -3 and becomes -2. Infinity and NaN come through as not finite, which convertWhole()
    // relies on.
    const double diff = value - floor;
    if (diff > 0.5)
        return floor + 1;
    if (diff < 0.5)
        return floor;
    return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

namespace {

// The conversions report the old error number (0 when they worked); the public functions raise
// it or hand it back as text.

int convertBool(QStringView text, bool *result)
{
    const QStringView t = text.trimmed();
    if (t.compare(u"true", Qt::CaseInsensitive) == 0) {
        *result = true;
        return 0;
    }
    if (t.compare(u"false", Qt::CaseInsensitive) == 0) {
        *result = false;
        return 0;
    }
    double v = 0;
    // Number texts are not rounded first, so "0.5" is true. An empty text is a type mismatch.
    if (!toNumber(t, &v))
        return TypeMismatch;
    *result = v != 0;
    return 0;
}

int convertDouble(const QVariant &value, double *result)
{
    // Tested first, because an invalid QVariant would otherwise reach the default branch as an
    // empty text and be reported as a type mismatch.
    if (value.isNull())
        return InvalidUseOfNull;
    switch (value.typeId()) {
    // True is -1 in this number system, and so is the text "true" further down.
    case QMetaType::Bool:
        *result = value.toBool() ? -1 : 0;
        return 0;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        *result = value.toDouble();
        return 0;
    // Other types go by their text.
    default: {
        const QString t = value.toString();
        if (t.trimmed().compare(u"true", Qt::CaseInsensitive) == 0) {
            *result = -1;
            return 0;
        }
        if (t.trimmed().compare(u"false", Qt::CaseInsensitive) == 0) {
            *result = 0;
            return 0;
        }
        return toNumber(t, result) ? 0 : TypeMismatch;
    }
    }
}

int convertBool(const QVariant &value, bool *result)
{
    // True and False, numbers and their texts alike: whatever is not zero is true.
    double number = 0;
    if (const int error = convertDouble(value, &number))
        return error;
    *result = number != 0;
    return 0;
}

template<typename T>
int convertWhole(const QVariant &value, T *result)
{
    double number = 0;
    if (const int error = convertDouble(value, &number))
        return error;
    // Rounding comes before the range check. For qint16, 32767.4 becomes 32767 and fits, while
    // 32767.5 becomes 32768 and overflows.
    const double rounded = roundHalfEven(number);
    // Has to precede the cast: converting a double outside the target's range is undefined in C++.
    if (!std::isfinite(rounded) || rounded < double(std::numeric_limits<T>::min())
        || rounded > double(std::numeric_limits<T>::max()))
        return Overflow;
    *result = T(rounded);
    return 0;
}

int convertText(const QVariant &value, QString *result)
{
    if (value.isNull())
        return InvalidUseOfNull;
    // Floating-point numbers take numberText()'s form, so 2.0 gives "2".
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        *result = numberText(value.toDouble());
    else if (value.typeId() == QMetaType::Bool)
        *result = value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    else
        *result = value.toString();
    return 0;
}

template<typename T, typename In>
T raising(int (*convert)(In, T *), In value)
{
    // raise() throws, so the return is reached only after a successful conversion.
    T result{};
    if (const int error = convert(value, &result))
        raise(error);
    return result;
}

template<typename T, typename In>
bool reporting(int (*convert)(In, T *), In value, T *result, QString *error)
{
    // The caller's result is written on success alone; on failure it keeps its value. The error
    // pointer may be null.
    T converted{};
    if (const int number = convert(value, &converted)) {
        if (error)
            *error = errorText(number);
        return false;
    }
    *result = converted;
    return true;
}

} // namespace

QString errorText(int number)
{
    return QString::number(number) + u' ' + errorDescription(number);
}

bool cbool(QStringView text)
{
    // The template arguments are spelled out because convertBool is overloaded; the second one
    // picks the overload.
    return raising<bool, QStringView>(convertBool, text);
}

bool cbool(const QVariant &value)
{
    return raising<bool, const QVariant &>(convertBool, value);
}

double cdbl(const QVariant &value)
{
    return raising<double, const QVariant &>(convertDouble, value);
}

qint16 cint(const QVariant &value)
{
    return raising<qint16, const QVariant &>(convertWhole<qint16>, value);
}

qint32 clng(const QVariant &value)
{
    return raising<qint32, const QVariant &>(convertWhole<qint32>, value);
}

QString cstr(const QVariant &value)
{
    return raising<QString, const QVariant &>(convertText, value);
}

bool tryCbool(const QVariant &value, bool *result, QString *error)
{
    return reporting<bool, const QVariant &>(convertBool, value, result, error);
}

bool tryCint(const QVariant &value, qint16 *result, QString *error)
{
    return reporting<qint16, const QVariant &>(convertWhole<qint16>, value, result, error);
}

bool tryClng(const QVariant &value, qint32 *result, QString *error)
{
    return reporting<qint32, const QVariant &>(convertWhole<qint32>, value, result, error);
}

bool tryCstr(const QVariant &value, QString *result, QString *error)
{
    return reporting<QString, const QVariant &>(convertText, value, result, error);
}

// Returns a position counted from 1, or 0 when nothing is found. Searching "abcabc" for "b" from 3
// starts at index 2, finds index 4 and returns 5.
int inStr(int start, QStringView text, QStringView find, Qt::CaseSensitivity cs)
{
    if (start < 1)
        raise(InvalidCall);
    // Comes before the test for an empty search text, so an empty text gives 0 even then.
    if (text.isEmpty())
        return 0;
    if (start > text.size())
        return 0;
    if (find.isEmpty())
        return start;
    const qsizetype pos = text.indexOf(find, start - 1, cs);
    return pos < 0 ? 0 : int(pos + 1);
}

QString mid(QStringView text, int start)
{
    if (start < 1)
        raise(InvalidCall);
    // A start past the end is no error: "abc" from 4 gives an empty text.
    if (start > text.size())
        return {};
    return text.mid(start - 1).toString();
}

QString mid(QStringView text, int start, int length)
{
    if (start < 1 || length < 0)
        raise(InvalidCall);
    if (start > text.size())
        return {};
    // A length past the end is cut off: "abcde" from 4 with length 10 gives "de".
    return text.mid(start - 1, length).toString();
}

QString left(QStringView text, int length)
{
    // Needed because Qt's left() takes a negative length as the whole text.
    if (length < 0)
        raise(InvalidCall);
    return text.left(length).toString();
}

QString right(QStringView text, int length)
{
    if (length < 0)
        raise(InvalidCall);
    return text.right(length).toString();
}

QString ltrim(QStringView text)
{
    // Removes spaces alone; tabs and line breaks stay, unlike with Qt's trimmed().
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    return text.mid(i).toString();
}

QString rtrim(QStringView text)
{
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == u' ')
        --n;
    return text.left(n).toString();
}

QString trim(QStringView text)
{
    qsizetype i = 0;
    qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    // Stopping at i keeps the length from going negative when the text is nothing but spaces.
    while (n > i && text[n - 1] == u' ')
        --n;
    return text.mid(i, n - i).toString();
}

QString replace(const QString &text, const QString &find, const QString &with)
{
    // Qt would insert the new text around each character for an empty search text.
    if (find.isEmpty())
        return text;
    QString result = text;
    return result.replace(find, with, Qt::CaseSensitive);
}

QString numberText(double value)
{
    // Below 1e15 a whole number fits qlonglong and prints without an exponent. The rest gets 15
    // significant digits, which hides binary noise: 0.1 + 0.2 gives "0.3".
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qlonglong(value));
    return QString::number(value, 'g', 15);
}

} // namespace Vb
