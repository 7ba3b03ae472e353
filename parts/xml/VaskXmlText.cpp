/*
 * Builds one-line XML texts from name and value pairs. A response is a document with a fixed root,
 * a document joins its elements in order, and each element escapes its value. Names are inserted
 * as given, so they must already be valid XML names.
 */
#include "VaskXmlText.h"

QString XmlEscape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // Each input character is handled once, so the "&" of an inserted entity is not escaped
        // again: "a<&" gives "a&lt;&amp;".
        switch (c.unicode()) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'\'':
            out += QLatin1String("&apos;");
            break;
        case u'"':
            out += QLatin1String("&quot;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        // A parser turns a raw CR into LF; the character reference keeps it.
        case u'\r':
            out += QLatin1String("&#xD;");
            break;
        case u'\n':
            out += QLatin1String("&#xA;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString MakeXmlElement(const QString &name, const QString &value)
{
    return u'<' + name + u'>' + XmlEscape(value) + QLatin1String("</") + name + u'>';
}

QString MakeXmlDocument(const QString &root, const QList<QPair<QString, QString>> &elements)
{
    // The declaration promises UTF-8, so the returned text must be encoded that way when it
    // becomes bytes.
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>") + u'<' + root + u'>';
    for (const auto &[name, value] : elements)
        out += MakeXmlElement(name, value);
    return out + QLatin1String("</") + root + u'>';
}

QString MakeXmlResponse(const QList<QPair<QString, QString>> &elements)
{
    return MakeXmlDocument(QStringLiteral("response"), elements);
}
