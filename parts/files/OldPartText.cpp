/*
 * Reads the "name=value" text form of a part file into a TVaskFILE. Values first indexes all lines
 * by lower-cased name; read then asks it for one field after another, and the type of the field
 * selects the get overload that converts the text. The order of lines in the text matters only
 * when a name is repeated, but the order of calls in read does matter: the drawing needs DataSize,
 * and the list of parts needs PrtCount.
 */
#include "OldPartText.h"

#include <limits>

#include <QHash>

#include "PartFileError.h"
#include "PartFileFormat.h"

namespace OldPartText {

namespace {

// The values are views into the lines, which outlive them: a large value (the drawing) is
// never copied whole.
class Values
{
public:
    explicit Values(const QString &lines)
    {
        for (QStringView line : QStringView(lines).split(u'\n')) {
            // Splitting at the line feed leaves the carriage return of a CRLF ending on the value;
            // it is cut here so that texts and the CheckStr comparison do not see it.
            if (line.endsWith(u'\r'))
                line.chop(1);
            // The first "=" separates, so a value may contain more of them: "Memo=a=b" gives
            // "a=b", and the "=" padding of Base64 survives. Lines without "=" are skipped.
            const qsizetype eq = line.indexOf(u'=');
            if (eq < 0)
                continue;
            // Names are matched without letter case and the first line of a name counts.
            const QString name = line.left(eq).toString().toLower();
            if (!m_values.contains(name))
                m_values.insert(name, line.mid(eq + 1));
        }
    }

    // A missing name yields an empty view, so the getters cannot tell it from a name with an empty
    // value.
    QStringView view(const QString &name) const { return m_values.value(name.toLower()); }
    QString text(const QString &name) const { return view(name).toString(); }

    template <std::size_t N> void get(const QString &name, WideText<N> &field) const { field = text(name); }

    void get(const QString &name, char16_t &field) const
    {
        const QString v = text(name);
        field = v.isEmpty() ? 0 : v.at(0).unicode();
    }

    // A whole number held to the range of the field.
    template <class T> void get(const QString &name, T &field, T fallback) const
    {
        // For a quint8 field with fallback 1, "300" gives 255, "-5" gives 0 and "abc" gives 1. A
        // number too large even for qlonglong fails to convert and so takes the fallback, not the
        // maximum.
        bool ok = false;
        const qlonglong v = text(name).trimmed().toLongLong(&ok);
        if (!ok) {
            field = fallback;
            return;
        }
        using L = std::numeric_limits<T>;
        field = v < qlonglong(L::min()) ? L::min() : v > qlonglong(L::max()) ? L::max() : T(v);
    }
    void get(const QString &name, SaturatedUInt16 &field) const
    {
        bool ok = false;
        const qlonglong v = text(name).trimmed().toLongLong(&ok);
        field = ok ? v : 0;
    }

    void get(const QString &name, bool &field) const
    {
        // The untrimmed text is kept for the error message; the comparisons use the trimmed one.
        const QString v = text(name);
        const QString t = v.trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
            field = true;
            return;
        }
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
            field = false;
            return;
        }
        bool ok = false;
        const qlonglong n = t.toLongLong(&ok);
        // Empty text ends up here too, which is why a missing Boolean key throws instead of
        // counting as false.
        if (!ok)
            throw EPartFileError(QStringLiteral("'%1' は有効なブール値ではありません（%2）").arg(v, name));
        field = n != 0;
    }

private:
    QHash<QString, QStringView> m_values;
};

// The drawing: the decoded bytes. A DataSize larger than what was decoded becomes the decoded
// count, so the record keeps its rule (DrawData holds DataSize bytes) and a small text cannot
// claim gigabytes of zeros.
void takeDrawing(const Values &values, TVaskParts &p)
{
    // Relies on DataSize having been read already. With a size below 1 the DrawData text is not
    // even decoded.
    if (p.DataSize < 1)
        return;
    QByteArray bytes = QByteArray::fromBase64(values.view(QStringLiteral("DrawData")).toLatin1());
    // With DataSize 10, twelve decoded bytes are cut to 10, while six are kept and DataSize
    // becomes 6.
    if (bytes.size() > p.DataSize)
        bytes.truncate(p.DataSize);
    p.DataSize = qint32(bytes.size());
    p.DrawData = bytes;
}

