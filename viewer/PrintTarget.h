#pragma once
// Where print jobs go: the printer chosen in the printer setup (the system's spooler), or
// PDF files in a folder, one per job, for tests and unattended checks.

#include <QPrinter>
#include <QString>

#include <functional>
#include <memory>

// The title of every print job of the viewer.
inline const QString PrintJobTitle = QStringLiteral("Gravelle");

class PrintTarget
{
public:
    virtual ~PrintTarget();
    // A printer ready for one job titled title; valid until endJob().
    virtual QPrinter *beginJob(const QString &title) = 0;
    virtual void endJob() = 0;
};

// The printer of the printer setup dialog (a system printer or a PDF file), kept for the life
// of the window.
class SystemPrintTarget : public PrintTarget
{
public:
    SystemPrintTarget();
    QPrinter *printer() { return m_printer.get(); }
    QPrinter *beginJob(const QString &title) override;
    void endJob() override;

private:
    std::unique_ptr<QPrinter> m_printer;
};

// Each job becomes folder/job-N.pdf (N from 1); afterJob runs when a job has been written.
class PdfFilePrintTarget : public PrintTarget
{
public:
    explicit PdfFilePrintTarget(const QString &folder);
    QPrinter *beginJob(const QString &title) override;
    void endJob() override;
    int jobCount() const { return m_jobs; }
    QString jobFile(int n) const;
    QStringList jobTitles() const { return m_titles; }
    void setAfterJob(std::function<void(int job)> f) { m_afterJob = std::move(f); }

private:
    QString m_folder;
    int m_jobs = 0;
    QStringList m_titles;
    std::unique_ptr<QPrinter> m_printer;
    std::function<void(int)> m_afterJob;
};
