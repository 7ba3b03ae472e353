/*
 * Turns the bytes of a job file into a map of field values and a few checked numbers.
 * readJobValues loads the file and passes its bytes to parseJobValues, which files each value
 * under the name jobFieldOfKey gives its key, then reads the numbers through integer and text. A
 * job that is returned has a paper size and a copy count other than 0; anything less ends in
 * KeldFailure.
 */
#include "JobValues.h"

#include "KeldCodes.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string trimmed(const std::string &s)
{
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t'))
        --e;
    return s.substr(b, e - b);
}

// The fields in the order they are tried; the first word the key contains wins.
const char *const kFieldWords[] = { "SIZE", "COPY", "TIMEOUT", "DXF_SAVE_PATH", "SINACD", "TOKUNAME", "CHUNO", "BIKOU",
    "MKSHUKKA", "NETUSHORI", "MENSHORI", "MISNO", "SURYO", "ZAISITU", "OKIBA", "NOUKU", "NOUKI", "MISDAY", "BARCODE",
    "DETAIL", "VER", "CM", "CATALOGNO", "DIMFLG", "KIKAKUFLG", "DXF_FILE_NAME" };

} // namespace

std::string jobFieldOfKey(const std::string &upperKey)
{
    // Table order decides when a key contains several words: SIZE_VER fills SIZE, because SIZE
    // stands before VER.
    for (const char *word : kFieldWords) {
        const std::string w(word);
        const bool exact = w.rfind("DXF_", 0) == 0;
        if (exact ? upperKey == w : upperKey.find(w) != std::string::npos)
            return w;
    }
    return upperKey;
}

const std::string &JobValues::text(const char *key) const
{
    // A static empty string lets the function return a reference for an absent key too, without
    // adding that key to the map.
    static const std::string empty;
    const auto it = values.find(key);
    return it == values.end() ? empty : it->second;
}

int JobValues::integer(const char *key, int def) const
{
    const std::string &v = text(key);
    if (v.empty() || v == "-")
        return def;
    // strtol reports overflow only through errno and never clears it, so a value left by an
    // earlier call would reject a good number.
    errno = 0;
    char *end = nullptr;
    const long n = std::strtol(v.c_str(), &end, 10);
    // The end pointer must have moved and must stand at the terminator, so both "abc" and "12a"
    // are refused.
    if (errno != 0 || end == v.c_str() || *end != '\0' || n < INT_MIN || n > INT_MAX)
        throw KeldFailure(KeldErrors::FileAccess);
    return int(n);
}

JobValues parseJobValues(const std::string &bytes)
{
    JobValues job;
    size_t start = 0;
    // When the last line has no line end, end becomes the size and start one more, which ends the
    // loop. A CR LF pair yields an extra empty line that the "=" test skips.
    while (start <= bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = bytes.size();
        const std::string line = bytes.substr(start, end - start);
        start = end + 1;
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue; // blank lines, section headers
        std::string key = trimmed(line.substr(0, eq));
        // Bytes above 0x7F can be negative as char, which toupper does not accept, hence the cast.
        for (char &c : key)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        job.values[jobFieldOfKey(key)] = trimmed(line.substr(eq + 1));
    }
    job.copies = job.integer("COPY", 0);
    job.quantity = job.integer("SURYO", 0);
    job.place = job.integer("OKIBA", 0);
    // count separates an absent key (0) from a present but empty one (60), which text alone cannot
    // do.
    job.timeoutSec = job.values.count("TIMEOUT") ? job.integer("TIMEOUT", 60) : 0;
    const std::string &size = job.text("SIZE");
    if (size.empty() || size == "-")
        throw KeldFailure(KeldErrors::SizeEmpty);
    // A written COPY=0 ends here just like an empty one. A COPY that is no number has already
    // thrown code 9 above, before the size was looked at.
    if (job.copies == 0)
        throw KeldFailure(KeldErrors::CopyEmpty);
    return job;
}

JobValues readJobValues(const std::string &path)
{
    std::error_code ec;
    if (trimmed(path).empty() || !std::filesystem::is_regular_file(path, ec))
        throw KeldFailure(KeldErrors::FileNameEmpty);
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw KeldFailure(KeldErrors::FileAccess);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad())
        throw KeldFailure(KeldErrors::FileAccess);
    return parseJobValues(bytes.str());
}
