#include "QuarnReadFile.h"

#include <cstring>
#include <string>

#include <QFile>
#include <QStringList>

#include "Cp932.h"

namespace {

// A text the caller may read until the next call: one buffer per thread.
const char16_t *keep(const QString &text)
{
    thread_local std::u16string held;
    held.assign(reinterpret_cast<const char16_t *>(text.utf16()), size_t(text.size()));
    return held.c_str();
}

} // namespace

extern "C" const char16_t *Quarn_ReadFile(const char *pathCp932)
{
    if (!pathCp932)
        return nullptr;
    QFile file(Cp932::decode(pathCp932, qsizetype(std::strlen(pathCp932))));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;

    // The compressed part file and other binary files show a zero byte at once.
    const QByteArray head = file.read(4096);
    if (head.contains('\0'))
        return keep(QString());
    const QByteArray bytes = head + file.readAll();
    if (file.error() != QFileDevice::NoError || bytes.contains('\0'))
        return keep(QString());

    const QString text = Cp932::decode(bytes);
    QStringList lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text.at(end) != u'\r' && text.at(end) != u'\n')
            ++end;
        const QStringView line = QStringView(text).mid(start, end - start);
        if (line.contains(u'='))
            lines.append(line.toString());
        start = end;
        if (start < text.size() && text.at(start) == u'\r')
            ++start;
        if (start < text.size() && text.at(start) == u'\n')
            ++start;
    }
    return keep(lines.join(QStringLiteral("\r\n")));
}
