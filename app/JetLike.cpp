/*
 * Compiles a pattern into a list of tokens and matches texts against it one UTF-16 unit at a time.
 * Pattern characters are folded while the tokens are built and texts before they are compared, so
 * matching itself is plain equality and range tests. matches() folds a UTF-16 text, while the SQL
 * function folds SQLite's UTF-8 straight into a reused buffer; both end in matchesFolded().
 */
#include "app/JetLike.h"

#include <sqlite3.h>

#include <string>

namespace {

char16_t fold(char16_t c)
{
    return JetPattern::foldCase(c);
}

} // namespace

JetPattern::JetPattern(QStringView pattern)
{
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = pattern[i].unicode();
        if (c == u'*') {
            if (m_tokens.empty() || m_tokens.back().kind != Token::Star)
                m_tokens.emplace_back(Token::Star);
        } else if (c == u'?') {
            m_tokens.emplace_back(Token::AnyChar);
        } else if (c == u'#') {
            m_tokens.emplace_back(Token::Digit);
        } else if (c == u'[') {
            const qsizetype close = pattern.indexOf(u']', i + 1);
            if (close < 0) {
                m_tokens.emplace_back(Token::Literal, fold(c));
                continue;
            }
            Token set(Token::Set);
            qsizetype j = i + 1;
            if (j < close && pattern[j] == u'!') {
                set.negated = true;
                ++j;
            }
            // A lone "!" still makes a set: "[!]" has no ranges and is negated, so it matches any
            // one character.
            if (j == close && !set.negated) {
                // "[]" stands for no character at all.
                i = close;
                continue;
            }
            for (; j < close; ++j) {
                const char16_t low = fold(pattern[j].unicode());
                // A dash makes a range only with a character on both sides of it: "[a-c]" gives a
                // to c, while "[a-]" gives "a" and "-" as single characters. A range with its ends
                // reversed, such as "[c-a]", holds no character.
                if (j + 2 < close && pattern[j + 1] == u'-') {
                    const char16_t high = fold(pattern[j + 2].unicode());
                    set.ranges.push_back({low, high});
                    j += 2;
                } else {
                    set.ranges.push_back({low, low});
                }
            }
            m_tokens.push_back(std::move(set));
            i = close;
        } else {
            m_tokens.emplace_back(Token::Literal, fold(c));
        }
    }
}

bool JetPattern::tokenMatches(const Token &token, char16_t folded) const
{
    switch (token.kind) {
    case Token::AnyChar:
        return true;
    case Token::Digit:
        return folded >= u'0' && folded <= u'9';
    case Token::Literal:
        return token.ch == folded;
    case Token::Set: {
        bool in = false;
        for (const Range &r : token.ranges) {
            if (folded >= r.low && folded <= r.high) {
                in = true;
                break;
            }
        }
        return in != token.negated;
    }
    case Token::Star:
        break;
    }
    return false;
}

