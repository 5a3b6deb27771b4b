/*
 * Unit tests for VariableSet, the typed name-to-value store a Message carries. They also cover
 * Message construction, comparison and copying, MessageQueue ordering, and reading a Color from
 * XML attributes. VariableSet getters return the kind that is stored or throw boost::bad_get, and
 * they never convert.
 */
#include "foundation/Color.h"
#include "gui/Message.h"
#include "gui/MessageQueue.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

namespace {

TEST(VariableSetTest, MissingNameReadsAsFalseAndStays)
{
    VariableSet set;
    // Reading a missing name with getBool yields false and stores x as a bool, so the getInt that
    // follows throws. getString on the missing y throws too but still leaves y behind, while
    // Contains never adds, so z stays absent when asked twice.
    EXPECT_FALSE(set.getBool("x"));
    EXPECT_TRUE(set.Contains("x"));
    try {
        set.getInt("x");
        FAIL() << "no bad_get";
    } catch (const boost::bad_get& error) {
        EXPECT_STREQ(error.what(), "boost::bad_get: failed value get using boost::get");
    }
    EXPECT_THROW(set.getString("y"), boost::bad_get);
    EXPECT_TRUE(set.Contains("y"));
    EXPECT_FALSE(set.Contains("z"));
    EXPECT_FALSE(set.Contains("z"));
}

TEST(VariableSetTest, GettersNeverConvertAndSettersReplaceTheKind)
{
    VariableSet set;
    set.setInt("n", 1);
    // An int is read neither as a bool nor as a float, and setBool then replaces the stored kind.
    EXPECT_THROW(set.getBool("n"), boost::bad_get);
    EXPECT_THROW(set.getFloat("n"), boost::bad_get);
    EXPECT_EQ(set.getInt("n"), 1);
    set.setBool("n", true);
    EXPECT_TRUE(set.getBool("n"));

    // The point keeps the full int range, up to the largest 32-bit value.
    set.setPoint("p", GamePoint(-7, 2147483647));
    EXPECT_EQ(set.getPoint("p"), GamePoint(-7, 2147483647));
    set.setColor("c", Color(1, 2, 3, 4));
    EXPECT_EQ(set.getColor("c"), Color(1, 2, 3, 4));
    set.setString("s", "text");
    EXPECT_EQ(set.getString("s"), "text");
    set.setFloat("f", 0.5f);
    EXPECT_EQ(set.getFloat("f"), 0.5f);
    set.setWidget("w", nullptr);
    EXPECT_EQ(set.getWidget("w"), nullptr);
    // A default Value holds its first alternative.
    EXPECT_EQ(VariableSet::Value().index(), 0);
}

TEST(MessageTest, ConstructorsAndComparisons)
{
    const Message slider("Slider", "Change");
    EXPECT_TRUE(slider.is("Slider"));
    EXPECT_TRUE(slider.is("Slider", "Change"));
    // is compares publisher and data case-sensitively.
    EXPECT_FALSE(slider.is("slider"));
    EXPECT_FALSE(slider.is("Slider", "change"));

    const Message keyed("KeyPress", 27);
    // The constructor taking a publisher and an int leaves data empty, and a default Message has
    // integer parameter 0.
    EXPECT_EQ(keyed.getData(), "");
    EXPECT_EQ(keyed.getIntegerParam(), 27);
    const Message full("n", "3", 4);
    EXPECT_EQ(full.getPublisher(), "n");
    EXPECT_EQ(full.getData(), "3");
    EXPECT_EQ(full.getIntegerParam(), 4);
    EXPECT_EQ(Message().getIntegerParam(), 0);
}

TEST(MessageTest, CopyHasItsOwnVariables)
{
    Message original("m");
    original.getVariables().setInt("a", 1);
    Message copy = original;
    copy.getVariables().setInt("a", 2);
    copy.getVariables().setBool("b", true);
    // Changing the copy's variables leaves the original's untouched.
    EXPECT_EQ(original.getVariables().getInt("a"), 1);
    EXPECT_FALSE(original.getVariables().Contains("b"));
}

TEST(MessageQueueTest, FirstInFirstOutWithPostFront)
{
    MessageQueue queue;
    queue.Post(Message("b"));
    queue.Post(Message("c"));
    // PostFront puts a ahead of the earlier b and c.
    queue.PostFront(Message("a"));
    Message out;
    std::string order;
    while (queue.PopFront(out))
        order += out.getPublisher();
    EXPECT_EQ(order, "abc");
    // PopFront returns false on an empty queue.
    EXPECT_FALSE(queue.PopFront(out));
    queue.Post(Message("x"));
    queue.Clear();
    EXPECT_TRUE(queue.Empty());
}

TEST(ColorTest, ReadXmlKeepsLowBytesAndDefaultsTo255)
{
    struct Case {
        const char* xml;
        Color expected;
    };
    // Worked cases: r=300 keeps its low byte 44 (300 - 256), and b=-1 keeps its low byte 255.
    // a="x" and absent attributes read as 255. g=" 7abc" reads 7 from the digits after the space.
    const Case cases[] = {
        {R"(<c r="300" a="x"/>)", Color(44, 255, 255, 255)},
        {R"(<c/>)", Color(255, 255, 255, 255)},
        {R"(<c r="0" g="12" b="-1" a="128"/>)", Color(0, 12, 255, 128)},
        {R"(<c g=" 7abc"/>)", Color(255, 7, 255, 255)},
    };
    for (const Case& c : cases) {
        TiXmlDocument document;
        document.Parse(c.xml);
        ASSERT_NE(document.RootElement(), nullptr) << c.xml;
        EXPECT_EQ(Color::ReadXml(*document.RootElement()), c.expected) << c.xml;
    }
}

} // namespace
