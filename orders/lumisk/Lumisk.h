#pragma once
/* The price-sheet library. Records cross as the packed 8-bit byte images of the part-file
   layer (little-endian, texts in code page 932); the caller owns every buffer it passes and
   the library keeps nothing after a call. Both calls return 0 when the PDF was written and
   opened, -1 otherwise with the reason in Lumisk_LastErrorMessage(). */

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#define LUMISK_EXPORT __attribute__((visibility("default")))

/* partsA: the image of one 8-bit part record; remark: zero-terminated code page 932 text
   "price remark[|]estimate message[|]data version". */
LUMISK_EXPORT int AnsiKakakuPDF(const char *partsA, size_t partsASize, const char *remark);

/* One order: the image of its head and of each of its lines. */
typedef struct LumiskOrderA
{
    const char *head;
    size_t headSize;
    const char *const *lines;
    const size_t *lineSizes;
    size_t lineCount;
} LumiskOrderA;

LUMISK_EXPORT int AnsiMitumoriPDF(const LumiskOrderA *orders, size_t count);

/* How a written PDF is shown: present(pathUtf8, context) is called with the file's path.
   Without one (or with NULL) the library hands the file to the desktop. The program passes
   its own opener, so that a PDF is shown as the program shows every other document. */
typedef int (*LumiskPresenter)(const char *pathUtf8, void *context);
LUMISK_EXPORT void Lumisk_SetPresenter(LumiskPresenter present, void *context);

/* The reason of the last failed call in UTF-8; valid until the next call of this thread. */
LUMISK_EXPORT const char *Lumisk_LastErrorMessage(void);

#ifdef __cplusplus
}
#endif
