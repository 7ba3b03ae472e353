#pragma once
// Qt's own texts (standard buttons, file, input and printer dialogs) in Japanese, whatever the
// system language: every program of the system speaks Japanese only.

// Loads Qt's own Japanese texts (qt6-translations-l10n) into the running application; false when
// they are not installed.
bool InstallQtJapaneseTexts();
