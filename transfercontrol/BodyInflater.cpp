#include "transfercontrol/BodyInflater.h"

#include <zlib.h>

#include <utility>

namespace Fetchbay {

namespace {

constexpr int GzipWindowBits = 16 + MAX_WBITS;
constexpr int ZlibWindowBits = MAX_WBITS;
constexpr int BareDeflateWindowBits = -MAX_WBITS;

/** What one call of inflate() may write: the text goes on at once, so this is all it holds. */
constexpr qsizetype PieceBytes = 64 * 1024;

/** A body that unpacks to more than this many times its coded size, once past the size below,
 *  is refused whatever the caller's limit (Qt's own guard against a gzip bomb, kept). */
constexpr qint64 MaxRatio = 40;
constexpr qint64 RatioCheckedFrom = 10 * 1024 * 1024;

/** The fixed part of a gzip member's header (RFC 1952). */
constexpr uLong GzipHeaderBytes = 10;

bool isGzipHead(const QByteArray &head)
{
    return quint8(head.at(0)) == 0x1f && quint8(head.at(1)) == 0x8b;
}

/** RFC 1950: method 8 (deflate) and a header whose two bytes are a multiple of 31. */
bool isZlibHead(const QByteArray &head)
{
    const unsigned cmf = quint8(head.at(0));
    const unsigned flg = quint8(head.at(1));
    return (cmf & 0x0f) == 8 && (cmf >> 4) <= 7 && (cmf * 256 + flg) % 31 == 0;
}

} // namespace

struct BodyInflater::Stream
{
    z_stream z{};
    bool open = false;

    ~Stream()
    {
        if (open)
            inflateEnd(&z);
    }
};

BodyInflater::BodyInflater(Coding coding)
    : m_stream(std::make_unique<Stream>())
    , m_coding(coding)
{}

BodyInflater::~BodyInflater() = default;

bool BodyInflater::fail(const QString &why)
{
    m_failed = true;
    m_error = why;
    return false;
}

bool BodyInflater::start()
{
    if (isGzipHead(m_head))
        m_windowBits = GzipWindowBits;
    else if (isZlibHead(m_head))
        m_windowBits = ZlibWindowBits;
    else if (m_coding == Coding::Deflate)
        m_windowBits = BareDeflateWindowBits;
    else
        return fail(QStringLiteral("the gzip-coded body does not begin with a gzip header"));
    if (inflateInit2(&m_stream->z, m_windowBits) != Z_OK)
        return fail(QStringLiteral("cannot unpack the body: out of memory"));
    m_stream->open = true;
    m_buffer.resize(PieceBytes);
    return true;
}

bool BodyInflater::feed(QByteArrayView coded, const Sink &sink)
{
    Q_ASSERT(!m_failed);
    if (m_failed)
        return false;
    if (coded.isEmpty())
        return true;
    m_coded += coded.size();
    if (!m_stream->open) {
        // The first two bytes tell the kind of stream; a body may come a byte at a time.
        m_head.append(coded);
        if (m_head.size() < 2)
            return true;
        if (!start())
            return false;
        const QByteArray head = std::exchange(m_head, QByteArray());
        return inflateSome(head, sink);
    }
    return inflateSome(coded, sink);
}

bool BodyInflater::inflateSome(QByteArrayView coded, const Sink &sink)
{
    z_stream &z = m_stream->z;
    // A read of the reply is at most its read buffer, far below zlib's 4 GiB.
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(coded.data()));
    z.avail_in = uInt(coded.size());
    bool outputPending = false;
    while (z.avail_in > 0 || outputPending) {
        if (m_ended) {
            if (z.avail_in == 0)
                break;
            // Only a gzip file goes on after its end: with another member.
            if (m_windowBits != GzipWindowBits)
                return fail(QStringLiteral("bytes after the end of the compressed body"));
            if (inflateReset(&z) != Z_OK)
                return fail(QStringLiteral("cannot unpack the body"));
            m_ended = false;
            m_furtherMember = true;
        }
        z.next_out = reinterpret_cast<Bytef *>(m_buffer.data());
        z.avail_out = uInt(m_buffer.size());
        const uInt inBefore = z.avail_in;
        const int result = inflate(&z, Z_NO_FLUSH);
        const qsizetype produced = m_buffer.size() - qsizetype(z.avail_out);
        if (result == Z_STREAM_END) {
            m_ended = true;
        } else if (result != Z_OK && result != Z_BUF_ERROR) {
            const QString why
                = z.msg ? QString::fromLatin1(z.msg) : QStringLiteral("error %1").arg(result);
            // What follows a member and is no gzip header is not a further member.
            if (m_furtherMember && z.total_in <= GzipHeaderBytes)
                return fail(
                    QStringLiteral("bytes after the end of the compressed body (%1)").arg(why));
            return fail(QStringLiteral("the compressed body cannot be unpacked: %1").arg(why));
        }
        outputPending = !m_ended && z.avail_out == 0;
        if (produced > 0) {
            m_unpacked += produced;
            if (m_unpacked > RatioCheckedFrom && m_unpacked > MaxRatio * m_coded) {
                return fail(QStringLiteral("the compressed body unpacks to more than %1 times its "
                                           "size")
                                .arg(MaxRatio));
            }
            if (!sink(QByteArrayView(m_buffer.constData(), produced))) {
                m_failed = true;
                return false;
            }
        }
        // Nothing taken and nothing given: zlib waits for more than this call has.
        if (produced == 0 && z.avail_in == inBefore && !m_ended)
            break;
    }
    return true;
}

} // namespace Fetchbay
