#pragma once
// Walks a UTF-16 record and its 8-bit twin side by side and fills the twin: numbers and
// Booleans unchanged, texts in code page 932 clipped to the array with its terminating zero,
// characters as one byte.

#include "RecordImage.h"

namespace AnsiConversion {

// One character as one byte: its code-page-932 byte when it has a single-byte form, "?"
// otherwise, zero for zero.
char toAnsiChar(char16_t c);

struct Converter
{
    template <class T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, char16_t>) void operator()(const T &from, T &to)
    {
        to = from;
    }
    void operator()(const SaturatedUInt16 &from, SaturatedUInt16 &to) { to = from; }
    void operator()(const Currency &from, Currency &to) { to = from; }
    void operator()(const char16_t &from, char &to) { to = toAnsiChar(from); }

    template <std::size_t N> void operator()(const WideText<N> &from, AnsiText<N> &to) { to.assign(from.toString()); }

    template <class W, class A, std::size_t K> void operator()(const std::array<W, K> &from, std::array<A, K> &to)
    {
        for (std::size_t i = 0; i < K; ++i)
            (*this)(from[i], to[i]);
    }
    template <RecordImage::Record W, RecordImage::Record A> void operator()(const W &from, A &to)
    {
        W::fields(*this, from, to);
    }
};

} // namespace AnsiConversion
