#pragma once
// Fixed UTF-16 character arrays of the records that are copied whole: an array of n units
// holds at most n - 1 characters and its terminating zero, so the last unit stays zero.

#include <QString>

#include <algorithm>
#include <cstddef>

template <std::size_t N>
void SetFixedText(char16_t (&dst)[N], const QString &text)
{
    static_assert(N > 0);
    std::size_t n = std::min<std::size_t>(std::size_t(text.size()), N - 1);
    // Never keep half of a surrogate pair.
    if (n > 0 && n < std::size_t(text.size()) && text.at(qsizetype(n - 1)).isHighSurrogate())
        --n;
    for (std::size_t i = 0; i < n; ++i)
        dst[i] = text.at(qsizetype(i)).unicode();
    for (std::size_t i = n; i < N; ++i)
        dst[i] = 0;
}

template <std::size_t N>
QString FixedText(const char16_t (&src)[N])
{
    std::size_t n = 0;
    while (n < N && src[n] != 0)
        ++n;
    return QString::fromUtf16(src, qsizetype(n));
}
