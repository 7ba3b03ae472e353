#pragma once
// Links of the local and online catalogue pages that stand for a guide move: "#QUARN:" with
// four name=value pairs (a category code) and ".html?itemId=" followed by a page number.

#include <QString>

struct TGuideLink
{
    enum Kind
    {
        None,
        Category,
        Page
    };
    Kind kind = None;
    // The category code (empty when the link is malformed) or the page.
    QString value;
    // The browser must not follow the link.
    bool cancel() const { return kind != None; }
};

TGuideLink ParseGuideLink(const QString &url);
