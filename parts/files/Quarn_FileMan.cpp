/*
 * Asks for file names, reads and writes part files, and copies DXF files. A read tries the old
 * text form first and the compressed form second. The compressed reader checks the header, then
 * the head of the zlib stream, and only then loads the rest. A part file is encoded in memory
 * before the target is replaced in one step. The part file in use lives in FQmfFILE, which opening
 * replaces and saving writes out; FMyMessage carries the reason for many of the refusals.
 */
#include "Quarn_FileMan.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include <limits>
#include <new>

#include "AtomicFile.h"
#include "Cp932.h"
#include "OldPartText.h"
#include "PartFileFormat.h"
#include "QuarnMessageDlg.h"
#include "QuarnPaths.h"
#include "QuarnReadFile.h"
#include "RegularFile.h"

namespace {

// The refusal of a file that needs more memory than the program can have.
const QString OutOfMemoryText = QStringLiteral("メモリが不足しているため部品ファイルを読み込めません：");

// A function-local static, so it is constructed on first use whatever the order of static
// initialisation. SetDefaultPath copies the provider's answer, so a provider installed later
// reaches an existing object only when SetDefaultPath runs again.
std::function<TQuarnDefaultFolders()> &folderProvider()
{
    static std::function<TQuarnDefaultFolders()> provider;
    return provider;
}

std::function<QString(const TQuarnFileDialogRequest &)> &fileDialog()
{
    static std::function<QString(const TQuarnFileDialogRequest &)> dialog;
    return dialog;
}

// "/data//" becomes "/data"; the length check keeps a lone "/" from turning into an empty path.
QString withoutTrailingDelimiter(QString path)
{
    while (path.size() > 1 && (path.endsWith(u'/') || path.endsWith(u'\\')))
        path.chop(1);
    return path;
}

QString folderOf(const QString &path) { return withoutTrailingDelimiter(QFileInfo(path).path()); }

// "caption (a;b)|a;b|..." as Qt name filters "caption (a b)".
QStringList qtNameFilters(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList out;
    // Takes caption and pattern in pairs, so a last caption without a pattern is dropped and an
    // empty filter gives an empty list.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString caption = parts.at(i);
        // The caption already ends in its own pattern list; it is cut off here so that the list
        // appended below does not appear twice.
        const qsizetype paren = caption.lastIndexOf(QLatin1String(" ("));
        if (paren >= 0)
            caption.truncate(paren);
        out.append(caption + QStringLiteral(" (") + QString(parts.at(i + 1)).replace(u';', u' ') + u')');
    }
    return out;
}

QString runFileDialog(const TQuarnFileDialogRequest &r)
{
    // QFileDialog is a widget and needs a QApplication. Without one the result is empty, which the
    // callers treat as a cancelled dialog.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return {};
    QFileDialog dlg(nullptr, r.title, r.initialDir);
    dlg.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(r.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dlg.setNameFilters(qtNameFilters(r.filter));
    if (!r.defaultExt.isEmpty())
        dlg.setDefaultSuffix(r.defaultExt);
    if (!r.proposedName.isEmpty())
        dlg.selectFile(r.proposedName);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().constFirst();
}

// A path the outside reader can take: code page 932 without loss.
bool toCp932(const QString &path, QByteArray &out)
{
    out = Cp932::encode(path);
    // A character the code page lacks does not survive the round trip, so the texts differ. The
    // comparison uses the composed form (NFC) of the path. out is filled even when the answer is
    // false.
    return Cp932::decode(out) == path.normalized(QString::NormalizationForm_C);
}

} // namespace

// ---- TQuarnRWFile -------------------------------------------------------------------------

TQuarnRWFile::TQuarnRWFile() { SetDefaultPath(); }

TQuarnRWFile::~TQuarnRWFile() = default;

void TQuarnRWFile::SetDefaultPath()
{
    FRootPath = QuarnPaths::programFolder();
    if (!FRootPath.endsWith(u'/'))
        FRootPath += u'/';
    // Without a provider all three default folders are empty, and SaveDxfFile then creates no
    // folder.
    const TQuarnDefaultFolders folders = folderProvider() ? folderProvider()() : TQuarnDefaultFolders {};
    FDXFPathe_Def = withoutTrailingDelimiter(folders.DxfPath);
    FQMFPath_Def = withoutTrailingDelimiter(folders.QmfPath);
    FBKTPath_Def = withoutTrailingDelimiter(folders.BktPath);
}

