/*
 * Keeps a code edit in upper case while the user types and gives callers a checked code before
 * they act on it.
 */
#include "CodeInput.h"

#include "CommFunction.h"
#include "MruList.h"
#include "QuarnMessageDlg.h"

#include <QLineEdit>
#include <QSignalBlocker>

void InstallCodeEdit(QLineEdit *edit)
{
    InstallKeyFilter(edit, KeyFilterCode);
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            // setText moves the cursor to the end, so typing in the middle needs the old position
            // back.
            const int pos = edit->cursorPosition();
            edit->setText(upper);
            edit->setCursorPosition(pos);
        }
    });
}

QString CheckedCodeText(QLineEdit *edit)
{
    QString code = edit->text().trimmed();
    code.remove(u'\r');
    code.remove(u'\n');
    if (code != edit->text()) {
        // Blocking keeps this write from firing textChanged, which would start IncSearch again.
        const QSignalBlocker quiet(edit);
        edit->setText(code);
    }
    if (code.isEmpty())
        return {};
    const QChar bad = FindInvalidCodeChar(code);
    if (!bad.isNull()) {
        ShowErrMsg(QStringLiteral("入力したコードに不正な文字が含まれています→\"") + bad + u'"');
        return {};
    }
    return code;
}
