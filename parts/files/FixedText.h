#pragma once
// The fixed text arrays of the part and order records. A wide array of N units holds a
// zero-terminated UTF-16 text of at most N-1 units; its 8-bit twin of N bytes holds the same
// text in code page 932, at most N-1 bytes. Both are filled clipped to their capacity and keep
// the units read from a file as they were, so a record read and written again is unchanged.

#include <array>
#include <cstddef>

#include <QByteArray>
#include <QString>

#include "Cp932.h"

template <std::size_t N> struct WideText
{
    static_assert(N >= 1);
    static constexpr std::size_t Capacity = N;

    std::array<char16_t, N> units {};

    WideText() = default;
    WideText(const QString &text) { assign(text); }
    WideText &operator=(const QString &text)
    {
        assign(text);
        return *this;
    }

    // Clipped to N-1 units; a surrogate pair that does not fit whole is left out.
    void assign(const QString &text)
    {
        units.fill(0);
        qsizetype n = qMin<qsizetype>(text.size(), qsizetype(N) - 1);
        if (n > 0 && n < text.size() && text.at(n - 1).isHighSurrogate())
            --n;
        for (qsizetype i = 0; i < n; ++i)
            units[std::size_t(i)] = text.at(i).unicode();
    }

    // The text up to the first zero unit (all N units when there is none).
    QString toString() const
    {
        std::size_t n = 0;
        while (n < N && units[n] != 0)
            ++n;
        return QString(reinterpret_cast<const QChar *>(units.data()), qsizetype(n));
    }

    bool isEmpty() const { return units[0] == 0; }
    void clear() { units.fill(0); }

    friend bool operator==(const WideText &, const WideText &) = default;
};

template <std::size_t N> struct AnsiText
{
    static_assert(N >= 1);
    static constexpr std::size_t Capacity = N;

    std::array<char, N> bytes {};

    AnsiText() = default;

    // The text in code page 932, clipped to N-1 bytes without splitting a double-byte character.
    void assign(const QString &text) { assignBytes(Cp932::encodeClipped(text, qsizetype(N) - 1)); }

    // Raw code-page-932 bytes, clipped to N-1 bytes without splitting a double-byte character.
    void assignBytes(const QByteArray &raw)
    {
        bytes.fill(0);
        const qsizetype n = Cp932::clippedLength(raw.constData(), raw.size(), qsizetype(N) - 1);
        for (qsizetype i = 0; i < n; ++i)
            bytes[std::size_t(i)] = raw.at(i);
    }

    // The bytes up to the first zero byte.
    QByteArray toBytes() const
    {
        std::size_t n = 0;
        while (n < N && bytes[n] != 0)
            ++n;
        return QByteArray(bytes.data(), qsizetype(n));
    }

    QString toString() const { return Cp932::decodeZeroTerminated(bytes.data(), qsizetype(N)); }

    bool isEmpty() const { return bytes[0] == 0; }

    friend bool operator==(const AnsiText &, const AnsiText &) = default;
};

// Selects the text and character types of a record family: the records the program keeps
// (UTF-16) and their 8-bit twins handed to the outside sheet library (code page 932).
struct WideForm
{
    template <std::size_t N> using Text = WideText<N>;
    using Char = char16_t;
};

struct AnsiForm
{
    template <std::size_t N> using Text = AnsiText<N>;
    using Char = char;
};
