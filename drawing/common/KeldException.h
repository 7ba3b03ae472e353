#pragma once
// A failure of a drawing or check run: one of the shared error codes and its text.

#include "KeldErrors.h"

#include <QString>

#include <stdexcept>

class ECLSException : public std::runtime_error
{
public:
    // The text defaults to the code's console text.
    explicit ECLSException(int code, const QString &text = {});
    int code() const { return m_code; }
    QString text() const { return m_text; }

private:
    int m_code;
    QString m_text;
};
