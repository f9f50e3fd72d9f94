#pragma once

#include <QString>
#include <QVariant>

#include <stdexcept>

/**
 * Value rules of the old runtime that stored data and script texts depend on: numbers read from
 * the front of a text, booleans from numbers or words, whole numbers rounded half to even, and
 * 1-based text positions that refuse bad starts.
 */
namespace Vb {

/** A runtime error with the old error number, caught at the step that reports it. */
class Error : public std::runtime_error
{
public:
    Error(int number, const QString &description);
    int number() const { return m_number; }
    QString description() const { return m_description; }
    /** "number description", the form the status bar shows. */
    QString text() const;

private:
    int m_number;
    QString m_description;
};

enum ErrorNumber {
    InvalidCall = 5,
    Overflow = 6,
    TypeMismatch = 13,
    InputPastEnd = 62,
    InvalidUseOfNull = 94,
};

[[noreturn]] void raise(int number);
QString errorDescription(int number);
/** "number description" of an error number. */
QString errorText(int number);

/** The leading number of a text: blanks are skipped, "." is the decimal sign, &H and &O prefixes
 *  read hexadecimal and octal; a text without a leading number gives 0. */
double val(QStringView text);

/** Strict conversion of a whole text to a number (outer blanks allowed); false when it is not one. */
bool toNumber(QStringView text, double *result);

/** Round half to even, as the old whole-number conversions do. */
double roundHalfEven(double value);

/** Boolean conversion: a number is true unless 0; the words True and False in any case.
 *  Raises TypeMismatch for other texts and InvalidUseOfNull for a null value. */
bool cbool(const QVariant &value);
bool cbool(QStringView text);

/** 16-bit and 32-bit whole numbers: numbers and numeric texts, rounded half to even.
 *  Raise Overflow outside the range, TypeMismatch for other texts, InvalidUseOfNull for null. */
qint16 cint(const QVariant &value);
qint32 clng(const QVariant &value);
double cdbl(const QVariant &value);
/** Text of a value; raises InvalidUseOfNull for null. */
QString cstr(const QVariant &value);

/** The same conversions for code outside the old runtime's error handling: false where they
 *  raise, with "number description" in `error`; `result` is set only on success. */
bool tryCbool(const QVariant &value, bool *result, QString *error = nullptr);
bool tryCint(const QVariant &value, qint16 *result, QString *error = nullptr);
bool tryClng(const QVariant &value, qint32 *result, QString *error = nullptr);
bool tryCstr(const QVariant &value, QString *result, QString *error = nullptr);

/** 1-based position of `find` in `text` from `start`, 0 when absent. Raises InvalidCall for
 *  start < 1. An empty `find` gives `start` when it lies within the text. */
int inStr(int start, QStringView text, QStringView find,
          Qt::CaseSensitivity cs = Qt::CaseSensitive);
inline int inStr(QStringView text, QStringView find, Qt::CaseSensitivity cs = Qt::CaseSensitive)
{
    return inStr(1, text, find, cs);
}

/** Characters from the 1-based `start`, `length` of them (all when negative is not given).
 *  Raises InvalidCall for start < 1 or length < 0. */
QString mid(QStringView text, int start);
QString mid(QStringView text, int start, int length);
QString left(QStringView text, int length);
QString right(QStringView text, int length);

/** Outer blanks (U+0020) only; tabs and line breaks stay. */
QString trim(QStringView text);
QString ltrim(QStringView text);
QString rtrim(QStringView text);

/** Every occurrence of `find` replaced, exactly; an empty `find` returns the text unchanged. */
QString replace(const QString &text, const QString &find, const QString &with);

/** The decimal text of a number as the old Str/CStr give it for whole numbers, no leading blank. */
QString numberText(double value);

} // namespace Vb
