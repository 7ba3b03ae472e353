#pragma once
// A program folder of its own for a test: tables written into its "quarndb" in code page 932.

#include "Cp932.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>

inline QString sampleFolder() { return QStringLiteral(QUARN_SAMPLE_DIR "/"); }

class TableFixture : public TempDirTest
{
protected:
    QString folder() const { return tempPath() + u'/'; }
    void writeTable(const QString &name, const QString &text) const
    {
        QDir().mkpath(folder() + "quarndb");
        QFile f(folder() + "quarndb/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Cp932::encode(QString(text).replace("\n", "\r\n")));
    }
};
