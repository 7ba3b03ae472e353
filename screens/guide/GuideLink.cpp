/*
 * Undoes the percent escapes of a link and then looks for the category marker before the page
 * marker, so a link holding both counts as a category.
 */
#include "GuideLink.h"

#include <QUrl>

namespace {

const QString kQuarn = QStringLiteral("#QUARN:");
const QString kItem = QStringLiteral(".html?itemId=");

// value1 + value2 + value3 + "-" + value4 of "name=value&..."; empty when a pair is missing.
QString categoryOf(const QString &pairs)
{
    const QStringList list = pairs.split(u'&');
    if (list.size() < 4)
        return QString();
    QStringList values;
    for (int i = 0; i < 4; ++i) {
        const qsizetype eq = list[i].indexOf(u'=');
        if (eq < 0)
            return QString();
        values << list[i].mid(eq + 1);
    }
    // "a=01&b=02&c=03&d=4" gives "010203-4"; the names are not checked and further pairs are
    // ignored.
    return values[0] + values[1] + values[2] + u'-' + values[3];
}

} // namespace

TGuideLink ParseGuideLink(const QString &url)
{
    TGuideLink link;
    const QString decoded = QUrl::fromPercentEncoding(url.toUtf8());
    if (decoded.contains(kQuarn, Qt::CaseInsensitive)) {
        link.kind = TGuideLink::Category;
        // Only the marker in exactly this case carries a code.
        const qsizetype at = decoded.indexOf(kQuarn);
        // With the marker in another case the kind stays Category and the value empty, so cancel()
        // still holds.
        if (at >= 0)
            link.value = categoryOf(decoded.mid(at + kQuarn.size()));
        return link;
    }
    const qsizetype at = decoded.indexOf(kItem, 0, Qt::CaseInsensitive);
    if (at >= 0) {
        link.kind = TGuideLink::Page;
        link.value = decoded.mid(at + kItem.size(), 8);
    }
    return link;
}
