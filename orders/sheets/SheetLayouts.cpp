/*
 * Lays out the price calculation sheet and the estimate from plain data. The settings, the date
 * and the logo are passed in, so the two Build functions read no files themselves. The helpers in
 * front of them decide how codes wrap and how amounts, ranges and page counts come out, and both
 * documents print amounts through FormatHashes. Estimate prices are counted in ten-thousandths and
 * divided by 10000 only for printing.
 */
#include "SheetLayouts.h"
#include "SheetCells.h"

#include "CommFunction.h"
#include "MemIniFile.h"
#include "QuarnPaths.h"
#include "SheetCells.h"

#include <QLocale>

#include <cmath>

using namespace QuarnPdf;

using namespace SheetCells;

// Puts the built-in texts in place first and then offers each one as the fallback when reading its
// key, ADDRESS1 to ADDRESS5 and SERVICE_TEL. The list must have its five entries before the loop,
// which indexes it directly.
TSheetSettings TSheetSettings::load()
{
    TSheetSettings s;
    s.address = { QStringLiteral("Korvel株式会社"), QStringLiteral("お客様サービス部"), QStringLiteral("〒100-0000"),
        QStringLiteral("東京都千代田区サンプル1-2-3"), QStringLiteral("TEL：03-0000-0000　FAX：03-0000-0001") };
    s.serviceTel = QStringLiteral("0120-000-000");
    const MemIniFile ini(QuarnPaths::programFile(QStringLiteral("Browser.ini")));
    for (int i = 0; i < 5; ++i)
        s.address[i] = ini.readString(QStringLiteral("LUMISK"), QStringLiteral("ADDRESS%1").arg(i + 1), s.address[i]);
    s.serviceTel = ini.readString(QStringLiteral("LUMISK"), QStringLiteral("SERVICE_TEL"), s.serviceTel);
    return s;
}

// Breaks a long code into lines of at most limit characters, preferably before a hyphen. With
// limit 5, "AB-CD-EFG" is cut at index 2, then the rest "-CD-EFG" at index 3, giving "AB", "-CD"
// and "-EFG". Text that already fits, or a limit below 2, comes back unchanged.
QString WrapCodeAtHyphen(int limit, const QString &text)
{
    if (text.size() <= limit || limit < 2)
        return text;
    QStringList lines;
    QString rest = text;
    while (rest.size() > limit) {
        // The last "-" among characters 2 to limit; the "-" begins the next line.
        qsizetype cut = -1;
        // Stops at index 1 on purpose. After a cut the rest begins with a hyphen, and accepting
        // index 0 would take nothing off and loop forever.
        for (qsizetype i = limit - 1; i >= 1; --i)
            if (rest[i] == u'-') {
                cut = i;
                break;
            }
        if (cut < 0)
            cut = limit; // no hyphen to break at: a hard break keeps every code printable
        lines << rest.left(cut);
        rest = rest.mid(cut);
    }
    lines << rest;
    return lines.join(u'\n');
}

// Centres by padding the left with full-width spaces, taking a line as 78 characters: a text of 10
// gets (78 - 10) / 2 = 34 of them. Texts of 77 characters or more get none and are not shortened.
QString CenterInLine(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return t;
    const qsizetype n = (78 - t.size()) / 2;
    return (n > 0 ? QString(n, QChar(0x3000)) : QString()) + t;
}

// Rounds to a whole number, halves away from zero, and groups the thousands: 1234.5 becomes
// "1,235". Whatever rounds to zero gives an empty string, so a zero amount leaves its cell blank.
QString FormatHashes(double value)
{
    const double r = std::round(value);
    if (r == 0)
        return QString();
    // The C locale omits group separators unless its number options are reset.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::DefaultNumberOptions);
    return c.toString(qint64(r));
}

// Makes the texts of range n, counted from 1. It returns false for a range that does not exist or
// has a minimum of 0, and then leaves the three outputs untouched. A range from 1 to 9 reads
// "1～9個"; equal bounds of 5 read just "5個".
bool FormatPriceRange(const TPriceSheetData &d, int n, QString &quantity, QString &price, QString &shipment)
{
    if (n < 1 || n > 7 || n > d.ranges.size())
        return false;
    const TPriceSheetRange &r = d.ranges[n - 1];
    if (r.NUMMIN == 0)
        return false;
    quantity = r.NUMMIN == r.NUMMAX ? QStringLiteral("%1個").arg(r.NUMMIN)
                                    : QStringLiteral("%1～%2個").arg(r.NUMMIN).arg(r.NUMMAX);
    price = FormatHashes(r.Uri);
    shipment = QStringLiteral("%1日目出荷").arg(r.Nouki);
    return true;
}

