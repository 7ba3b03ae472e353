/*
 * Prints order lines onto fax order pages in two passes. BuildOrderRepPages first turns the order
 * into one map of texts per page. BuildOrderRepDocument then calls it and draws each page as a
 * stack of tables, fetching texts by label name. Those name strings are the only link between the
 * passes: a misspelt or missing name gives an empty text, not an error, so a renamed label must
 * change on both sides. The fax number is passed in by the caller; OrderRepFaxNumber is the
 * function that reads it from the settings.
 */
#include "OrderRepSheet.h"
#include "SheetCells.h"

#include "CommFunction.h"
#include "MemIniFile.h"
#include "QuarnPaths.h"

#include <QLocale>

using namespace QuarnPdf;

namespace {

FontSpec gothic(double size, bool bold = false) { return FontSpec { Face::Gothic, size, bold, Qt::black }; }

FontSpec pgothic(double size, bool bold = false) { return FontSpec { Face::PGothic, size, bold, Qt::black }; }

// Differs from SheetCells::put only in its default alignment, which centres vertically instead of
// aligning to the top. Only `table` is imported from SheetCells below, because importing its put
// as well would clash with this one.
Cell &put(
    Table &t, int row, int col, const QString &text, FontSpec f, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    return SheetCells::put(t, row, col, text, f, align);
}

using SheetCells::table;

const Qt::Alignment Centre = Qt::AlignHCenter | Qt::AlignVCenter;

// A row of n boxes holding one character each.
std::shared_ptr<Table> boxes(const QStringList &chars, double boxWidth)
{
    // The parentheses matter: they ask for chars.size() copies of boxWidth, one column per
    // character. An empty string in the list still gets its box, which is how blank code boxes are
    // drawn.
    auto t = table(QList<double>(chars.size(), boxWidth));
    t->setDefaultBorder(Sides::all(0.5));
    t->setDefaultPadding(Padding::all(2));
    t->addRow();
    for (int i = 0; i < chars.size(); ++i)
        put(*t, 0, i, chars[i], gothic(11), Centre);
    return t;
}

// Collects the labels prefix1 to prefixN in order. A label the page lacks comes back as an empty
// string, so the result has count entries and the row of boxes keeps its length.
QStringList labelsOf(const TOrderRepPage &page, const QString &prefix, int count)
{
    QStringList out;
    for (int i = 1; i <= count; ++i)
        out << page.label(prefix + QString::number(i));
    return out;
}

} // namespace

// Rounds up by adding a page when the division leaves a rest: 10 parts give 1 + 0 = 1 page, 11
// give 1 + 1 = 2, and 0 parts are raised to 1. The result must agree with the loop in
// BuildOrderRepPages, which works out its pages separately.
int OrderRepPageCount(int parts)
{
    const int pages = parts / OrderRepLinesPerPage + (parts % OrderRepLinesPerPage > 0 ? 1 : 0);
    return qMax(1, pages);
}

// Shrinks long codes in steps instead of cutting them. The limits are inclusive: 55 characters
// still print at 12, 56 at 10 and 66 at 9.
double OrderRepSinacdFontSize(const QString &code)
{
    if (code.size() <= 55)
        return 12;
    if (code.size() <= 65)
        return 10;
    return 9;
}

QString OrderRepQuantityText(int quantity)
{
    // Qt's C locale leaves out the group separators by default; resetting the number options
    // brings them back, so 1234567 becomes "1,234,567" whatever the language of the machine.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::DefaultNumberOptions);
    return c.toString(quantity);
}

