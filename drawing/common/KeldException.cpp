/*
 * Builds the exception's message, using the code's console text when the given one is empty.
 */
#include "KeldException.h"

ECLSException::ECLSException(int code, const QString &text)
    : std::runtime_error(text.isEmpty() ? KeldErrors::consoleText(code).toStdString() : text.toStdString()),
      m_code(code), m_text(text.isEmpty() ? KeldErrors::consoleText(code) : text)
{
}
