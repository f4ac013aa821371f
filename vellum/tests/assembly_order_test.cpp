/*
 * Pins down which error a shape document gives when it holds several faults, and what the
 * assembled shapes contain when it loads. Besides tests with complete documents of their own,
 * doc() supplies a valid base to which a test appends a block, so an error can be traced to that
 * block. Expected values use the indexes that follow from the order of declaration in that base.
 * Messages are compared in full, because their wording shows which step stopped the load.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembly_helpers.hpp"

namespace {

using vellum::Command;
using vellum::Paint;
using vellum_test::assemble;
using vellum_test::assembly_message;

// The document of the samples: points a, b, c, nose, o, u, hand (left edge) and the derived elbow;
// the list ring; the parameters w, fade and squash; the colour slot skin; the gradient shine; the
// pattern dots; the group body.
std::string doc(std::string_view extra) {
    // Indexes follow the order of these lines: points a 0, b 1, c 2, nose 3, o 4, u 5, hand 6;
    // parameters w 0, fade 1, squash 2; slot skin 0; list ring 0. Inserting a line in the middle
    // shifts the numbers expected below. The base ends inside the paths section, so an extra text
    // that begins with '##' adds a path after dot, while one that begins with '#' opens another
    // section.
    return fmt::format("# Parameters\nw 3\nfade 0.8\nsquash 1\n"
                       "# Colors\nskin ff8800\n"
                       "# Points\na 0 0\nb 10 0\nc 10 10\nnose 5 5\no 0 0\nu 4 0\nhand left+2 5\n"
                       "elbow segment a b 0.5\nring list 0 0 1 1\n"
                       "# Gradients\n## shine\nlinear a b\nstop 0 ff0000\nstop 1 0000ff\n"
                       "# Patterns\n## dots\ntile dot\nrepeat o u a\n"
                       "# Groups\n## body\nopacity (mul fade 0.5)\n"
                       "# Paths\n## dot\ndraw M a L b Z\n"
                       "{}\n",
                       extra);
}

TEST(AssemblyOrder, TheEarliestStepWins) {
    // One document and the single message it must fail with; the label only identifies the case
    // when a check fails.
    struct Case {
        const char *what;
        std::string text;
        const char *message;
    };
    // Together the cases fix the order gradients, groups, path paints, then name clashes before
    // stencils, stencils before texts, and texts before images and animations. Several put the
    // sections in the opposite order to show that the position in the text does not decide: in the
    // last one the image comes first, yet the text is reported. For a broken parent chain the
    // message names the group a, although the line 'parent c' stands in b.
    const std::vector<Case> cases{
        {"no points first", "# Paths\n## p\nfill nothing\n# Groups\n## g\nparent g\n",
         "no points defined (expected a '# Points' section)"},
        {"gradient before group",
         "# Points\na 0 0\n# Gradients\n## g1\nlinear a z\n# Groups\n## g\nparent x\n",
         "unknown point 'z' referenced in 'g1'"},
        {"group before path",
         "# Points\na 0 0\n# Groups\n## g\nparent x\n# Paths\n## p\nfill nothing\ndraw M a\n",
         "unknown group 'x' referenced in 'g'"},
        {"text before animation",
         "# Points\na 0 0\n# Texts\n## label\ncontent Hi\n# Animations\n## walk\n### 1\nduration 1\n",
         "text 'label' has no 'at' point"},
        {"self parent", "# Points\na 0 0\n# Groups\n## g\nparent g\n", "group 'g' is nested in itself"},
        {"mutual parents", "# Points\na 0 0\n# Groups\n## a\nparent b\n## b\nparent a\n",
         "group 'a' is nested in itself"},
        {"missing grandparent", "# Points\na 0 0\n# Groups\n## a\nparent b\n## b\nparent c\n",
         "unknown group 'c' referenced in 'a'"},
        {"path named like a group, unused", "# Points\na 0 0\n# Groups\n## x\n# Paths\n## x\ndraw M a\n",
         "'x' is both a group and a path"},
        {"clash before stencils",
         "# Points\na 0 0\n# Groups\n## x\n# Paths\n## p\nclip nowhere\ndraw M a\n## x\ndraw M a\n",
         "'x' is both a group and a path"},
        {"mask naming a text",
         "# Points\na 0 0\n# Texts\n## label\nat a\n# Paths\n## p\nmask label\ndraw M a\n",
         "unknown stencil 'label' referenced in 'p'"},
        {"paths checked before groups",
         "# Points\na 0 0\n# Groups\n## g\nclip far\n# Paths\n## p\nclip near\ndraw M a\n",
         "unknown stencil 'near' referenced in 'p'"},
        {"group stencil", "# Points\na 0 0\n# Groups\n## g\nclip far\n# Paths\n## p\nclip p\ndraw M a\n",
         "unknown stencil 'far' referenced in 'g'"},
        {"pattern tile",
         "# Points\na 0 0\n# Patterns\n## pat\ntile body nowhere\n# Paths\n## body\ndraw M a\n",
         "unknown stencil 'nowhere' referenced in 'pat'"},
        {"stencils before texts",
         "# Points\na 0 0\n# Texts\n## label\n# Paths\n## p\nclip nowhere\ndraw M a\n",
         "unknown stencil 'nowhere' referenced in 'p'"},
        {"texts before images", "# Points\na 0 0\n# Images\n## photo\n# Texts\n## label\n",
         "text 'label' has no 'at' point"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(assembly_message(c.text), c.message) << c.what;
    }
}

TEST(AssemblyOrder, PathAssembly) {
    // The last path ends in a bare draw line, which is enough to load with no commands; a path
    // with no draw line at all is refused further down.
    auto shapes =
        assemble(doc("## arm\ngroup body\ndraw M a L b Q c a C a b c Z\n"
                     "## rings\nfill skin\nstroke shine (mul w 2) cap butt\ndraw through ring curve ring\n"
                     "## plain\nfill dots\noffset 3 4\ndraw"));
    ASSERT_TRUE(shapes) << vellum_test::message(shapes);
    // The base's own path dot comes first, so the three added here start at index 1.
    ASSERT_EQ(shapes->paths.size(), 4u);
    const auto &arm = shapes->paths[1];
    EXPECT_EQ(arm.name, "arm");
    // Control points come before the end point, as in the draw line: 'Q c a' is control 2 and end
    // 0.
    EXPECT_EQ(arm.commands, (std::vector<Command>{{Command::Move{0}},
                                                  {Command::Line{1}},
                                                  {Command::Quad{2, 0}},
                                                  {Command::Cubic{0, 1, 2}},
                                                  {Command::Close{}}}));
    EXPECT_EQ(arm.fill_rule, vellum::FillRule::NonZero);
    EXPECT_EQ(arm.blur, 0.0f);
    // The path gave only a group and a draw line, so the optional parts must stay unset.
    EXPECT_FALSE(arm.fill || arm.stroke || arm.offset || arm.shadow || arm.stack);
    const auto &rings = shapes->paths[2];
    // The number here is an index into the point lists, not the points: ring is list 0, just as a
    // is point 0.
    EXPECT_EQ(rings.commands, (std::vector<Command>{{Command::Through{0}}, {Command::Curve{0}}}));
    // The fill line gives only a name; where that name was declared decides the kind of paint.
    // Thus skin becomes a slot, shine a gradient and dots a pattern.
    EXPECT_EQ(rings.fill, Paint::slot("skin"));
    ASSERT_TRUE(rings.stroke);
    EXPECT_EQ(rings.stroke->paint, Paint::gradient("shine"));
    EXPECT_EQ(rings.stroke->cap_start, vellum::LineCap::Butt);
    // The caller's parameter values are used, not the document's w of 3: 4 * 2 = 8.
    EXPECT_EQ(rings.stroke->width.resolve(std::vector<float>{4.0f}), 8.0f);
    const auto &plain = shapes->paths[3];
    EXPECT_EQ(plain.fill, Paint::pattern("dots"));
    ASSERT_TRUE(plain.offset);
    // Only the first word of 'offset 3 4' counts. A constant needs no parameter values, so an
    // empty list will do.
    EXPECT_EQ(plain.offset->resolve({}), 3.0f);
    EXPECT_TRUE(plain.commands.empty());
    // Paints, then width, then group, then draw line.
    for (auto [block, message] : std::vector<std::pair<std::string, std::string>>{
             {"## arm\ndraw through a", "unknown point list 'a' drawn through in 'arm'"},
             {"## arm\ndraw M ring", "unknown point 'ring' referenced in 'arm'"},
             {"## arm\ndraw C a x y", "unknown point 'x' referenced in 'arm'"},
             {"## arm\nfill ff0000", "path 'arm' has no draw commands"},
             {"## arm\nfill nothing", "unknown paint 'nothing' referenced in 'arm'"},
             {"## arm\nstroke nothing x\ndraw M a", "unknown paint 'nothing' referenced in 'arm'"},
             {"## arm\nstroke skin x\ndraw M a", "unknown parameter 'x' referenced in 'arm'"},
             {"## arm\noffset (add w\nfill nothing",
              "failed to parse shapes: invalid value expression '( add w'"},
             {"## arm\ngroup legs\ndraw M a", "unknown group 'legs' referenced in 'arm'"},
             {"## arm\nclip legs\ndraw M a", "unknown stencil 'legs' referenced in 'arm'"},
         }) {
        // Blocks with two faults show the order: 'stroke nothing x' reports the paint before the
        // parameter. The unfinished expression is quoted with a space after its bracket, so the
        // message does not repeat the input exactly.
        EXPECT_EQ(assembly_message(doc(block)), message) << block;
    }
}

TEST(AssemblyOrder, TextsImagesGradientsPatternsAndGroups) {
    auto shapes = assemble(doc("# Texts\n## label\ncontent Hi\nat nose\n## title\nat a\nfont Sans Bold 24\n"
                               "# Images\n## photo\ncorners a b c nose\n"
                               "# Gradients\n## glow\nradial c 10 2\n"
                               "# Patterns\n## bare\n"));
    ASSERT_TRUE(shapes) << vellum_test::message(shapes);
    const auto &label = shapes->texts.at("label");
    // The point is stored as an index, and nose is the fourth point declared. The rest of this
    // label shows the defaults of a text that gives only its content and place.
    EXPECT_EQ(label.at, 3u);
    EXPECT_EQ(label.content, "Hi");
    EXPECT_EQ(label.font, "");
    EXPECT_EQ(label.size, 12.0f);
    EXPECT_FALSE(label.fill);
    EXPECT_EQ(label.align, vellum::TextAlign::Start);
    // The last word of the font line is the size and the words before it are the name, so a name
    // may contain spaces.
    EXPECT_EQ(shapes->texts.at("title").font, "Sans Bold");
    EXPECT_EQ(shapes->texts.at("title").size, 24.0f);
    // The corners keep their written order.
    EXPECT_EQ(shapes->images.at("photo").corners, (std::array<std::size_t, 4>{0, 1, 2, 3}));
    EXPECT_EQ(shapes->images.at("photo").source, "");
    const auto *radial = shapes->gradients.at("glow").kind.get_if<vellum::GradientKind::Radial>();
    ASSERT_TRUE(radial);
    EXPECT_EQ(radial->center, 2u);
    // The numbers after the centre are the radius and then the focal radius.
    EXPECT_EQ(radial->radius, 10.0f);
    EXPECT_EQ(radial->focal_radius, 2.0f);
    // A pattern without tile or repeat lines still loads. Its zeros are also the index of a, so
    // they look the same as 'repeat a a a'.
    EXPECT_EQ(shapes->patterns.at("bare").repeat, (std::array<std::size_t, 3>{0, 0, 0}));
    EXPECT_EQ(shapes->patterns.at("dots").repeat, (std::array<std::size_t, 3>{4, 5, 0}));
    // fade is parameter 1, so the first value only fills the place of w: 0.5 * 0.5 = 0.25.
    EXPECT_EQ(shapes->groups.at("body").opacity.resolve(std::vector<float>{3.0f, 0.5f}), 0.25f);

    // The first three blocks remove one fault at a time and so show the order within a text:
    // paint, then group, then point.
    for (auto [block, message] : std::vector<std::pair<std::string, std::string>>{
             {"# Texts\n## label\nat nose\ngroup nope\nfill nothing",
              "unknown paint 'nothing' referenced in 'label'"},
             {"# Texts\n## label\nat nowhere\ngroup nope", "unknown group 'nope' referenced in 'label'"},
             {"# Texts\n## label\nat nowhere", "unknown point 'nowhere' referenced in 'label'"},
             {"# Images\n## photo\ncorners a b c x", "unknown point 'x' referenced in 'photo'"},
             {"# Images\n## photo\ngroup nope", "unknown group 'nope' referenced in 'photo'"},
             {"# Images\n## photo\nsource x.png", "image 'photo' has no corners"},
             {"# Gradients\n## glow\nlinear a z", "unknown point 'z' referenced in 'glow'"},
             {"# Groups\n## g\nopacity fade 2", "failed to parse shapes: invalid value expression 'fade 2'"},
             {"# Groups\n## g\nopacity nope", "unknown parameter 'nope' referenced in 'g'"},
             {"# Patterns\n## shine\ntile dot", "'shine' is both a group and a path"},
             {"# Patterns\n## skin\ntile dot", "'skin' is both a group and a path"},
             {"# Patterns\n## more\nrepeat o u v", "unknown point 'v' referenced in 'more'"},
         }) {
        // A pattern that takes the name of a gradient or a colour slot is refused too, with the
        // same message as a group and path clash.
        EXPECT_EQ(assembly_message(doc(block)), message) << block;
    }
}

TEST(AssemblyOrder, Animations) {
    // A frame number may carry a plus sign: '+2' counts as 2 here.
    auto shapes = assemble(doc("# Animations\n## walk\n### 0\nduration 0.25\n"
                               "### 1\nduration 0.5\neasing ease-in\nnose 3 4\nnose 5 6\nhand left+6 9\n"
                               "squash 1.5\nskin 00ff00\n"
                               "### +2\nduration 0\n## still\n"));
    ASSERT_TRUE(shapes) << vellum_test::message(shapes);
    const auto &walk = shapes->animations.at("walk");
    ASSERT_EQ(walk.frames.size(), 3u);
    // The sum over the frames: 0.25 + 0.5 + 0.
    EXPECT_EQ(walk.duration(), 0.75f);
    // A frame holds only its own overrides, so one with just a duration has none.
    EXPECT_TRUE(walk.frames[0].points.empty() && walk.frames[0].parameters.empty() &&
                walk.frames[0].colors.empty());
    EXPECT_EQ(walk.frames[0].easing, vellum::Easing::Step);
    const auto &frame = walk.frames[1];
    EXPECT_EQ(frame.easing, vellum::Easing::EaseIn);
    // Three point lines leave two entries, because the second nose line replaces the first.
    ASSERT_EQ(frame.points.size(), 2u);
    // The entries are ordered by point index, so nose (3) comes before hand (6).
    EXPECT_EQ(frame.points.begin()->first, 3u);
    EXPECT_EQ(frame.points.at(3), (quadrel::vector::Vector{5, 6}));
    // The value kept is the offset from the left edge, not a resolved position. The line is
    // accepted because hand was declared with the same edge.
    EXPECT_EQ(frame.points.at(6), (quadrel::vector::Vector{6, 9}));
    // Value lines are sorted by name: squash is a parameter and skin a colour slot, each stored
    // under its own index. The six-digit colour gets full alpha.
    EXPECT_EQ(frame.parameters.at(2), 1.5f);
    EXPECT_EQ(frame.colors.at(0), (tincture::Color{0, 255, 0, 255}));
    // Without frames the sum is zero.
    EXPECT_EQ(shapes->animations.at("still").duration(), 0.0f);

    // An override must anchor as its point does: hand was declared from the left, so a plain
    // number or 'right' is refused, and nose has no edge, so 'left' is. 'nose 3' has two words and
    // is therefore looked up as a parameter, although nose is a point.
    for (auto [block, message] : std::vector<std::pair<std::string, std::string>>{
             {"### 0\nduration 1\nnose 3", "unknown parameter 'nose' referenced in 'walk'"},
             {"### 0\nduration 1\nhand 6 9",
              "override of 'hand' in 'walk' anchors to a different edge than the point does"},
             {"### 0\nduration 1\nhand right 9",
              "override of 'hand' in 'walk' anchors to a different edge than the point does"},
             {"### 0\nduration 1\nnose left 9",
              "override of 'nose' in 'walk' anchors to a different edge than the point does"},
             {"### 0\nduration 1\nelbow 1 1", "override of derived point 'elbow' in 'walk'"},
             {"### 0\nduration 1\nghost 1 1", "unknown point 'ghost' referenced in 'walk'"},
             {"### 0\nduration 1\nsquash big", "failed to parse shapes: invalid parameter 'squash big'"},
             {"### 0\nduration 1\nskin orange", "failed to parse shapes: invalid color slot 'skin orange'"},
             {"### 0\nduration 1\n### 2\nduration 1",
              "animation 'walk' frame '2' is out of sequence (frames must be 0,1,2,…)"},
             {"### 1\nduration 1", "animation 'walk' frame '1' is out of sequence (frames must be 0,1,2,…)"},
             {"### one\nduration 1",
              "animation 'walk' frame 'one' is out of sequence (frames must be 0,1,2,…)"},
             {"### -0\nduration 1",
              "animation 'walk' frame '-0' is out of sequence (frames must be 0,1,2,…)"},
             {"### 0\nduration 1\n### 1.0\nduration 1",
              "animation 'walk' frame '1.0' is out of sequence (frames must be 0,1,2,…)"},
             // The frame number is checked before the overrides of that frame.
             {"### 5\nduration 1\nghost 1 1",
              "animation 'walk' frame '5' is out of sequence (frames must be 0,1,2,…)"},
             // Point overrides before value overrides.
             {"### 0\nduration 1\nsquash big\nghost 1 1", "unknown point 'ghost' referenced in 'walk'"},
         }) {
        // Blocks start at the frame heading, so the animation's own heading is put in front. A
        // number that skips ahead and one that is not a whole number get the same message.
        EXPECT_EQ(assembly_message(doc(fmt::format("# Animations\n## walk\n{}", block))), message) << block;
    }
    // Leading zeros do not matter, however many there are: the two numbers count as 0 and 1.
    EXPECT_EQ(assembly_message(
                  doc("# Animations\n## walk\n### 00\nduration 1\n### 00000000000000000000001\nduration 1")),
              "<ok>");
    // A name that is a parameter and a colour slot cannot be overridden.
    std::string clash = "# Parameters\nskin 1\n# Colors\nskin ff8800\n# Points\na 0 0\n";
    // Sharing a name between a parameter and a slot is no fault by itself, unlike a group and a
    // path of one name, which are refused even when unused.
    EXPECT_EQ(assembly_message(clash), "<ok>");
    // The override line gives no hint whether the parameter or the slot is meant, so the load
    // stops here.
    EXPECT_EQ(assembly_message(clash + "# Animations\n## walk\n### 0\nduration 1\nskin ff8800\n"),
              "'skin' is both a group and a path");
}

TEST(AssemblyOrder, ModifierLinesAreReadAfterTheirDrawLineIsChecked) {
    // The modifier is valid here, so the message can only come from the draw line.
    EXPECT_EQ(assembly_message(doc("## arm\ndraw M a L zz\nmirror x")),
              "unknown point 'zz' referenced in 'arm'");
    // Modifiers are refused on a path drawn through a point list, even though both lines are valid
    // on their own.
    EXPECT_EQ(assembly_message(doc("## arm\ndraw through ring\nmirror x")),
              "path 'arm' has modifiers and draws through a point list");
    EXPECT_EQ(assembly_message(doc("## arm\ndraw M a L b\nmirror x")), "<ok>");
    // Both lines are faulty and the draw line wins; the next check repairs that line, and only
    // then does the modifier's own fault appear.
    EXPECT_EQ(assembly_message(doc("## arm\ndraw M a L zz\nmirror z")),
              "unknown point 'zz' referenced in 'arm'");
    EXPECT_EQ(assembly_message(doc("## arm\ndraw M a L b\nmirror z")),
              "failed to parse shapes: invalid modifier 'mirror z'");
    // Before gradients: a modifier fault wins over a later gradient fault.
    EXPECT_EQ(assembly_message(
                  "# Points\na 0 0\n# Gradients\n## g\nlinear a z\n# Paths\n## p\ndraw M q\nmirror x\n"),
              "unknown point 'q' referenced in 'p'");
}

} // namespace
