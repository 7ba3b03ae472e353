/*
 * Compares escaped text, single elements and whole XML documents with the exact strings expected,
 * so a change in spacing or order fails too.
 */
#include "VaskXmlText.h"

#include <gtest/gtest.h>

namespace {

TEST(VaskXmlText, EscapesTheSevenCharactersOnly)
{
    EXPECT_EQ(
        XmlEscape(QStringLiteral("a&b'c\"d<e>f\rg\nh")), QStringLiteral("a&amp;b&apos;c&quot;d&lt;e&gt;f&#xD;g&#xA;h"));
    // Already escaped text is escaped again; tabs, non-ASCII and backslashes pass unchanged.
    EXPECT_EQ(XmlEscape(QStringLiteral("&amp;\t板厚\\")), QStringLiteral("&amp;amp;\t板厚\\"));
    EXPECT_EQ(XmlEscape(QString()), QString());
}

TEST(VaskXmlText, ElementsAndDocumentsOnOneLine)
{
    // CR and LF become character references, so a value can't break the one-line form.
    EXPECT_EQ(MakeXmlElement("message", "A<B\r\n"), QStringLiteral("<message>A&lt;B&#xD;&#xA;</message>"));
    EXPECT_EQ(MakeXmlElement("dulmcode", ""), QStringLiteral("<dulmcode></dulmcode>"));
    // The pairs become child elements in the order given; MakeXmlDocument differs in taking the
    // root's name as its first argument.
    EXPECT_EQ(MakeXmlResponse({ { "fname", "VASK_ConvStdToDulm" }, { "status", "0" } }),
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><response><fname>VASK_ConvStdToDulm</fname>"
                       "<status>0</status></response>"));
    EXPECT_EQ(MakeXmlDocument("request", { { "fname", "VASK_FlashReset" } }),
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><request><fname>VASK_FlashReset</fname></request>"));
}

} // namespace
