#pragma once
// A failure of a drawing run with its code, for the Qt side; caught as KeldFailure.

#include "KeldErrors.h"

#include <QString>

class ECLSException : public KeldFailure
{
public:
    explicit ECLSException(int code)
        : KeldFailure(code)
    {
    }
    ECLSException(int code, const QString &text)
        : KeldFailure(code, text.toStdString())
    {
    }
    QString text() const { return QString::fromUtf8(what()); }
};
