#pragma once
// The navigation guide's history of where the user has been, and the texts its searches use.

#include <QList>
#include <QString>

enum THistoryKind
{
    hkNode,
    hkPage,
    hkGroup,
    hkNameFind
};

struct THistoryInfo
{
    QString Cmd;
    THistoryKind Kind = hkNode;
};

// Last in, first out. While inUse is set (a programmatic move) nothing is pushed.
class TGuideHistory
{
public:
    bool FHistoryUse = false;

    void SetHistory(const QString &cmd, THistoryKind kind)
    {
        if (!FHistoryUse)
            m_stack.append({ cmd, kind });
    }
    bool pop(THistoryInfo *info)
    {
        if (m_stack.isEmpty())
            return false;
        *info = m_stack.takeLast();
        return true;
    }
    void ClearHistory() { m_stack.clear(); }
    bool isEmpty() const { return m_stack.isEmpty(); }
    int size() const { return static_cast<int>(m_stack.size()); }

private:
    QList<THistoryInfo> m_stack;
};

// The page number searched for: the trimmed text as a number formatted with four digits;
// empty for 0, a negative number or a text that is not a number.
QString FormatPageSearch(const QString &text);

// The product code searched for: trimmed and in half width.
QString NormalizeCodeSearch(const QString &text);

// Hiragana to katakana, then to half width: the name search compares texts in this form, so
// it ignores the difference between hiragana and katakana and between full and half width.
QString NormalizeNameSearch(const QString &text);
