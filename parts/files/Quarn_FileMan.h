#pragma once
// Reading and writing part files (".qmf") and saving DXF files. Every screen that touches a
// part file creates its own TQuarnQMF (or TQuarnDXF), uses it for one job and frees it.
//   save: fill a TVaskFILE (Prop.PrtCount and PartsRec), SetFileData, SaveFile (or WriteFileQMF
//         with a known path);
//   read: SetFilePath (or OpenFile), GetFileData.

#include <functional>

#include <QFile>
#include <QString>

#include "OrderFile.h"
#include "PartFileError.h"
#include "PartRecords.h"

// The DXF, part-file and bracket-file folders of the settings, without trailing delimiter.
struct TQuarnDefaultFolders
{
    QString DxfPath;
    QString QmfPath;
    QString BktPath;
};

// What a file dialog is asked; the answer is the chosen path, empty when cancelled.
struct TQuarnFileDialogRequest
{
    bool save = false;
    QString title;
    QString filter; // "caption|patterns|caption|patterns"
    QString initialDir;
    QString proposedName;
    QString defaultExt;
};

class TQuarnRWFile
{
public:
    TQuarnRWFile();
    virtual ~TQuarnRWFile();
    TQuarnRWFile(const TQuarnRWFile &) = delete;
    TQuarnRWFile &operator=(const TQuarnRWFile &) = delete;

    // Program folder (with trailing delimiter) and the three default folders of the settings.
    void SetDefaultPath();

    QString FileName() const { return FFileName; }
    QString MyMessage() const { return FMyMessage; }

    // Abstract here: the base raises the abstract-method error.
    virtual bool OpenFile();
    virtual bool SaveFile(const QString &sFilename, QString &sFilePath, bool bSW);
    virtual void CheckFile();

    // The settings live above this layer: the work status installs where the default folders
    // come from (DxfPath, QmfPath, BktPath of QuarnW.ini); without it they are empty.
    static void setDefaultFolderProvider(std::function<TQuarnDefaultFolders()> provider);
    // Replaces the file dialogs (tests); an empty function brings the real dialogs back.
    static void setFileDialog(std::function<QString(const TQuarnFileDialogRequest &)> dialog);

protected:
    static QString askFileName(const TQuarnFileDialogRequest &request);

    QString FRootPath;
    QString FDXFPathe_Def;
    QString FQMFPath_Def;
    QString FBKTPath_Def;
    QString FFileName;
    QString FMyMessage;
};

class TQuarnQMF : public TQuarnRWFile
{
public:
    TQuarnQMF();

    // The old text form through Quarn_ReadFile: "OK", "対象外のファイルです",
    // "ConvertUnicodeToMultiByte() Conversion failed" or "NG". Data is zero-filled first and
    // receives the content only on "OK". A Boolean value that does not convert, or a file too
    // large for the memory left, throws EPartFileError.
    QString ReadQMFOld(const QString &path, TVaskFILE &Data);

    // The compressed form: 1 read; 0 not a part file (another magic, no regular file, or fewer
    // than 8 bytes: the error box "I/O Error : " and the path); -1 no such file; -99 a damaged
    // file, a part claiming a drawing above the limit, or too little memory. MyMessage says
    // which. Data is zero-filled first.
    int ReadFileQMF(const QString &path, TVaskFILE &Data);
    // The same answers for what a list of files shows: the blocks up to the first part's record,
    // without its drawing (PartsRec holds at most that part). Nothing after it is read.
    int ReadFileQMFInfo(const QString &path, TVaskFILE &Data);

    // Writes the compressed form through a temporary file and a rename, and stamps the magic
    // and version 200 into *Data; 1. Bad data or a failed save throw EPartFileError, and the
    // old file stays whole.
    int WriteFileQMF(const QString &path, PVaskFILE Data);

    // Open dialog, then the read: true when the file was read.
    bool OpenFile() override;
    // Save dialog ("save as" when bSW, else overwrite), then WriteFileQMF of the held image.
    bool SaveFile(const QString &sFilename, QString &sFilePath, bool bSW) override;
    void CheckFile() override;

    // Reads the named file without a dialog; false (with the reason in MyMessage, or the error
    // box for an exception) when it cannot be read.
    bool SetFilePath(const QString &sPath);
    // The same with the compressed form read as ReadFileQMFInfo does: for lists of files.
    bool SetFilePathInfo(const QString &sPath);

    void SetFileData(const TVaskFILE &Data) { FQmfFILE = Data; }
    void GetFileData(TVaskFILE &Data) const { Data = FQmfFILE; }
    QString SetPath() const { return FSetPath; }

private:
    // Old text form first, then the compressed form (whole, or up to the first part's record).
    bool readAnyForm(const QString &path, bool infoOnly);
    bool setFilePath(const QString &sPath, bool infoOnly);
    int readCompressed(const QString &path, TVaskFILE &Data, bool infoOnly);
    // Opens a regular file and reads its header: 1 when the stream follows, else the answer.
    int openPartFile(const QString &path, QFile &file, TVaskFILE &head);

    QString FCurDir;
    QString FSetPath;
    TVaskFILE FQmfFILE;
};

class TQuarnDXF : public TQuarnRWFile
{
public:
    TQuarnDXF();

    // Save dialog in the DXF folder; the generated file OrgName is copied to the chosen path.
    // False at once when SaveName has 256 or more characters, or when cancelled.
    bool SaveDxfFile(const QString &OrgName, const QString &SaveName);

private:
    QString FCurDir;
    QString FSetPath;
};
