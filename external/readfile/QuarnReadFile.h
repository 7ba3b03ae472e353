#pragma once
// Reader of old text part files. An old part file is a code-page-932 text of "name=value"
// lines; Quarn_ReadFile hands its lines over as one zero-terminated UTF-16 text, the lines
// joined with CR LF. Lines without "=" are left out.
//
// The returned text belongs to the reader and stays valid until the next call on the same
// thread; the caller copies it and never frees it. The result is an empty text for a file that
// is not text (it holds a zero byte) or is larger than the size limit, and null when the path is
// null or names no regular file that can be opened. Byte sequences that are not code page 932
// become "?".

#ifdef __cplusplus
extern "C" {
#endif

const char16_t *Quarn_ReadFile(const char *pathCp932);

#ifdef __cplusplus
}

namespace QuarnReadFile {
// The largest file taken as text: old part files are a few kilobytes, their drawing included.
// Settings may replace it.
constexpr long long DefaultSizeLimit = 64LL << 20;
void setSizeLimit(long long bytes);
long long sizeLimit();
} // namespace QuarnReadFile
#endif
