#pragma once
// Checks of written PDF files with tools no one here wrote: qpdf, pdffonts and pdftotext.

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace PdfTools {

inline QString tool(const QString &program, const QStringList &args, int *exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

// pdftotext gives blanks for full-width spaces, runs of blanks for the layout, and the wave
// dash for "～" (the fonts draw both with one glyph).
inline QString normalized(QString t)
{
    t.replace(QChar(0x3000), u' ').replace(QChar(0x301C), QChar(0xFF5E));
    return t.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
}

inline QString pageText(const QString &pdf, int page)
{
    return normalized(tool(QStringLiteral("pdftotext"),
        { QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
            QString::number(page), pdf, QStringLiteral("-") }));
}

// Every font embedded as a subset, and qpdf finds nothing wrong.
inline void expectSoundPdf(const QString &pdf)
{
    int rc = 0;
    const QString check = tool(QStringLiteral("qpdf"), { QStringLiteral("--check"), pdf }, &rc);
    EXPECT_EQ(rc, 0) << check.toStdString();
    const QStringList fonts = tool(QStringLiteral("pdffonts"), { pdf }).split(u'\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString &line : fonts) {
        const QStringList cols = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        ASSERT_GE(cols.size(), 6) << line.toStdString();
        EXPECT_TRUE(cols[0].contains(u'+')) << "not a subset: " << line.toStdString();
        EXPECT_EQ(cols[cols.size() - 5], QStringLiteral("yes")) << "not embedded: " << line.toStdString();
    }
}

} // namespace PdfTools

using namespace PdfTools;
