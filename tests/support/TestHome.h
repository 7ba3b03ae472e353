#pragma once
// Points HOME and the XDG folders at a fresh temporary folder, so that no test reads or
// writes the real home. A failing run keeps the folder and prints where it is.

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class TestHome
{
public:
    TestHome();
    ~TestHome();
    QString path() const { return m_dir.path(); }
    static TestHome *instance();

private:
    QTemporaryDir m_dir;
};

// Points HOME and the XDG data, configuration and documents folders at fresh folders below
// base (made here), and clears the proxy variables, for a test that needs a home of its own.
void useHomeBelow(const QString &base);

// Runs the tests inside an already constructed application object.
int runAllTests();

// A fresh temporary folder per test, kept when the test fails.
class TempDirTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    QString tempPath(const QString &name = {}) const;
    QTemporaryDir m_temp;
};
