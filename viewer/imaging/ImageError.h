#pragma once
// The one failure type of the image layer: the user's message (Japanese, naming the file
// and what was wrong) travels inside; each user action catches it once and shows it.

#include <QString>

#include <stdexcept>

class EImageError : public std::runtime_error
{
public:
    explicit EImageError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};
