#pragma once
// A 1-bit page reduced for the screen, made row by row when asked for: the rows in the
// window are made first and the others when they are scrolled to, so a fitted A0 drawing
// shows without reducing all of it. The target is grey in 32 bits (the form the screen is
// painted in); anti-aliased it is the area average of each target pixel, otherwise the
// nearest source pixel.

#include <QImage>
#include <QSize>

#include <memory>
#include <vector>

class MonoReduction
{
public:
    // source must be QImage::Format_Mono and not smaller than size. The memory of spare
    // (the target of an earlier reduction) is used again when it has the size: a fresh
    // target costs thousands of page faults each time another page is shown.
    MonoReduction(const QImage &source, QSize size, bool antiAlias, QImage spare = {});
    ~MonoReduction();

    QSize size() const { return m_target.size(); }
    bool antiAlias() const { return m_antiAlias; }
    // Makes the target rows [from, to) that are not made yet.
    void makeRows(int from, int to);
    // The target; rows not made yet are undefined.
    const QImage &image() const { return m_target; }
    // Gives up the target, for the next reduction to use again.
    QImage takeImage() { return std::move(m_target); }

private:
    struct Tables;
    void makeRow(int y);

    QImage m_source;
    QImage m_target;
    bool m_antiAlias;
    std::vector<bool> m_made;
    std::unique_ptr<Tables> m_tables;
};
