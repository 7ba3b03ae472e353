#pragma once
// TLex: cuts a formula text into tokens, one at a time, for TYacc.
//
// The text is taken byte by byte (code page 932 arrives unconverted; every byte from 80h up is
// a single-character token that no rule accepts). At each point the longest match of the token
// rules is taken; on equal length the rule with the higher priority wins:
//   1 NUM  base 2          [01][01,]*[bB]            101b, 1,0,1b (commas are ignored)
//   2 NUM  hex, suffix     [0-9A-Fa-f]+[hH]          1Fh, EACh
//   3 NUM  hex, prefix     0[xX][0-9A-Fa-f]+         0x1F
//   4 NUM  octal           0[0-7]+                   017
//   5 NUM  decimal         [0-9]*(\.[0-9]+)?([eE][+-]?[0-9]+)?, never empty
//   6 IDENT                [A-Za-z][A-Za-z0-9_]*
//   7 (skipped)            one blank
//   8 single character     any other character; CR, LF, CR LF and LF CR are one line end (LF)

#include <QVarLengthArray>

#include <string_view>

// Token tags: a single character is its own byte value; these follow. ORDER TOKEN
enum TToken : int
{
    tkEnd = 256,
    tkNum,
    tkIdent
};

class TLex
{
public:
    explicit TLex(std::string_view text);

    // Scans the next token and returns its tag. A number that does not convert (E5, a
    // hexadecimal number of more than eight significant digits) throws here.
    int yylex();

    int token() const { return FToken; }
    // The text of the last token read: empty at the end, "\n" for a line end.
    std::string_view tokenText() const { return FTokenText; }
    double numValue() const { return FNumValue; }
    // The pooled identifier: names equal but for case share the form met first.
    std::string_view identValue() const { return FIdentValue; }

private:
    double numberValue(int rule, std::string_view text) const;
    std::string_view pooled(std::string_view name);

    std::string_view FText;
    size_t FPos = 0;
    int FToken = tkEnd;
    std::string_view FTokenText;
    double FNumValue = 0;
    std::string_view FIdentValue;
    QVarLengthArray<std::string_view, 16> FIdentPool;
    // The base-2 and hexadecimal-suffix rules read a whole run of their characters before they
    // know whether the suffix follows. A run that failed fails from every later start inside it
    // too, so it is read once: without this, SUM(1,1,1,...) would take quadratic time.
    size_t FBinaryRunEnd = 0;
    size_t FHexRunEnd = 0;
};

// Identifiers, variable and function names compare without case (ASCII letters only).
bool sameName(std::string_view a, std::string_view b);
