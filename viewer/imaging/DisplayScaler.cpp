/*
 * Tries a reduction made for the page first and leaves the scaling to Qt when there is none; a
 * null image or empty size gives a null image.
 */
#include "DisplayScaler.h"

#include "PageReduction.h"

namespace DisplayScaler {

QImage scaled(const QImage &image, QSize size, bool antiAlias)
{
    if (image.isNull() || size.isEmpty())
        return {};
    if (const auto reduction = PageReduction::make(image, size, antiAlias)) {
        reduction->makeRows(0, size.height());
        return reduction->image();
    }
    return image.scaled(size, Qt::IgnoreAspectRatio, antiAlias ? Qt::SmoothTransformation : Qt::FastTransformation);
}

} // namespace DisplayScaler
