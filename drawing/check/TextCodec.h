#pragma once
// UTF-8 and code page 932 byte strings for the programs that run without Qt (iconv).
// A character that has no place in the target becomes "?".

#include <string>

std::string utf8ToCp932(const std::string &utf8);
std::string cp932ToUtf8(const std::string &cp932);
