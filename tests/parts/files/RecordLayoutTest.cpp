// Sizes and field positions of the fixed records and their 8-bit twins, and the twin
// conversion: the outside sheet library reads the twins by position.

#include <functional>

#include <gtest/gtest.h>

#include "OrderFile.h"
#include "RecordImage.h"

namespace {

// Pins the byte images of the fixed records and their 8-bit twins, so that a moved, resized or
// padded field shows up as a failure. The sizes are compared with the RecordSize constants. The
// position tests fill a wide record, run ConvertPartsToAnsi or ConvertOrderToAnsi into a twin, and
// look at the bytes from RecordImage::toBytes at literal offsets. The remaining tests cover the
// clipping of long texts and the limits of the 16-bit quantities.
TEST(RecordLayout, ImageSizesMatchTheLayout)
{
    EXPECT_EQ(RecordImage::sizeOf<TPriceRange>(), RecordSize::PriceRange);
    EXPECT_EQ(RecordImage::sizeOf<TPriceRangeA>(), RecordSize::PriceRangeA);
    EXPECT_EQ(RecordImage::sizeOf<TVaskProperty>(), RecordSize::Property);
    EXPECT_EQ(RecordImage::sizeOf<TVaskPropertyA>(), RecordSize::PropertyA);
    EXPECT_EQ(RecordImage::sizeOf<TQuarnUserInfo>(), RecordSize::UserInfo);
    EXPECT_EQ(RecordImage::sizeOf<TQuarnUserInfoA>(), RecordSize::UserInfoA);
    EXPECT_EQ(RecordImage::sizeOf<TVaskParts>(), RecordSize::Parts);
    EXPECT_EQ(RecordImage::sizeOf<TVaskPartsA>(), RecordSize::PartsA);
    EXPECT_EQ(RecordImage::sizeOf<TOderParts>(), RecordSize::OderParts);
    EXPECT_EQ(RecordImage::sizeOf<TOderPartsA>(), RecordSize::OderPartsA);
    EXPECT_EQ(RecordImage::sizeOf<TOrderFILE>(), RecordSize::OrderHead);
    EXPECT_EQ(RecordImage::sizeOf<TOrderFILEA>(), RecordSize::OrderHeadA);
}

// One field of an order line set on the wide record, where it lands in the wide image and in
// the twin's image after conversion, and the twin's first bytes there.
struct OrderField
{
    // Used as the trace label, so a failure tells which field moved.
    const char *name;
    std::function<void(TOderParts &)> set;
    qsizetype wideOffset;
    qsizetype ansiOffset;
    QByteArray ansiBytes;
    QByteArray wideBytes;
};

// Copies the value's own memory, so the result is little-endian on a little-endian host. The
// explicit length keeps zero bytes: le32(9) is 09 00 00 00, where a plain C string would end after
// the first byte.
QByteArray le32(qint32 v) { return QByteArray(reinterpret_cast<const char *>(&v), 4); }
QByteArray le64(qint64 v) { return QByteArray(reinterpret_cast<const char *>(&v), 8); }
// Takes two bytes per unit and leaves the terminator out: "E1" gives 45 00 31 00.
QByteArray utf16(const char16_t *s)
{
    return QByteArray(reinterpret_cast<const char *>(s), qsizetype(std::char_traits<char16_t>::length(s) * 2));
}

TEST(RecordLayout, OrderLineFieldsSitAtTheirOffsetsInBothForms)
{
    // The offsets follow from the fields before them, without padding. ERNO starts at 3 in both
    // forms and has room for 13 units, 26 bytes wide and 13 in the twin, so SEQ sits at 29 and 16.
    // Resizing one field therefore shifts every later row.
    const std::vector<OrderField> rows = {
        { "Sysver", [](TOderParts &p) { p.Sysver = 0x1234; }, 0, 0, "\x34\x12", "\x34\x12" },
        { "IDX", [](TOderParts &p) { p.IDX = 7; }, 2, 2, "\x07", "\x07" },
        { "ERNO", [](TOderParts &p) { p.ERNO = QStringLiteral("E1"); }, 3, 3, "E1", utf16(u"E1") },
        { "SEQ", [](TOderParts &p) { p.SEQ = 0x01020304; }, 29, 16, le32(0x01020304), le32(0x01020304) },
        { "ChuNO", [](TOderParts &p) { p.ChuNO = QStringLiteral("注"); }, 33, 20, "\x92\x8d", utf16(u"注") },
        { "MirvCode", [](TOderParts &p) { p.MirvCode = QStringLiteral("M"); }, 143, 75, "M", utf16(u"M") },
        { "MirvTanCode", [](TOderParts &p) { p.MirvTanCode = QStringLiteral("T"); }, 177, 92, "T", utf16(u"T") },
        { "SinaCD", [](TOderParts &p) { p.SinaCD = QStringLiteral("S"); }, 239, 123, "S", utf16(u"S") },
        { "CatalogCD", [](TOderParts &p) { p.CatalogCD = QStringLiteral("C"); }, 751, 379, "C", utf16(u"C") },
        { "SinaNm", [](TOderParts &p) { p.SinaNm = QStringLiteral("N"); }, 1263, 635, "N", utf16(u"N") },
        { "UserSinacd", [](TOderParts &p) { p.UserSinacd = QStringLiteral("U"); }, 1665, 836, "U", utf16(u"U") },
        { "UserSinaNm", [](TOderParts &p) { p.UserSinaNm = QStringLiteral("V"); }, 1815, 911, "V", utf16(u"V") },
        { "SiireCD", [](TOderParts &p) { p.SiireCD = QStringLiteral("R"); }, 1937, 972, "R", utf16(u"R") },
        { "InnerCD", [](TOderParts &p) { p.InnerCD = QStringLiteral("I"); }, 1947, 977, "I", utf16(u"I") },
        // one yen is stored as ten thousand
        { "Urine", [](TOderParts &p) { p.Urine = Currency::fromYen(1); }, 1971, 989, le64(10000), le64(10000) },
        { "Siire", [](TOderParts &p) { p.Siire = Currency::fromYen(-2); }, 1979, 997, le64(-20000), le64(-20000) },
        { "Suryo", [](TOderParts &p) { p.Suryo = 300; }, 1987, 1005, "\x2c\x01", "\x2c\x01" },
        { "Shoukei", [](TOderParts &p) { p.Shoukei = Currency { 5 }; }, 1989, 1007, le64(5), le64(5) },
        { "Tax", [](TOderParts &p) { p.Tax = Currency { 6 }; }, 1997, 1015, le64(6), le64(6) },
        { "Stoke", [](TOderParts &p) { p.Stoke = u'2'; }, 2005, 1023, "2", QByteArray("2\0", 2) },
        { "Nouki", [](TOderParts &p) { p.Nouki = 9; }, 2007, 1024, le32(9), le32(9) },
        { "PriceBikou", [](TOderParts &p) { p.PriceBikou = QStringLiteral("B"); }, 2011, 1028, "B", utf16(u"B") },
        { "SaveDate", [](TOderParts &p) { p.SaveDate = QStringLiteral("261219120000"); }, 2413, 1229, "261219120000",
            utf16(u"261219120000") },
        { "Kousinday", [](TOderParts &p) { p.Kousinday = QStringLiteral("261219120001"); }, 2439, 1242, "261219120001",
            utf16(u"261219120001") },
        { "isDelete", [](TOderParts &p) { p.isDelete = true; }, 2465, 1255, "\x01", "\x01" },
        { "Kind", [](TOderParts &p) { p.Kind = u'4'; }, 2466, 1256, "4", QByteArray("4\0", 2) },
        { "DrawKind", [](TOderParts &p) { p.DrawKind = u'3'; }, 2468, 1257, "3", QByteArray("3\0", 2) },
        { "DataPath", [](TOderParts &p) { p.DataPath = QStringLiteral("/d"); }, 2470, 1258, "/d", utf16(u"/d") },
        { "DataSize", [](TOderParts &p) { p.DataSize = 0x7fffffff; }, 2982, 1514, le32(0x7fffffff), le32(0x7fffffff) },
    };
    for (const OrderField &row : rows) {
        SCOPED_TRACE(row.name);
        // A new record for each row: the zero count below holds only if the one field set is all
        // that differs from an empty image.
        TOderParts wide;
        row.set(wide);
        TOderPartsA ansi;
        ConvertPartsToAnsi(wide, ansi);
        const QByteArray wideImage = RecordImage::toBytes(wide);
        const QByteArray ansiImage = RecordImage::toBytes(ansi);
        // Compared as hex so that a failure prints readable bytes. An offset past the end gives a
        // shorter piece and fails too.
        EXPECT_EQ(wideImage.mid(row.wideOffset, row.wideBytes.size()).toHex(), row.wideBytes.toHex());
        EXPECT_EQ(ansiImage.mid(row.ansiOffset, row.ansiBytes.size()).toHex(), row.ansiBytes.toHex());
        // nothing else was written
        EXPECT_EQ(wideImage.count('\0'), wideImage.size() - row.wideBytes.size() + row.wideBytes.count('\0'));
        // Counts the zeros of the whole image: all bytes outside the field must be zero, plus
        // those the field itself contains. For Suryo, 2c 01 has none, so exactly two bytes of the
        // image may differ from zero.
        EXPECT_EQ(ansiImage.count('\0'), ansiImage.size() - row.ansiBytes.size() + row.ansiBytes.count('\0'));
    }
}

// Fills fields from the start, middle and end of the part record, and checks each at a literal
// offset of the twin's image. The zero after a text is compared as well, so the text must end
// where expected.
TEST(RecordLayout, PartTwinKeepsItsFieldsAtTheLibrarysOffsets)
{
    TVaskParts p;
    p.Sysver = 1500;
    p.SinaCD = QStringLiteral("ABC-10");
    p.CatalogCD = QStringLiteral("XYZ-20");
    p.PriceRange[0].NUMMIN = 1;
    p.PriceRange[0].NounyuKbn = u'K';
    p.PriceRange[0].Siirecd = QStringLiteral("SUP");
    p.PriceRange[6].Bikou = QStringLiteral("最後");
    p.Kind = u'1';
    p.DataSize = 3;
    p.DrawData = "abc";
    p.Weight = 1234;
    p.NBK_Flg = u'0';
    p.PriceRange2[0].NUMMIN = 99; // not handed to the library
    TVaskPartsA a;
    ConvertPartsToAnsi(p, a);
    const QByteArray img = RecordImage::toBytes(a);
    // 1500 is 0x05dc, stored low byte first.
    EXPECT_EQ(img.mid(0, 2), QByteArray("\xdc\x05", 2));
    EXPECT_EQ(img.mid(64, 7), QByteArray("ABC-10\0", 7));
    EXPECT_EQ(img.mid(320, 7), QByteArray("XYZ-20\0", 7));
    // The price ranges start at 1762 and take 107 bytes each, with NounyuKbn at 20, Siirecd at 21
    // and Bikou at 26 inside a range.
    EXPECT_EQ(img.mid(1762, 4), le32(1));
    EXPECT_EQ(img.mid(1762 + 20, 1), "K");
    EXPECT_EQ(img.mid(1762 + 21, 4), QByteArray("SUP\0", 4));
    // The last range, index 6, begins at 1762 + 642 = 2404, so its Bikou is at 2430. The two
    // characters take two bytes each in CP932, then comes the terminator.
    EXPECT_EQ(img.mid(1762 + 6 * 107 + 26, 5), QByteArray("\x8d\xc5\x8c\xe3\0", 5));
    EXPECT_EQ(img.mid(2997, 1), "1");
    EXPECT_EQ(img.mid(3255, 4), le32(3));
    EXPECT_EQ(img.mid(6286, 2), QByteArray("\xd2\x04", 2));
    EXPECT_EQ(img.mid(6288, 1), "0");
    // 749 is seven times 107, the room of seven price ranges right after NBK_Flg. The 99 set in
    // PriceRange2 must not turn up here.
    EXPECT_EQ(img.mid(6289, 749), QByteArray(749, '\0'));
    // The twin keeps DataSize at 3 but does not receive the drawing bytes themselves.
    EXPECT_TRUE(a.DrawData.isEmpty());
}

TEST(RecordLayout, TwinTextsAreClippedWithoutSplittingACharacter)
{
    TVaskParts p;
    p.Seizu = QStringLiteral("設計者の名前です"); // 8 characters, 16 bytes: the twin holds 10
    p.Kind = u'あ'; // no single-byte form
    TVaskPartsA a;
    ConvertPartsToAnsi(p, a);
    // Ten bytes hold five two-byte characters, so the last three of the eight are dropped.
    EXPECT_EQ(a.Seizu.toBytes().size(), 10);
    EXPECT_EQ(a.Seizu.toString(), QStringLiteral("設計者の名"));
    // The character needs two bytes in CP932 and the twin's Kind has one, so a question mark takes
    // its place.
    EXPECT_EQ(a.Kind, '?');

    // a code of 255 characters is kept whole, 256 are clipped to 255
    p.SinaCD = QString(255, u'A');
    // The field has 256 units, one of which is kept for the terminator.
    EXPECT_EQ(p.SinaCD.toString().size(), 255);
    p.SinaCD = QString(256, u'B');
    EXPECT_EQ(p.SinaCD.toString(), QString(255, u'B'));
}

TEST(RecordLayout, QuantityAndWeightNeverWrap)
{
    TVaskParts p;
    p.Suryo = 70000;
    p.Weight = -5;
    // Values are held at the ends of the 16-bit range. Plain conversion would turn 70000 into 4464
    // and a weight of -5 into 65531.
    EXPECT_EQ(p.Suryo, 65535);
    EXPECT_EQ(p.Weight, 0);
    p.Weight = 65535.4;
    EXPECT_EQ(p.Weight, 65535);
    p.Suryo = 12;
    EXPECT_EQ(p.Suryo, 12);
}

TEST(RecordLayout, OrderHeadTwinHoldsTheCustomerBlockWithoutPassword)
{
    TOrderFILE o;
    o.CheckStr = { u'F', u'Q', u'M', u'F' };
    o.Ver = 200;
    o.Prop.Title = QStringLiteral("見積");
    o.UserInfo.Company = QStringLiteral("株式会社");
    o.UserInfo.PW = QStringLiteral("secret");
    o.UserInfo.CST_CD = 42;
    o.PartsRec.resize(2);
    o.PartsRec[1].SinaCD = QStringLiteral("X-1");
    TOrderFILEA a;
    ConvertOrderToAnsi(o, a);
    const QByteArray img = RecordImage::toBytes(a);
    // The four check characters take one byte each, so Ver follows at 4: 200 is c8 00. Title
    // starts at 6.
    EXPECT_EQ(img.mid(0, 6), QByteArray("FQMF\xc8\x00", 6));
    EXPECT_EQ(img.mid(6, 4), QByteArray("\x8c\xa9\x90\xcf", 4));
    // The customer block starts at 613 and Company lies 7 bytes into it.
    EXPECT_EQ(img.mid(613 + 7, 8), QByteArray("\x8a\x94\x8e\xae\x89\xef\x8e\xd0", 8));
    // The password was set on the wide record, so an empty text here shows that the conversion
    // leaves it behind.
    EXPECT_TRUE(a.UserInfo.PW.isEmpty());
    EXPECT_EQ(img.mid(1510, 4), le32(42));
    // The conversion must size the twin's list itself. The assertion stops the test before
    // PartsRec[1] is read from a list that is too short.
    ASSERT_EQ(a.PartsRec.size(), 2);
    EXPECT_EQ(a.PartsRec[1].SinaCD.toString(), QStringLiteral("X-1"));
}

} // namespace
