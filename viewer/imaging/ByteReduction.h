#pragma once
// An 8-bit grey or palette page reduced for the screen (see PageReduction): each source
// byte is looked up in a table of colours and summed per target column, so the page is
// read in its 8 bits and never widened to 32.

#include "PageReduction.h"

#include <array>

class ByteReduction : public PageReduction
{
public:
    // Grey pages, and palette pages whose colours are all opaque.
    static bool handles(const QImage &source);

    ByteReduction(const QImage &source, QSize size, bool antiAlias, QImage spare = {});
    ~ByteReduction() override;

private:
    void makeRow(int y) override;

    bool m_grey;
    std::array<QRgb, 256> m_colours {};
    std::vector<int> m_colStart; // first source column of each target column, and the end
    std::vector<int> m_nearest; // source column of each target column (not anti-aliased)
    std::vector<quint64> m_sums; // per target column: grey, or red, green and blue
};
