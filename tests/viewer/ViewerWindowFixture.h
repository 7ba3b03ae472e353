#pragma once
// A fresh viewer window per test with its settings file in the test's folder, the modal
// questions answered through ViewerDialogs, and print jobs written as PDF files.

#include "Main.h"
#include "PrintTarget.h"
#include "TestHome.h"
#include "ViewerDialogs.h"

#include <gtest/gtest.h>

#include <memory>

class ViewerWindowFixture : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        ViewerDialogs::setTestMode(true);
        m_jobs = std::make_unique<PdfFilePrintTarget>(tempPath());
    }
    void TearDown() override
    {
        m_window.reset();
        ViewerDialogs::setTestMode(false);
        TempDirTest::TearDown();
    }
    // Shows a window started with args; activate runs what the first activation runs.
    TfrmMain &start(const QStringList &args, bool activate = true)
    {
        m_window = std::make_unique<TfrmMain>(args, tempPath(QStringLiteral("Gravelle.ini")));
        m_window->setPrintTarget(m_jobs.get());
        m_window->setPrintAllPause(0);
        m_window->show();
        if (activate)
            m_window->formActivate();
        return *m_window;
    }
    std::unique_ptr<PdfFilePrintTarget> m_jobs;
    std::unique_ptr<TfrmMain> m_window;
};
