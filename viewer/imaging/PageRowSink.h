#pragma once
// What a reader tells while it decodes a page: the page once its size, format and colour
// table are set (its rows not filled yet), then each band of rows as it is finished, top
// to bottom. A display can so be made from the rows while they are still in the cache,
// and is ready when the page is.

class QImage;

class PageRowSink
{
public:
    virtual ~PageRowSink() = default;
    // page shares its memory with the page being decoded; a sink keeps it only as a const
    // copy (writing to a copy would copy the whole page).
    virtual void pageStarted(const QImage &page) = 0;
    // The rows [0, rows) are final.
    virtual void rowsDecoded(int rows) = 0;
};
