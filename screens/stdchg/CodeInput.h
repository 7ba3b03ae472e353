#pragma once
// The code edits of the code-tool screens: upper case, the code key filter, and the check
// before an action.

#include <QString>

class QLineEdit;

// Typing goes through the code key filter and comes out in upper case.
void InstallCodeEdit(QLineEdit *edit);
// The edit's text trimmed and without CR and LF, written back. An empty text gives an empty
// result; a character the code key filter refuses is named in an error box and gives an
// empty result too.
QString CheckedCodeText(QLineEdit *edit);
