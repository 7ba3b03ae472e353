// The part-file classes around the formats: the old text form, reading without a dialog and
// the filling of the product type code, the save and open dialogs, and the DXF copy.

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "Cp932.h"
#include "PartFileTestSupport.h"
#include "QuarnMessageDlg.h"
#include "Quarn_FileMan.h"
#include "TestHome.h"

namespace {

// Drives TQuarnQMF and TQuarnDXF through their public calls, with the file dialog, the default
// folders and the message box replaced by settings that need no user. QmfClassTest installs these
// in SetUp; a test sets answer, makes the call, and then inspects requests, MyMessage and the
// files on disk. Old text files are variations of one fixture, built by oldTextFile, while
// compressed ones are written from goldenRecordSet. SetFilePath accepts either form, and
// GetFileData hands out the record it loaded.
const QString OldTextFixture = QStringLiteral(QUARN_TEST_DATA_DIR "/parts/files/OldTextPart.qmf");

class QmfClassTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        TQuarnMessageDlg::clearShownTexts();
        TQuarnMessageDlg::setDefaultAnswer(cmrOK);
        TQuarnRWFile::setFileDialog([this](const TQuarnFileDialogRequest &r) {
            requests.append(r);
            return answer;
        });
        // The folders are only named here, not created. The DXF folder ends in a slash on purpose:
        // the dialog is later expected to get it without one.
        TQuarnRWFile::setDefaultFolderProvider([this] {
            return TQuarnDefaultFolders { tempPath(QStringLiteral("dxf/out")) + u'/', tempPath(QStringLiteral("qmf")),
                tempPath(QStringLiteral("bkt")) };
        });
    }
    // The hooks are static and their lambdas capture this fixture. They are removed before it is
    // destroyed, as a later call would otherwise reach a dead object.
    void TearDown() override
    {
        TQuarnMessageDlg::setDefaultAnswer(std::nullopt);
        TQuarnRWFile::setFileDialog({});
        TQuarnRWFile::setDefaultFolderProvider({});
        TempDirTest::TearDown();
    }

    // An old text part file with the fixture's lines, each key replaced or added as given.
    QString oldTextFile(const QString &name, const QList<QPair<QString, QString>> &changes)
    {
        // The text is decoded, edited by line and encoded again as CP932, so a changed value
        // reaches the reader in the same encoding as the fixture's own lines.
        QStringList lines = Cp932::decode(readAll(OldTextFixture)).split(QStringLiteral("\r\n"));
        for (const auto &[key, value] : changes) {
            // The equals sign is part of the match, so a key that is only the beginning of another
            // key does not remove that one's line.
            lines.removeIf([&](const QString &l) { return l.startsWith(key + u'='); });
            // Null and empty differ here: null leaves the key out of the file, while an empty
            // string writes the key with nothing after the equals sign.
            if (!value.isNull())
                lines.prepend(key + u'=' + value);
        }
        const QString path = tempPath(name);
        writeAll(path, Cp932::encode(lines.join(QStringLiteral("\r\n"))));
        return path;
    }

    QList<TQuarnFileDialogRequest> requests;
    // The path the dialog returns; empty stands for a user who cancels.
    QString answer;
};

