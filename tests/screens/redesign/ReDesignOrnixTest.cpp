/*
 * Checks how a code is cleaned for Ornix and how the redesign screen lists, shows, edits and hands
 * on saved part files. Tests that need parts write .qmf files before the screen opens, wait until
 * they are listed, select a row by file name and then read the buttons and the detail panel. Edits
 * are proved by reading the file back, and hand-overs by callbacks that record what they receive.
 * These callbacks and the form registrations are static and refer to locals, so each test that
 * sets them removes them before it ends.
 */
#include "UnitReDesignOrnix.h"

#include "FileMenteTestSupport.h"
#include "PartsRow.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QTreeView>

#include "QuarnWork.h"
#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

// Traces the cleaning by example. DULM-AB-(X1)-C-[Y]@$ loses both groups with a hyphen each, the
// marks @ and $ and the prefix, which leaves AB-C. Every round group goes, but only the first
// square and the first curly one. DULM- is removed once, and also from the middle: X-DULM-DULM-Y
// becomes X-DULM-Y.
TEST(CleanOrnixCode, RemovesGroupsMarksAndPrefix)
{
    const struct
    {
        const char *in, *out;
    } cases[] = {
        { "DULM-AB-(X1)-C-[Y]@$", "AB-C" },
        { "  AB-(1)-(2)-C  ", "AB-C" },
        { "AB-[1]-[2]", "AB-[2]" }, // only the first bracket group goes
        { "AB-{1}-C-{2}", "AB-C-{2}" }, // and only the first brace group
        { "AB-(1-C", "AB-(1-C" }, // an unclosed group stays
        { "AB-]x-[", "AB-]x-[" }, // closing mark before the opening one
        { "X-DULM-DULM-Y", "X-DULM-Y" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(CleanOrnixCode(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// Adds to the part-file fixture what this screen needs. The opened screen is owned by form, and
// the inherited helpers for the list and controls work on it.
class ReDesignTest : public FileMenteTest
{
protected:
    TfrmReDesignOrnix *openRedesign()
    {
        auto f = std::make_unique<TfrmReDesignOrnix>();
        // Taken before the move, after which f is empty. Callers get the pointer with its exact
        // type, while form remains the owner.
        TfrmReDesignOrnix *raw = f.get();
        form = std::move(f);
        form->resize(1000, 800);
        form->show();
        // Returns only when the listing is done, so tests can select rows at once.
        waitListed();
        return raw;
    }
    // Makes the row with this file name current and serves events so that the panel and buttons
    // can follow. If no name matches, the selection stays as it was.
    void selectFile(const QString &name)
    {
        for (int i = 0; i < list()->topLevelItemCount(); ++i)
            if (form->SubItem(i, PartsRow::FileName) == name)
                list()->setCurrentItem(list()->topLevelItem(i));
        serve(20);
    }
    bool enabled(const char *name) { return control<QPushButton>(name)->isEnabled(); }
    bool actionEnabled(const char *name)
    {
        QAction *a = form->findChild<QAction *>(QLatin1String(name));
        EXPECT_NE(a, nullptr) << name;
        // A missing action is reported above and then counts as disabled, so the null pointer is
        // not followed.
        return a && a->isEnabled();
    }
};

TEST_F(ReDesignTest, ButtonsFollowKindAndCode)
{
    // The four parts differ in kind, the last argument, and in code. The last two have the same
    // kind and differ only in the code.
    writePart(partsDir + "/a_special.qmf", "SP-1", u'4');
    writePart(partsDir + "/b_unchecked.qmf", "UN-1", u'0');
    writePart(partsDir + "/c_addmach.qmf", "W9-ABC", u'1');
    writePart(partsDir + "/d_plain.qmf", "PL-1", u'1');
    openRedesign();

    // A special part can only be previewed, and an unchecked one can only be redesigned. The code
    // starting with W9- goes to Ornix instead of redesign; a plain code does the reverse.
    const struct
    {
        const char *file;
        bool redesign, ornix, preview;
    } cases[] = {
        { "a_special.qmf", false, false, true },
        { "b_unchecked.qmf", true, false, false },
        { "c_addmach.qmf", false, true, true },
        { "d_plain.qmf", true, false, true },
    };
    for (const auto &c : cases) {
        selectFile(QString::fromUtf8(c.file));
        EXPECT_EQ(enabled("sbtnReDesign"), c.redesign) << c.file;
        EXPECT_EQ(actionEnabled("N25"), c.redesign) << c.file;
        EXPECT_EQ(enabled("sbtnOrnix"), c.ornix) << c.file;
        EXPECT_EQ(actionEnabled("N26"), c.ornix) << c.file;
        EXPECT_EQ(enabled("sbtnPreview"), c.preview) << c.file;
        // Stays off for every part, because nothing in the title block has been edited.
        EXPECT_FALSE(enabled("sbtnZuKousin")) << c.file;
        EXPECT_EQ(control<QLabel>("lbFileName")->text(), QString::fromUtf8(c.file));
    }

    // The two kinds are selected in turn on the same screen, so the captions, the read-only state
    // and the tag must be set both ways and not just once.
    selectFile("a_special.qmf");
    EXPECT_EQ(control<QLabel>("lbDrawInfo")->text(), QStringLiteral("図面情報（編集不可）：特注部品は編集できません"));
    EXPECT_TRUE(control<QLineEdit>("edtUserSinaname")->isReadOnly());
    EXPECT_EQ(control<QPushButton>("sbtnPreview")->property("tag").toInt(), 100);
    selectFile("d_plain.qmf");
    EXPECT_EQ(control<QLabel>("lbDrawInfo")->text(), QStringLiteral("選択部品の図面情報（編集可）："));
    EXPECT_FALSE(control<QLineEdit>("edtUserSinaname")->isReadOnly());
    EXPECT_EQ(control<QPushButton>("sbtnPreview")->property("tag").toInt(), 0);
    EXPECT_EQ(control<QLineEdit>("edtSinacd")->text(), QStringLiteral("PL-1"));
    // The length of the code: PL-1 has four characters.
    EXPECT_EQ(control<QLabel>("lbSinaKeta")->text(), QStringLiteral("4"));
    EXPECT_EQ(control<QLabel>("lbOrnix")->text(), QStringLiteral("対象外"));
}

// The list has no check boxes, and the panel shows a part only while its row is selected: not
// at opening, not after a deselection; the title-block update selects its row again.
TEST_F(ReDesignTest, ListHasNoCheckBoxesAndThePanelShowsOnlyASelectedRow)
{
    writePart(partsDir + "/a.qmf", "PL-1", u'1');
    writePart(partsDir + "/b.qmf", "PL-2", u'1');
    openRedesign();
    ASSERT_EQ(form->RowCount(), 2);
    // Qt draws a check box whenever an item holds a check state, even without the checkable flag,
    // so both are tested. It is called again after a selection, in case filling the panel added
    // one.
    auto noCheckBoxes = [this] {
        for (int r = 0; r < list()->topLevelItemCount(); ++r) {
            const QTreeWidgetItem *item = list()->topLevelItem(r);
            EXPECT_FALSE(item->data(0, Qt::CheckStateRole).isValid()) << r;
            EXPECT_FALSE(item->flags() & Qt::ItemIsUserCheckable) << r;
        }
    };
    // An empty panel also means that no action works on a part: the three buttons and the three
    // menu actions are off.
    auto panelEmpty = [this] {
        EXPECT_TRUE(control<QLineEdit>("edtSinacd")->text().isEmpty());
        EXPECT_TRUE(control<QLabel>("lbFileName")->text().isEmpty());
        for (const char *b : { "sbtnPreview", "sbtnReDesign", "sbtnOrnix" })
            EXPECT_FALSE(enabled(b)) << b;
        for (const char *a : { "N25", "N26", "N27" })
            EXPECT_FALSE(actionEnabled(a)) << a;
    };
    noCheckBoxes();
    // A row is current at opening although none is selected, so the panel has to go by the
    // selection and not by the current row.
    EXPECT_GE(form->CurrentRow(), 0);
    EXPECT_TRUE(form->SelectedRows().isEmpty());
    panelEmpty();

    selectFile("b.qmf");
    noCheckBoxes();
    EXPECT_EQ(control<QLineEdit>("edtSinacd")->text(), QStringLiteral("PL-2"));
    // This removes the selection but leaves the current row as it is, the same state as at
    // opening.
    list()->clearSelection();
    serve(20);
    panelEmpty();

    selectFile("b.qmf");
    auto *name = control<QLineEdit>("edtUserSinaname");
    name->setFocus();
    QTest::keyClicks(name, "NEW");
    click("sbtnZuKousin");
    serve(50);
    // Exactly one row must be selected after the update, and it must be the edited file; otherwise
    // the panel would be empty.
    ASSERT_EQ(form->SelectedRows().size(), 1);
    EXPECT_EQ(form->SubItem(form->SelectedRows().first(), PartsRow::FileName), QStringLiteral("b.qmf"));
    EXPECT_EQ(control<QLineEdit>("edtSinacd")->text(), QStringLiteral("PL-2"));
    EXPECT_EQ(name->text(), QStringLiteral("NEW"));
    EXPECT_TRUE(enabled("sbtnReDesign"));
}

TEST_F(ReDesignTest, DetailPanelShowsTheSampleMaterialWithItsOwnCaptions)
{
    // The installation's material table, read for a part of the sample catalogue: every
    // caption sits beside its own value.
    QDir().mkpath(tempPath("quarndb"));
    // The table is copied before the screen opens, so it is there when the panel looks up the
    // material.
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUARN_SAMPLE_DIR "/quarndb/TB_NAME_MATERIAL_M.ini"),
        tempPath("quarndb/TB_NAME_MATERIAL_M.ini")));
    TVaskFILE f;
    // The count in the header matches the one record added to PartsRec below.
    f.Prop.PrtCount = 1;
    TVaskParts p;
    // A5052, the second part of the code, is what ties this plate to its row in the material
    // table.
    p.SinaCD = QStringLiteral("PLA-A5052-T10-A100-B50");
    p.CatalogCD = QStringLiteral("PLA-A5052-T10-A100-B50");
    p.Kind = u'1';
    f.PartsRec << p;
    ASSERT_EQ(TQuarnQMF().WriteFileQMF(partsDir + "/plate.qmf", &f), 1);
    openRedesign();
    selectFile("plate.qmf");
    EXPECT_EQ(control<QLineEdit>("edtMate")->text(), QStringLiteral("アルミニウム合金"));
    // The caption changes with the material: for A5052 it names anodising, and the value lists the
    // three finishes with a bar between them.
    EXPECT_EQ(control<QLabel>("lbFace")->text(), QStringLiteral("アルマイト："));
    EXPECT_EQ(control<QLineEdit>("edtFace")->text(), QStringLiteral("白アルマイト|黒アルマイト|硬質アルマイト"));
    EXPECT_EQ(control<QLabel>("lbNetu")->text(), QStringLiteral("熱処理："));
    EXPECT_EQ(control<QLineEdit>("edtNetu")->text(), QStringLiteral("なし"));
}

TEST_F(ReDesignTest, TitleBlockUpdateWritesFileAndRefusesOversizedNumbers)
{
    const QString path = partsDir + "/part.qmf";
    writePart(path, "PL-1", u'1');
    openRedesign();
    selectFile("part.qmf");

    auto *suryo = control<QLineEdit>("edtSuryo");
    auto *name = control<QLineEdit>("edtUserSinaname");
    name->setFocus();
    name->selectAll();
    // Typed as key strokes because Qt's textEdited signal comes only from user input and not from
    // setText().
    QTest::keyClicks(name, "BRACKET");
    EXPECT_TRUE(enabled("sbtnZuKousin"));

    // 70000 does not fit the quantity, which is read as a 16-bit number of at most 65535. The
    // whole update is refused, so the valid name typed before must not reach the file either.
    suryo->setText("70000");
    click("sbtnZuKousin");
    ASSERT_FALSE(TQuarnMessageDlg::shownTexts().isEmpty());
    TVaskFILE f;
    ASSERT_EQ(TQuarnQMF().ReadFileQMF(path, f), 1);
    EXPECT_TRUE(f.PartsRec.first().UserSinaNm.toString().isEmpty()); // nothing written

    suryo->setText("12");
    control<QLineEdit>("edtWeight")->setText("abc"); // no number: 0
    click("sbtnZuKousin");
    serve(50);
    ASSERT_EQ(TQuarnQMF().ReadFileQMF(path, f), 1);
    // A reference into f, valid only until f is read or changed again.
    const TVaskParts &p = f.PartsRec.first();
    EXPECT_EQ(p.UserSinaNm.toString(), QStringLiteral("BRACKET"));
    EXPECT_EQ(quint16(p.Suryo), 12);
    EXPECT_EQ(quint16(p.Weight), 0);
    // The update stamp is twelve characters long, and it must no longer be the value compared
    // below.
    EXPECT_EQ(p.Kousinday.toString().size(), 12);
    EXPECT_NE(p.Kousinday.toString(), QStringLiteral("250607080910"));
}

TEST_F(ReDesignTest, OpenQmfFileSelectsItsRow)
{
    writePart(partsDir + "/first.qmf", "AA-1");
    // The second file is the target, because some row is current after opening anyway and might be
    // the first one.
    writePart(partsDir + "/Second.qmf", "BB-2");
    TfrmReDesignOrnix *f = openRedesign();
    // Set by its property name, as a caller that does not know the class would do. The row is
    // selected at once, so no events are served before the checks.
    f->setProperty("OpenQmfFile", partsDir + "/Second.qmf");
    ASSERT_GE(form->CurrentRow(), 0);
    EXPECT_EQ(form->SubItem(form->CurrentRow(), PartsRow::FileName), QStringLiteral("Second.qmf"));
    EXPECT_EQ(control<QLineEdit>("edtSinacd")->text(), QStringLiteral("BB-2"));
}

TEST_F(ReDesignTest, OrnixRefusesOfflineAndSpecialSizes)
{
    // The code starts with W9-, so the Ornix button is on, but kind 3 is refused for its size once
    // the earlier checks have passed.
    writePart(partsDir + "/size.qmf", "W9-X", u'3');
    openRedesign();
    selectFile("size.qmf");
    QStringList handed;
    // Records what would be handed to Ornix. The list must still be empty at the end, since each
    // click is refused at some stage.
    TfrmReDesignOrnix::setOrnixOpener(
        [&](TfrmReDesignOrnix *, const QString &a, const QString &b) { handed << a << b; });

    // The refusals come in a fixed order: connection, registration data, then size. The test
    // clears them one after the other to reach the next.
    useWorkStatus(true);
    click("sbtnOrnix");
    EXPECT_EQ(TQuarnMessageDlg::shownTexts().value(0), QStringLiteral("インターネットに接続できませんでした。"));

    useWorkStatus(false);
    WorkStatus->NowUserInfo.MemberType = tECUser;
    // Incomplete registration data: only OK starts the member registration.
    int registrations = 0;
    TfrmReDesignOrnix::setMemberRegistration([&] { ++registrations; });
    // An empty customer number makes the registration data incomplete.
    WorkStatus->NowUserInfo.CUST_NO = QString();
    TQuarnMessageDlg::setNextAnswer(cmrCancel);
    click("sbtnOrnix");
    EXPECT_EQ(registrations, 0);
    TQuarnMessageDlg::setNextAnswer(cmrOK);
    click("sbtnOrnix");
    EXPECT_EQ(registrations, 1);
    TfrmReDesignOrnix::setMemberRegistration({});
    WorkStatus->NowUserInfo.CUST_NO = "C1";
    // Cleared so that the first text in the list is the one from the next click and not from the
    // questions before.
    TQuarnMessageDlg::clearShownTexts();
    click("sbtnOrnix");
    EXPECT_TRUE(TQuarnMessageDlg::shownTexts().value(0).startsWith(QStringLiteral("ご指定の寸法ではOrnix")));
    EXPECT_TRUE(handed.isEmpty());
    EXPECT_TRUE(enabled("sbtnOrnix"));
    // Removed before the test ends, because the static opener refers to the local list.
    TfrmReDesignOrnix::setOrnixOpener({});
}

// The work window opens the screen through its registration; a redesign hands the stored
// design state and the file to the part-design window.
TEST_F(ReDesignTest, RedesignHandsStoredStateToTheWorkWindow)
{
    TVaskFILE f;
    f.Prop.PrtCount = 1;
    TVaskParts p;
    p.SinaCD = QStringLiteral("AB-1-W");
    p.QuarnCD = QStringLiteral("DULM-AB-1");
    p.CatalogCD = QStringLiteral("CAT-AB");
    p.Kind = u'1';
    p.InputParts = QStringLiteral("IP");
    p.StackPanel = QStringLiteral("SP");
    p.Position = QStringLiteral("POS");
    f.PartsRec << p;
    ASSERT_EQ(TQuarnQMF().WriteFileQMF(partsDir + "/dulm.qmf", &f), 1);
    // The second file is the same part without its two other codes, so only SinaCD is left to hand
    // over.
    f.PartsRec[0].QuarnCD = QString();
    f.PartsRec[0].CatalogCD = QString();
    ASSERT_EQ(TQuarnQMF().WriteFileQMF(partsDir + "/plain.qmf", &f), 1);

    QList<QStringList> opened;
    // Becomes null by itself when the design window is deleted, so the test can tell whether the
    // window still exists.
    QPointer<TQuarnCustomForm> design;
    RegisterReDesignTaskForm();
    // Takes the place of the real part-design window: it keeps the arguments and returns a plain
    // form on which the handed properties can be read.
    TfrmQuarnWork::RegisterTaskForm(QStringLiteral("TfrmVask"), [&](TfrmQuarnWork *owner, const QStringList &args) {
        opened << args;
        design = new TQuarnCustomForm(owner);
        return design.data();
    });
    auto *work = new TfrmQuarnWork(nullptr);
    work->show();
    TQuarnCustomForm *screen = work->OpenReDesignOrnix(nullptr, partsDir, {});
    ASSERT_NE(qobject_cast<TfrmReDesignOrnix *>(screen), nullptr);
    // The cast is valid because the ASSERT above has already proved the type.
    auto *redesign = static_cast<TfrmReDesignOrnix *>(screen);
    auto *rows = redesign->findChild<QTreeWidget *>(QStringLiteral("lvPartsList"));
    // The folder is read after the screen has opened, so events are served in short turns for at
    // most 5 seconds. The ASSERT below catches a listing that did not finish.
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired() && redesign->RowCount() < 2)
        serve(10);
    ASSERT_EQ(redesign->RowCount(), 2);

    // With a QuarnCD the redesign goes by that code in catalogue mode, although SinaCD is AB-1-W.
    // Without it SinaCD is used in design-code mode, and the check is switched off.
    const struct
    {
        const char *file, *code;
        TVASK_QueryMode mode;
        bool nocheck;
    } cases[] = {
        { "dulm.qmf", "DULM-AB-1", tCatalogcd, false }, // a "DULM-" design code is always checked
        { "plain.qmf", "AB-1-W", tSinacd, true },
    };
    for (const auto &c : cases) {
        for (int i = 0; i < redesign->RowCount(); ++i)
            if (redesign->SubItem(i, PartsRow::FileName) == QLatin1String(c.file))
                rows->setCurrentItem(rows->topLevelItem(i));
        serve(20);
        // Emptied in each round, so that the size of 1 below counts only this click.
        opened.clear();
        redesign->findChild<QPushButton *>(QStringLiteral("sbtnReDesign"))->click();
        ASSERT_EQ(opened.size(), 1) << c.file;
        // The code comes first, followed by the stored InputParts, StackPanel and Position in that
        // order.
        EXPECT_EQ(opened[0], (QStringList { QString::fromLatin1(c.code), "IP", "SP", "POS" }));
        EXPECT_EQ(work->VASK_QueryMode(), c.mode) << c.file;
        // Handed to the new design window as to one opened from a saved part.
        ASSERT_FALSE(design.isNull());
        EXPECT_EQ(design->property("FNoCheck").toBool(), c.nocheck) << c.file;
        // The setting is held by the design window alone; the work window's own flag is false even
        // for the part that is not checked.
        EXPECT_FALSE(work->Nocheck()) << c.file;
        EXPECT_EQ(work->OpenFilePath(), partsDir + u'/' + QLatin1String(c.file));
    }
    // The windows go first, then the pending deletions are carried out, and last the
    // registrations, whose lambda refers to opened and design.
    delete work;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TfrmQuarnWork::UnregisterTaskForms();
}

// The folder tree's menu switches to the other part-file screens, never to this one.
TEST_F(ReDesignTest, TreeMenuOffersNoSwitchToItself)
{
    openRedesign();
    auto *tree = form->findChild<QTreeView *>(QStringLiteral("PTShellTree"));
    ASSERT_NE(tree, nullptr);
    // The signal is sent by hand at the middle of the current folder, so no mouse event is needed.
    // The test reads the menu next, so opening it must not block.
    emit tree->customContextMenuRequested(tree->visualRect(tree->currentIndex()).center());
    auto *menu = form->findChild<QMenu *>(QStringLiteral("popTree"));
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    // Only visible entries count, since the menu may hold an entry for this screen that is merely
    // hidden.
    for (QAction *a : menu->actions())
        if (a->isVisible())
            texts << a->text();
    // The open menu is closed once its texts are copied, so that it does not stay up while the
    // form is torn down.
    menu->close();
    EXPECT_FALSE(texts.contains(QStringLiteral("設計変更・Ornix系画面へ")));
    EXPECT_TRUE(texts.contains(QStringLiteral("データ出力系画面へ")));
    EXPECT_TRUE(texts.contains(QStringLiteral("見積・発注系画面へ")));
}
