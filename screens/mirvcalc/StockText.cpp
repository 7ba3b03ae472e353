/*
 * Parses the answer's fields into a 1-based array and lets the three day counts (items 9, 5 and 6)
 * decide the result: none positive gives a "no stock service" entry, exactly one gives the full
 * text with a price per quantity, and several give the heading alone.
 */
#include "StockText.h"

namespace {

const QString Heading = QStringLiteral("■ストーク");

} // namespace

bool MakeStockInfo(const QString &answer, TStockInfo &info, QString *error)
{
    // Reset first, so a failed parse leaves no text from an earlier part.
    info = TStockInfo();
    const QStringList fields = answer.split(u',');
    // item[1] .. item[10]; missing items count as 0.
    long long item[11] = {};
    for (int i = 0; i < fields.size() && i < 10; ++i) {
        bool ok = false;
        const QString f = fields.at(i).trimmed();
        item[i + 1] = f.toLongLong(&ok);
        if (!ok) {
            if (error)
                *error = QStringLiteral("'%1' は整数ではありません。").arg(f);
            return false;
        }
    }
    // With items 2, 3 and 4 as 10, 20 and 99 the note starts at 10 pieces; with another item 4 it
    // starts at 21.
    const QString note = QStringLiteral("　") + QString::number(item[4] == 99 ? item[2] : item[3] + 1)
        + QStringLiteral("本以上は出荷日価格共にお見積");
    const int setCount = int(item[9] > 0) + int(item[5] > 0) + int(item[6] > 0);
    if (setCount == 0) {
        info.text = Heading + u'\n' + QStringLiteral("　ストーク無し") + u'\n' + note;
        info.setCombo = true;
        info.comboItems = { QStringLiteral("ストーク無し") };
        info.comboIndex = 0;
        return true;
    }
    if (setCount > 1) {
        info.text = Heading;
        return true;
    }
    QString kind;
    long long days = 0, price = 0;
    if (item[9] > 0) {
        kind = QStringLiteral("　Aストーク（実働 ");
        days = item[9];
        price = item[10];
    } else if (item[5] > 0) {
        kind = QStringLiteral("　Bストーク（実働 ");
        days = item[5];
        price = item[7];
    } else {
        kind = QStringLiteral("　Cストーク（実働 ");
        days = item[6];
        price = item[8];
    }
    info.text = Heading + u'\n' + kind + QString::number(days) + QStringLiteral("日目出荷）") + u'\n'
        + QStringLiteral("　ストーク定価：") + QString::number(price) + QStringLiteral("円/1本")
        + QStringLiteral("（同一サイズ3本以上のストーク単価 = ストーク定価ｘ0.9ｘ3÷本数）") + u'\n' + note;
    // Items 2 and 3 of 10 and 20 list 20 quantities, 10 and 10 list 9. The loop's cap of 100000
    // keeps a huge item 3 from filling memory.
    const long long count = item[2] == item[3] ? item[3] - 1 : item[3];
    info.setCombo = true;
    for (long long q = 1; q <= count && q <= 100000; ++q) {
        // From three pieces: list price x 0.9 x 3 / pieces, cut to whole yen (in integers,
        // so that 3 pieces of 500 yen give exactly 450).
        const long long unit = q < 3 ? price : (price * 27) / (10 * q);
        info.comboItems << QString::asprintf("%3lld", q) + QStringLiteral("本 → ") + QString::asprintf("%4lld", unit)
                + QStringLiteral("円");
    }
    // Preselects the third row, 3 pieces, where the reduced price begins; a shorter list selects
    // its last row, an empty one nothing.
    info.comboIndex = info.comboItems.isEmpty() ? -1 : qMin(2, int(info.comboItems.size()) - 1);
    return true;
}
