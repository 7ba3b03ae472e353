#pragma once
// The old text form of a part file: "name=value" lines whose names are the names of the fields
// they fill, for the property block and one part. Texts are clipped to their field; whole
// numbers take a default when missing or not a number and are held to the field's range;
// Booleans accept "True"/"False" in any case or a number (0 false) and nothing else; a
// character field takes the first character of its value; "DrawData" is Base64.

#include <QString>

#include "PartRecords.h"

namespace OldPartText {

// "OK" with out filled, or "対象外のファイルです" when the lines are not a part file
// ("CheckStr" is not "FQMF"). A Boolean value that does not convert, or a missing Boolean key,
// throws EPartFileError with the conversion message.
QString read(const QString &lines, TVaskFILE &out);

} // namespace OldPartText
