#pragma once

#include <QString>

#include <string>
#include <vector>

/**
 * The LIKE of the old database engine, which stored patterns rely on: "*" any run of characters,
 * "?" one character, "#" one digit, "[abc]", "[a-z]" and "[!a-z]" one character of (not of) a
 * set; the whole text must match; letters compare without regard to case, accented ones too;
 * "_" and "%" are plain characters; a "[" without its "]" is a plain "[", and "[]" matches nothing
 * (no character).
 */
class JetPattern
{
public:
    explicit JetPattern(QStringView pattern);
    bool matches(QStringView text) const;
    /** The same for a text whose characters were already case-folded (see foldCase). */
    bool matchesFolded(QStringView foldedText) const;
    /** The longest run of plain characters (case-folded) that every matching text holds; empty
     *  when the pattern has none. */
    QString requiredText() const;
    /** The plain characters (case-folded) the pattern starts with, which every matching text
     *  starts with; empty when it starts with a wildcard. */
    QString leadingText() const;
    /** The plain characters (case-folded) the pattern ends with, which every matching text
     *  ends with; empty when it ends with a wildcard. */
    QString trailingText() const;

    /** Case folding as the pattern compares: one UTF-16 unit at a time. */
    static char16_t foldCase(char16_t c)
    {
        if (c < 0x80)
            return (c >= u'A' && c <= u'Z') ? char16_t(c | 0x20) : c;
        return QChar(c).toCaseFolded().unicode();
    }

private:
    struct Range
    {
        char16_t low;
        char16_t high;
    };
    struct Token
    {
        enum Kind { Star, AnyChar, Digit, Literal, Set };
        explicit Token(Kind k, char16_t c = 0)
            : kind(k)
            , ch(c)
        {}
        Kind kind;
        char16_t ch;
        bool negated = false;
        std::vector<Range> ranges;
    };
    bool tokenMatches(const Token &token, char16_t folded) const;

    std::vector<Token> m_tokens;
};

bool jetLike(QStringView text, QStringView pattern);

/** The UTF-8 text of the listings, case-folded as JetPattern compares, into `buffer` (reused from
 *  call to call); an invalid byte stands for itself. */
QStringView foldUtf8(QByteArrayView utf8, std::u16string &buffer);

/** Appends a character to a pattern so that it stands for itself: "*", "?", "#" and "[" go in
 *  brackets. */
void appendJetLiteral(QString &pattern, QChar c);

/** A pattern that finds `text` anywhere in a value: every character stands for itself except
 *  `anyRun`, which stands for any run of characters. */
QString jetContainsPattern(QStringView text, QChar anyRun);

struct sqlite3;
/** Registers JETLIKE(text, pattern) on a connection; false when SQLite refuses it. */
bool registerJetLike(sqlite3 *db);
