// The mounting-target, mounting-pattern and hole-format page functions.
#include "Quarn_FlashMan.h"

#include "CatalogFiles.h"
#include "CatalogTable.h"
#include "CommaText.h"
#include "RuleTables.h"
#include "VaskXmlText.h"

#include <QFileInfo>

#include <stdexcept>

namespace {

// Field i of a table row; a row that lacks it ends the request.
const QString &at(const QStringList &row, int i)
{
    // The bounds test comes first because QList's own operator[] only asserts in debug builds and
    // is undefined past the end in release builds.
    if (i < 0 || i >= row.size())
        throw ECatalogTableError(QStringLiteral("リストインデックスが範囲を超えています (%1)").arg(i));
    return row[i];
}

// Both ends are included, so span(row, 0, 9) gives ten fields. A row that is too short throws
// through at() instead of giving a shorter list, and a "to" below "from" gives an empty one.
QStringList span(const QStringList &row, int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << at(row, i);
    return out;
}

// The mount tables write "#" for a field without a value; the page gets an empty field in its
// place.
QString noHash(const QString &v) { return v == QLatin1String("#") ? QString() : v; }

QString detailMissing(const QString &seq) { return QStringLiteral("詳細データが見つかりませんでした。SEQ=") + seq; }

} // namespace

// ---------------------------------------------------------------------------------------------
// 55: the sensor, motor or cylinder a part carries

bool TVaskXML::readSensor(const QStringList &master, const QString &seq)
{
    // Field 9 of the master row decides both the detail table and the target number. An unknown
    // value stops here, before FTargetNo is touched.
    const QString stype = at(master, 9);
    const char *table = nullptr;
    int target = 0;
    if (stype == QLatin1String("S0")) {
        table = "TB_NEJI_SENSOR_DTL.ini";
        target = 1;
    } else if (stype == QLatin1String("S1")) {
        table = "TB_MARU_SENSOR_DTL.ini";
        target = 2;
    } else if (stype == QLatin1String("S2")) {
        table = "TB_HAKO_SENSOR_DTL.ini";
        target = 3;
    } else {
        FResMes = QStringLiteral("取付タイプ種別の指定が間違っています。MTYPE=") + at(master, 6);
        return false;
    }
    // Set before the detail row is read, so the target number stays set even when that row is
    // missing.
    FRequestData->FTargetNo = target;
    const QStringList detail = ReadMountDetail(QString::fromLatin1(table), seq, exePath());
    if (detail.isEmpty()) {
        FResMes = detailMissing(seq);
        return false;
    }
    // Index of the last detail field to send, not a count. With the ten master fields in front,
    // the rows come to 11, 12 or 30 fields for targets 1, 2 and 3.
    const int last = target == 1 ? 0 : target == 2 ? 1 : 19;
    FDataList << JoinQuotedFields(span(master, 0, 9) + span(detail, 0, last));
    return true;
}

bool TVaskXML::readMotor(const QStringList &master, const QString &seq)
{
    FRequestData->FTargetNo = 4;
    const QStringList detail = ReadMountDetail(QStringLiteral("TB_MOTER_DTL.ini"), seq, exePath());
    if (detail.isEmpty()) {
        FResMes = detailMissing(seq);
        return false;
    }
    // Master fields 0 to 9 go out in their own order; they are split into three pieces only
    // because 2 to 4 may hold "#".
    QStringList row = span(master, 0, 1);
    for (int i = 2; i <= 4; ++i)
        row << noHash(at(master, i));
    row += span(master, 5, 9);
    // The number of detail fields is looked up at run time rather than fixed here. One is taken
    // off because span() includes its last index.
    row += span(detail, 0, MotorDetailFieldCount(exePath()) - 1);
    FDataList << JoinQuotedFields(row);
    return true;
}

