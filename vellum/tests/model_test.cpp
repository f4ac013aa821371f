/*
 * Checks the building blocks of the shapes model: keyword words, error texts, frame durations,
 * named points, number and coordinate syntax, and expression trees. The parsing tests pin both
 * what is accepted and what is refused, since refusal is part of the syntax. The model tests build
 * values by hand, then change or move one of them to show that copies share nothing with their
 * source.
 */
#include <gtest/gtest.h>

#include <vellum/error.hpp>
#include <vellum/keywords.hpp>
#include <vellum/number.hpp>
#include <vellum/shapes.hpp>
#include <vellum/values.hpp>

#include <cmath>
#include <limits>

namespace {

using vellum::Edge;

// Joins the kind and the rejected value with a colon, so one comparison covers both and any spaces
// in the value stay visible.
template <class E> std::string kind_of_rejection(std::string_view text) {
    auto read = vellum::from_word<E>(text);
    return read ? std::string("<accepted>") : read.error().kind + ":" + read.error().value;
}

// A word must match exactly: case counts, and spaces around it are neither trimmed nor ignored.
// The caller has to cut the word out cleanly first.
TEST(Keywords, EachEnumerationAcceptsExactlyItsWords) {
    EXPECT_EQ(vellum::from_word<vellum::LineCap>("butt"), vellum::LineCap::Butt);
    EXPECT_EQ(vellum::from_word<vellum::LineCap>("square"), vellum::LineCap::Square);
    EXPECT_EQ(vellum::from_word<vellum::LineJoin>("miter"), vellum::LineJoin::Miter);
    EXPECT_EQ(vellum::from_word<vellum::LineJoin>("bevel"), vellum::LineJoin::Bevel);
    EXPECT_EQ(vellum::from_word<vellum::FillRule>("evenodd"), vellum::FillRule::EvenOdd);
    EXPECT_EQ(vellum::from_word<vellum::TextAlign>("center"), vellum::TextAlign::Center);
    EXPECT_EQ(vellum::from_word<vellum::Easing>("ease"), vellum::Easing::Ease);
    EXPECT_EQ(vellum::from_word<vellum::Easing>("ease-in"), vellum::Easing::EaseIn);
    EXPECT_EQ(vellum::from_word<vellum::Easing>("ease-out"), vellum::Easing::EaseOut);
    // Pins the numeric value, so reordering the enumeration fails here even though the words would
    // still match.
    EXPECT_EQ(static_cast<int>(vellum::Easing::Ease), 4);

    EXPECT_EQ(kind_of_rejection<vellum::LineCap>("Round"), "line cap:Round");
    EXPECT_EQ(kind_of_rejection<vellum::LineCap>(" round"), "line cap: round");
    EXPECT_EQ(kind_of_rejection<vellum::LineCap>("round "), "line cap:round ");
    EXPECT_EQ(kind_of_rejection<vellum::LineJoin>("Round"), "line join:Round");
    EXPECT_EQ(kind_of_rejection<vellum::FillRule>("NonZero"), "fill rule:NonZero");
    EXPECT_EQ(kind_of_rejection<vellum::TextAlign>("left"), "text alignment:left");
    EXPECT_EQ(kind_of_rejection<vellum::Easing>("easein"), "easing:easein");
    EXPECT_EQ(kind_of_rejection<vellum::Easing>(""), "easing:");
    EXPECT_EQ(vellum::values::operator_from_word("Add").error().kind, "operator");

    // Turning a value into its word and back must give the same value, which ties the two
    // directions of the mapping together.
    for (auto cap : {vellum::LineCap::Butt, vellum::LineCap::Round, vellum::LineCap::Square}) {
        EXPECT_EQ(vellum::from_word<vellum::LineCap>(vellum::word(cap)), cap);
    }
    for (auto easing : {vellum::Easing::Step, vellum::Easing::Linear, vellum::Easing::EaseIn,
                        vellum::Easing::EaseOut, vellum::Easing::Ease}) {
        EXPECT_EQ(vellum::from_word<vellum::Easing>(vellum::word(easing)), easing);
    }
}

// Each error is checked through to_string and through fmt, so the two ways of showing it cannot
// drift apart. An error that wraps a parse error appends that error's own text after its prefix.
TEST(Errors, EveryDisplayText) {
    using E = vellum::Error;
    const std::pair<vellum::Error, std::string_view> cases[] = {
        {E::Parse{sectdoc::ParseError::stray_line("x")},
         "failed to parse shapes: line outside any section: x"},
        {E::RootNotLoaded{"a/b.shapes"}, "root file 'a/b.shapes' could not be loaded"},
        {E::NotUtf8{"a.shapes"}, "file 'a.shapes' is not valid UTF-8 text"},
        {E::Import{"lib/x.shapes", sectdoc::ParseError::subheader_without_header()},
         "import 'lib/x.shapes': subheader without an enclosing header"},
        {E::NoPoints{}, "no points defined (expected a '# Points' section)"},
        {E::UnknownPoint{"p", "arm"}, "unknown point 'p' referenced in 'arm'"},
        {E::UnknownList{"l", "arm"}, "unknown point list 'l' drawn through in 'arm'"},
        {E::AnchorMismatch{"hand", "walk"},
         "override of 'hand' in 'walk' anchors to a different edge than the point does"},
        {E::UnknownPaint{"ink", "body"}, "unknown paint 'ink' referenced in 'body'"},
        {E::UnknownGroup{"c", "a"}, "unknown group 'c' referenced in 'a'"},
        {E::GroupCycle{"g"}, "group 'g' is nested in itself"},
        {E::UnknownStencil{"label", "p"}, "unknown stencil 'label' referenced in 'p'"},
        {E::GroupPathClash{"x"}, "'x' is both a group and a path"},
        {E::NoDrawCommands{"p"}, "path 'p' has no draw commands"},
        {E::TextWithoutAt{"t"}, "text 't' has no 'at' point"},
        {E::ImageWithoutCorners{"i"}, "image 'i' has no corners"},
        {E::UnknownParameter{"x", "arm"}, "unknown parameter 'x' referenced in 'arm'"},
        {E::DerivedOutOfOrder{"m", "z"},
         "derived point 'm' measures from 'z', which is not defined before it"},
        {E::DerivedOverride{"elbow", "walk"}, "override of derived point 'elbow' in 'walk'"},
        {E::ModifiersOnList{"p"}, "path 'p' has modifiers and draws through a point list"},
        {E::UnknownRegion{"leaf", "p"}, "unknown region 'leaf' scattered within in 'p'"},
        {E::FrameOutOfSequence{"walk", "2"},
         "animation 'walk' frame '2' is out of sequence (frames must be 0,1,2,\xE2\x80\xA6)"},
    };
    for (const auto &[error, text] : cases) {
        EXPECT_EQ(vellum::to_string(error), text);
        EXPECT_EQ(fmt::format("{}", error), text);
    }
}

// An animation without frames lasts 0. The durations 0.5, 0.25 and their sum 0.75 are exact in
// binary, so comparing floats for equality is sound here.
TEST(Animation, DurationIsTheSumOfFrameDurations) {
    vellum::Animation empty;
    EXPECT_EQ(empty.duration(), 0.0f);
    vellum::Animation two;
    two.frames.resize(2);
    two.frames[0].duration = 0.5f;
    two.frames[1].duration = 0.25f;
    EXPECT_EQ(two.duration(), 0.75f);
}

// The map keeps insertion order rather than sorting: b, c, a get the indices 0, 1, 2, although a
// would sort first. Lookup is case-sensitive, and an unknown name gives nullopt rather than an
// index.
TEST(Shapes, PointIndicesFollowMapOrderAndCopiesAreIndependent) {
    vellum::Shapes shapes;
    shapes.points.insert({"b", {1, 1}});
    shapes.points.insert({"c", {2, 2}});
    shapes.points.insert({"a", {0, 0}});
    EXPECT_EQ(shapes.point_index("b"), 0u);
    EXPECT_EQ(shapes.point_index("a"), 2u);
    EXPECT_EQ(shapes.point_index("A"), std::nullopt);

    vellum::ShapePath path;
    path.name = "body";
    // The width is a small tree, parameter 0 times 2. A copy that shared its nodes would pass the
    // equality check below, so the copy is changed afterwards to tell the two apart.
    path.stroke = vellum::Stroke{vellum::Paint::slot("ink"),
                                 vellum::values::Value::operation(vellum::values::Operator::Mul,
                                                                  vellum::values::Value::parameter(0),
                                                                  vellum::values::Value::number(2)),
                                 vellum::LineCap::Round,
                                 vellum::LineCap::Round,
                                 vellum::LineJoin::Round,
                                 4.0f,
                                 {},
                                 0.0f};
    shapes.paths.push_back(path);

    vellum::Shapes copy = shapes;
    EXPECT_EQ(copy, shapes);
    // Assigning to an existing key changes the point in the copy only, and the original must still
    // hold 1, 1.
    copy.points["b"] = {9, 9};
    copy.paths[0].stroke->width = vellum::values::Value::number(3);
    EXPECT_EQ(shapes.points.at("b"), (quadrel::vector::Vector{1, 1}));
    const auto *op = shapes.paths[0].stroke->width.get_if<vellum::values::Value::Operation>();
    // get_if gives a null pointer when the value is of another kind, so the test must stop here
    // before op is followed.
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(*op->left, vellum::values::Value::parameter(0));
    EXPECT_NE(copy, shapes);
}

// A number may leave out the digits on one side of the point, but not on both. Too large a value
// becomes infinity and too small a one becomes 0, neither being an error.
TEST(Numbers, TheNumberSyntax) {
    const std::pair<std::string_view, float> good[] = {
        {"5", 5.0f},
        {"5.", 5.0f},
        {".5", 0.5f},
        {"-2", -2.0f},
        {"+7", 7.0f},
        {"1e-3", 0.001f},
        {"1E3", 1000.0f},
        {"2.5e+2", 250.0f},
        {"0.1", 0.1f},
        {"-0", -0.0f},
        {"1e50", std::numeric_limits<float>::infinity()},
        {"-1e99999999999", -std::numeric_limits<float>::infinity()},
        {"1e-60", 0.0f},
        {"INF", std::numeric_limits<float>::infinity()},
        {"-Infinity", -std::numeric_limits<float>::infinity()},
    };
    for (const auto &[text, value] : good) {
        auto read = vellum::parse::number(text);
        ASSERT_TRUE(read) << text;
        EXPECT_EQ(*read, value) << text;
        // Since -0 and 0 compare equal, the sign bit needs its own check; without it "-0" could
        // lose its sign unnoticed.
        EXPECT_EQ(std::signbit(*read), std::signbit(value)) << text;
    }
    // NaN is not equal even to itself, so it cannot stand in the table above, which compares with
    // EXPECT_EQ.
    EXPECT_TRUE(std::isnan(*vellum::parse::number("NaN")));
    EXPECT_TRUE(std::isnan(*vellum::parse::number("-nan")));
    // The whole text must be the number: spaces, trailing letters, a decimal comma, a hex prefix,
    // a second sign and an exponent without digits are all refused.
    for (std::string_view bad : {"", ".", "+", "-", "1,5", "0x10", " 1", "1 ", "1e", "1e+", "e5", "++1",
                                 "+-1", "nan(1)", "infin", "1.2.3", "5f", "left"}) {
        EXPECT_EQ(vellum::parse::number(bad), std::nullopt) << bad;
    }
}

// A coordinate is a plain number, or an edge word with an optional signed offset. A plain number
// has no edge, and a bare edge has offset 0. The axis decides which words count: left and right
// for x, top and bottom for y, center for both.
TEST(Numbers, CoordinateWords) {
    using C = vellum::parse::Coordinate;
    struct Case {
        std::string_view word;
        bool y_axis;
        std::optional<C> read;
    };
    // In "bottom+1e2" the word ends at the sign and the rest follows the number syntax, giving 100
    // from the end edge. For "left+" nothing is left to read after the sign, so the whole word is
    // refused.
    const Case cases[] = {
        {"10", false, C{std::nullopt, 10}},
        {"-5", false, C{std::nullopt, -5}},
        {"+7", true, C{std::nullopt, 7}},
        {"left+10", false, C{Edge::Start, 10}},
        {"top", true, C{Edge::Start, 0}},
        {"right-4", false, C{Edge::End, -4}},
        {"center", true, C{Edge::Center, 0}},
        {"center", false, C{Edge::Center, 0}},
        {"bottom+1e2", true, C{Edge::End, 100}},
        {"top", false, std::nullopt},
        {"left", true, std::nullopt},
        {"Left", false, std::nullopt},
        {"left+", false, std::nullopt},
        {"+left", false, std::nullopt},
        {"middle", false, std::nullopt},
        {"left+x", false, std::nullopt},
        {"", false, std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(vellum::parse::coordinate(c.word, c.y_axis), c.read) << c.word;
    }
}

} // namespace

namespace {

// Equality compares kind, operator and children all the way down. Replacing the inner power by a
// plain 2 makes the trees differ, and number 1 is not parameter 1 although both hold a 1.
TEST(Values, TreesCopyDeeplyAndCompareByStructure) {
    using vellum::values::Operator;
    using vellum::values::Value;
    Value tree = Value::operation(Operator::Add, Value::parameter(1),
                                  Value::operation(Operator::Pow, Value::number(2), Value::number(0.5f)));
    Value copy = tree;
    EXPECT_EQ(copy, tree);
    EXPECT_NE(copy, Value::operation(Operator::Add, Value::parameter(1), Value::number(2)));
    EXPECT_NE(Value::number(1), Value::parameter(1));
    Value moved = std::move(copy);
    EXPECT_EQ(moved, tree);
    // A moved-from tree can still be copied, compared and dropped.
    Value::Operation source(Operator::Mul, Value::number(1), Value::number(2));
    // The move takes the children out of source, so copying it and comparing that copy must work
    // without them. The result differs from target, which now holds the children 1 and 2.
    Value::Operation target = std::move(source);
    Value::Operation again = source; // NOLINT: deliberately reads the moved-from operation
    EXPECT_FALSE(again == target);
    EXPECT_EQ(vellum::values::word(Operator::Pow), "pow");
    EXPECT_EQ(vellum::values::operator_from_word("min"), Operator::Min);
}

} // namespace
