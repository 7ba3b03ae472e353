#pragma once
// The XML texts that the program builds for the design page: one line, no white space
// between elements, the declaration directly followed by the root element.

#include <QList>
#include <QPair>
#include <QString>

// &, ', ", <, >, CR and LF as entities; every other character unchanged.
QString XmlEscape(const QString &text);

// "<name>" + escaped value + "</name>".
QString MakeXmlElement(const QString &name, const QString &value);

// The declaration, then "<" + root + ">", the elements in the given order, "</" + root + ">".
QString MakeXmlDocument(const QString &root, const QList<QPair<QString, QString>> &elements);

// A response document: root element "response".
QString MakeXmlResponse(const QList<QPair<QString, QString>> &elements);
