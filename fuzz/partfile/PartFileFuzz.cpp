// Arbitrary bytes into both part-file readers: the compressed form and the old text form.
// Neither may crash, hang, leak or read past the input.

#include <cstddef>
#include <cstdint>

#include "Cp932.h"
#include "OldPartText.h"
#include "PartFileError.h"
#include "PartFileFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *bytes = reinterpret_cast<const char *>(data);
    TVaskFILE file;
    PartFileFormat::decode(bytes, qsizetype(size), file);

    TVaskFILE old;
    try {
        OldPartText::read(Cp932::decode(bytes, qsizetype(size)), old);
    } catch (const EPartFileError &) {
        // a Boolean that does not convert: the reader's answer
    }
    return 0;
}
