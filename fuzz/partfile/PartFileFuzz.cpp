// Arbitrary bytes into the part-file readers: the compressed form (whole, and the head a list
// reads) and the old text form. None may crash, hang, leak or read past the input, and the
// compressed reader's memory stays within the drawing limit, lowered here so that a claim the
// stream really holds cannot outgrow the fuzzer's memory limit.

#include <cstddef>
#include <cstdint>

#include "Cp932.h"
#include "OldPartText.h"
#include "PartFileError.h"
#include "PartFileFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool limited = [] {
        PartFileFormat::setDrawingSizeLimit(qint64(64) << 20);
        return true;
    }();
    (void)limited;
    const char *bytes = reinterpret_cast<const char *>(data);
    TVaskFILE file;
    if (PartFileFormat::decode(bytes, qsizetype(size), file) == PartFileFormat::Read) {
        // What is read writes back to a file that reads the same (the writer stamps its version
        // and never stores the password field).
        TVaskFILE again;
        if (PartFileFormat::decode(PartFileFormat::encode(file), again) != PartFileFormat::Read)
            __builtin_trap();
        file.Ver = PartFileFormat::Version;
        file.UserInfo.PW.clear();
        if (!(again == file))
            __builtin_trap();
    }
    TVaskFILE info;
    PartFileFormat::decodeInfo(bytes, qsizetype(size), info);

    TVaskFILE old;
    try {
        OldPartText::read(Cp932::decode(bytes, qsizetype(size)), old);
    } catch (const EPartFileError &) {
        // a Boolean that does not convert: the reader's answer
    }
    return 0;
}
