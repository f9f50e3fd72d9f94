/*
 * Turns the raw bytes of an HTML page into text, and resolves character references in text.
 * decodePage() chooses between UTF-8 and Windows-1252 by a byte-order mark or the charset that
 * declaredCharset() finds, and leaves references as they are. decodeEntities() is a separate step
 * for text already decoded: referenceAt() recognises one reference and its length, and
 * appendCharacter() writes the code point as UTF-16. Among these functions a code of 0 means "no
 * character", and the text then stays as written.
 */
#include "platform/HtmlPage.h"

#include "platform/Win1252.h"

#include <QRegularExpression>

#include <iterator>

namespace HtmlPage {

namespace {

/** HTML 4's names of the Latin-1 characters U+00A0 to U+00FF, in code order. */
constexpr QStringView kLatin1Names[] = {
    u"nbsp",   u"iexcl",  u"cent",   u"pound",  u"curren", u"yen",    u"brvbar", u"sect",
    u"uml",    u"copy",   u"ordf",   u"laquo",  u"not",    u"shy",    u"reg",    u"macr",
    u"deg",    u"plusmn", u"sup2",   u"sup3",   u"acute",  u"micro",  u"para",   u"middot",
    u"cedil",  u"sup1",   u"ordm",   u"raquo",  u"frac14", u"frac12", u"frac34", u"iquest",
    u"Agrave", u"Aacute", u"Acirc",  u"Atilde", u"Auml",   u"Aring",  u"AElig",  u"Ccedil",
    u"Egrave", u"Eacute", u"Ecirc",  u"Euml",   u"Igrave", u"Iacute", u"Icirc",  u"Iuml",
    u"ETH",    u"Ntilde", u"Ograve", u"Oacute", u"Ocirc",  u"Otilde", u"Ouml",   u"times",
    u"Oslash", u"Ugrave", u"Uacute", u"Ucirc",  u"Uuml",   u"Yacute", u"THORN",  u"szlig",
    u"agrave", u"aacute", u"acirc",  u"atilde", u"auml",   u"aring",  u"aelig",  u"ccedil",
    u"egrave", u"eacute", u"ecirc",  u"euml",   u"igrave", u"iacute", u"icirc",  u"iuml",
    u"eth",    u"ntilde", u"ograve", u"oacute", u"ocirc",  u"otilde", u"ouml",   u"divide",
    u"oslash", u"ugrave", u"uacute", u"ucirc",  u"uuml",   u"yacute", u"thorn",  u"yuml",
};
// The position is the code: namedReference() adds it to 0xA0, so a name left out would shift all
// those after it. "eacute" at index 73 gives 0xE9.
static_assert(std::size(kLatin1Names) == 96);

struct NamedEntity
{
    QStringView name;
    // One UTF-16 unit is enough, as the table holds no code above 0xFFFF.
    char16_t value;
};

/** HTML 4's other named references (and XHTML's "apos"). */
constexpr NamedEntity kNamed[] = {
    {u"quot", 34},     {u"amp", 38},       {u"apos", 39},      {u"lt", 60},       {u"gt", 62},
    {u"OElig", 338},   {u"oelig", 339},    {u"Scaron", 352},   {u"scaron", 353},  {u"Yuml", 376},
    {u"fnof", 402},    {u"circ", 710},     {u"tilde", 732},    {u"Alpha", 913},   {u"Beta", 914},
    {u"Gamma", 915},   {u"Delta", 916},    {u"Epsilon", 917},  {u"Zeta", 918},    {u"Eta", 919},
    {u"Theta", 920},   {u"Iota", 921},     {u"Kappa", 922},    {u"Lambda", 923},  {u"Mu", 924},
    {u"Nu", 925},      {u"Xi", 926},       {u"Omicron", 927},  {u"Pi", 928},      {u"Rho", 929},
    {u"Sigma", 931},   {u"Tau", 932},      {u"Upsilon", 933},  {u"Phi", 934},     {u"Chi", 935},
    {u"Psi", 936},     {u"Omega", 937},    {u"alpha", 945},    {u"beta", 946},    {u"gamma", 947},
    {u"delta", 948},   {u"epsilon", 949},  {u"zeta", 950},     {u"eta", 951},     {u"theta", 952},
    {u"iota", 953},    {u"kappa", 954},    {u"lambda", 955},   {u"mu", 956},      {u"nu", 957},
    {u"xi", 958},      {u"omicron", 959},  {u"pi", 960},       {u"rho", 961},     {u"sigmaf", 962},
    {u"sigma", 963},   {u"tau", 964},      {u"upsilon", 965},  {u"phi", 966},     {u"chi", 967},
    {u"psi", 968},     {u"omega", 969},    {u"thetasym", 977}, {u"upsih", 978},   {u"piv", 982},
    {u"ensp", 8194},   {u"emsp", 8195},    {u"thinsp", 8201},  {u"zwnj", 8204},   {u"zwj", 8205},
    {u"lrm", 8206},    {u"rlm", 8207},     {u"ndash", 8211},   {u"mdash", 8212},  {u"lsquo", 8216},
    {u"rsquo", 8217},  {u"sbquo", 8218},   {u"ldquo", 8220},   {u"rdquo", 8221},  {u"bdquo", 8222},
    {u"dagger", 8224}, {u"Dagger", 8225},  {u"bull", 8226},    {u"hellip", 8230}, {u"permil", 8240},
    {u"prime", 8242},  {u"Prime", 8243},   {u"lsaquo", 8249},  {u"rsaquo", 8250}, {u"oline", 8254},
    {u"frasl", 8260},  {u"euro", 8364},    {u"image", 8465},   {u"weierp", 8472}, {u"real", 8476},
    {u"trade", 8482},  {u"alefsym", 8501}, {u"larr", 8592},    {u"uarr", 8593},   {u"rarr", 8594},
    {u"darr", 8595},   {u"harr", 8596},    {u"crarr", 8629},   {u"lArr", 8656},   {u"uArr", 8657},
    {u"rArr", 8658},   {u"dArr", 8659},    {u"hArr", 8660},    {u"forall", 8704}, {u"part", 8706},
    {u"exist", 8707},  {u"empty", 8709},   {u"nabla", 8711},   {u"isin", 8712},   {u"notin", 8713},
    {u"ni", 8715},     {u"prod", 8719},    {u"sum", 8721},     {u"minus", 8722},  {u"lowast", 8727},
    {u"radic", 8730},  {u"prop", 8733},    {u"infin", 8734},   {u"ang", 8736},    {u"and", 8743},
    {u"or", 8744},     {u"cap", 8745},     {u"cup", 8746},     {u"int", 8747},    {u"there4", 8756},
    {u"sim", 8764},    {u"cong", 8773},    {u"asymp", 8776},   {u"ne", 8800},     {u"equiv", 8801},
    {u"le", 8804},     {u"ge", 8805},      {u"sub", 8834},     {u"sup", 8835},    {u"nsub", 8836},
    {u"sube", 8838},   {u"supe", 8839},    {u"oplus", 8853},   {u"otimes", 8855}, {u"perp", 8869},
    {u"sdot", 8901},   {u"lceil", 8968},   {u"rceil", 8969},   {u"lfloor", 8970}, {u"rfloor", 8971},
    {u"lang", 9001},   {u"rang", 9002},    {u"loz", 9674},     {u"spades", 9824}, {u"clubs", 9827},
    {u"hearts", 9829}, {u"diams", 9830},
};

/** The longest reference text between "&" and ";" that can name a character: "#x10FFFF". */
constexpr qsizetype kLongestReference = 8;

// Names are compared exactly, because case tells them apart: "dagger" is 8224 and "Dagger" 8225. A
// name in neither table gives 0.
char32_t namedReference(QStringView name)
{
    for (size_t i = 0; i < std::size(kLatin1Names); ++i) {
        if (kLatin1Names[i] == name)
            return char32_t(0xA0 + i);
    }
    for (const NamedEntity &entity : kNamed) {
        if (entity.name == name)
            return entity.value;
    }
    return 0;
}

// `body` must start with "#", which referenceAt() has checked. "#xE9" loses two characters and is
// read in base 16 as 233; "#233" loses one and is read in base 10. A bare "#" or "#x" leaves no
// digits and gives 0.
char32_t numericReference(QStringView body)
{
    const bool hex = body.size() > 1 && (body[1] == u'x' || body[1] == u'X');
    const QStringView digits = body.sliced(hex ? 2 : 1);
    // toUInt() by itself would accept "+65" or leading blanks.
    if (digits.isEmpty() || !digits.front().isLetterOrNumber())
        return 0; // no sign, no blank
    bool ok = false;
    const uint value = digits.toUInt(&ok, hex ? 16 : 10);
    // A number too big for uint clears `ok`. Surrogates are halves of a UTF-16 pair, not
    // characters, and 0x10FFFF is the last code point.
    if (!ok || value == 0 || value > 0x10FFFF || QChar::isSurrogate(value))
        return 0;
    // As browsers do, 128 to 159 are the characters of those bytes in Windows-1252.
    if (value >= 0x80 && value <= 0x9F)
        return Win1252::decodeByte(uchar(value)).unicode();
    return value;
}

} // namespace

// `length` may be null, and is written only when a character is found. It counts from "&" through
// ";": in "&amp; x" the semicolon is at 4, the body is "amp" and the length 5.
char32_t referenceAt(QStringView text, qsizetype *length)
{
    if (!text.startsWith(u'&'))
        return 0;
    const qsizetype semi = text.indexOf(u';', 1);
    // `semi` is -1 without a semicolon and 1 for "&;", which has no body. The length limit keeps a
    // plain "&" from being paired with a semicolon far behind it.
    if (semi < 2 || semi - 1 > kLongestReference)
        return 0;
    const QStringView body = text.sliced(1, semi - 1);
    const char32_t code = body.startsWith(u'#') ? numericReference(body) : namedReference(body);
    if (code && length)
        *length = semi + 1;
    return code;
}

void appendCharacter(QString &out, char32_t code)
{
    // QString::fromUcs4 would take a lone U+FEFF for a byte-order mark and drop it.
    if (QChar::requiresSurrogates(code)) {
        // The high half must come first: U+1F600 is written as D83D DE00.
        out += QChar(QChar::highSurrogate(code));
        out += QChar(QChar::lowSurrogate(code));
    } else {
        out += QChar(char16_t(code));
    }
}

// Works in one pass from left to right and does not look again at what a reference produced, so
// "&amp;lt;" becomes "&lt;" and not "<".
QString decodeEntities(QStringView text)
{
    if (!text.contains(u'&'))
        return text.toString();
    QString out;
    // A reference is longer than the character it names, so the result fits in the size of the
    // text.
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype length = 0;
        const char32_t code = text[i] == u'&' ? referenceAt(text.sliced(i), &length) : 0;
        if (!code) {
            // Only this one character is copied, so a reference further on is still found: in "R&D
            // &lt;" the first "&" names nothing and stays, and the result is "R&D <".
            out += text[i];
            ++i;
            continue;
        }
        appendCharacter(out, code);
        i += length;
    }
    return out;
}

// Latin-1 gives one character for each byte, so the declaration, plain ASCII, can be read before
// the page's encoding is known. The result is in lower case, as decodePage() compares it, and
// empty when nothing is declared.
QString declaredCharset(QByteArrayView page)
{
    // The declaration sits in the head; a page that declares nothing there declares nothing.
    const QString head = QString::fromLatin1(page.first(qMin<qsizetype>(page.size(), 4096)));
    // Fits both a charset attribute of its own and one inside content="text/html;
    // charset=iso-8859-1"; "[^>]*" keeps the match within one tag.
    static const QRegularExpression meta(
        QStringLiteral("<meta[^>]*charset\\s*=\\s*[\"']?\\s*([A-Za-z0-9_.:-]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = meta.match(head);
    return match.hasMatch() ? match.captured(1).toLower() : QString();
}

QString decodePage(QByteArrayView page)
{
    // The mark outranks a declaration in the page, and its three bytes are left out of the text.
    if (page.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(page.sliced(3));
    const QString charset = declaredCharset(page);
    if (charset == u"utf-8" || charset == u"utf8")
        return QString::fromUtf8(page);
    // Reached with no declaration and with a charset other than UTF-8, whatever its name.
    return Win1252::decode(page);
}

} // namespace HtmlPage
