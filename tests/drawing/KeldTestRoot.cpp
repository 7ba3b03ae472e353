/*
 * Lays out a self-contained installation in one folder by copying programs, scripts and tables
 * into it, then helps tests write its input and inspect what the programs leave behind. The
 * constructor sets the three path members before anything else, because the copying and the later
 * methods build their paths from them. jobLines supplies the lines of a job, and writeJob encodes
 * them and puts the file under user/. pdfText, readDxf and processAlive need no installation and
 * look at a PDF, a DXF file and a process.
 */
#include "KeldTestRoot.h"

#include "Cp932.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

namespace {

void copyExecutable(const QString &from, const QString &to)
{
    // QFile::copy refuses to overwrite, so an older copy in a reused folder has to go first.
    QFile::remove(to);
    QFile::copy(from, to);
    // The owner's execute bit is added to the source's permissions, so the copy can be started
    // even if the source lacks it.
    QFile::setPermissions(to, QFile::permissions(from) | QFileDevice::ExeOwner);
}

// The scripts, part shapes and catalogue tables of the sample installation.
void copyTree(const QString &from, const QString &to)
{
    // Merges into the target: files of the same name are replaced, others already there stay.
    const QDir source(from);
    QDir().mkpath(to);
    // Without NoDotAndDotDot the recursion would enter the folder itself and its parent.
    for (const QFileInfo &entry : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir()) {
            copyTree(entry.filePath(), target);
        } else {
            QFile::remove(target);
            QFile::copy(entry.filePath(), target);
        }
    }
}

// The adapter's other handlers do nothing, so entities such as arcs or texts are read but not
// counted.
class DxfCounter : public DL_CreationAdapter
{
public:
    DxfCounts counts;
    void addLine(const DL_LineData &) override { ++counts.lines; }
    void addCircle(const DL_CircleData &) override { ++counts.circles; }
};

} // namespace

KeldTestRoot::KeldTestRoot(const QString &folder)
{
    // absolutePath gives no trailing slash, so "/tmp/a" and "/tmp/a/" both become "/tmp/a/".
    root = QDir(folder).absolutePath() + QLatin1Char('/');
    programDir = root + QStringLiteral("select-parts/");
    userTmp = root + QStringLiteral("user/tmp");
    QDir().mkpath(programDir);
    QDir().mkpath(root + QStringLiteral("cadroot/bin"));
    // This also makes user/, where writeJob puts its files.
    QDir().mkpath(userTmp);
    copyExecutable(QStringLiteral(KELD_PRINT_BINARY), programDir + QStringLiteral("KeldPrint"));
    copyExecutable(QStringLiteral(KELD_CHECK_BINARY), programDir + QStringLiteral("KeldCheck"));
    copyExecutable(QStringLiteral(TRASKO_BINARY), root + QStringLiteral("cadroot/bin/Trasko"));
    copyTree(QStringLiteral(QUARN_SAMPLE_DIR "/select-parts"), programDir);
    copyTree(QStringLiteral(QUARN_SAMPLE_DIR "/quarndb"), root + QStringLiteral("quarndb/"));
}

void KeldTestRoot::replaceScript(const QString &name, const QByteArray &php) const
{
    QFile f(programDir + name);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(php);
}

QString KeldTestRoot::writeJob(const QString &name, const QStringList &lines) const
{
    const QString path = root + QStringLiteral("user/") + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // The last line gets its own CR LF, as join only puts them between lines.
    f.write(Cp932::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    return path;
}

QStringList KeldTestRoot::jobLines(const QString &catalogCode) const
{
    // Line order matters under the rules PrintJobTest checks: USER_SINACD follows SINACD and
    // KETAOVER follows VER, so the later values win.
    return { QStringLiteral("[CONTROL]"), QStringLiteral("SIZE=A4"), QStringLiteral("COPY=1"),
        QStringLiteral("TIMEOUT=60"), QStringLiteral("FORMAT=1"), QStringLiteral("TEMP_PATH=") + userTmp,
        QStringLiteral("DXF=OFF"), QStringLiteral("[DATA]"), QStringLiteral("SINACD=") + catalogCode,
        QStringLiteral("SINANAME=プレート"), QStringLiteral("USER_SINANM=取付板"), QStringLiteral("USER_SINACD=UP-001"),
        QStringLiteral("TOKUNAME=株式会社Korvel"), QStringLiteral("SURYO=3"), QStringLiteral("ZAISITU=SS400"),
        QStringLiteral("NETUSHORI=焼入れ"), QStringLiteral("MENSHORI=黒染め"), QStringLiteral("VER=Quarn Ver1.00"),
        QStringLiteral("COMMENT=試作用, 急ぎ"), QStringLiteral("CATALOGNO=") + catalogCode, QStringLiteral("DIMFLG=ON"),
        QStringLiteral("KIKAKUFLG=ON"), QStringLiteral("KETAOVER=") + catalogCode, QStringLiteral("WEIGHT=392") };
}

QString pdfText(const QString &pdfPath)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), { pdfPath, QStringLiteral("-") });
    // A program that cannot be started, one that runs over 30 seconds and a non-zero exit code all
    // give the empty string.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

DxfCounts readDxf(const QString &path)
{
    DxfCounter counter;
    DL_Dxf dxf;
    // When the file cannot be opened, read is false and both counts stay 0.
    counter.counts.read = dxf.in(path.toStdString(), &counter);
    return counter.counts;
}

bool processAlive(long pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray s = stat.readAll();
    // The state letter stands two places after the parenthesis that closes the command name. The
    // name may hold a ")" itself, hence the search from the end. In "812 (sh) Z 1" the parenthesis
    // is at 7 and the state at 9.
    const qsizetype close = s.lastIndexOf(')');
    return close > 0 && s.size() > close + 2 && s[close + 2] != 'Z';
}