void takeRange(const Values &v, TPriceRange &r, int n)
{
    // The range number is appended to each name, so range 3 reads "NUMMIN3", "Uri3" and so on.
    const QString s = QString::number(n);
    v.get(QStringLiteral("NUMMIN") + s, r.NUMMIN, 0);
    v.get(QStringLiteral("NUMMAX") + s, r.NUMMAX, 0);
    v.get(QStringLiteral("Uri") + s, r.Uri, 0);
    v.get(QStringLiteral("Sitanka") + s, r.Sitanka, 0);
    v.get(QStringLiteral("Nouki") + s, r.Nouki, 0);
    v.get(QStringLiteral("NounyuKbn") + s, r.NounyuKbn);
    v.get(QStringLiteral("Siirecd") + s, r.Siirecd);
    v.get(QStringLiteral("Bikou") + s, r.Bikou);
}

} // namespace

QString read(const QString &lines, TVaskFILE &out)
{
    const Values v(lines);
    // Unlike the names, this value must match in letter case.
    if (v.text(QStringLiteral("CheckStr")) != QLatin1String("FQMF"))
        return QStringLiteral("対象外のファイルです");

    // Everything is read into a local record, so out stays untouched when a Boolean throws
    // halfway.
    TVaskFILE f;
    f.CheckStr = PartFileFormat::Magic;
    v.get(QStringLiteral("Title"), f.Prop.Title);
    v.get(QStringLiteral("Owner"), f.Prop.Owner);
    // The fallback must have exactly the type of the field, because one template parameter is
    // deduced from both; hence the casts here and below.
    v.get(QStringLiteral("PrtCount"), f.Prop.PrtCount, quint8(1));
    v.get(QStringLiteral("Memo"), f.Prop.Memo);
    v.get(QStringLiteral("isOrder"), f.Prop.isOrder);

    // One part is read; a file that counts more keeps zero-filled parts, so that the image can
    // be written back as it claims.
    f.PartsRec.resize(qMax(1, int(f.Prop.PrtCount)));
    // There is a first part even when PrtCount is 0. The reference stays valid because the list is
    // not resized again.
    TVaskParts &p = f.PartsRec[0];
    v.get(QStringLiteral("Sysver"), p.Sysver, quint16(0));
    v.get(QStringLiteral("IDX"), p.IDX, quint8(0));
    v.get(QStringLiteral("ERNO"), p.ERNO);
    v.get(QStringLiteral("MirvCode"), p.MirvCode);
    v.get(QStringLiteral("MirvTanCode"), p.MirvTanCode);
    v.get(QStringLiteral("SinaCD"), p.SinaCD);
    v.get(QStringLiteral("CatalogCD"), p.CatalogCD);
    v.get(QStringLiteral("SinaNm"), p.SinaNm);
    v.get(QStringLiteral("Page"), p.Page);
    v.get(QStringLiteral("UserSinacd"), p.UserSinacd);
    v.get(QStringLiteral("UserSinaNm"), p.UserSinaNm);
    v.get(QStringLiteral("Shamei"), p.Shamei);
    v.get(QStringLiteral("Seizu"), p.Seizu);
    v.get(QStringLiteral("Sekkei"), p.Sekkei);
    v.get(QStringLiteral("Kenzu"), p.Kenzu);
    v.get(QStringLiteral("Buban"), p.Buban);
    v.get(QStringLiteral("Mate"), p.Mate);
    v.get(QStringLiteral("Netu"), p.Netu);
    v.get(QStringLiteral("Face"), p.Face);
    v.get(QStringLiteral("ZuBikou"), p.ZuBikou);
    v.get(QStringLiteral("BktInfo"), p.BktInfo);
    v.get(QStringLiteral("PriceBikou"), p.PriceBikou);
    v.get(QStringLiteral("QuarnCD"), p.QuarnCD);
    v.get(QStringLiteral("SaveDate"), p.SaveDate);
    v.get(QStringLiteral("Kousinday"), p.Kousinday);
    v.get(QStringLiteral("isDelete"), p.isDelete);
    v.get(QStringLiteral("isOrnix"), p.isOrnix);
    v.get(QStringLiteral("Mode"), p.Mode);
    v.get(QStringLiteral("Kind"), p.Kind);
    v.get(QStringLiteral("DrawKind"), p.DrawKind);
    v.get(QStringLiteral("DataPath"), p.DataPath);
    v.get(QStringLiteral("DataSize"), p.DataSize, 0);
    v.get(QStringLiteral("InputParts"), p.InputParts);
    v.get(QStringLiteral("StackPanel"), p.StackPanel);
    v.get(QStringLiteral("Position"), p.Position);
    v.get(QStringLiteral("Weight"), p.Weight);
    v.get(QStringLiteral("NBK_Flg"), p.NBK_Flg);
    // Has to come after DataSize is read above, since it limits and then corrects that value.
    takeDrawing(v, p);
    // The names count from 1 to 7, the array from 0 to 6.
    for (int n = 1; n <= 7; ++n)
        takeRange(v, p.PriceRange[std::size_t(n - 1)], n);

    out = std::move(f);
    return QStringLiteral("OK");
}

} // namespace OldPartText
