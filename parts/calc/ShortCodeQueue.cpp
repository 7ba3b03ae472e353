/*
 * Builds a quoted line from a part record and appends it to an INI queue owned by the caller. Each
 * request saves the file twice: first with the raised sequence number, then with the line and its
 * counters. A failure returns 0 with a message, and changes already made in memory are not taken
 * back.
 */
#include "ShortCodeQueue.h"

#include "MemIniFile.h"

namespace {

bool save(const MemIniFile &queue, QString &errorMessage)
{
    QString error;
    if (queue.updateFile(&error))
        return true;
    errorMessage = error;
    return false;
}

} // namespace

TShortCodeRequest ShortCodeRequestOf(const TVaskParts &p)
{
    TShortCodeRequest r;
    r.SinaCD = p.SinaCD.toString();
    r.CatalogCD = p.CatalogCD.toString();
    r.QuarnCD = p.QuarnCD.toString();
    r.UserSinaNm = p.UserSinaNm.toString();
    r.UserSinacd = p.UserSinacd.toString();
    r.Buban = p.Buban.toString();
    r.Suryo = p.Suryo.value;
    r.Kenzu = p.Kenzu.toString();
    r.Sekkei = p.Sekkei.toString();
    r.Seizu = p.Seizu.toString();
    r.ZuBikou = p.ZuBikou.toString();
    r.Shamei = p.Shamei.toString();
    r.SaveDate = p.SaveDate.toString();
    r.Kousinday = p.Kousinday.toString();
    return r;
}

QString ShortCodeRequestLine(const TShortCodeRequest &r)
{
    const QStringList fields { QStringLiteral("1"), QString(), r.SinaCD, r.CatalogCD, r.QuarnCD, r.UserSinaNm,
        r.UserSinacd, r.Buban, QString::number(r.Suryo), r.Kenzu, r.Sekkei, r.Seizu, r.ZuBikou, r.Shamei, r.SaveDate,
        r.Kousinday };
    // Values go between the quotes unchanged: nothing reads the queue back.
    QString line;
    // Testing for an empty line is enough to find the first field, since even an empty value adds
    // two quotes. The line therefore starts with "1","", and has no leading comma.
    for (const QString &f : fields) {
        if (!line.isEmpty())
            line += u',';
        line += u'"' + f + u'"';
    }
    return line;
}

int QueueShortCodeRequest(const TShortCodeRequest &request, MemIniFile &queue, QString &errorMessage)
{
    errorMessage.clear();
    const QString setting = QStringLiteral("SETTING");
    const QString data = QStringLiteral("DATA");
    const int seq = queue.readInteger(setting, QStringLiteral("SEQ"), -1);
    // The default -1 marks a missing number, so a stored -1 is refused as well.
    if (seq == -1) {
        errorMessage = QStringLiteral("シーケンスデータSEQが不正です");
        return 0;
    }
    // The sum is formed in 64 bits so that the largest int does not overflow. Saving before CNT is
    // checked makes failed attempts count too.
    queue.writeInteger(setting, QStringLiteral("SEQ"), qint64(seq) + 1);
    if (!save(queue, errorMessage))
        return 0;
    const int cnt = queue.readInteger(data, QStringLiteral("CNT"), -1);
    if (cnt == -1) {
        errorMessage = QStringLiteral("カウントデータCNTが不正です");
        return 0;
    }
    // With CNT at 4 the line goes under key "5" and CNT becomes 5. A missing MISHORI counts as 0
    // and becomes 1.
    queue.writeString(data, QString::number(qint64(cnt) + 1), ShortCodeRequestLine(request));
    queue.writeInteger(data, QStringLiteral("CNT"), qint64(cnt) + 1);
    queue.writeInteger(
        data, QStringLiteral("MISHORI"), qint64(queue.readInteger(data, QStringLiteral("MISHORI"), 0)) + 1);
    return save(queue, errorMessage) ? 1 : 0;
}

int QueueShortCodeRequest(const TVaskParts &parts, MemIniFile &queue, QString &errorMessage)
{
    return QueueShortCodeRequest(ShortCodeRequestOf(parts), queue, errorMessage);
}
