#pragma once
// Reader of old text part files. An old part file is a code-page-932 text of "name=value"
// lines; Quarn_ReadFile hands its lines over as one zero-terminated UTF-16 text, the lines
// joined with CR LF. Lines without "=" are left out.
//
// The returned text belongs to the reader and stays valid until the next call on the same
// thread; the caller copies it and never frees it. The result is an empty text for a file that
// is not text (it holds a zero byte), and null when the path is null or the file cannot be
// opened. Byte sequences that are not code page 932 become "?".

#ifdef __cplusplus
extern "C" {
#endif

const char16_t *Quarn_ReadFile(const char *pathCp932);

#ifdef __cplusplus
}
#endif