// Fills a blank page once with everything the pages share, then copies it for each group of ten
// parts and adds the line texts. Labels without data stay present but empty.
QList<TOrderRepPage> BuildOrderRepPages(const TOrderRepData &d)
{
    // The labels every page carries, emptied before filling.
    TOrderRepPage blank;
    // The inner bound depends on the name: two boxes for qrlMC and six for qrlTokuCD, numbered
    // from 1.
    for (const char *name : { "qrlMC", "qrlTokuCD" })
        for (int i = 1; i <= (QLatin1String(name) == QLatin1String("qrlMC") ? 2 : 6); ++i)
            blank.labels.insert(QLatin1String(name) + QString::number(i), QString());
    // The qrlChoku and qrlKounyu labels get no value further down, so their boxes print empty.
    for (const char *name : { "qrlCompany", "qrlTel", "qrlFax", "qrlBusho", "qrlTantou", "qrlChokuCompany",
             "qrlChokuAddr", "qrlKounyuBusho", "qrlKounyuName" })
        blank.labels.insert(QLatin1String(name), QString());
    // Set outside the PrintTokuInfo block, so the version prints even when the customer block is
    // left blank.
    blank.labels.insert(QStringLiteral("qrlVersion"), VersionNumberToText(d.SysVer));
    if (d.PrintTokuInfo) {
        // One character per box. With a single-character MC the second mid() starts past the end
        // and yields an empty string; characters after the second are not printed.
        if (!d.MC.isEmpty()) {
            blank.labels[QStringLiteral("qrlMC1")] = d.MC.mid(0, 1);
            blank.labels[QStringLiteral("qrlMC2")] = d.MC.mid(1, 1);
        }
        // The six code boxes take a full customer code only.
        if (d.TokuCD.size() > 5)
            for (int i = 0; i < 6; ++i)
                blank.labels[QStringLiteral("qrlTokuCD%1").arg(i + 1)] = d.TokuCD.mid(i, 1);
        blank.labels[QStringLiteral("qrlCompany")] = d.TokuNM;
        blank.labels[QStringLiteral("qrlTel")] = d.Tel;
        blank.labels[QStringLiteral("qrlFax")] = d.Fax;
        blank.labels[QStringLiteral("qrlBusho")] = d.BushoNM;
        blank.labels[QStringLiteral("qrlTantou")] = d.TantouNM;
    }
    // All ten line slots are emptied here, so a part-filled last page has blank rows. The month
    // and day labels are not filled later either, which leaves the ship date open on the printed
    // sheet.
    for (int n = 1; n <= OrderRepLinesPerPage; ++n)
        for (const char *name : { "qrlChuNo", "qrlSinacd", "qrlSuryo", "qrlMon", "qrlDay", "qrlStok" })
            blank.labels.insert(QLatin1String(name) + QString::number(n), QString());

    QList<TOrderRepPage> pages;
    const int count = int(d.Parts.size());
    // The pages.isEmpty() test forces one pass for an order without parts. With 25 parts the index
    // takes the values 0, 10 and 20, giving three pages.
    for (int index = 0; index < count || pages.isEmpty(); index += OrderRepLinesPerPage) {
        TOrderRepPage page = blank;
        // n is the printed row from 1, hence the - 1 when indexing Parts. On the third page of 25
        // parts, n = 5 reads Parts[24] and n = 6 ends the loop because 20 + 5 is not below 25.
        for (int n = 1; n <= OrderRepLinesPerPage && index + n - 1 < count; ++n) {
            const TOrderRepLine &line = d.Parts[index + n - 1];
            const QString no = QString::number(n);
            // The customer's order number is cut at 55 characters because it prints at a fixed
            // font size; the code below keeps its full length and gets a smaller font instead.
            page.labels[QStringLiteral("qrlChuNo") + no] = line.ChuNO.left(55);
            page.labels[QStringLiteral("qrlSinacd") + no] = line.SinaCD;
            page.sinacdSize[n - 1] = OrderRepSinacdFontSize(line.SinaCD);
            page.labels[QStringLiteral("qrlSuryo") + no] = OrderRepQuantityText(line.Suryo);
            page.labels[QStringLiteral("qrlStok") + no] = line.Stoke;
        }
        pages << page;
    }
    return pages;
}

QString OrderRepFaxNumber()
{
    const MemIniFile ini(QuarnPaths::programFile(QStringLiteral("Browser.ini")));
    return ini.readString(QStringLiteral("LUMISK"), QStringLiteral("ORDER_FAX"), QStringLiteral("0120-000-002"));
}

