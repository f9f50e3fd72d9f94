#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <memory>

namespace Fetchbay {

/**
 * Unpacks a body sent with "Content-Encoding: gzip" or "deflate" as it arrives, a piece at a
 * time, so that neither the coded nor the unpacked body is ever held whole.
 *
 * A body is whole only when its stream reached its own end: a gzip member with its length and
 * check, a zlib stream with its check, a bare deflate stream with its last block. Qt's own
 * unpacking hands back the text of a stream cut before that end as if it were all; here
 * atEnd() stays false and the caller fails the body. Bytes after the end fail it too, except
 * a further whole gzip member (a gzip file may hold several, one after the other).
 *
 * Accepted, as Qt accepted them: for both codings a gzip or a zlib stream, told by its first
 * two bytes; for "deflate" also a bare deflate stream, which some servers send under that name.
 */
class BodyInflater
{
public:
    enum class Coding { Gzip, Deflate };
    /** Receives each unpacked piece; returns false to stop (the caller ended the body). */
    using Sink = std::function<bool(QByteArrayView)>;

    explicit BodyInflater(Coding coding);
    ~BodyInflater();
    BodyInflater(const BodyInflater &) = delete;
    BodyInflater &operator=(const BodyInflater &) = delete;

    /**
     * Unpacks the next coded bytes of the body and hands the text to `sink`.
     * @return false when the bytes are not a body of this coding (errorString() says why) or
     *         when `sink` asked to stop; nothing may be fed afterwards.
     */
    bool feed(QByteArrayView coded, const Sink &sink);

    /** The last stream reached its end: what was fed is a whole body. */
    bool atEnd() const { return m_ended; }
    /** Coded bytes fed so far; none is an empty body, which is whole. */
    qint64 codedBytes() const { return m_coded; }
    qint64 unpackedBytes() const { return m_unpacked; }
    QString errorString() const { return m_error; }

private:
    bool start();
    bool inflateSome(QByteArrayView coded, const Sink &sink);
    bool fail(const QString &why);

    struct Stream;
    std::unique_ptr<Stream> m_stream;
    Coding m_coding;
    QByteArray m_head; ///< the first bytes, kept until they tell the stream's kind
    QByteArray m_buffer;
    QString m_error;
    qint64 m_coded = 0;
    qint64 m_unpacked = 0;
    int m_windowBits = 0; ///< zlib's window bits of the stream: gzip, zlib or bare deflate
    bool m_ended = false;
    bool m_furtherMember = false; ///< a gzip member after the first is being unpacked
    bool m_failed = false;
};

} // namespace Fetchbay