bool JetPattern::matches(QStringView text) const
{
    QString folded(text.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(folded.data());
    for (const QChar c : text)
        *out++ = foldCase(c.unicode());
    return matchesFolded(folded);
}

// Walks text and pattern together and remembers only the last star. On a mismatch that star takes
// one more character and the tokens after it are tried again. For "*ab" on "aab", the first "a"
// fits but "b" meets the second "a", so the star takes the first "a" and "ab" then matches. Going
// back to an earlier star is not needed, as the later one can absorb whatever the earlier one
// would have taken.
bool JetPattern::matchesFolded(QStringView text) const
{
    const qsizetype n = text.size();
    const qsizetype m = qsizetype(m_tokens.size());
    qsizetype t = 0;
    qsizetype p = 0;
    qsizetype starP = -1;
    qsizetype starT = 0;
    while (t < n) {
        if (p < m && m_tokens[p].kind == Token::Star) {
            starP = p++;
            starT = t;
        } else if (p < m && tokenMatches(m_tokens[p], text[t].unicode())) {
            ++t;
            ++p;
        } else if (starP >= 0) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // The text is used up, so only stars may remain: they alone match an empty run.
    while (p < m && m_tokens[p].kind == Token::Star)
        ++p;
    return p == m;
}

QString JetPattern::requiredText() const
{
    QString longest;
    QString run;
    for (const Token &token : m_tokens) {
        if (token.kind == Token::Literal) {
            run += QChar(token.ch);
            continue;
        }
        // A wildcard or a set ends the run, even a set of one character such as "[#]". Of two runs
        // of equal length the first is kept.
        if (run.size() > longest.size())
            longest = run;
        run.clear();
    }
    return run.size() > longest.size() ? run : longest;
}

QString JetPattern::leadingText() const
{
    QString text;
    for (auto token = m_tokens.cbegin(); token != m_tokens.cend() && token->kind == Token::Literal;
         ++token)
        text += QChar(token->ch);
    return text;
}

QString JetPattern::trailingText() const
{
    QString text;
    for (auto token = m_tokens.crbegin();
         token != m_tokens.crend() && token->kind == Token::Literal; ++token)
        text.prepend(QChar(token->ch));
    return text;
}

bool jetLike(QStringView text, QStringView pattern)
{
    return JetPattern(pattern).matches(text);
}

// With "%" as `anyRun`, "a%b#" becomes "*a*b[#]*". An empty text gives "**", which matches every
// text.
QString jetContainsPattern(QStringView text, QChar anyRun)
{
    QString pattern;
    pattern.reserve(text.size() + 8);
    pattern += u'*';
    for (const QChar c : text) {
        if (c == anyRun)
            pattern += u'*';
        else
            appendJetLiteral(pattern, c);
    }
    pattern += u'*';
    return pattern;
}

void appendJetLiteral(QString &pattern, QChar c)
{
    // A "]" needs no brackets, because outside a set the parser takes it as a plain character.
    switch (c.unicode()) {
    case u'*':
    case u'?':
    case u'#':
    case u'[':
        pattern += u'[';
        pattern += c;
        pattern += u']';
        break;
    default:
        pattern += c;
        break;
    }
}

// The result points into `buffer`, so it holds only until the buffer is next changed.
QStringView foldUtf8(QByteArrayView utf8, std::u16string &buffer)
{
    const auto *s = reinterpret_cast<const unsigned char *>(utf8.data());
    const qsizetype n = utf8.size();
    buffer.clear();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            buffer.push_back(JetPattern::foldCase(c));
            ++i;
            continue;
        }
        // A multi-byte sequence: decode it (an invalid byte stands for itself).
        char32_t cp = c;
        int extra = 0;
        if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        }
        int j = 1;
        for (; j <= extra && i + j < n && (s[i + j] & 0xC0) == 0x80; ++j)
            cp = (cp << 6) | (s[i + j] & 0x3F);
        // Too few continuation bytes follow: the lead byte is passed on by its own value and only
        // it is consumed, so the next byte is read afresh.
        if (j <= extra) {
            cp = c;
            j = 1;
        }
        i += j;
        // A character above U+FFFF takes a surrogate pair, as in QString: U+1F600 becomes D83D
        // DE00. A "?" therefore matches only half of it.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            buffer.push_back(char16_t(0xD800 + (cp >> 10)));
            buffer.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            buffer.push_back(JetPattern::foldCase(char16_t(cp)));
        }
    }
    return QStringView(buffer.data(), qsizetype(buffer.size()));
}

namespace {

QStringView textOf(sqlite3_value *value)
{
    const auto *data = static_cast<const char16_t *>(sqlite3_value_text16(value));
    const int bytes = sqlite3_value_bytes16(value);
    return data ? QStringView(data, bytes / 2) : QStringView();
}

/**
 * The stored text of a value, case-folded. The listings are stored as UTF-8, and converting each
 * title through SQLite's own UTF-16 conversion would allocate for every row.
 */
QStringView foldedTextOf(sqlite3_value *value, std::u16string &buffer)
{
    // The text call comes first, because it may convert the value and the byte count must be that
    // of the converted text.
    const auto *s = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return foldUtf8(QByteArrayView(s, sqlite3_value_bytes(value)), buffer);
}

void jetLikeFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // The pattern is the same for every row of a statement: compile it once and keep it with the
    // statement.
    auto *pattern = static_cast<JetPattern *>(sqlite3_get_auxdata(context, 1));
    const bool fresh = !pattern;
    if (fresh)
        pattern = new JetPattern(textOf(argv[1]));
    thread_local std::u16string buffer;
    // The match runs before a new pattern is handed to SQLite, which may destroy it at once inside
    // sqlite3_set_auxdata().
    const bool result = pattern->matchesFolded(foldedTextOf(argv[0], buffer));
    if (fresh)
        sqlite3_set_auxdata(context, 1, pattern, [](void *p) { delete static_cast<JetPattern *>(p); });
    sqlite3_result_int(context, result ? 1 : 0);
}

} // namespace

bool registerJetLike(sqlite3 *db)
{
    return sqlite3_create_function_v2(db, "JETLIKE", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                      nullptr, jetLikeFunction, nullptr, nullptr, nullptr)
           == SQLITE_OK;
}