// Serves kinds 3 to 5, which share one master row and differ in position. The master row tells
// which of two detail tables applies, and with it the key, the target number and the row layout.
bool TVaskXML::readCylinder(const QStringList &master, const QString &seq, int kind, const QString &rodDefDirIn)
{
    // Kinds 3, 4 and 5 become positions 0, 1 and 2, and master fields 13, 14 and 15 hold their
    // flags. Kind 4, for example, has position "1" and reads field 14, where "0" selects the
    // centre table.
    const QString position = QString::number(kind - 3);
    const bool centre = at(master, 13 + (kind - 3)) == QLatin1String("0");
    FRequestData->FTargetNo = centre ? 5 : 6;
    // An empty direction is looked up as "#", so the key keeps its last part; noHash() turns it
    // back into an empty field for the page.
    const QString rodDefDir = rodDefDirIn.isEmpty() ? QStringLiteral("#") : rodDefDirIn;
    // The centre table is keyed by seq and position, the other one by seq, position and direction.
    // Seq 12 with kind 5 and no direction gives the parts 12, 2 and "#" when the flag is not "0".
    QString key = seq + MountKeySeparator + position;
    if (!centre)
        key += MountKeySeparator + rodDefDir;
    const QStringList detail = ReadMountDetail(
        centre ? QStringLiteral("TB_CENTER_CYL_DTL.ini") : QStringLiteral("TB_TANMEN_CYL_DTL.ini"), key, exePath());
    if (detail.isEmpty()) {
        FResMes = detailMissing(seq);
        return false;
    }
    // span() has already thrown if the row is short, so the direct indexing of fields 3 and 4
    // below is within range.
    QStringList row = span(master, 0, 15);
    row[3] = noHash(row[3]);
    row[4] = noHash(row[4]);
    row << position;
    if (centre) {
        row += span(detail, 0, 15);
    } else {
        row << noHash(rodDefDir);
        row += span(detail, 0, 22);
    }
    // A row has 33 fields for the centre table and 41 otherwise. It is added only once complete,
    // so a field missing from either table throws before FDataList changes.
    FDataList << JoinQuotedFields(row);
    return true;
}

bool TVaskXML::VASK_GetTargetInfo(const QString &kindText, const QString &seq, const QString &rodDefDir)
{
    if (!FRequestData)
        return false;
    // Only a single character from 1 to 5 is accepted; an empty text, "6" or "12" gives 0 and is
    // refused below.
    const int kind = kindText.size() == 1 && kindText.at(0) >= u'1' && kindText.at(0) <= u'5'
        ? kindText.at(0).unicode() - u'0'
        : 0;
    if (kind == 0) {
        FResMes = QStringLiteral("設計対象種別の指定が間違っています。KIND=") + kindText;
        return false;
    }
    FDataList.clear();
    const QString table = kind == 1 ? QStringLiteral("TB_SENSOR_MST.ini")
        : kind == 2                 ? QStringLiteral("TB_MOTER_MST.ini")
                                    : QStringLiteral("TB_CYLINDER_MST.ini");
    // Kinds 3 to 5 read the same master table and pass true for the third argument.
    const QStringList master = FindMountMaster(table, seq, kind >= 3, exePath());
    if (master.isEmpty()) {
        FResMes = QStringLiteral("マスターデータが見つかりませんでした。SEQ=") + seq;
    } else if (kind == 1) {
        readSensor(master, seq);
    } else if (kind == 2) {
        readMotor(master, seq);
    } else {
        readCylinder(master, seq, kind, rodDefDir);
    }
    // The readers' results are not used here. When a master or detail row is missing, FDataList is
    // empty, FResMes holds the reason, and the list answer is still built with status "0".
    return MakeListResponse(QStringLiteral("0"));
}

// ---------------------------------------------------------------------------------------------
// 61, 62, 63, 65: mounting patterns

bool TVaskXML::VASK_GetPattern(const char *tableName)
{
    if (!FRequestData)
        return false;
    const QString table = QString::fromLatin1(tableName);
    FDataList.clear();
    const QString mountType = FRequestData->param(QStringLiteral("mount_type"));
    const QStringList row = ReadMountPattern(table, mountType, exePath());
    if (row.isEmpty())
        return false;
    // A row is sent only when it has exactly the field count of its table. With another count, the
    // sensor table answers with an empty list, while the other tables return false and give no
    // answer.
    if (row.size() == MountPattern::rowFieldCount(table))
        FDataList << JoinQuotedFields(row);
    else if (table != QLatin1String(MountPattern::Sensor))
        return false;
    return MakeListResponse(QStringLiteral("0"));
}

// ---------------------------------------------------------------------------------------------
// 69: hole kinds and their display formats

