/*
 * Builds table paths by defaulting or converting the program folder, ending it with a slash and
 * looking the name up below it, and cuts the type from a code.
 */
#include "CatalogFiles.h"

#include "QuarnPaths.h"

namespace CatalogFiles {

QString programFolder(const QString &folder)
{
    QString f = folder.isEmpty() ? QuarnPaths::programFolder() : QuarnPaths::fromWindowsPath(folder);
    if (!f.endsWith(u'/'))
        f += u'/';
    return f;
}

QString tablePath(const QString &name, const QString &folder)
{
    return QuarnPaths::findCaseInsensitive(programFolder(folder), QStringLiteral("quarndb/") + name);
}

} // namespace CatalogFiles

ECatalogTableError::ECatalogTableError(const QString &message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

QString TypeOfCode(const QString &code)
{
    const qsizetype dash = code.indexOf(u'-');
    // "SFJ10-100-M5" gives "SFJ10"; a code that starts with a dash, such as "-SS400-3", gives an
    // empty type.
    return dash < 0 ? code : code.left(dash);
}
