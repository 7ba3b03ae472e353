#pragma once
// Byte images of the fixed records: packed, little-endian, UTF-16LE text arrays, one byte per
// Boolean and per 8-bit character. The writer and the reader walk a record's field list
// (fields()), so each field is put or taken on its own and nothing depends on how the compiler
// lays a struct out. The reader checks every field against what remains and throws
// RecordImage::Truncated instead of reading past the end.

#include <array>
#include <bit>
#include <cstring>
#include <stdexcept>

#include <QByteArray>
#include <QtEndian>

#include "PartRecords.h"

namespace RecordImage {

template <class T>
concept Record = requires
{
    typename T::IsQuarnRecord;
};

struct Truncated : std::runtime_error
{
    Truncated()
        : std::runtime_error("record image ends before its last field")
    {
    }
};

class Writer
{
public:
    Writer(char *dst, qsizetype size)
        : m_p(dst)
        , m_end(dst + size)
    {
    }

    void operator()(quint8 v) { raw(&v, 1); }
    void operator()(char v) { raw(&v, 1); }
    void operator()(bool v)
    {
        const quint8 b = v ? 1 : 0;
        raw(&b, 1);
    }
    void operator()(quint16 v) { le(v); }
    void operator()(char16_t v) { le(quint16(v)); }
    void operator()(SaturatedUInt16 v) { le(v.value); }
    void operator()(qint32 v) { le(v); }
    void operator()(qint64 v) { le(v); }
    void operator()(double v) { le(std::bit_cast<quint64>(v)); }
    void operator()(Currency v) { le(v.value); }

    template <std::size_t N> void operator()(const WideText<N> &t)
    {
        if constexpr (std::endian::native == std::endian::little) {
            raw(t.units.data(), qsizetype(N * 2));
        } else {
            for (char16_t u : t.units)
                le(quint16(u));
        }
    }
    template <std::size_t N> void operator()(const AnsiText<N> &t) { raw(t.bytes.data(), qsizetype(N)); }

    template <class R, std::size_t K> void operator()(const std::array<R, K> &list)
    {
        for (const R &r : list)
            (*this)(r);
    }
    template <Record R> void operator()(const R &r) { R::fields(*this, r); }

    // Raw bytes as they are (drawing data).
    void bytes(const char *src, qsizetype n) { raw(src, n); }
    char *position() const { return m_p; }

private:
    void raw(const void *src, qsizetype n)
    {
        if (m_end - m_p < n)
            throw std::logic_error("record image larger than its buffer");
        std::memcpy(m_p, src, size_t(n));
        m_p += n;
    }
    template <class T> void le(T v)
    {
        v = qToLittleEndian(v);
        raw(&v, sizeof v);
    }

    char *m_p;
    char *m_end;
};

class Reader
{
public:
    Reader(const char *src, qsizetype size)
        : m_p(src)
        , m_end(src + size)
    {
    }

    void operator()(quint8 &v) { raw(&v, 1); }
    void operator()(char &v) { raw(&v, 1); }
    void operator()(bool &v)
    {
        quint8 b;
        raw(&b, 1);
        v = b != 0;
    }
    void operator()(quint16 &v) { le(v); }
    void operator()(char16_t &v)
    {
        quint16 u;
        le(u);
        v = char16_t(u);
    }
    void operator()(SaturatedUInt16 &v) { le(v.value); }
    void operator()(qint32 &v) { le(v); }
    void operator()(qint64 &v) { le(v); }
    void operator()(double &v)
    {
        quint64 bits;
        le(bits);
        v = std::bit_cast<double>(bits);
    }
    void operator()(Currency &v) { le(v.value); }

    template <std::size_t N> void operator()(WideText<N> &t)
    {
        raw(t.units.data(), qsizetype(N * 2));
        if constexpr (std::endian::native != std::endian::little) {
            for (char16_t &u : t.units)
                u = char16_t(qFromLittleEndian(quint16(u)));
        }
    }
    template <std::size_t N> void operator()(AnsiText<N> &t) { raw(t.bytes.data(), qsizetype(N)); }

    template <class R, std::size_t K> void operator()(std::array<R, K> &list)
    {
        for (R &r : list)
            (*this)(r);
    }
    template <Record R> void operator()(R &r) { R::fields(*this, r); }

    qsizetype remaining() const { return m_end - m_p; }

    // The next n raw bytes (drawing data), in place.
    const char *bytes(qsizetype n)
    {
        if (n < 0 || m_end - m_p < n)
            throw Truncated();
        const char *at = m_p;
        m_p += n;
        return at;
    }

private:
    void raw(void *dst, qsizetype n)
    {
        if (m_end - m_p < n)
            throw Truncated();
        std::memcpy(dst, m_p, size_t(n));
        m_p += n;
    }
    template <class T> void le(T &v)
    {
        raw(&v, sizeof v);
        v = qFromLittleEndian(v);
    }

    const char *m_p;
    const char *m_end;
};

// Counts the bytes of a record's image.
struct Sizer
{
    qsizetype bytes = 0;
    template <class T>
    requires std::is_arithmetic_v<T>
    void operator()(const T &) { bytes += qsizetype(sizeof(T)); }
    void operator()(const SaturatedUInt16 &) { bytes += 2; }
    void operator()(const Currency &) { bytes += 8; }
    template <std::size_t N> void operator()(const WideText<N> &) { bytes += qsizetype(N * 2); }
    template <std::size_t N> void operator()(const AnsiText<N> &) { bytes += qsizetype(N); }
    template <class R, std::size_t K> void operator()(const std::array<R, K> &list)
    {
        for (const R &r : list)
            (*this)(r);
    }
    template <Record R> void operator()(const R &r) { R::fields(*this, r); }
};

template <Record R> qsizetype sizeOf()
{
    static const qsizetype size = [] {
        Sizer s;
        s(R {});
        return s.bytes;
    }();
    return size;
}

// The image of one record as bytes.
template <Record R> QByteArray toBytes(const R &r)
{
    QByteArray out(sizeOf<R>(), Qt::Uninitialized);
    Writer w(out.data(), out.size());
    w(r);
    return out;
}

// Reads one record from the start of bytes; throws Truncated when they are too few.
template <Record R> R fromBytes(const char *data, qsizetype size)
{
    R r;
    Reader rd(data, size);
    rd(r);
    return r;
}

} // namespace RecordImage