TEST_F(QmfClassTest, OldTextFormFillsTheRecordFromItsLines)
{
    TQuarnQMF qmf;
    TVaskFILE f;
    ASSERT_EQ(qmf.ReadQMFOld(OldTextFixture, f), QStringLiteral("OK"));
    EXPECT_EQ(f.Prop.Title.toString(), QStringLiteral("旧形式の部品"));
    EXPECT_EQ(f.Prop.PrtCount, 1);
    EXPECT_FALSE(f.Prop.isOrder);
    ASSERT_EQ(f.PartsRec.size(), 1);
    const TVaskParts &p = f.PartsRec[0];
    EXPECT_EQ(p.Sysver, 1400);
    EXPECT_EQ(p.IDX, 3);
    // The last character is the full-width tilde U+FF5E, as Windows maps it in CP932. Other
    // Shift-JIS tables give U+301C, which would fail here.
    EXPECT_EQ(p.SinaNm.toString(), QStringLiteral("六角ボルト～"));
    EXPECT_EQ(p.DataPath.toString(), QStringLiteral("C:\\図面\\a.pdf"));
    EXPECT_EQ(p.Position.toString(), QStringLiteral("pos=1")); // the value runs to the line's end
    EXPECT_FALSE(p.isDelete);
    EXPECT_TRUE(p.isOrnix);
    EXPECT_EQ(p.Kind, u'1');
    EXPECT_EQ(p.Weight, 0); // not a number: the default
    EXPECT_EQ(p.Suryo, 0); // the old form has no quantity
    EXPECT_EQ(p.DataSize, 8);
    EXPECT_EQ(p.DrawData, QByteArray("%PDF-1.4"));
    EXPECT_EQ(p.PriceRange[0].Uri, 1500);
    EXPECT_EQ(p.PriceRange[0].NounyuKbn, u'A');
    EXPECT_EQ(p.PriceRange[0].Bikou.toString(), QStringLiteral("一番目"));
    EXPECT_EQ(p.PriceRange[6].NUMMIN, 100);
    EXPECT_EQ(p.PriceRange[6].Bikou.toString(), QStringLiteral("七番目"));
    EXPECT_EQ(p.PriceRange[3].NUMMIN, 0);
}

