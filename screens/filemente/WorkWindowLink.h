#pragma once
// What the part-file screens ask of the work window (renaming their tab, closing it, opening a
// sibling screen). Kept apart from the part-file headers because the work window's header
// declares the part record in a form of its own.

#include <QString>

class TQuarnCustomForm;

namespace WorkWindowLink {
// Nothing happens while no work window exists.
void renameTab(TQuarnCustomForm *form, const QString &caption);
// Closes the form's tab, or the form itself without a work window.
void closeForm(TQuarnCustomForm *form);
// 1 redesign, 2 data output, 3 estimate and order screen, on folder and file.
void openScreen(TQuarnCustomForm *sender, int which, const QString &folder, const QString &file);
} // namespace WorkWindowLink
