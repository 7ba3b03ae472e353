/*
 * Wraps the client library's functions so that a failed call surfaces as an exception and raw
 * buffers stay inside these routines. Texts go in through Bytes and BytesList, which own the
 * encoded bytes while the library reads them; blocks handed out go through takeBlock, which copies
 * and frees them. The pending statements, result sets and last error live in the library, so each
 * wrapper around a library call checks for an error before it returns.
 */
#include "OstrelInf.h"

#include <Cp932.h>
#include <Ostrel.h>

#include <QList>

namespace {

// A byte text kept alive for the duration of one call.
class Bytes
{
public:
    explicit Bytes(const QString &text)
        : m_bytes(Cp932::encode(text))
    {
    }
    // The view points into m_bytes and holds no copy. A temporary Bytes in an argument list lives
    // until the whole call expression ends, so the pointer is good for that call and no longer.
    operator OstrelBytes() const { return OstrelBytes { m_bytes.constData(), int(m_bytes.size()) }; }

private:
    QByteArray m_bytes;
};

class BytesList
{
public:
    explicit BytesList(const QStringList &texts)
    {
        for (const QString &t : texts)
            m_bytes.append(Cp932::encode(t));
        // Views are built from the stored arrays, whose data lives as long as this object; views
        // of the temporaries from encode would dangle.
        for (const QByteArray &b : m_bytes)
            m_items.append(OstrelBytes { b.constData(), int(b.size()) });
    }
    const OstrelBytes *data() const { return m_items.constData(); }
    // The library is given the last index, not the count: three texts give 2 and an empty list
    // gives -1.
    int highIndex() const { return int(m_items.size()) - 1; }

private:
    QList<QByteArray> m_bytes;
    QList<OstrelBytes> m_items;
};

// Takes over a block handed out by the library.
QByteArray takeBlock(void *block, int length)
{
    QByteArray out;
    if (block && length > 0)
        out = QByteArray(static_cast<const char *>(block), length);
    // A block of length 0 still has to be freed, so this does not depend on the copy above.
    if (block)
        _Ostrel_FreeMemory(block);
    return out;
}

} // namespace

void SqlCheckError()
{
    if (_Ostrel_GetLastError() == 0)
        return;
    char *message = nullptr;
    int length = 0;
    _Ostrel_GetLastErrorMessage2(&message, &length);
    // takeBlock runs before the throw, so the message block is already freed when the exception
    // leaves.
    throw ESqlError(Cp932::decode(takeBlock(message, length)));
}

void SqlInitialize()
{
    _Ostrel_Initialize();
    SqlCheckError();
}

void SqlTerminate()
{
    _Ostrel_Terminate();
    SqlCheckError();
}

void SqlSetHost(const QString &host)
{
    _Ostrel_SetHost2(Bytes(host));
    SqlCheckError();
}

void SqlSetSID(const QString &sid)
{
    _Ostrel_SetSID2(Bytes(sid));
    SqlCheckError();
}

void SqlSetProgress(bool show)
{
    _Ostrel_SetProgress(show ? 1 : 0);
    SqlCheckError();
}

void SqlSetProxy(const QString &host, int port, const QString &user, const QString &password)
{
    _Ostrel_SetProxy2(Bytes(host), port, Bytes(user), Bytes(password));
    SqlCheckError();
}

void SqlSetEnableSSL(bool enable)
{
    _Ostrel_SetEnableSSL(enable ? 1 : 0);
    SqlCheckError();
}

void SqlClearSQL()
{
    _Ostrel_ClearSQL();
    SqlCheckError();
}

void SqlAppendSQL(const QString &statement)
{
    _Ostrel_AppendSQL2(Bytes(statement));
    SqlCheckError();
}

void SqlExecute()
{
    _Ostrel_Execute();
    SqlCheckError();
}

int SqlGetRecordCount(int set)
{
    const int count = _Ostrel_GetRecordCount(set);
    SqlCheckError();
    return count;
}

bool SqlIsEof(int set)
{
    const bool eof = _Ostrel_IsEof(set) != 0;
    SqlCheckError();
    return eof;
}

void SqlMoveNext(int set)
{
    _Ostrel_MoveNext(set);
    SqlCheckError();
}

QString SqlGetValueAsString(int set, const QString &column)
{
    char *value = nullptr;
    int length = 0;
    _Ostrel_GetValueAsString2(&value, &length, set, Bytes(column));
    // Taken over before the check, since a throw from SqlCheckError would otherwise leave the
    // block unfreed.
    const QByteArray bytes = takeBlock(value, length);
    SqlCheckError();
    return Cp932::decode(bytes);
}

int SqlGetValueAsBinary(int set, const QString &column, QByteArray &block)
{
    void *data = nullptr;
    const int length = _Ostrel_GetValueAsBinary2(set, Bytes(column), &data);
    block = takeBlock(data, length);
    SqlCheckError();
    return int(block.size());
}

void SqlUpdateDrawData(const QString &table, const QString &condition, const QStringList &names,
    const QStringList &values, const QString &dataColumn, const QString &path)
{
    const BytesList n(names), v(values);
    _Ostrel_UpdateDrawData2(Bytes(table), Bytes(condition), n.data(), n.highIndex(), v.data(), v.highIndex(),
        Bytes(dataColumn), Bytes(path));
    SqlCheckError();
}

void SqlUpdDrawDataNonCmpress(const QString &table, const QString &condition, const QStringList &names,
    const QStringList &values, const QString &dataColumn, const QString &path)
{
    const BytesList n(names), v(values);
    _Ostrel_UpdDrawDataNonCmpress2(Bytes(table), Bytes(condition), n.data(), n.highIndex(), v.data(), v.highIndex(),
        Bytes(dataColumn), Bytes(path));
    SqlCheckError();
}

QString SqlQuote(const QString &value)
{
    QString quoted = value;
    // Doubled before the outer quotes go on, or those would be doubled too: a'b' becomes 'a''b'''
    // and an empty text becomes ''.
    quoted.replace(u'\'', QLatin1String("''"));
    return u'\'' + quoted + u'\'';
}