// The three operations here throw when called on an object that has no version of its own;
// TQuarnQMF supplies all three.
bool TQuarnRWFile::OpenFile() { throw EPartFileError(QStringLiteral("抽象メソッドが呼び出されました（OpenFile）")); }

bool TQuarnRWFile::SaveFile(const QString &, QString &, bool)
{
    throw EPartFileError(QStringLiteral("抽象メソッドが呼び出されました（SaveFile）"));
}

void TQuarnRWFile::CheckFile() { throw EPartFileError(QStringLiteral("抽象メソッドが呼び出されました（CheckFile）")); }

void TQuarnRWFile::setDefaultFolderProvider(std::function<TQuarnDefaultFolders()> provider)
{
    folderProvider() = std::move(provider);
}

// An empty function brings back the built-in Qt dialog, because askFileName tests the hook on each
// call.
void TQuarnRWFile::setFileDialog(std::function<QString(const TQuarnFileDialogRequest &)> dialog)
{
    fileDialog() = std::move(dialog);
}

QString TQuarnRWFile::askFileName(const TQuarnFileDialogRequest &request)
{
    return fileDialog() ? fileDialog()(request) : runFileDialog(request);
}

// ---- TQuarnQMF ----------------------------------------------------------------------------

TQuarnQMF::TQuarnQMF() { FQmfFILE.PartsRec.resize(1); }

// The answer is a text, and readAnyForm accepts only "OK". Any other text sends the same path to
// the compressed reader, so a file whose path does not fit code page 932 can still be opened in
// that form.
QString TQuarnQMF::ReadQMFOld(const QString &path, TVaskFILE &Data)
{
    Data = TVaskFILE {};
    QByteArray cpPath;
    if (!toCp932(path, cpPath))
        return QStringLiteral("ConvertUnicodeToMultiByte() Conversion failed");
    try {
        const char16_t *text = Quarn_ReadFile(cpPath.constData());
        if (!text)
            return QStringLiteral("NG");
        const QString lines = QString::fromUtf16(text); // copied; the reader keeps its buffer
        return OldPartText::read(lines, Data);
    } catch (const std::bad_alloc &) {
        Data = TVaskFILE {};
        // Thrown rather than returned, because a returned text would make readAnyForm go on to the
        // compressed reader.
        throw EPartFileError(OutOfMemoryText + path);
    }
}

namespace {

// The stream of an open part file, read piece by piece into one buffer that then holds it whole:
// nothing is read before it is asked for, and nothing past `most` bytes.
class FileStream
{
public:
    // The file must already stand behind the header and must outlive this object, which keeps only
    // a reference. At most one piece is reserved here, so a huge file costs no memory before its
    // head is checked.
    FileStream(QFile &file, qint64 most)
        : m_file(file)
        , m_most(most)
    {
        m_bytes.reserve(qsizetype(qMin<qint64>(qMax<qint64>(file.size() - file.pos(), 0), Piece)));
    }

    // Appends up to 64 KiB and returns a view of the new bytes only. The view points into m_bytes,
    // so the next read may invalidate it. An empty view means the end, the limit or a read error;
    // failed() tells the error apart.
    QByteArrayView next()
    {
        const qsizetype at = m_bytes.size();
        const qint64 want = qMin<qint64>(Piece, m_most - at);
        if (want <= 0 || m_failed)
            return {};
        m_bytes.resize(at + qsizetype(want));
        const qint64 got = m_file.read(m_bytes.data() + at, want);
        // Cuts the buffer back to what really arrived: after a read of 1000 bytes it has grown by
        // 1000, after an error (-1) by nothing.
        m_bytes.resize(at + qsizetype(qMax<qint64>(got, 0)));
        if (got < 0)
            m_failed = true;
        return got > 0 ? QByteArrayView(m_bytes.constData() + at, qsizetype(got)) : QByteArrayView();
    }

