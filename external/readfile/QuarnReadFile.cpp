#include "QuarnReadFile.h"

#include <atomic>
#include <cstring>
#include <string>

#include <QFile>

#include "Cp932.h"
#include "RegularFile.h"

namespace {

std::atomic<long long> g_sizeLimit { QuarnReadFile::DefaultSizeLimit };

// The text the caller may read until the next call: one buffer per thread.
std::u16string &held()
{
    thread_local std::u16string text;
    return text;
}

const char16_t *keepNothing()
{
    held().clear();
    held().shrink_to_fit();
    return held().c_str();
}

} // namespace

void QuarnReadFile::setSizeLimit(long long bytes) { g_sizeLimit.store(bytes < 0 ? 0 : bytes); }

long long QuarnReadFile::sizeLimit() { return g_sizeLimit.load(); }

extern "C" const char16_t *Quarn_ReadFile(const char *pathCp932)
{
    if (!pathCp932)
        return nullptr;
    QFile file;
    if (openRegularFile(file, Cp932::decode(pathCp932, qsizetype(std::strlen(pathCp932)))) != RegularFileOpen::Opened)
        return nullptr;
    const qint64 size = file.size();
    if (size > g_sizeLimit.load())
        return keepNothing();

    // The compressed part file and other binary files show a zero byte at once.
    QByteArray bytes = file.read(qMin<qint64>(size, 4096));
    if (bytes.contains('\0'))
        return keepNothing();
    // The rest straight into one buffer of the size found; what a writer adds meanwhile is left.
    const qsizetype head = bytes.size();
    bytes.resize(qsizetype(size));
    const qint64 got = size > head ? file.read(bytes.data() + head, size - head) : 0;
    bytes.resize(head + qsizetype(qMax<qint64>(got, 0)));
    if (got < 0 || file.error() != QFileDevice::NoError || bytes.contains('\0'))
        return keepNothing();

    QString text = Cp932::decode(bytes);
    bytes = QByteArray();
    // The lines that hold "=", joined with CR LF, built straight into the held text.
    std::u16string &out = held();
    out.clear();
    out.shrink_to_fit();
    out.reserve(size_t(text.size()));
    const char16_t *p = reinterpret_cast<const char16_t *>(text.utf16());
    const char16_t *const end = p + text.size();
    while (p < end) {
        const char16_t *lineEnd = p;
        bool hasEquals = false;
        while (lineEnd < end && *lineEnd != u'\r' && *lineEnd != u'\n') {
            hasEquals = hasEquals || *lineEnd == u'=';
            ++lineEnd;
        }
        if (hasEquals) {
            if (!out.empty())
                out += u"\r\n";
            out.append(p, size_t(lineEnd - p));
        }
        p = lineEnd;
        if (p < end && *p == u'\r')
            ++p;
        if (p < end && *p == u'\n')
            ++p;
    }
    return out.c_str();
}
