#pragma once
// A text field of a fixed-size 8-bit record: code page 932 bytes, at most N of them.
// Assigning a longer text clips it at a character boundary and remembers that it was cut,
// so that a job whose code no longer fits can be refused instead of drawn wrong.

#include "Cp932.h"

#include <QByteArray>
#include <QString>

template <int N> class PrintText
{
public:
    static constexpr int Capacity = N;

    PrintText() = default;
    PrintText(const QString &text) { assign(text); } // NOLINT: filled like a string

    // Returns false when the text had to be cut.
    bool assign(const QString &text)
    {
        const QByteArray all = Cp932::encode(text);
        m_bytes = all.left(Cp932::clippedLength(all.constData(), all.size(), N));
        m_clipped = m_bytes.size() < all.size();
        return !m_clipped;
    }
    PrintText &operator=(const QString &text)
    {
        assign(text);
        return *this;
    }

    QString text() const { return Cp932::decode(m_bytes); }
    const QByteArray &bytes() const { return m_bytes; }
    bool isEmpty() const { return m_bytes.isEmpty(); }
    bool isBlank() const { return m_bytes.trimmed().isEmpty(); }
    bool wasClipped() const { return m_clipped; }
    bool operator==(const char *s) const { return m_bytes == s; }

private:
    QByteArray m_bytes;
    bool m_clipped = false;
};
