#pragma once
// Prints the pages of a PDF file on a printer: each page is rendered at the printer's
// resolution and fitted to its page, with the page's text laid beneath the picture so that a
// printed file keeps it.

#include <QString>

class QPrinter;

// Prints the pages the printer's range names (all when none); false with a reason when the
// file cannot be read or printed.
bool PrintPdfPages(const QString &pdfPath, QPrinter &printer, QString *error = nullptr);
