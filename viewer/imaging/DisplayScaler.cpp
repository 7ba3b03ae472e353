#include "DisplayScaler.h"

#include "MonoReduction.h"

namespace DisplayScaler {

QImage scaled(const QImage &image, QSize size, bool antiAlias)
{
    if (image.isNull() || size.isEmpty())
        return {};
    if (image.format() == QImage::Format_Mono && size.width() <= image.width() && size.height() <= image.height()) {
        MonoReduction reduction(image, size, antiAlias);
        reduction.makeRows(0, size.height());
        return reduction.image();
    }
    return image.scaled(size, Qt::IgnoreAspectRatio, antiAlias ? Qt::SmoothTransformation : Qt::FastTransformation);
}

} // namespace DisplayScaler
