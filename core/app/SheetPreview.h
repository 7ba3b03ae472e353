#pragma once
// Previewing and printing a sheet that was written as a PDF file: the preview shows it in the
// drawing viewer, printing asks for a printer through the print dialog and draws its pages.
// Every printed sheet of the program (the FAX order sheet, the special-order estimate sheet)
// goes this one way.

#include <QString>

#include <functional>

class QPrinter;
class QWidget;

namespace SheetPreview {

// Shows the sheet in the drawing viewer, with caption as the viewer's code line.
void PreviewSheet(const QString &caption, const QString &pdfPath);

// Asks for a printer and prints every page of the sheet on it, fitted to the printable area.
// False when the user cancelled or the file could not be read (the reason in error; empty on
// a cancel).
bool PrintSheet(QWidget *owner, const QString &pdfPath, QString *error = nullptr);

// Test seams: what the preview does (default: the drawing viewer), and the print dialog (set up
// the printer and answer true to print; default: the platform's print dialog).
void setPreviewer(std::function<void(const QString &caption, const QString &pdfPath)> previewer);
void setPrinterChooser(std::function<bool(QPrinter &printer)> chooser);

} // namespace SheetPreview
