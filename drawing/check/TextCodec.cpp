/*
 * Converts between the two encodings through iconv in pieces of up to 1024 bytes, after a scan
 * that returns pure ASCII unchanged.
 */
#include "TextCodec.h"

#include <cerrno>
#include <iconv.h>

namespace {

std::string convert(const char *to, const char *from, const std::string &in)
{
    iconv_t cd = iconv_open(to, from);
    // Without a converter the text goes back unconverted instead of failing.
    if (cd == iconv_t(-1))
        return in;
    std::string out;
    char buffer[1024];
    char *src = const_cast<char *>(in.data());
    size_t left = in.size();
    while (left > 0) {
        char *dst = buffer;
        size_t room = sizeof buffer;
        const size_t r = iconv(cd, &src, &left, &dst, &room);
        out.append(buffer, size_t(dst - buffer));
        // E2BIG only says that the buffer is full, so the loop goes on with the rest. Other errors
        // drop one byte, which also guarantees that the loop ends.
        if (r == size_t(-1) && errno != E2BIG) {
            out += '?'; // not convertible or cut short: skip one byte
            ++src;
            --left;
        }
    }
    iconv_close(cd);
    return out;
}

bool isAscii(const std::string &s)
{
    for (const char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

// ASCII is the same in both: most lines never need the converter loaded.
std::string utf8ToCp932(const std::string &utf8) { return isAscii(utf8) ? utf8 : convert("CP932", "UTF-8", utf8); }

std::string cp932ToUtf8(const std::string &cp932) { return isAscii(cp932) ? cp932 : convert("UTF-8", "CP932", cp932); }