    // Everything up to `most` bytes, into room made once from the size of the file.
    void readRest(qint64 most)
    {
        m_most = most;
        const qint64 left = qMax<qint64>(m_file.size() - m_file.pos(), 0);
        const qsizetype at = m_bytes.size();
        // With 65536 bytes held and 134464 left, a limit of 100000 gives 34464 more bytes. A limit
        // below what is already held gives 0, not a negative size.
        const qsizetype want = qsizetype(qMax<qint64>(qMin<qint64>(at + left, m_most) - at, 0));
        m_bytes.resize(at + want);
        const qint64 got = want > 0 ? m_file.read(m_bytes.data() + at, want) : 0;
        m_bytes.resize(at + qsizetype(qMax<qint64>(got, 0)));
        if (got < 0)
            m_failed = true;
        // A file that grew meanwhile: the rest piece by piece, still up to `most`.
        while (got == want && !next().isEmpty()) { }
    }

    bool failed() const { return m_failed || m_file.error() != QFileDevice::NoError; }
    const QByteArray &bytes() const { return m_bytes; }

private:
    static constexpr qint64 Piece = qint64(1) << 16;
    QFile &m_file;
    qint64 m_most;
    // The stream from its first byte, including the pieces decodeInfo has used, so the full decode
    // needs no seek and no second read.
    QByteArray m_bytes;
    bool m_failed = false;
};

} // namespace

// Returns 1 when the file is open at the start of the zlib stream and head is filled; -1 for a
// missing file, 0 for one that cannot be read or is no part file, -99 for a damaged header.
int TQuarnQMF::openPartFile(const QString &path, QFile &file, TVaskFILE &head)
{
    switch (openRegularFile(file, path)) {
    case RegularFileOpen::Missing:
        FMyMessage = QStringLiteral("ファイルが見つかりません：") + path;
        return -1;
    case RegularFileOpen::NotRegular:
        // A FIFO or device is never read: it could block or stream without end.
        FMyMessage = QStringLiteral("Quarn部品ファイルではありません：") + path;
        return 0;
    // A failed open leaves the switch like a successful one; the isOpen test below then gives -1
    // and ends in the I/O error branch.
    case RegularFileOpen::Failed:
    case RegularFileOpen::Opened:
        break;
    }
    // The header alone decides whether the rest is read at all.
    char header[PartFileFormat::HeaderSize];
    const qint64 got = file.isOpen() ? file.read(header, sizeof header) : -1;
    // Fewer than 8 bytes cannot hold the magic. With 8 or 9 the magic can still be compared, so
    // decodeHeader chooses between a foreign file and a damaged one.
    if (got < 8) {
        ShowErrMsg(QStringLiteral("I/O Error : ") + path);
        FMyMessage = QStringLiteral("I/O Error : ") + path;
        return 0;
    }
    const PartFileFormat::Result rc = PartFileFormat::decodeHeader(header, got, head);
    if (rc == PartFileFormat::NotPartFile)
        FMyMessage = QStringLiteral("Quarn部品ファイルではありません：") + path;
    else if (rc == PartFileFormat::Damaged)
        FMyMessage = QStringLiteral("部品ファイルが壊れているため読み込めません：") + path;
    return rc;
}

int TQuarnQMF::ReadFileQMF(const QString &path, TVaskFILE &Data) { return readCompressed(path, Data, false); }

int TQuarnQMF::ReadFileQMFInfo(const QString &path, TVaskFILE &Data) { return readCompressed(path, Data, true); }

// Data is emptied first and filled only by a successful decode, so a refused file leaves no old
// parts in it. With infoOnly it receives at most the first part, without drawing bytes. The result
// is a PartFileFormat code or -1 for a missing file.
int TQuarnQMF::readCompressed(const QString &path, TVaskFILE &Data, bool infoOnly)
{
    Data = TVaskFILE {};
    try {
        QFile file;
        TVaskFILE head;
        const int opened = openPartFile(path, file, head);
        if (opened != PartFileFormat::Read)
            return opened;

        // The head of the stream first: a broken one, or a part that claims too much, is refused
        // before the rest of the file is read; it also bounds how much of the file can matter.
        FileStream stream(file, std::numeric_limits<qint64>::max());
        TVaskFILE info;
        PartFileFormat::Result rc = PartFileFormat::decodeInfo(
            head, [&stream] { return stream.next(); }, info);
        if (rc == PartFileFormat::Read && !infoOnly) {
            // The bound depends on the part count in the property block, which is known only after
            // decodeInfo.
            stream.readRest(PartFileFormat::streamSizeBound(info.Prop));
            // Tested before decoding, so that a read error is not reported as a damaged file.
            if (stream.failed()) {
                FMyMessage = QStringLiteral("ファイルを読み込めません：") + path;
                return PartFileFormat::Damaged;
            }
            rc = PartFileFormat::decodeStream(head, stream.bytes().constData(), stream.bytes().size(), Data);
        } else if (rc == PartFileFormat::Read) {
            Data = std::move(info);
        }
        // To the decoder a read error looks like a stream that ends early, and the answer is
        // Damaged in both cases; failed() picks the right message.
        if (rc == PartFileFormat::Damaged)
            FMyMessage = stream.failed() ? QStringLiteral("ファイルを読み込めません：") + path
                                         : QStringLiteral("部品ファイルが壊れているため読み込めません：") + path;
        return rc;
    } catch (const std::bad_alloc &) {
        Data = TVaskFILE {};
        FMyMessage = OutOfMemoryText + path;
        return PartFileFormat::Damaged;
    }
}