// Draws one document page per page model. Each block's column widths are derived from the inner
// width W so that they add up to it; when changing a fixed width, keep the column that takes the
// rest large enough for its content.
Document BuildOrderRepDocument(const TOrderRepData &d, const QString &orderFax)
{
    Document doc(QPageSize::A4, QPageLayout::Portrait, QMarginsF(10, 10, 10, 10));
    doc.title = QStringLiteral("FAX発注書");
    const double W = doc.innerWidth();
    const FontSpec f8 = pgothic(8), f9 = pgothic(9), f10 = pgothic(10), f11 = pgothic(11);

    for (const TOrderRepPage &page : BuildOrderRepPages(d)) {
        Page &out = doc.addPage();

        // Title, addressee and the sending boxes.
        auto head = table({ W * 0.45, W * 0.2, W * 0.35 });
        head->addRow();
        head->addRow();
        put(*head, 0, 0, QStringLiteral("【 発　注　書 】"), pgothic(18, true), Qt::AlignLeft | Qt::AlignVCenter);
        put(*head, 1, 0, QStringLiteral("株式会社Korvel 行"), pgothic(13, true));
        // Nested in the third column of the head table, so the two widths add up to that column's
        // W * 0.35.
        auto send = table({ 60, W * 0.35 - 60 });
        send->setDefaultBorder(Sides::all(0.5));
        send->setDefaultPadding(Padding::all(3));
        send->addRow();
        send->addRow();
        put(*send, 0, 0, QStringLiteral("送信枚数"), f9, Centre);
        put(*send, 0, 1, QStringLiteral("／"), f10, Centre);
        put(*send, 1, 0, QStringLiteral("送　信　日"), f9, Centre);
        put(*send, 1, 1, QStringLiteral("年　　月　　日"), f10, Qt::AlignRight | Qt::AlignVCenter);
        head->cell(0, 2).table = send;
        out.blocks.push_back({ head, {} });

        auto warn = table({ W });
        warn->addRow();
        put(*warn, 0, 0, QStringLiteral("※複数回送信されますとご注文が重複してしまう恐れがございます。ご注意下さい。"),
            f9)
            .padding
            = { 0, 4, 0, 4 };
        out.blocks.push_back({ warn, {} });

        // Customer block: label columns and value columns in a framed grid.
        const double L = 70, H = (W - 2 * L) / 2;
        auto cust = table({ L, H, L, H });
        cust->setDefaultBorder(Sides::all(0.5));
        cust->setDefaultPadding(Padding::all(3));
        for (int r = 0; r < 7; ++r)
            cust->addRow();
        // The five fixed widths add up to 342 and the last column takes the rest. The nested boxes
        // have to fit their columns: two of 18 make 36 in a column of 40, six of 16 make 96 in one
        // of 104.
        auto codes = table({ 30, 40, 84, 104, 84, W - 342 });
        codes->setDefaultPadding(Padding::all(1));
        codes->addRow();
        put(*codes, 0, 0, QStringLiteral("MC"), f9, Centre);
        codes->cell(0, 1).table = boxes(labelsOf(page, QStringLiteral("qrlMC"), 2), 18);
        put(*codes, 0, 2, QStringLiteral("お客様コードNo."), f9, Centre);
        codes->cell(0, 3).table = boxes(labelsOf(page, QStringLiteral("qrlTokuCD"), 6), 16);
        put(*codes, 0, 4, QStringLiteral("直送先コードNo."), f9, Centre);
        codes->cell(0, 5).table = boxes(QStringList(6, QString()), 16);
        out.blocks.push_back({ codes, {} });
        // Left: the ordering customer; right: the direct delivery and the purchaser, left empty.
        const struct
        {
            const char *leftLabel, *leftValue, *rightLabel, *rightValue;
        } rows[] = { { "会 社 名", "qrlCompany", "直送先会社名", "qrlChokuCompany" },
            { "ご 発 注\n部 課 名", "qrlBusho", "直送先住所", "qrlChokuAddr" },
            { "ご 発 注\nお名前", "qrlTantou", "ご 購 入\n部 課 名", "qrlKounyuBusho" },
            { "ＴＥＬ", "qrlTel", "ご 購 入\nお名前", "qrlKounyuName" }, { "ＦＡＸ", "qrlFax", "ご購入部課名", "" } };
        // First pass over the whole grid. Rows 0 and 6 keep these empty cells; rows 1 to 5 are
        // overwritten by the next loop.
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 4; ++c)
                put(*cust, r, c, QString(), f10).border = Sides { r == 6 ? 0.5 : -1, -1, -1, -1 };
        for (int i = 0; i < 5; ++i) {
            const auto &row = rows[i];
            // An empty label name, as on the right of the fax row, gives an empty text.
            const auto value
                = [&page](const char *name) { return *name ? page.label(QLatin1String(name)) : QString(); };
            for (int c : { 0, 2 })
                put(*cust, i + 1, c, QString::fromUtf8(c == 0 ? row.leftLabel : row.rightLabel), f9, Centre);
            put(*cust, i + 1, 1, value(row.leftValue), f10);
            put(*cust, i + 1, 3, value(row.rightValue), f10);
            // put sets text, font and alignment but not the border, so the five labelled rows
            // would otherwise keep the border from the first pass.
            for (int c = 0; c < 4; ++c)
                cust->cell(i + 1, c).border = Sides::all(0.5);
        }
        // Row 2 is the second entry of rows, whose right side is the delivery address. The postal
        // mark has to be added after the loop, because put replaces the whole text of a cell.
        cust->cell(2, 3).text.prepend(QStringLiteral("〒\n"));
        cust->cell(2, 3).align = Qt::AlignLeft | Qt::AlignTop;
        out.blocks.push_back({ cust, {} });

        // Order lines: number, order number over code, quantity, option, ship date, remark.
        const double cNo = 20, cQty = 48, cStok = 40, cShip = 62, cRem = 44;
        // The other five columns take 214 together, so this one gets W - 214.
        const double cMain = W - cNo - cQty - cStok - cShip - cRem;
        auto lines = table({ cNo, cMain, cQty, cStok, cShip, cRem });
        lines->setDefaultBorder(Sides::all(0.5));
        lines->setDefaultPadding(Padding::all(2));
        lines->addRow();
        put(*lines, 0, 0, QString(), f8, Centre);
        put(*lines, 0, 1,
            QStringLiteral("（上段）　　　ご注文番号　　　／　　　　（下段）　　　　カタログＮｏ．　　　　サイズ"), f8,
            Centre);
        put(*lines, 0, 2, QStringLiteral("数量"), f9, Centre);
        put(*lines, 0, 3, QStringLiteral("ストーク"), f8, Centre);
        put(*lines, 0, 4, QStringLiteral("出荷日"), f9, Centre);
        put(*lines, 0, 5, QStringLiteral("備　考"), f9, Centre);
        for (int c = 0; c < 6; ++c)
            lines->cell(0, c).background = QColor(0xE8, 0xE8, 0xE8);
        // All ten rows are drawn even when the page has fewer parts. The heading is row 0, so r
        // equals n.
        for (int n = 1; n <= OrderRepLinesPerPage; ++n) {
            const QString no = QString::number(n);
            const int r = lines->addRow();
            put(*lines, r, 0, no, f9, Centre);
            // Order number and code share one cell through a nested two-row table. Its width is
            // the column less the default padding of 2 on either side.
            auto two = table({ cMain - 4 });
            two->addRow();
            two->addRow();
            put(*two, 0, 0, page.label(QStringLiteral("qrlChuNo") + no), gothic(10)).padding = { 1, 1, 1, 1 };
            Cell &code = put(*two, 1, 0, page.label(QStringLiteral("qrlSinacd") + no), gothic(page.sinacdSize[n - 1]));
            code.padding = { 1, 1, 1, 1 };
            code.border.top = 0;
            lines->cell(r, 1).table = two;
            put(*lines, r, 2, page.label(QStringLiteral("qrlSuryo") + no), gothic(11),
                Qt::AlignRight | Qt::AlignVCenter);
            put(*lines, r, 3, page.label(QStringLiteral("qrlStok") + no), gothic(11), Centre);
            // Both labels are empty here, so the cell shows only the month and day characters with
            // room before them.
            put(*lines, r, 4,
                page.label(QStringLiteral("qrlMon") + no) + QStringLiteral("　月")
                    + page.label(QStringLiteral("qrlDay") + no) + QStringLiteral("　日"),
                f9, Qt::AlignRight | Qt::AlignVCenter);
            put(*lines, r, 5, QString(), f9);
        }
        out.blocks.push_back({ lines, QPointF(0, 4) });

        // Shipping notes: the two bulk shipping choices and how to ask for a date.
        auto notes = table({ W / 2, W - W / 2 });
        notes->setDefaultBorder(Sides::all(0.5));
        notes->setDefaultPadding(Padding::all(3));
        notes->addRow();
        notes->addRow();
        put(*notes, 0, 0, QStringLiteral("Korvel実動3日目　　一括出荷"), f10, Centre);
        put(*notes, 0, 1, QStringLiteral("Korvel実動5日目　　一括出荷"), f10, Centre);
        put(*notes, 1, 0,
            QStringLiteral(
                "■一括出荷日をご希望の場合は○でお囲み下さい。\n○でお囲みいただければ出荷日のご記入は不要です。\n"
                "上記以外の出荷日をご希望の場合は出荷日欄にご記入下さい。"),
            f8, Qt::AlignLeft | Qt::AlignTop);
        put(*notes, 1, 1, QStringLiteral("■ＦＡＸによる出荷日回答→　　要"), f9, Qt::AlignLeft | Qt::AlignVCenter);
        out.blocks.push_back({ notes, QPointF(0, 6) });

        auto foot = table({ W * 0.7, W * 0.3 });
        foot->addRow();
        foot->addRow();
        put(*foot, 0, 0, QStringLiteral("★★ご注文専用ＦＡＸ：") + orderFax, f11).padding = { 0, 6, 0, 2 };
        put(*foot, 1, 0,
            QStringLiteral("※クレジットカード・代金引換ご利用のお客様は、ＦＡＸでのご注文はお受けいたしかねます。"),
            f8);
        put(*foot, 1, 1, QStringLiteral("QuarnVer.") + page.label(QStringLiteral("qrlVersion")), f8,
            Qt::AlignRight | Qt::AlignVCenter);
        out.blocks.push_back({ foot, {} });
    }
    return doc;
}