TEST_F(QmfClassTest, OldTextFormValuesAndRefusals)
{
    struct Row
    {
        const char *name;
        QList<QPair<QString, QString>> changes;
        QString result; // empty: throws
        // May be empty, for rows where the result alone matters.
        std::function<void(const TVaskFILE &)> check;
    };
    const QString nul; // a null value removes the key
    const std::vector<Row> rows = {
        { "BooleanWordsInAnyCase", { { "isOrder", "TRUE" }, { "isDelete", "faLse" } }, "OK",
            [](const TVaskFILE &f) {
                EXPECT_TRUE(f.Prop.isOrder);
                EXPECT_FALSE(f.PartsRec[0].isDelete);
            } },
        { "BooleanNumbers", { { "isOrder", "0" }, { "isOrnix", "2" } }, "OK",
            [](const TVaskFILE &f) {
                EXPECT_FALSE(f.Prop.isOrder);
                EXPECT_TRUE(f.PartsRec[0].isOrnix);
            } },
        { "BooleanOtherWordThrows", { { "isOrnix", "yes" } }, {}, {} },
        { "BooleanMissingThrows", { { "isDelete", nul } }, {}, {} },
        { "NotAPartFile", { { "CheckStr", "XXXX" } }, "対象外のファイルです", {} },
        { "NumbersTakeDefaults", { { "PrtCount", nul }, { "Sysver", "x" }, { "IDX", " 9 " } }, "OK",
            [](const TVaskFILE &f) {
                // A missing part count means one part, whereas other numbers that cannot be read
                // become 0. Blanks around a number are ignored.
                EXPECT_EQ(f.Prop.PrtCount, 1);
                EXPECT_EQ(f.PartsRec[0].Sysver, 0);
                EXPECT_EQ(f.PartsRec[0].IDX, 9);
            } },
        { "NumbersHeldToTheirField", { { "PrtCount", "300" }, { "Weight", "70000" }, { "IDX", "-4" } }, "OK",
            [](const TVaskFILE &f) {
                // Values out of range stop at the field's limit and do not wrap: 300 would
                // otherwise become 44 in a byte, 70000 would become 4464 in sixteen bits, and -4
                // would become 252.
                EXPECT_EQ(f.Prop.PrtCount, 255);
                // The list is sized by the count after it was held to 255, even though the file
                // describes a single part.
                EXPECT_EQ(f.PartsRec.size(), 255);
                EXPECT_EQ(f.PartsRec[0].Weight, 65535);
                EXPECT_EQ(f.PartsRec[0].IDX, 0);
            } },
        { "TextsClippedToTheirField", { { "Seizu", "あいうえおかきくけこさし" } }, "OK",
            [](const TVaskFILE &f) {
                // Twelve characters are given and the field keeps ten.
                EXPECT_EQ(f.PartsRec[0].Seizu.toString(), QStringLiteral("あいうえおかきくけこ"));
            } },
        { "EmptyCharacterIsZero", { { "Kind", "" } }, "OK",
            [](const TVaskFILE &f) { EXPECT_EQ(f.PartsRec[0].Kind, 0); } },
        { "DrawingCutToDataSize", { { "DataSize", "4" } }, "OK",
            [](const TVaskFILE &f) { EXPECT_EQ(f.PartsRec[0].DrawData, QByteArray("%PDF")); } },
        // fewer bytes than DataSize claims: the record counts the bytes it holds
        { "DrawingShorterThanDataSize", { { "DataSize", "2000000000" } }, "OK",
            [](const TVaskFILE &f) {
                EXPECT_EQ(f.PartsRec[0].DataSize, 8);
                EXPECT_EQ(f.PartsRec[0].DrawData, QByteArray("%PDF-1.4"));
            } },
        { "NoDrawingBytes", { { "DrawData", nul } }, "OK",
            [](const TVaskFILE &f) {
                // DataSize falls to 0 together with the missing drawing, although the fixture's
                // line still claims 8 bytes.
                EXPECT_EQ(f.PartsRec[0].DataSize, 0);
                EXPECT_TRUE(f.PartsRec[0].DrawData.isEmpty());
            } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = oldTextFile(QString::fromLatin1(row.name) + QStringLiteral(".qmf"), row.changes);
        TQuarnQMF qmf;
        TVaskFILE f;
        // A row that throws has no result to compare and no record to check, so the loop goes on
        // to the next one.
        if (row.result.isEmpty()) {
            EXPECT_THROW(qmf.ReadQMFOld(path, f), EPartFileError);
            continue;
        }
        EXPECT_EQ(qmf.ReadQMFOld(path, f), row.result);
        if (row.check)
            row.check(f);
    }
}

TEST_F(QmfClassTest, OldTextReaderRefusesOtherFiles)
{
    TQuarnQMF qmf;
    TVaskFILE f;
    TVaskFILE golden = goldenRecordSet();
    const QString compressed = tempPath(QStringLiteral("new.qmf"));
    qmf.WriteFileQMF(compressed, &golden);
    // A compressed file is turned away by the old reader with the same words as any foreign file,
    // which lets a caller tell it from the NG of a file that is missing.
    EXPECT_EQ(qmf.ReadQMFOld(compressed, f), QStringLiteral("対象外のファイルです"));
    EXPECT_EQ(qmf.ReadQMFOld(tempPath(QStringLiteral("missing.qmf")), f), QStringLiteral("NG"));
    // The emoji has no CP932 form, so the path cannot be converted. This file does not exist
    // either, yet the answer is not NG: the conversion is checked before the file is looked for.
    EXPECT_EQ(qmf.ReadQMFOld(tempPath(QStringLiteral("絵文字😀.qmf")), f),
        QStringLiteral("ConvertUnicodeToMultiByte() Conversion failed"));
    // One record went through all three refusals and must still be in its default state.
    EXPECT_TRUE(f == TVaskFILE {});
}

TEST_F(QmfClassTest, SetFilePathReadsEitherFormAndFillsTheTypeCode)
{
    struct Row
    {
        const char *name;
        QString sinaCD, catalogCD, mirvCode, expected;
    };
    // The type code is normally the product code up to its first dash, or the whole code without
    // one. The two-character head J8 and the prefix ORNIX are passed over for the head of the
    // catalogue code, so J8-ABC-10 with XYZ-20-30 gives XYZ. Twenty letters are cut to sixteen,
    // and a code already present is not replaced.
    const std::vector<Row> rows = {
        { "ShortCodeTakesTheCatalogueCode", "J8-ABC-10", "XYZ-20-30", "", "XYZ" },
        { "AdditionalMachiningPrefix", "ORNIX-1", "QQ-2", "", "QQ" },
        { "OwnCodeHead", "ABC-10", "XYZ-20-30", "", "ABC" },
        { "CodeWithoutDash", "ABCDEF", "", "", "ABCDEF" },
        { "ClippedToSixteen", "ABCDEFGHIJKLMNOPQRST-1", "", "", "ABCDEFGHIJKLMNOP" },
        { "KeptWhenPresent", "ABC-10", "", "KEEP", "KEEP" },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TVaskFILE f = goldenRecordSet();
        f.PartsRec[1].SinaCD = row.sinaCD;
        f.PartsRec[1].CatalogCD = row.catalogCD;
        f.PartsRec[1].MirvCode = row.mirvCode;
        const QString path = tempPath(QStringLiteral("sub/") + QString::fromLatin1(row.name) + QStringLiteral(".qmf"));
        // The folder must exist before the writer is called with a path inside it.
        QDir().mkpath(tempPath(QStringLiteral("sub")));
        TQuarnQMF writer;
        writer.WriteFileQMF(path, &f);

        // A second object does the reading, so the values can only come from the file.
        TQuarnQMF qmf;
        ASSERT_TRUE(qmf.SetFilePath(path));
        TVaskFILE read;
        qmf.GetFileData(read);
        EXPECT_EQ(read.PartsRec[1].MirvCode.toString(), row.expected);
        // Only the second part varies between rows; the first must come out the same each time.
        EXPECT_EQ(read.PartsRec[0].MirvCode.toString(), QStringLiteral("ABC"));
        EXPECT_EQ(qmf.SetPath(), tempPath(QStringLiteral("sub")));
        EXPECT_EQ(qmf.FileName(), path);
    }

    TQuarnQMF old;
    ASSERT_TRUE(old.SetFilePath(OldTextFixture));
    TVaskFILE read;
    old.GetFileData(read);
    EXPECT_EQ(read.PartsRec[0].MirvCode.toString(), QStringLiteral("XYZ"));
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().isEmpty());
}

