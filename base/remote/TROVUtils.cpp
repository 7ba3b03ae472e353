/*
 * Thin conversions that hand their result back through a reference parameter, replacing whatever
 * it held.
 */
#include "TROVUtils.h"

#include <Cp932.h>

void StrToCp932Bytes(const QString &text, QByteArray &bytes) { bytes = Cp932::encode(text); }

void StrArrayToBytesArray(const QStringList &texts, QList<QByteArray> &list)
{
    list.clear();
    list.reserve(texts.size());
    for (const QString &t : texts)
        list.append(Cp932::encode(t));
}

void Cp932BytesToStr(const QByteArray &bytes, QString &text) { text = Cp932::decode(bytes); }

bool ConvertUnicodeToMultiByte(unsigned codePage, const QString &text, QByteArray &bytes)
{
    // Cleared first, so that the default branch leaves an empty result and not the caller's old
    // bytes.
    bytes.clear();
    switch (codePage) {
    case 0:
    case 932:
        bytes = Cp932::encode(text);
        return true;
    case 65001:
        bytes = text.toUtf8();
        return true;
    default:
        return false;
    }
}

void WideToMultiByteCP(const QString &text, unsigned codePage, QByteArray &bytes)
{
    // The success flag is dropped, so page 1252 gives the same empty array as an empty text.
    ConvertUnicodeToMultiByte(codePage, text, bytes);
}
