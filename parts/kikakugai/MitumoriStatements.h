#pragma once
// The statements of the special-order request screens. Every text value goes through SqlQuote,
// every number is formatted from a number.

#include <QDate>
#include <QString>
#include <QStringList>

QString SetStatusSQL(const QString &ukeNo, const QString &status);
QString SetDelFlgSQL(const QString &ukeNo, const QString &flag);
QString SetUserMesSQL(qint64 seq, const QString &text);
QString SetRevSQL(const QString &ukeNo, const QString &loginId, const QString &revision, int ver, const QDate &today);

// One batch each.
QStringList DiscardAnswerBatch(
    const QString &ukeNo, const QString &reason, const QString &loginId, int ver, const QDate &today);
QStringList SavedAsPartBatch(
    const QString &ukeNo, const QString &sinaCD, const QString &loginId, int ver, const QDate &today);
QStringList DiscardRefusedBatch(const QString &ukeNo, qint64 seq, const QString &loginId, int ver, const QDate &today);
QStringList CancelBatch(
    const QString &ukeNo, qint64 seq, const QString &reason, const QString &loginId, int ver, const QDate &today);

// The search conditions of the list.
struct TERSearch
{
    QString fromDate, toDate; // "yyyy/mm/dd"
    QString cstCd, loginIdUser, tokuCdUser, queNo, kanriKey;
    QStringList statuses; // ticked codes in the order 1, 2, 3, 5, 6, 7, 8, 9, A
};
QString ListQuery(const TERSearch &s);
QString RequestQuery(const QString &ukeNo);
QString RevisionLogQuery(const QString &ukeNo);
QString DrawingQuery(qint64 seq);
// The administrator's re-draw: the order code and catalogue code, and the current detail's
// drawing attributes.
QStringList ReDrawBatch(const QString &kanriKey, const QString &ukeNo);
QString DrawHQuery(const QString &sinaCD);
