#pragma once
// The Qt forms of the shared code table (KeldCodes.h): the texts as QString.

#include "KeldCodes.h"

#include <QString>

namespace KeldErrors {

// The text the console programs print after "code:". Code 22 has an empty text when the
// job switched the rule check off. Unknown codes give the undefined-error text.
QString consoleText(int code, bool kikakuOff = false);

// The text QuarnW shows for an exit code: the fixed text, "(Code=", the number and ")".
// Codes 4, 5 and 22 take the first line of the script's message file instead of a fixed
// text; codes outside QuarnW's table give "想定外エラーコード(" + number + ")".
QString bridgeText(int code, const QString &pdfMsgLine = {});

} // namespace KeldErrors