// Returns 1 or throws. The caller keeps ownership of Data, but its CheckStr and Ver are
// overwritten even when encoding or saving then fails.
int TQuarnQMF::WriteFileQMF(const QString &path, PVaskFILE Data)
{
    if (!Data)
        throw EPartFileError(QStringLiteral("保存する部品データがありません"));
    Data->CheckStr = PartFileFormat::Magic;
    Data->Ver = PartFileFormat::Version;
    // Everything is checked and compressed before the file is touched; the rename then
    // replaces the old file whole or not at all.
    const QByteArray bytes = PartFileFormat::encode(*Data);
    QString error;
    if (!writeFileAtomically(path, bytes, &error))
        throw EPartFileError(QStringLiteral("ファイルを保存できません：") + error);
    return 1;
}

// Both readers empty data before they start, so nothing from the failed first attempt mixes with
// the second. FQmfFILE is assigned only after a reader has finished; an exception leaves it as it
// was.
bool TQuarnQMF::readAnyForm(const QString &path, bool infoOnly)
{
    TVaskFILE data;
    if (ReadQMFOld(path, data) == QLatin1String("OK") || readCompressed(path, data, infoOnly) == 1) {
        FQmfFILE = std::move(data);
        return true;
    }
    // Keeps the parts of the previously opened file from being taken for this one's. PartsRec then
    // has no entry at all, unlike the single blank part after construction.
    FQmfFILE = TVaskFILE {};
    return false;
}

bool TQuarnQMF::OpenFile()
{
    TQuarnFileDialogRequest r;
    r.filter = QStringLiteral("Quarn部品ﾌｧｲﾙ (*.qmf)|*.qmf|全てのﾌｧｲﾙ (*.*)|*.*");
    r.initialDir = FCurDir.isEmpty() ? FQMFPath_Def : FCurDir;
    const QString chosen = askFileName(r);
    if (chosen.isEmpty())
        return false;
    // Set before reading, so the next dialog starts in this folder even when the file is refused.
    FCurDir = folderOf(chosen);
    FFileName = chosen;
    FMyMessage.clear();
    return readAnyForm(chosen, false);
}

// With bSW the dialog saves under a new name, without it over the existing file in that file's own
// folder. A name of 255 UTF-16 units passes, one of 256 is refused. sFilePath changes only after
// the file was written; a cancelled dialog or an exception from WriteFileQMF leaves it alone.
bool TQuarnQMF::SaveFile(const QString &sFilename, QString &sFilePath, bool bSW)
{
    if (sFilename.size() >= 256) {
        FMyMessage = QStringLiteral("ファイルパスが長すぎます（MAX255文字以内）\r\n") + sFilename;
        return false;
    }
    TQuarnFileDialogRequest r;
    r.save = true;
    r.filter = QStringLiteral("Quarnﾌｧｲﾙ (*.qmf;*.bkt;*.odr)|*.qmf;*.bkt;*.odr|全てのﾌｧｲﾙ (*.*)|*.*");
    r.defaultExt = QStringLiteral("qmf");
    if (bSW) {
        // setFilePath sets FSetPath after a successful read. While it is empty the default folder
        // is offered, even if FCurDir is already set.
        r.initialDir = FSetPath.isEmpty() ? FQMFPath_Def : FCurDir;
        if (!r.initialDir.isEmpty() && !QFileInfo::exists(r.initialDir))
            QDir().mkpath(r.initialDir);
        r.title = QStringLiteral("部品を名前を付けて保存");
        r.proposedName = sFilename;
    } else {
        r.initialDir = folderOf(sFilename);
        r.title = QStringLiteral("部品を上書き保存");
        r.proposedName = QFileInfo(sFilename).fileName();
    }
    const QString chosen = askFileName(r);
    if (chosen.isEmpty())
        return false;
    WriteFileQMF(chosen, &FQmfFILE);
    sFilePath = chosen;
    return true;
}

