/*
 * Converts between Qt's UTF-16 strings and code page 932 bytes, with iconv doing the mapping. Both
 * directions run the same loop: convert until iconv stops, enlarge the output or write one "?" for
 * the bad input, then go on behind it. The converters are kept per thread and reset before each
 * use. Clipping works on encoded bytes and respects double-byte characters.
 */
#include "Cp932.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace {

// One converter per direction and thread; iconv_open costs far more than a short
// conversion, and tables are converted a line or a field at a time.
class Converter
{
public:
    Converter(const char *to, const char *from)
        : m_cd(iconv_open(to, from))
    {
        // Throwing here means the destructor does not run, so iconv_close never receives the
        // invalid handle.
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~Converter() { iconv_close(m_cd); }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    iconv_t handle()
    {
        // A conversion that ended in an error may leave state behind, which must not reach the
        // next text.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr); // back to the initial state
        return m_cd;
    }

private:
    iconv_t m_cd;
};

iconv_t toCp932()
{
    // The descriptor holds conversion state, so threads must not share it. Naming the byte order
    // keeps iconv from writing a byte order mark.
    thread_local Converter c("CP932", "UTF-16LE");
    return c.handle();
}

iconv_t fromCp932()
{
    thread_local Converter c("UTF-16LE", "CP932");
    return c.handle();
}

} // namespace

namespace Cp932 {

QByteArray encode(const QString &input)
{
    // Composing first lets か followed by a combining voiced mark become が, which the code page
    // has; the separate mark would become "?".
    const QString text = input.normalized(QString::NormalizationForm_C);
    QByteArray out;
    if (text.isEmpty())
        return out;
    out.resize(text.size() * 2 + 8);

    iconv_t cd = toCp932();
    char *in = reinterpret_cast<char *>(const_cast<QChar *>(text.constData()));
    size_t inLeft = size_t(text.size()) * 2;
    char *dst = out.data();
    size_t outLeft = size_t(out.size());

    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &dst, &outLeft) != size_t(-1))
            break;
        if (errno == E2BIG) {
            // The offset is taken before resize, which may move the buffer. iconv has already
            // advanced in and inLeft, so the loop resumes where it stopped.
            const qsizetype used = dst - out.data();
            out.resize(out.size() * 2);
            dst = out.data() + used;
            outLeft = size_t(out.size() - used);
            continue;
        }
        // EILSEQ: a character outside the code page; EINVAL: a lone surrogate at the end.
        if (outLeft < 1) {
            const qsizetype used = dst - out.data();
            out.resize(out.size() * 2);
            dst = out.data() + used;
            outLeft = size_t(out.size() - used);
        }
        *dst++ = '?';
        --outLeft;
        const char16_t unit = char16_t(uchar(in[0]) | (uchar(in[1]) << 8));
        size_t skip = 2;
        // A surrogate pair is skipped whole and gives one "?": D83D DE00 moves on four bytes. A
        // lone surrogate moves on two.
        if (QChar::isHighSurrogate(unit) && inLeft >= 4) {
            const char16_t low = char16_t(uchar(in[2]) | (uchar(in[3]) << 8));
            if (QChar::isLowSurrogate(low))
                skip = 4;
        }
        in += skip;
        inLeft -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(dst - out.data());
    return out;
}

qsizetype clippedLength(const char *data, qsizetype size, qsizetype maxBytes)
{
    if (maxBytes <= 0)
        return 0;
    if (size <= maxBytes)
        return size;
    qsizetype i = 0;
    // The walk must start at the front, since a trail byte can have the value of a lead byte. For
    // 82 A0 82 A2 and a limit of 3, the second character would end at 4, so the result is 2.
    while (i < maxBytes) {
        const qsizetype step = isLeadByte(uchar(data[i])) ? 2 : 1;
        if (i + step > maxBytes)
            break;
        i += step;
    }
    return i;
}

QByteArray encodeClipped(const QString &text, qsizetype maxBytes)
{
    QByteArray bytes = encode(text);
    bytes.truncate(clippedLength(bytes.constData(), bytes.size(), maxBytes));
    return bytes;
}

QString decode(const char *data, qsizetype size)
{
    QString out;
    if (size <= 0)
        return out;
    out.resize(size); // never more UTF-16 units than bytes

    iconv_t cd = fromCp932();
    char *in = const_cast<char *>(data);
    size_t inLeft = size_t(size);
    char *dst = reinterpret_cast<char *>(out.data());
    size_t outLeft = size_t(out.size()) * 2;

    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &dst, &outLeft) != size_t(-1))
            break;
        if (errno == E2BIG) { // cannot happen with one unit per byte, kept for safety
            const qsizetype used = (dst - reinterpret_cast<char *>(out.data())) / 2;
            out.resize(out.size() * 2);
            dst = reinterpret_cast<char *>(out.data() + used);
            outLeft = size_t(out.size() - used) * 2;
            continue;
        }
        // An unassigned double-byte character gives one "?"; a stray or cut-off byte too.
        dst[0] = '?';
        // The "?" is written as one little-endian UTF-16 unit, low byte first.
        dst[1] = 0;
        dst += 2;
        outLeft -= 2;
        const uchar lead = uchar(in[0]);
        const uchar trail = inLeft >= 2 ? uchar(in[1]) : 0;
        // Both bytes are skipped only when the second is in the trail range. For 81 20 just the 81
        // becomes "?" and the space is kept; a cut-off lead byte at the end has trail 0 and also
        // counts as one.
        const size_t skip
            = isLeadByte(lead) && ((trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC)) ? 2 : 1;
        in += skip;
        inLeft -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize((dst - reinterpret_cast<char *>(out.data())) / 2);
    return out;
}

QString decodeZeroTerminated(const char *data, qsizetype size)
{
    // Zero is not a valid trail byte, so the search cannot stop inside a double-byte character.
    qsizetype n = 0;
    while (n < size && data[n] != 0)
        ++n;
    return decode(data, n);
}

} // namespace Cp932
