#include "PrintTarget.h"

PrintTarget::~PrintTarget() = default;

namespace {

// A new printer with the choices of the printer setup made on old.
std::unique_ptr<QPrinter> copyOfPrinter(const QPrinter &old)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (old.outputFormat() == QPrinter::NativeFormat) {
        printer->setPrinterName(old.printerName());
    } else {
        printer->setPrinterName(QString());
        printer->setOutputFormat(QPrinter::PdfFormat);
    }
    if (!old.outputFileName().isEmpty())
        printer->setOutputFileName(old.outputFileName());
    printer->setPageLayout(old.pageLayout());
    printer->setColorMode(old.colorMode());
    printer->setCopyCount(old.copyCount());
    printer->setCollateCopies(old.collateCopies());
    printer->setDuplex(old.duplex());
    printer->setPageOrder(old.pageOrder());
    printer->setFullPage(old.fullPage());
    printer->setDocName(old.docName());
    return printer;
}

} // namespace

SystemPrintTarget::SystemPrintTarget()
    : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    // The printer setup proposes a file named after the job when printing to a file.
    m_printer->setDocName(PrintJobTitle);
}

QPrinter *SystemPrintTarget::beginJob(const QString &title)
{
    m_printer->setDocName(title);
    return m_printer.get();
}

void SystemPrintTarget::endJob()
{
    // A printer that could not start a job stays active and takes no new setting (the printer
    // setup could no longer change it): it is replaced by a fresh one with the same choices.
    if (m_printer->printerState() != QPrinter::Idle)
        m_printer = copyOfPrinter(*m_printer);
}

PdfFilePrintTarget::PdfFilePrintTarget(const QString &folder)
    : m_folder(folder)
{
}

QString PdfFilePrintTarget::jobFile(int n) const { return m_folder + QStringLiteral("/job-%1.pdf").arg(n); }

QPrinter *PdfFilePrintTarget::beginJob(const QString &title)
{
    m_printer = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    m_printer->setOutputFileName(jobFile(m_jobs + 1));
    m_printer->setDocName(title);
    m_titles << title;
    return m_printer.get();
}

void PdfFilePrintTarget::endJob()
{
    m_printer.reset();
    ++m_jobs;
    if (m_afterJob)
        m_afterJob(m_jobs);
}
