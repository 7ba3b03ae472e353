#pragma once
// The exception of the part-file layer: a write that cannot be done, a text value that does not
// convert. what() is the message in UTF-8; message() gives it as the program shows it.

#include <stdexcept>

#include <QString>

class EPartFileError : public std::runtime_error
{
public:
    explicit EPartFileError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};