Document BuildKakakuDocument(const TPriceSheetData &d, const TSheetSettings &s, const QDate &today, const QImage &logo)
{
    Document doc(QPageSize::A4, QPageLayout::Portrait, QMarginsF(10, 20, 10, 15));
    doc.title = QStringLiteral("価格計算書");
    const double W = doc.innerWidth();
    const FontSpec tableHeader = font(PGothic, 11), text = font(PGothic, 10), docHeader = font(PGothic, 14, true);

    // The 20 and 120 added to the first two columns are taken off the third as 140, so the widths
    // add up to W.
    auto address = table({ W / 3 + 20, 120, W - W / 3 - 140 });
    address->addRow();
    put(*address, 0, 0, QString(), text, Qt::AlignRight);
    Cell &logoCell = put(*address, 0, 1, QStringLiteral(" "), text, Qt::AlignVCenter);
    logoCell.padding = Padding::all(2);
    logoCell.image = logo;
    put(*address, 0, 2, s.address.join(u'\n'), text, Qt::AlignLeft | Qt::AlignVCenter).padding = Padding::all(2);

    auto header = table({ W });
    // Only rows 0, 3 and 7 carry content: the date, the title and the nested address table. The
    // others are blank rows that space them out.
    for (int i = 0; i < 8; ++i)
        header->addRow();
    put(*header, 0, 0, QStringLiteral("発行日：") + japaneseDate(today), text, Qt::AlignRight);
    put(*header, 3, 0, QStringLiteral("価格計算書"), docHeader, Qt::AlignHCenter);
    for (int r : { 1, 2, 4, 5, 6 })
        put(*header, r, 0, QString(), text, Qt::AlignHCenter);
    header->cell(7, 0).table = address;
    doc.header.push_back({ header, {} });

    auto prices = table({ 30, 135, 80, 135, W - 380 });
    prices->setDefaultBorder(Sides::all(1));
    prices->setDefaultPadding(Padding::all(2));
    prices->addRow();
    put(*prices, 0, 0, QString(), tableHeader);
    const char *heads[] = { "数　量", "単　価", "納期（実動）", "備　考" };
    for (int c = 0; c < 4; ++c)
        put(*prices, 0, c + 1, QString::fromUtf8(heads[c]), text, Qt::AlignHCenter);
    // Prints at most five ranges and stops at the first unused one, so a filled range behind a gap
    // does not appear.
    for (int n = 1; n <= 5; ++n) {
        QString quantity, price, shipment;
        if (!FormatPriceRange(d, n, quantity, price, shipment))
            break;
        const int r = prices->addRow();
        put(*prices, r, 0, QString::number(n), text, Qt::AlignHCenter | Qt::AlignVCenter);
        put(*prices, r, 1, quantity, text, Qt::AlignRight | Qt::AlignVCenter);
        put(*prices, r, 2, price, text, Qt::AlignRight | Qt::AlignVCenter);
        put(*prices, r, 3, shipment, text, Qt::AlignHCenter | Qt::AlignVCenter);
        put(*prices, r, 4, QString(), text, Qt::AlignVCenter);
        // Replaces the table's default padding of 2 in the range rows; the heading row keeps it.
        for (int c = 0; c < 5; ++c)
            prices->cell(r, c).padding = Padding::all(4);
    }

    auto body = table({ W });
    for (int i = 0; i < 7; ++i)
        body->addRow();
    Cell &tax = put(
        *body, 0, 0, QStringLiteral("\n表示価格に消費税は含まれておりません。\n\n"), tableHeader, Qt::AlignVCenter);
    tax.border = { 0, -1, -1, 0 };
    tax.padding = Padding::all(2);
    Cell &codeHead = put(*body, 1, 0, QStringLiteral("\nKorvel発注型式："), tableHeader, Qt::AlignVCenter);
    codeHead.border = { 0, -1, -1, -1 };
    codeHead.padding = Padding::all(2);
    // The code has a cell of its own and is wrapped at 68 characters beforehand, with the breaks
    // falling before hyphens where possible.
    Cell &code = put(*body, 2, 0, WrapCodeAtHyphen(68, d.SinaCD) + QStringLiteral("\n\n"), tableHeader, Qt::AlignTop);
    code.border = { -1, -1, -1, 0 };
    code.padding = Padding::all(2);
    put(*body, 3, 0, QStringLiteral("\n\n"), tableHeader);
    put(*body, 4, 0, QStringLiteral("単価及び実動出荷日："), tableHeader).padding = Padding::all(2);
    body->cell(5, 0).table = prices;
    // Works on a copy of the remark and reduces Windows line ends to the plain line feed used for
    // breaks in the other texts.
    Cell &remark = put(*body, 6, 0, QString(d.PriceBikou).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), text);
    remark.padding = { 2, 4, 2, 4 };
    doc.addPage().blocks.push_back({ body, QPointF(0, -20) });

    auto footer = table({ W });
    footer->addRow();
    put(*footer, 0, 0, QStringLiteral("Quarn Ver") + VersionNumberToText(d.SysVer), text, Qt::AlignRight);
    doc.footer.push_back({ footer, {} });
    return doc;
}

