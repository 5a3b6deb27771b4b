/*
 * Checks that values written by ByteBuffer read back from ByteReader, through a file or from
 * memory, that the layout is little-endian with each string stored as a 4-byte length and its
 * bytes, and that a read past the end marks the reader failed, after which every read gives zero
 * or false.
 */
#include "foundation/ByteBuffer.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(ByteBufferTest, WrittenValuesReadBack)
{
    TempFolder dir;
    ByteBuffer out;
    out.WriteInt(-123456);
    out.WriteFloat(2.75f);
    out.WriteBool(true);
    out.WriteByte(200);
    out.WriteString("h\xC3\xA9llo");
    out.WriteString("");
    ASSERT_TRUE(out.SaveToFile(dir / "effects.pbi"));

    ByteReader in;
    // The name differs from the saved one only in case, and the load must still succeed.
    ASSERT_TRUE(in.LoadFromFile(dir / "EFFECTS.pbi"));
    EXPECT_EQ(in.ReadInt(), -123456);
    EXPECT_EQ(in.ReadFloat(), 2.75f);
    EXPECT_TRUE(in.ReadBool());
    EXPECT_EQ(in.ReadByte(), 200);
    std::int32_t before = in.Position();
    EXPECT_EQ(in.ReadString(), "h\xC3\xA9llo");
    // The UTF-8 text is 6 bytes after a 4-byte length, with no terminator.
    EXPECT_EQ(in.Position(), before + 4 + 6);
    EXPECT_EQ(in.ReadString(), "");
    EXPECT_FALSE(in.Failed());
    EXPECT_FALSE(ByteReader().LoadFromFile(dir / "missing.pbi"));
}

TEST(ByteBufferTest, LayoutIsLittleEndian)
{
    ByteBuffer out;
    out.WriteInt(0x01020304);
    out.WriteString("ab");
    EXPECT_EQ(out.Bytes(), (std::vector<std::uint8_t>{4, 3, 2, 1, 2, 0, 0, 0, 'a', 'b'}));
}

TEST(ByteBufferTest, AnyNonZeroByteIsTrueAndZeroEndsAString)
{
    const std::uint8_t bytes[] = {2, 0, 4, 0, 0, 0, 'a', 0, 'b', 'c'};
    ByteReader in;
    in.LoadFromMemory(bytes, sizeof bytes);
    EXPECT_TRUE(in.ReadBool());
    EXPECT_FALSE(in.ReadBool());
    EXPECT_EQ(in.ReadString(), "a");
    // The length prefix is 4, so all four bytes are consumed though the zero after 'a' ends the
    // text: 1 + 1 + 4 + 4 = 10.
    EXPECT_EQ(in.Position(), 10);
    EXPECT_FALSE(in.Failed());
}

TEST(ByteBufferTest, ReadsPastTheEndFailTheLoad)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"truncated int", {1, 2, 3}},
        {"string longer than the data", {9, 0, 0, 0, 'a', 'b'}},
        {"negative string length", {0xFF, 0xFF, 0xFF, 0xFF, 'a'}},
        {"huge string length", {0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const Case& c : cases) {
        ByteReader in;
        in.LoadFromMemory(c.bytes.data(), c.bytes.size());
        // Data under 4 bytes cannot hold an int; each longer case fails on its string length.
        if (c.bytes.size() < 4) {
            EXPECT_EQ(in.ReadInt(), 0) << c.what;
        } else {
            EXPECT_EQ(in.ReadString(), "") << c.what;
        }
        EXPECT_TRUE(in.Failed()) << c.what;
        // Once failed, every read gives the harmless value.
        EXPECT_EQ(in.ReadFloat(), 0.0f) << c.what;
        EXPECT_FALSE(in.ReadBool()) << c.what;
    }
}

} // namespace
