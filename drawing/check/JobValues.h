#pragma once
// The job file "Print.Dat" as the console programs read it: lines of key=value in code
// page 932, section headers and lines without "=" ignored. A key, without case, belongs to the
// first field word it contains (DXF_SAVE_PATH and DXF_FILE_NAME only when equal), so
// USER_SINACD fills SINACD and KETAOVER fills VER; a key of no field is kept whole. A later line
// of the same field wins; a value is everything after the first "=", blanks trimmed (commas
// and further "=" kept).

#include <map>
#include <string>

struct JobValues
{
    std::map<std::string, std::string> values; // field word or upper-case key -> value bytes (code page 932)

    const std::string &text(const char *key) const;
    // "" or "-" give def; anything else must be a whole number (else KeldFailure 9).
    int integer(const char *key, int def) const;

    // The numbers every job has: COPY, SURYO, OKIBA (0 when empty) and TIMEOUT (60 when
    // empty, 0 when absent); KeldFailure 9 for one that is no number, 12 without paper
    // size, 13 without copies.
    int copies = 0, quantity = 0, place = 0, timeoutSec = 0;
};

JobValues parseJobValues(const std::string &bytes);
// The field a key of the job file fills: the field word, or the key itself.
std::string jobFieldOfKey(const std::string &upperKey);
// Reads the file: KeldFailure 8 when there is none, 9 when it cannot be read.
JobValues readJobValues(const std::string &path);