// Rounds up, with 6 lines a page when perPage lies outside 1 to 6: 7 lines at 6 a page need 2
// pages. No lines give 0 pages, unlike the order sheet, which prints at least one.
int EstimatePageCount(int lines, int perPage)
{
    perPage = perPage < 1 || perPage > 6 ? 6 : perPage;
    return lines / perPage + (lines % perPage > 0 ? 1 : 0);
}

// Draws a landscape page for each group of perPage lines. Every page shows the grand total of the
// whole estimate, its own subtotal and a full set of rows, blank ones included.
Document BuildMitumoriDocument(const TEstimateData &d, const TSheetSettings &s, const QDate &today)
{
    Document doc(QPageSize::A4, QPageLayout::Landscape, QMarginsF(10, 10, 10, 5));
    doc.title = QStringLiteral("「Quarn」概算見積書");
    const double W = doc.innerWidth();
    const int N = int(d.lines.size());
    // The same limit as in EstimatePageCount. The row loop below needs the corrected value too, or
    // rows and page count would not match.
    const int perPage = d.PartsPerPage < 1 || d.PartsPerPage > 6 ? 6 : d.PartsPerPage;
    const int P = EstimatePageCount(N, perPage);
    qint64 grandTotal = 0; // ten-thousandths
    // Widened to 64 bits before multiplying so that a large quantity times price does not
    // overflow. The sum stays exact and only printed figures are rounded: 3 pieces at 125000 make
    // 375000, printed as 38 beside a unit price of 13. Printed amounts therefore need not add up
    // to the printed total.
    for (const TEstimateLine &l : d.lines)
        grandTotal += qint64(l.Suryo) * l.Urine;

    const FontSpec g13b = font(PGothic, 13, true), g10 = font(PGothic, 10), g08 = font(PGothic, 8),
                   g07 = font(PGothic, 7), g06 = font(PGothic, 6), mg11 = font(Gothic, 11), mg08 = font(Gothic, 8),
                   m10 = font(PMincho, 10), m08 = font(PMincho, 8), m06 = font(PMincho, 6),
                   m10red = font(PMincho, 10, false, Red), mg10red = font(Gothic, 10, false, Red);

    // Header.
    auto h1 = table({ 120, W / 3, W - W / 3 - 120 });
    h1->addRow();
    put(*h1, 0, 0, QStringLiteral("見積No：") + d.ERNO, g08).border.bottom = 0;
    put(*h1, 0, 2, QStringLiteral("作成日：") + japaneseDate(today), g08, Qt::AlignRight);
    auto h2 = table({ W });
    h2->addRow();
    put(*h2, 0, 0, QString(), g06, Qt::AlignRight).padding = Padding::all(2);
    auto h3 = table({ W / 3, W / 3, W - 2 * (W / 3) });
    h3->addRow();
    put(*h3, 0, 0,
        d.Company + u'\n' + d.Chubuka + u'\n' + d.ChuName + QStringLiteral(" 様") + QStringLiteral("\nTEL：") + d.Tel1
            + QStringLiteral("\nFAX：") + d.Fax1,
        g08, Qt::AlignLeft | Qt::AlignTop);
    put(*h3, 0, 1, QStringLiteral("「Quarn」概算見積書"), g13b, Qt::AlignHCenter | Qt::AlignTop);
    const QStringList a = s.address;
    // Picks the fourth, first, second and fifth address entries and leaves the third out. value()
    // gives an empty string for a missing entry, so a short list still prints.
    put(*h3, 0, 2, QStringList { a.value(3), a.value(0), a.value(1), a.value(4) }.join(u'\n'), g08,
        Qt::AlignRight | Qt::AlignBottom);
    auto h4 = table({ W });
    h4->setDefaultPadding(Padding::all(2));
    h4->addRow();
    put(*h4, 0, 0,
        QStringLiteral("※お見積りには各種値引きは含まれておりません。\n　正式なお見積書は本紙下部記載のミKorvelお客様サ"
                       "ービス窓口までご依頼ください。"),
        g07);
    for (const auto &t : { h1, h2, h3, h4 })
        doc.header.push_back({ t, {} });

    // Footer.
    auto f = table({ W });
    f->setDefaultPadding(Padding::all(1));
    f->addRow();
    put(*f, 0, 0,
        QStringLiteral("上記の通り、お見積申し上げます。ただし、出荷日はご注文より出荷までの、弊社稼働日数（実動日数）"
                       "で表記しています。\n\n"
                       "※1注文が3,000円未満の場合は別途、送料450円がかかります。\n"
                       "※「お見積」と表示された商品については、都度見積必要数量となります。Korvel-"
                       "BREKサイトのZOXにてお問い合わせ頂けます。\n"
                       "※お支払い条件など各種お取引条件については、下記Korvelお客様サービス窓口までご確認ください。"),
        g08);
    f->addRow();
    put(*f, 1, 0, QStringLiteral("\nKorvelお客様サービス窓口　TEL：") + s.serviceTel, g08, Qt::AlignRight);
    const QString version = QStringLiteral("Quarn V") + VersionNumberToText(d.SysVer);
    // A message takes row 2 and moves the version down to row 3.
    if (!d.Mitumori_Mes.isEmpty()) {
        f->addRow();
        put(*f, 2, 0, QString(d.Mitumori_Mes).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), g08);
        f->addRow();
        put(*f, 3, 0, version, g08);
    } else {
        f->addRow();
        put(*f, 2, 0, version, g08);
    }
    doc.footer.push_back({ f, QPointF(0, -40) });

    // The number of the next estimate line, counted from 1. It is declared outside the page loop
    // because it runs on from page to page.
    int w = 1;
    for (int n = 0; n < P; ++n) {
        Page &page = doc.addPage();
        auto total = table({ W / 2, W - W / 2 });
        total->addRow();
        // Lines without a unit price add nothing, so in a mixed estimate the total covers the
        // priced lines only. If no line has a price, the text asks for a quotation instead.
        const QString totalText = grandTotal > 0
            ? QStringLiteral("総　計　¥") + FormatHashes(grandTotal / 10000.0) + QStringLiteral(" （外税）")
            : QStringLiteral("総　計　　お見積");
        Cell &t0 = put(*total, 0, 0, totalText, mg11);
        t0.border.bottom = 0;
        t0.padding = { 4, 2, 2, 2 };
        Cell &t1 = put(*total, 0, 1, QStringLiteral("%1／%2").arg(n + 1).arg(P), g08, Qt::AlignRight | Qt::AlignBottom);
        t1.padding = { 4, 2, 2, 2 };
        page.blocks.push_back({ total, QPointF(0, -40) });

        // The six fixed columns add up to 743 and the last takes the rest.
        auto lines = table({ 23, 550, 35, 50, 60, 25, W - 743 });
        lines->setDefaultBorder(Sides::all(0));
        lines->setDefaultPadding(Padding::all(2));
        lines->addRow();
        const struct
        {
            const char *text;
            FontSpec font;
            Qt::Alignment align;
        } heads[] = { { "項番", g07, Qt::AlignHCenter }, { "お客様ご注文番号\n商品名\n発注型式", g08, Qt::AlignLeft },
            { "数 量", g08, Qt::AlignHCenter }, { "単　価", g08, Qt::AlignHCenter },
            { "金　額", g08, Qt::AlignHCenter }, { "ｽﾄｰｸ", g07, Qt::AlignHCenter },
            { "実動\n日数", mg08, Qt::AlignHCenter } };
        for (int c = 0; c < 7; ++c) {
            Cell &cell
                = put(*lines, 0, c, QString::fromUtf8(heads[c].text), heads[c].font, heads[c].align | Qt::AlignVCenter);
            cell.background = Grey;
            cell.border.top = 1;
            cell.border.bottom = 1;
        }
        lines->cell(0, 0).border.left = 1;
        lines->cell(0, 6).border.right = 1;

        qint64 subtotal = 0;
        for (int row = 1; row <= perPage; ++row) {
            lines->addRow();
            if (w > N) {
                put(*lines, row, 0, QStringLiteral("\n"), m06);
                put(*lines, row, 1, QStringLiteral("\n\n\n"), m10);
                for (int c = 2; c <= 5; ++c)
                    put(*lines, row, c, QStringLiteral("\n"), m10);
                put(*lines, row, 6, QStringLiteral("\n"), m08);
            } else {
                const TEstimateLine &l = d.lines[w - 1];
                const Qt::Alignment cv = Qt::AlignHCenter | Qt::AlignVCenter;
                put(*lines, row, 0, QStringLiteral("%1").arg(w, 3, 10, QLatin1Char('0')), m08, cv);
                // A unit price of 0 marks a line to be quoted separately. Its product name gives
                // way to the centred price remark in red, and the price, amount and days cells
                // show the quotation text.
                const bool priced = l.Urine != 0;
                put(*lines, row, 1,
                    priced
                        ? l.ChuNO + u'\n' + l.SinaNm + u'\n' + l.SinaCD
                        : l.ChuNO + u'\n' + CenterInLine(QStringLiteral("＊＊＊＊") + l.PriceBikou) + u'\n' + l.SinaCD,
                    priced ? m10 : mg10red, Qt::AlignLeft | Qt::AlignVCenter);
                put(*lines, row, 2, QString::number(l.Suryo), m10, cv);
                put(*lines, row, 5, l.Stoke, m10, cv);
                if (priced) {
                    const qint64 amount = qint64(l.Suryo) * l.Urine;
                    put(*lines, row, 3, FormatHashes(l.Urine / 10000.0), m10, cv);
                    put(*lines, row, 4, FormatHashes(amount / 10000.0), m10, cv);
                    put(*lines, row, 6, QStringLiteral("%1日間").arg(l.Nouki), m08, cv);
                    subtotal += amount;
                } else {
                    for (int c : { 3, 4, 6 })
                        put(*lines, row, c, QStringLiteral("お見積"), m10red, cv);
                }
                for (int c = 2; c <= 6; ++c)
                    lines->cell(row, c).padding = { 4, 2, 4, 2 };
                // Counts only rows that took a line, so after the last one w stays at N + 1 and
                // later rows are blank.
                ++w;
            }
            lines->cell(row, 0).border.left = 1;
            lines->cell(row, 6).border.right = 1;
        }
        // Closes the frame under the last item row, whether it is filled or blank; the subtotal
        // row comes after it.
        for (int c = 0; c < 7; ++c)
            lines->cell(perPage, c).border.bottom = 1;

        const int sub = lines->addRow();
        for (int c : { 0, 1, 2, 5, 6 })
            put(*lines, sub, c, QStringLiteral("\n"), c == 0 ? m06 : m10);
        Cell &label = put(*lines, sub, 3, QStringLiteral("小計："), g10, Qt::AlignRight | Qt::AlignVCenter);
        label.padding = Padding::all(2);
        // On a page without priced lines the subtotal is 0, which FormatHashes turns into an empty
        // cell.
        Cell &value = put(*lines, sub, 4, FormatHashes(subtotal / 10000.0), m10, Qt::AlignHCenter | Qt::AlignVCenter);
        value.padding = Padding::all(2);
        for (int c = 0; c < 7; ++c) {
            Cell &cell = lines->cell(sub, c);
            if (c != 4)
                cell.background = Grey;
            cell.border.bottom = 1;
        }
        value.background = QColor(0xFF, 0xFF, 0xFF);
        lines->cell(sub, 0).border.left = 1;
        lines->cell(sub, 6).border.right = 1;
        for (int c : { 0, 1, 2, 5 })
            lines->cell(sub, c).border.right = -1;
        for (int c : { 1, 2, 3 })
            lines->cell(sub, c).border.left = -1;
        page.blocks.push_back({ lines, {} });
    }
    return doc;
}