TEST_F(QmfClassTest, SetFilePathReportsWhatCouldNotBeRead)
{
    TQuarnQMF qmf;
    const QString missing = tempPath(QStringLiteral("none.qmf"));
    EXPECT_FALSE(qmf.SetFilePath(missing));
    EXPECT_EQ(qmf.MyMessage(), QStringLiteral("ファイルが見つかりません：") + missing);
    // A failed read must not set the folder that later dialogs would start from.
    EXPECT_TRUE(qmf.SetPath().isEmpty());

    const QString damaged = tempPath(QStringLiteral("damaged.qmf"));
    // The header and stream are valid here, but 100 bytes of x do not make the records a part file
    // needs, so the damage is found only after inflating.
    writeAll(damaged, partFileOf(QByteArray(100, 'x')));
    EXPECT_FALSE(qmf.SetFilePath(damaged));
    EXPECT_EQ(qmf.MyMessage(), QStringLiteral("部品ファイルが壊れているため読み込めません：") + damaged);

    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().isEmpty());
    // ReadQMFOld throws on a bad boolean. SetFilePath turns that into false and a message box,
    // unlike the two failures above, which only set MyMessage.
    EXPECT_FALSE(qmf.SetFilePath(oldTextFile(QStringLiteral("badbool.qmf"), { { "isOrder", "maybe" } })));
    ASSERT_EQ(TQuarnMessageDlg::shownTexts().size(), 1);
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts()[0].contains(QStringLiteral("'maybe' は有効なブール値ではありません")))
        << qPrintable(TQuarnMessageDlg::shownTexts()[0]);
}

TEST_F(QmfClassTest, SaveFileAsksWhereAndWrites)
{
    TQuarnQMF qmf;
    TVaskFILE golden = goldenRecordSet();
    qmf.SetFileData(golden);

    QString chosen;
    // With 256 characters the name is one over the limit. It is refused before the dialog opens,
    // which is why requests stays empty; 255 characters pass below.
    EXPECT_FALSE(qmf.SaveFile(QString(256, u'a'), chosen, true));
    EXPECT_EQ(qmf.MyMessage(), QStringLiteral("ファイルパスが長すぎます（MAX255文字以内）\r\n") + QString(256, u'a'));
    EXPECT_TRUE(requests.isEmpty());

    // save as new, nothing opened yet: the part-file folder, made when missing
    answer = tempPath(QStringLiteral("qmf/新規.qmf"));
    ASSERT_TRUE(qmf.SaveFile(QString(255, u'a'), chosen, true));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_TRUE(requests[0].save);
    EXPECT_EQ(requests[0].title, QStringLiteral("部品を名前を付けて保存"));
    EXPECT_EQ(requests[0].initialDir, tempPath(QStringLiteral("qmf")));
    // SetUp did not create this folder, and the chosen file lies inside it, so the save could not
    // succeed unless SaveFile made it first.
    EXPECT_TRUE(QFileInfo(tempPath(QStringLiteral("qmf"))).isDir());
    EXPECT_EQ(requests[0].proposedName, QString(255, u'a'));
    EXPECT_EQ(requests[0].defaultExt, QStringLiteral("qmf"));
    EXPECT_EQ(
        requests[0].filter, QStringLiteral("Quarnﾌｧｲﾙ (*.qmf;*.bkt;*.odr)|*.qmf;*.bkt;*.odr|全てのﾌｧｲﾙ (*.*)|*.*"));
    EXPECT_EQ(chosen, answer);
    TVaskFILE read;
    EXPECT_EQ(TQuarnQMF().ReadFileQMF(answer, read), 1);
    EXPECT_EQ(read.PartsRec.size(), 2);

    // overwrite: the folder and name of the given file
    answer.clear();
    // The folder need not exist, because the path is only split into a starting folder and a
    // proposed name. The empty answer then cancels, and SaveFile returns false.
    EXPECT_FALSE(qmf.SaveFile(QStringLiteral("/some/folder/part.qmf"), chosen, false));
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[1].title, QStringLiteral("部品を上書き保存"));
    EXPECT_EQ(requests[1].initialDir, QStringLiteral("/some/folder"));
    EXPECT_EQ(requests[1].proposedName, QStringLiteral("part.qmf"));
}

