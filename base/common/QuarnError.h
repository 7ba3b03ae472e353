#pragma once
// The program's own failure: carries the system's message text, caught once per user action
// and shown in the common error box.

#include <QString>

#include <stdexcept>

class EQuarnError : public std::runtime_error
{
public:
    explicit EQuarnError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};
