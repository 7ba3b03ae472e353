#pragma once
// "お見積書": the estimate sheet of a registered special-order part, written as a PDF into the
// user's pdfs folder and shown in the drawing viewer, whose print button prints it through the
// print dialog.

#include "Mitumori.h"
#include "Quarn_Setting.h"

#include <QString>

class TfrmERParts_Rep
{
public:
    const TUserInfo *MyUser = nullptr;
    const TQuarnMitumori *MyMitumori = nullptr;
    QString Youkokigen; // printed as given

    // Writes the sheet and shows it; the file's path, empty when it could not be written (the
    // error is shown).
    QString Preview();

    // The validity printed when an answer has no dates of its own: Browser.ini [KIKAKUGAI]
    // YUKOKIGEN of the installation, default "2015年3月31日".
    static QString DefaultValidity();
};
