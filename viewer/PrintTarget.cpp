#include "PrintTarget.h"

PrintTarget::~PrintTarget() = default;

SystemPrintTarget::SystemPrintTarget()
    : m_printer(QPrinter::HighResolution)
{
}

QPrinter *SystemPrintTarget::beginJob(const QString &title)
{
    m_printer.setDocName(title);
    return &m_printer;
}

void SystemPrintTarget::endJob() { }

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
