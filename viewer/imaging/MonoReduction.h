#pragma once
// A 1-bit page reduced for the screen (see PageReduction): grey in 32 bits, anti-aliased
// the share of set pixels in each target pixel's box, otherwise the nearest pixel.

#include "PageReduction.h"

#include <memory>

class MonoReduction : public PageReduction
{
public:
    // source must be QImage::Format_Mono and not smaller than size.
    MonoReduction(const QImage &source, QSize size, bool antiAlias, QImage spare = {});
    ~MonoReduction() override;

    // Reductions made after it use the processor's vector instructions where it has them
    // (the default), or only the plain code, for tests of both.
    static void allowVectorCode(bool allowed);

private:
    struct Tables;
    void makeRow(int y) override;

    std::unique_ptr<Tables> m_tables;
};