namespace {

// The first three kinds get a row in every successful answer, the other five only when the type's
// entry fills their field. The kind serves to find a row again and is not sent to the page.
enum class THoleType
{
    thNStd,
    thZStd,
    thFStd,
    tfNNagaAna,
    thNSenkai,
    thZHnasi,
    thZTei,
    thFTei
};

// One row of the answer. The params are a comma text that the type's entry may still change;
// prmcount and formats come from the template entry, so prmcount is not the number of params.
struct THolesInfo
{
    THoleType Kind;
    QString params;
    int prmcount = 0;
    QString formats;
    QString values;
};

// Ends the building of the rows from inside the nested lambdas. It keeps the QString beside the
// std::string so that the answer can use the message without converting it back.
class EHoleTable : public std::runtime_error
{
public:
    explicit EHoleTable(const QString &message)
        : std::runtime_error(message.toStdString())
        , text(message)
    {
    }
    QString text;
};

} // namespace

// Returns false for a blank code or a missing table file. A faulty table entry still returns true,
// with an answer of status 1 and count 0.
bool TVaskXML::VASK_GetHoleInfo(const QString &codeIn)
{
    const QString code = codeIn.trimmed();
    if (code.isEmpty())
        return false;
    // The type is the text before the first hyphen, or the whole code without one: "AB-120" gives
    // "AB".
    const QString type = (code.contains(u'-') ? code.left(code.indexOf(u'-')) : code).trimmed();
    const QString path = CatalogFiles::tablePath(QString::fromLatin1(CatalogFiles::HolesInfo), exePath());
    if (!QFileInfo(path).isFile()) {
        FResMes = QStringLiteral("穴情報テーブルが開けません：") + path;
        return false;
    }
    const CatalogTable t(path);
    const QString fname = QStringLiteral("VASK_GetHoleInfo");
    QList<THolesInfo> holes;
    try {
        // Adds one row from a template entry, a comma text of count and format: "2,X" gives
        // prmcount 2 and formats "X". A missing entry or a count that is no integer throws before
        // the row is added.
        auto make
            = [&](THoleType kind, const QString &params, const char *templ, const char *values, const char *missing) {
                  const QString entry = t.readString(QStringLiteral("TEMPLATES"), QString::fromLatin1(templ));
                  if (entry.isEmpty())
                      throw EHoleTable(QString::fromUtf8(missing));
                  const QStringList f = SplitCommaText(entry);
                  bool ok = false;
                  THolesInfo h { kind, params, f.value(0).toInt(&ok), f.value(1),
                      t.readString(QStringLiteral("HOLE_VALUES"), QString::fromLatin1(values)) };
                  if (!ok)
                      throw EHoleTable(QStringLiteral("'%1' は整数ではありません").arg(f.value(0)));
                  holes << h;
              };
        auto stdParams
            = [&](const char *no) { return t.readString(QStringLiteral("STD_PARAMS"), QString::fromLatin1(no)); };
        // These three rows must exist before the type's entry is applied, because first() throws
        // when it cannot find the row to change.
        make(THoleType::thNStd, stdParams("1"), "1", "N_HOLE_STD_VAL", "標準穴の表示フォーマットがありません");
        make(THoleType::thZStd, stdParams("2"), "10", "Z_HOLE_STD_VAL", "標準サグリ穴の表示フォーマットがありません");
        make(THoleType::thFStd, stdParams("3"), "20", "F_HOLE_STD_VAL", "標準皿穴の表示フォーマットがありません");

        // The default also marks "nothing to change": a type without an entry keeps the three
        // standard rows as they are.
        const QString none = QStringLiteral("|||||||||0");
        const QString entry = t.readString(QStringLiteral("TYPES"), type, none);
        if (entry != none) {
            // The reference points into holes, and make() may move the list's storage when it
            // appends. Use it at once and do not hold it across a make().
            auto first = [&](THoleType kind) -> THolesInfo & {
                for (THolesInfo &h : holes)
                    if (h.Kind == kind)
                        return h;
                throw EHoleTable(QStringLiteral("穴情報がありません"));
            };
            // Compares whole entries as text and keeps the order of the rest: params "3,4,5,6"
            // with the list 4 and 6 become "3,5".
            auto remove = [&](THoleType kind, const QStringList &list) {
                THolesInfo &h = first(kind);
                QStringList kept;
                for (const QString &p : SplitCommaText(h.params))
                    if (!list.contains(p))
                        kept << p;
                h.params = kept.join(u',');
            };
            auto append = [&](THoleType kind, const QString &field) {
                THolesInfo &h = first(kind);
                h.params = SplitCommaText(h.params + u',' + field).join(u',');
            };
            const QStringList fields = entry.split(u'|');
            // The loop stops before the last field, so the text after the final bar is never
            // applied.
            for (int i = 0; i + 1 < fields.size(); ++i) {
                const QString &field = fields[i];
                if (field.isEmpty())
                    continue;
                const QStringList list = field.contains(u',') ? SplitCommaText(field) : QStringList { field };
                // The field's position says what to do. Fields 0 to 4 move params from a standard
                // row to a new row, 5 drops them from all three standard rows, and 6 to 8 add to
                // one standard row. As fields run in order, a param named in both 5 and 6 ends up
                // in the first standard row.
                switch (i) {
                case 0:
                    remove(THoleType::thNStd, list);
                    make(THoleType::tfNNagaAna, field, "2", "N_HOLE_STD_VAL", "長穴の表示フォーマットがありません");
                    break;
                case 1:
                    remove(THoleType::thNStd, list);
                    make(THoleType::thNSenkai, field, "3", "N_HOLE_STD_VAL", "旋回穴の表示フォーマットがありません");
                    break;
                case 2:
                    remove(THoleType::thZStd, list);
                    make(THoleType::thZHnasi, field, "11", "Z_HOLE_H_NONE_VAL",
                        "深さ指定無しサグリ穴の表示フォーマットがありません");
                    break;
                case 3:
                    remove(THoleType::thZStd, list);
                    // Shares template "10" with the standard row and differs in its values entry;
                    // field 4 does the same with template "20".
                    make(
                        THoleType::thZTei, field, "10", "Z_HOLE_SP1_VAL", "低頭サグリ穴の表示フォーマットがありません");
                    break;
                case 4:
                    remove(THoleType::thFStd, list);
                    make(THoleType::thFTei, field, "20", "F_HOLE_SP1_VAL", "低頭皿穴の表示フォーマットがありません");
                    break;
                case 5:
                    remove(THoleType::thNStd, list);
                    remove(THoleType::thZStd, list);
                    remove(THoleType::thFStd, list);
                    break;
                case 6:
                    append(THoleType::thNStd, field);
                    break;
                case 7:
                    append(THoleType::thZStd, field);
                    break;
                case 8:
                    append(THoleType::thFStd, field);
                    break;
                default:
                    break;
                }
            }
        }
    } catch (const EHoleTable &e) {
        // Rows already gathered are dropped, so the page gets either the full set or none.
        FResMes = e.text;
        FResponse = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><response>")
            + MakeXmlElement(QStringLiteral("fname"), fname)
            + MakeXmlElement(QStringLiteral("status"), QStringLiteral("1"))
            + MakeXmlElement(QStringLiteral("message"), e.text)
            + MakeXmlElement(QStringLiteral("count"), QStringLiteral("0")) + QStringLiteral("</response>");
        return true;
    }
    // The table's texts go into the rows as they stand (the hole tables hold no markup).
    QString rows;
    // Standard rows come first, then the added ones in field order. A standard row that lost all
    // its params is still sent and counted, so a type that fills only fields 0 and 4 gives a count
    // of 5.
    for (const THolesInfo &h : holes)
        rows += QStringLiteral("<row><params>") + h.params + QStringLiteral("</params><prmcount>")
            + QString::number(h.prmcount) + QStringLiteral("</prmcount><format>") + h.formats
            + QStringLiteral("</format><values>") + h.values + QStringLiteral("</values></row>");
    FResponse = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><response>")
        + MakeXmlElement(QStringLiteral("fname"), fname) + MakeXmlElement(QStringLiteral("status"), QStringLiteral("0"))
        + MakeXmlElement(QStringLiteral("message"), {})
        + MakeXmlElement(QStringLiteral("count"), QString::number(holes.size())) + QStringLiteral("<data>") + rows
        + QStringLiteral("</data></response>");
    return true;
}
