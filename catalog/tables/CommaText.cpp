/*
 * Splits and joins comma texts without any shared state. SplitCommaText interprets quotes and
 * blanks, JoinQuotedFields writes a form that it reads back unchanged, and CutAtCommas pays no
 * heed to quotes.
 */
#include "CommaText.h"

namespace {

// NUL is left out: it ends the text instead of separating fields.
bool isBlank(QChar c) { return c.unicode() >= 1 && c.unicode() <= u' '; }

} // namespace

QStringList SplitCommaText(QStringView text)
{
    QStringList out;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && isBlank(text[i]))
        ++i;
    // Example: a,"b,c" d, gives four fields: a, then b,c, then d, then an empty one.
    while (i < n) {
        QString field;
        if (text[i] == u'"') {
            ++i;
            // Without a closing quote the field runs to the end of the text.
            while (i < n) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i; // the closing quote
                    break;
                }
                field += text[i++];
            }
        } else {
            const qsizetype start = i;
            while (i < n && !isBlank(text[i]) && text[i] != u',' && text[i] != QChar(0))
                ++i;
            field = text.mid(start, i - start).toString();
        }
        out.append(field);
        while (i < n && isBlank(text[i]))
            ++i;
        if (i < n && text[i] == u',') {
            // Only a comma that is the very last character counts: "a," gives two fields, "a, "
            // gives one.
            if (i + 1 == n)
                out.append(QString()); // a final comma adds one empty field
            ++i;
            while (i < n && isBlank(text[i]))
                ++i;
        } else if (i < n && text[i] == QChar(0)) {
            break;
        }
    }
    return out;
}

QString JoinQuotedFields(const QStringList &fields)
{
    QString out;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += u',';
        out += u'"';
        QString f = fields[i];
        out += f.replace(u'"', QStringLiteral("\"\""));
        out += u'"';
    }
    return out;
}

QStringList CutAtCommas(const QString &text, int maxCuts)
{
    QStringList out;
    qsizetype start = 0;
    for (int cut = 0; cut < maxCuts; ++cut) {
        // With maxCuts 2, "a,b,c,d" gives "a", "b" and "c,d".
        const qsizetype comma = text.indexOf(u',', start);
        if (comma < 0)
            break;
        out.append(text.mid(start, comma - start));
        start = comma + 1;
    }
    out.append(text.mid(start));
    return out;
}