TEST_F(QmfClassTest, OpenFileReadsTheChosenFile)
{
    TQuarnQMF qmf;
    answer.clear();
    EXPECT_FALSE(qmf.OpenFile());
    // Nothing has been opened yet, so the dialog starts in the default part-file folder. The
    // cancelled call counts as request 0, which makes the last one in this test request 2.
    EXPECT_EQ(requests.at(0).initialDir, tempPath(QStringLiteral("qmf")));
    EXPECT_EQ(requests.at(0).filter, QStringLiteral("Quarn部品ﾌｧｲﾙ (*.qmf)|*.qmf|全てのﾌｧｲﾙ (*.*)|*.*"));

    answer = OldTextFixture;
    ASSERT_TRUE(qmf.OpenFile());
    TVaskFILE read;
    qmf.GetFileData(read);
    EXPECT_EQ(read.Prop.Title.toString(), QStringLiteral("旧形式の部品"));
    EXPECT_TRUE(qmf.OpenFile()); // the second dialog starts in the folder of the first file
    EXPECT_EQ(requests.at(2).initialDir, QStringLiteral(QUARN_TEST_DATA_DIR "/parts/files"));
}

TEST_F(QmfClassTest, DxfCopyGoesWhereTheUserSays)
{
    const QString generated = tempPath(QStringLiteral("gen.dxf"));
    writeAll(generated, "0\nSECTION\n");
    const QString target = tempPath(QStringLiteral("saved.dxf"));
    // The target already exists with other content, so the copy has to replace it.
    writeAll(target, "old");

    TQuarnDXF dxf;
    EXPECT_FALSE(dxf.SaveDxfFile(generated, QString(256, u'd')));
    EXPECT_TRUE(requests.isEmpty());

    answer = target;
    // Of the proposed path only the file name is used. The folder /x is dropped in favour of the
    // default DXF folder.
    ASSERT_TRUE(dxf.SaveDxfFile(generated, QStringLiteral("/x/部品.dxf")));
    EXPECT_EQ(readAll(target), QByteArray("0\nSECTION\n"));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].title, QStringLiteral("DXFを名前を付けて保存"));
    EXPECT_EQ(requests[0].initialDir, tempPath(QStringLiteral("dxf/out")));
    EXPECT_TRUE(QFileInfo(tempPath(QStringLiteral("dxf/out"))).isDir());
    EXPECT_EQ(requests[0].proposedName, QStringLiteral("部品.dxf"));

    // The dialog would still answer with a usable target, so this failure comes from the missing
    // source, and MyMessage must say something.
    EXPECT_FALSE(dxf.SaveDxfFile(tempPath(QStringLiteral("missing.dxf")), QStringLiteral("a.dxf")));
    EXPECT_FALSE(dxf.MyMessage().isEmpty());
    answer.clear();
    EXPECT_FALSE(dxf.SaveDxfFile(generated, QStringLiteral("a.dxf")));

    // the base operations are abstract
    EXPECT_THROW(dxf.OpenFile(), EPartFileError);
}

} // namespace