void TQuarnQMF::CheckFile() { }

bool TQuarnQMF::SetFilePath(const QString &sPath) { return setFilePath(sPath, false); }

bool TQuarnQMF::SetFilePathInfo(const QString &sPath) { return setFilePath(sPath, true); }

// Unlike OpenFile, this turns exceptions into an error message and false. FCurDir and FFileName
// name the requested file even when reading fails.
bool TQuarnQMF::setFilePath(const QString &sPath, bool infoOnly)
{
    FCurDir = folderOf(sPath);
    FFileName = sPath;
    FMyMessage.clear();
    try {
        if (!readAnyForm(sPath, infoOnly))
            return false;
    } catch (const EPartFileError &e) {
        ShowErrMsg(e.message());
        // The handler for bad_alloc must stay ahead of the one for std::exception, its base class,
        // or it would never run.
        return false;
    } catch (const std::bad_alloc &) {
        FQmfFILE = TVaskFILE {};
        FMyMessage = OutOfMemoryText + sPath;
        ShowErrMsg(FMyMessage);
        return false;
    } catch (const std::exception &e) {
        ShowErrMsg(QString::fromUtf8(e.what()));
        return false;
    }

    // Older files carry no product type code: it is the head of the code before its first "-".
    for (TVaskParts &p : FQmfFILE.PartsRec) {
        if (!p.MirvCode.isEmpty())
            continue;
        // "ABC-10-20" gives "ABC". A design code with one of the listed prefixes, such as
        // "J8-ABC-10", is passed over for the catalogue code: "XYZ-5" there gives "XYZ".
        QString source = p.SinaCD.toString();
        for (const char *prefix : { "J8-", "W9-", "KELD-", "ORNIX-" }) {
            if (source.startsWith(QLatin1String(prefix))) {
                source = p.CatalogCD.toString();
                break;
            }
        }
        const qsizetype dash = source.indexOf(u'-');
        // Without a "-" the whole code is taken; a code that begins with "-" gives an empty type
        // code.
        p.MirvCode = dash < 0 ? source : source.left(dash);
    }
    FSetPath = folderOf(sPath);
    return true;
}

// ---- TQuarnDXF ----------------------------------------------------------------------------

TQuarnDXF::TQuarnDXF() = default;

// Copies the bytes of OrgName unchanged to the chosen file; SaveName only proposes a name. A name
// that is too long or a cancelled dialog returns false without setting FMyMessage.
bool TQuarnDXF::SaveDxfFile(const QString &OrgName, const QString &SaveName)
{
    if (SaveName.size() >= 256)
        return false;
    if (!FDXFPathe_Def.isEmpty() && !QFileInfo::exists(FDXFPathe_Def))
        QDir().mkpath(FDXFPathe_Def);
    TQuarnFileDialogRequest r;
    r.save = true;
    r.filter = QStringLiteral("DXFﾌｧｲﾙ (*.dxf)|*.dxf|全てのﾌｧｲﾙ (*.*)|*.*");
    r.initialDir = FDXFPathe_Def;
    r.title = QStringLiteral("DXFを名前を付けて保存");
    r.proposedName = QFileInfo(SaveName).fileName();
    r.defaultExt = QStringLiteral("dxf");
    const QString chosen = askFileName(r);
    if (chosen.isEmpty())
        return false;

    QFile source(OrgName);
    QString error;
    if (!source.open(QIODevice::ReadOnly)) {
        FMyMessage
            = QStringLiteral("DXFファイルを保存できません：") + OrgName + QStringLiteral(": ") + source.errorString();
        return false;
    }
    const QByteArray bytes = source.readAll();
    // readAll can return part of a file after an error, so the error state is tested first and an
    // incomplete copy never replaces the target.
    if (source.error() != QFileDevice::NoError || !writeFileAtomically(chosen, bytes, &error)) {
        // error is still empty when reading failed, since the writer was not called; the message
        // then names the source file.
        FMyMessage = QStringLiteral("DXFファイルを保存できません：") + (error.isEmpty() ? OrgName : error);
        return false;
    }
    return true;
}
