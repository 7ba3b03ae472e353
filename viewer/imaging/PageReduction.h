#pragma once
// A page reduced for the screen, made row by row when asked for: the rows in the window
// are made first (while the page is decoded, from rows still in the cache) and the others
// when they are scrolled to. The target is in 32 bits (the form the screen is painted in)
// at the shown size only; the page itself is read in its own depth, never widened.
// Anti-aliased each target pixel is the average of the source pixels it covers, otherwise
// the nearest source pixel.

#include <QImage>
#include <QSize>

#include <memory>
#include <vector>

class PageReduction
{
public:
    // The reduction of source to size (not larger than source) for 1-bit, 8-bit grey and
    // opaque palette pages; null for other formats or an enlargement. The memory of spare
    // (the target of an earlier reduction) is used again when it has the size: a fresh
    // target costs thousands of page faults each time another page is shown.
    static std::unique_ptr<PageReduction> make(const QImage &source, QSize size, bool antiAlias, QImage spare = {});
    virtual ~PageReduction();

    QSize size() const { return m_target.size(); }
    bool antiAlias() const { return m_antiAlias; }
    const QImage &source() const { return m_source; }
    // Makes the target rows [from, to) that are not made yet.
    void makeRows(int from, int to);
    // Makes those of the rows [from, to) that read only the first sourceRows rows of the
    // source; called as the source is decoded, with sourceRows growing.
    void makeRowsWithin(int sourceRows, int from, int to);
    // The target; rows not made yet are undefined.
    const QImage &image() const { return m_target; }
    // Gives up the target, for the next reduction to use again.
    QImage takeImage() { return std::move(m_target); }

protected:
    PageReduction(const QImage &source, QSize size, bool antiAlias, QImage spare);
    // The source rows [bandBegin(y), bandEnd(y)) make target row y.
    int bandBegin(int y) const;
    int bandEnd(int y) const;
    virtual void makeRow(int y) = 0;

    QImage m_source;
    QImage m_target;
    bool m_antiAlias;

private:
    std::vector<bool> m_made;
    int m_within = 0; // target rows below it were looked at by makeRowsWithin
};
