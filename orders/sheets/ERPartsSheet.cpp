/*
 * Lays out a one-page A4 estimate sheet from a request with up to five quantity ranges and writes
 * it to a file. The document is a stack of tables: a heading, the customer block with the logo,
 * the validity and order details, the range table and a memo box, with the version in the footer.
 * ERSheetRow decides what each range row shows, the builder places it, and the writer only adds
 * the logo loaded from the program's files.
 */
#include "ERPartsSheet.h"

#include "CommFunction.h"
#include "MitumoriTexts.h"
#include "QuarnPaths.h"
#include "SheetCells.h"

using namespace SheetCells;

// Gives the texts of range n, counted from 1; any n outside 1 to 5 gives a row of dashes.
TERSheetRow ERSheetRow(const TQuarnMitumori &m, int n)
{
    const QString none = QStringLiteral("－");
    TERSheetRow row { none, none, none, none };
    if (n < 1 || n > 5)
        return row;
    // The first range with a Max of 0 ends the list, and later ones stay dashes even if they hold
    // data. With Max values 9, 49, 0, 99 the rows 1 and 2 are filled, 3 and 4 are not. Range 1 is
    // exempt from the test, so its row is always filled.
    for (int i = 2; i <= n; ++i)
        if (m.Range[size_t(i - 1)].Max == 0)
            return row;
    const TMitumoriRange &r = m.Range[size_t(n - 1)];
    row.quantity = FormatSheetQuantity(r.Min, r.Max);
    row.price = FormatThousands(r.Tanka);
    // A fixed ship date of the answer is printed as on the answer page, not the working days.
    row.delivery = FormatShipDay(r.Shukka.toString(), r.Nouki);
    // An empty remark keeps the dash set above.
    if (!r.Bikou.isEmpty())
        row.remark = StoredToLine(r.Bikou.toString());
    return row;
}

Document BuildERPartsDocument(const TERSheetData &d, const QImage &logo)
{
    Document doc(QPageSize::A4, QPageLayout::Portrait, QMarginsF(15, 15, 15, 15));
    doc.title = QStringLiteral("お見積書");
    // Every table below has column widths that add up to this inner width, so their edges line up.
    const double W = doc.innerWidth();
    const FontSpec text = font(PGothic, 10), big = font(PGothic, 12), title = font(PGothic, 18, true);
    const TQuarnMitumori &m = d.request;

    auto head = table({ W });
    for (int i = 0; i < 3; ++i)
        head->addRow();
    put(*head, 0, 0, d.printed.toString(QStringLiteral("印刷日：yyyy/MM/dd HH:mm")), text, Qt::AlignRight);
    Cell &t = put(*head, 1, 0, QStringLiteral("Quarn特注登録部品 お見積書"), title, Qt::AlignHCenter);
    t.padding = { 0, 8, 0, 8 };
    t.border = { -1, -1, -1, 1 };
    put(*head, 2, 0, QString(), text);

    auto customer = table({ W * 0.55, W * 0.45 });
    for (int i = 0; i < 5; ++i)
        customer->addRow();
    const QString lines[] = { d.user.TokuCD, d.user.Company, d.user.Chubuka, d.user.ChuName + QStringLiteral(" 様"),
        QStringLiteral("TEL ") + d.user.Tel + QStringLiteral("  FAX ") + d.user.Fax };
    // Rows 1 and 3, the company and the contact name, take the larger font. The right column is
    // filled with empty text first, and its top cell may then receive the logo.
    for (int i = 0; i < 5; ++i) {
        put(*customer, i, 0, lines[i], i == 3 || i == 1 ? big : text).padding = Padding::all(2);
        put(*customer, i, 1, QString(), text);
    }
    // An image file that cannot be loaded gives a null QImage; the sheet is then built with that
    // cell left blank.
    if (!logo.isNull()) {
        Cell &l = customer->cell(0, 1);
        l.text = QStringLiteral(" ");
        l.image = logo;
        l.align = Qt::AlignRight;
    }

    auto info = table({ W });
    for (int i = 0; i < 5; ++i)
        info->addRow();
    put(*info, 0, 0, QStringLiteral("■見積有効期限：") + d.Youkokigen, big).padding = { 2, 10, 2, 2 };
    put(*info, 1, 0, QStringLiteral("■表示価格に消費税は含まれておりません。"), text).padding = Padding::all(2);
    put(*info, 2, 0, QStringLiteral("Korvel発注型式：") + m.SinaCD.toString(), big).padding = { 2, 8, 2, 2 };
    put(*info, 3, 0, QString(), text);
    put(*info, 4, 0, QStringLiteral("■数量レンジ別単価 及び 実働出荷日"), big).padding = { 2, 8, 2, 4 };

    // The fixed columns take 36 + 130 + 90 + 110 = 366, and the remark column gets the rest of the
    // width.
    auto ranges = table({ 36, 130, 90, 110, W - 366 });
    ranges->setDefaultBorder(Sides::all(0.8));
    ranges->setDefaultPadding(Padding::all(4));
    ranges->addRow();
    const char *heads[] = { "ﾚﾝｼﾞ", "数　量", "単　価", "実働納期", "備　考" };
    for (int c = 0; c < 5; ++c) {
        Cell &h = put(*ranges, 0, c, QString::fromUtf8(heads[c]), text, Qt::AlignHCenter);
        h.background = Grey;
    }
    const char *numbers[] = { "１", "２", "３", "４", "５" };
    // All five rows are printed whatever the request holds, so the table keeps its shape. The row
    // index comes from addRow because the heading already occupies row 0.
    for (int n = 1; n <= 5; ++n) {
        const TERSheetRow row = ERSheetRow(m, n);
        const int r = ranges->addRow();
        put(*ranges, r, 0, QString::fromUtf8(numbers[n - 1]), text, Qt::AlignHCenter | Qt::AlignVCenter);
        put(*ranges, r, 1, row.quantity, text, Qt::AlignRight | Qt::AlignVCenter);
        put(*ranges, r, 2, row.price, text, Qt::AlignRight | Qt::AlignVCenter);
        put(*ranges, r, 3, row.delivery, text, Qt::AlignHCenter | Qt::AlignVCenter);
        put(*ranges, r, 4, row.remark, text, Qt::AlignVCenter);
    }

    auto memo = table({ W });
    memo->addRow();
    memo->addRow();
    put(*memo, 0, 0, QStringLiteral("■特記事項"), big).padding = { 2, 14, 2, 4 };
    // Line ends are reduced to a bare line feed before the memo goes into its cell.
    Cell &body = put(
        *memo, 1, 0, StoredToLines(m.KRV_MEMO.toString()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), text);
    body.border = Sides::all(0.8);
    body.padding = Padding::all(6);

    doc.header.push_back({ head, {} });
    Page &page = doc.addPage();
    // The blocks are added in the order they appear down the page; the heading and the footer
    // belong to the document instead.
    for (const auto &b : { customer, info, ranges, memo })
        page.blocks.push_back({ b, {} });
    auto footer = table({ W });
    footer->addRow();
    put(*footer, 0, 0, QStringLiteral("Quarn Ver") + VersionNumberToText(d.SysVer), text, Qt::AlignRight);
    doc.footer.push_back({ footer, {} });
    return doc;
}

bool WriteERPartsSheet(const TERSheetData &d, const QString &path, QString *error)
{
    const QImage logo(QuarnPaths::programFile(QStringLiteral("Doc/korvellogo.jpg")));
    return BuildERPartsDocument(d, logo).write(path, error);
}
